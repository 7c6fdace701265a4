#include "followup/ReproductionIndicators.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "followup/ReproductionRegister.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kExpected(u"dateMiseBasPrevue");
const RecordKey kBirthDate(u"dateMiseBas");
const RecordKey kDiagnostic(u"diagnostic");
const RecordKey kNbNes(u"nbNes");
const RecordKey kNbVivants(u"nbVivants");

// A count stored as a number; anything else counts 0.
int count(const Record &event, const RecordKey &key)
{
    const double value = numberOr0(event, key);
    return std::isfinite(value) ? int(value) : 0;
}

} // namespace

ReproductionIndicators ReproductionIndicators::of(const RecordList &events, const QString &today)
{
    ReproductionIndicators figures;
    // Dates compare as their stored bytes: no text is made per event.
    const QByteArray day = today.toUtf8();
    const QByteArray horizon = addDays(today, 30).toUtf8();
    const QByteArray year = day.left(4);
    std::vector<std::pair<QByteArray, qsizetype>> due;
    for (qsizetype i = 0; i < events.size(); ++i) {
        const Record &event = events.at(i);
        if (ReproductionRegister::isPending(event)) {
            if (event.textEquals(kDiagnostic, u"Vide"))
                continue;
            ++figures.running;
            if (event.textEquals(kDiagnostic, u"Gestante"))
                ++figures.confirmed;
            const QByteArray expected = ReproductionRegister::dateBytes(event, kExpected);
            if (!expected.isEmpty() && expected <= horizon) {
                if (expected < day)
                    ++figures.overdue;
                due.emplace_back(expected, i);
            }
            continue;
        }
        ++figures.closed;
        if (!ReproductionRegister::isBirth(event))
            continue;
        ++figures.births;
        const int born = count(event, kNbNes);
        const int alive = count(event, kNbVivants);
        figures.totalBorn += born;
        figures.totalAlive += alive;
        if (ReproductionRegister::dateBytes(event, kBirthDate).startsWith(year)) {
            ++figures.birthsThisYear;
            figures.aliveThisYear += alive;
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    figures.expected.reserve(qsizetype(due.size()));
    for (const auto &d : due)
        figures.expected.append(events.at(d.second));
    return figures;
}

QString ReproductionIndicators::fertility() const
{
    if (closed == 0)
        return u"—"_s;
    return formatNumber(double(births) / closed * 100, 0) + u" %"_s;
}

QString ReproductionIndicators::prolificacy() const
{
    if (births == 0)
        return u"aucune mise bas enregistrée"_s;
    const double alive = totalBorn == 0 ? 0 : double(totalAlive) / totalBorn * 100;
    return formatNumber(double(totalBorn) / births, 2) + u" né(s) par mise bas · "_s + formatNumber(alive, 0)
        + u" % vivants"_s;
}

DueBadge dueBadge(const QString &expected, const QString &today)
{
    const std::optional<int> days = daysBetween(today, expected);
    if (!days)
        return {u"—"_s, false};
    if (*days < 0)
        return {u"dépassée de %1 j"_s.arg(-*days), false};
    if (*days == 0)
        return {u"aujourd’hui"_s, true};
    return {u"dans %1 j"_s.arg(*days), true};
}

QString expectedBirthDetail(const Record &event)
{
    return event.text(u"code") + u" · prévue le "_s + formatDate(event.text(kExpected))
        + (event.textEquals(kDiagnostic, u"Gestante") ? u" · gestation confirmée"_s
                                                      : u" · diagnostic non fait"_s);
}

} // namespace veldra
