/*
 * Turns the collection of breeding events into the counts, sums and short French texts shown about
 * gestations and births. One pass over the facts splits the events into pending and closed and
 * feeds the counters, while due gestations are gathered as positions, sorted, then resolved to
 * records. The fertility and prolificacy texts are derived from those counters, so they need a
 * filled structure.
 */
#include "followup/ReproductionIndicators.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "followup/ReproductionFacts.h"
#include "followup/ReproductionRegister.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace veldra {

ReproductionIndicators ReproductionIndicators::of(const RecordList &events, const QString &today)
{
    EventFactsList facts;
    facts.reset(events);
    return of(events, facts.facts(), today);
}

// `facts` must match `events` position for position: the positions kept while walking the one are
// used at the end to index the other.
ReproductionIndicators ReproductionIndicators::of(const RecordList &events,
                                                  const std::vector<EventFacts> &facts, const QString &today)
{
    ReproductionIndicators figures;
    const quint32 day = EventFacts::day(today.toUtf8());
    const quint32 horizon = EventFacts::day(addDays(today, 30).toUtf8());
    const int year = today.left(4).toInt();
    std::vector<qsizetype> due;
    for (qsizetype i = 0; i < qsizetype(facts.size()); ++i) {
        const EventFacts &event = facts[size_t(i)];
        if (event.pending) {
            if (!event.running)
                continue;
            ++figures.running;
            if (event.confirmed)
                ++figures.confirmed;
            // 0 stands for an unreadable date and would otherwise pass as earlier than the
            // horizon.
            if (event.expected != 0 && event.expected <= horizon) {
                if (event.expected < day)
                    ++figures.overdue;
                due.push_back(i);
            }
            continue;
        }
        ++figures.closed;
        if (!event.birth)
            continue;
        ++figures.births;
        figures.totalBorn += event.born;
        figures.totalAlive += event.alive;
        if (event.outcomeYear == year) {
            ++figures.birthsThisYear;
            figures.aliveThisYear += event.alive;
        }
    }
    // A stable sort leaves gestations due on the same day in stored order.
    std::stable_sort(due.begin(), due.end(), [&facts](qsizetype a, qsizetype b) {
        return facts[size_t(a)].expected < facts[size_t(b)].expected;
    });
    figures.expected.reserve(qsizetype(due.size()));
    for (const qsizetype at : due)
        figures.expected.append(events.at(at));
    return figures;
}

QString ReproductionIndicators::fertility() const
{
    if (closed == 0)
        return u"—"_s;
    // Closed events include failures and abortions: 3 births over 4 closed events give 75 %.
    return formatNumber(double(births) / closed * 100, 0) + u" %"_s;
}

QString ReproductionIndicators::prolificacy() const
{
    if (births == 0)
        return u"aucune mise bas enregistrée"_s;
    // `births` can be above 0 while `totalBorn` is 0, since an unreadable `nbNes` counts as 0.
    const double alive = totalBorn == 0 ? 0 : double(totalAlive) / totalBorn * 100;
    return formatNumber(double(totalBorn) / births, 2) + u" né(s) par mise bas · "_s + formatNumber(alive, 0)
        + u" % vivants"_s;
}

DueBadge dueBadge(const QString &expected, const QString &today)
{
    const std::optional<int> days = daysBetween(today, expected);
    if (!days)
        return {u"—"_s, false};
    // The count is negative once the date has passed, so -3 is shown as 3 days.
    if (*days < 0)
        return {u"dépassée de %1 j"_s.arg(-*days), false};
    if (*days == 0)
        return {u"aujourd’hui"_s, true};
    return {u"dans %1 j"_s.arg(*days), true};
}

QString expectedBirthDetail(const Record &event)
{
    return event.text(u"code") + u" · prévue le "_s + formatDate(event.text(u"dateMiseBasPrevue"))
        + (event.textEquals(u"diagnostic", u"Gestante") ? u" · gestation confirmée"_s
                                                        : u" · diagnostic non fait"_s);
}

} // namespace veldra
