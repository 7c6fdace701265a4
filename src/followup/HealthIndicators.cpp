/*
 * Turns the health records into the figures, the calendar lists and the withdrawal warning that
 * the health screen shows. One pass over facts read beforehand counts the records, adds up the
 * costs and keeps the latest withdrawal end by animal and by herd; a second step turns those ends
 * into present animals. A caller that already has the withdrawals for the day passes them in, and
 * both parts of that work are skipped.
 */
#include "followup/HealthIndicators.h"

#include "core/Dates.h"
#include "core/Decimal.h"
#include "core/Livestock.h"
#include "core/Numbers.h"
#include "core/Species.h"
#include "followup/HealthData.h"
#include "followup/HealthFacts.h"
#include "followup/HealthReminders.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kStatut(u"statut");
const RecordKey kDelai(u"delaiAttenteJours");
const RecordKey kCible(u"cible");
const RecordKey kAnimalId(u"animalId");
const RecordKey kTroupeauId(u"troupeauId");
const RecordKey kId(u"id");
const RecordKey kDate(u"date");

} // namespace

HealthIndicators HealthIndicators::of(const HealthData &data, const QString &today)
{
    return of(data, HealthFacts(data.interventions()), today);
}

HealthIndicators HealthIndicators::of(const HealthData &data, const HealthFacts &facts, const QString &today,
                                      const QList<Withdrawal> *withdrawals)
{
    using Status = HealthFacts::Fact::Status;
    HealthIndicators figures;
    // Starts at zero and becomes empty for good once an exact sum fails, since the test below then
    // skips every later addition.
    std::optional<Decimal> cost = Decimal();
    double costAsDouble = 0;
    // Withdrawal periods still running today: the latest end by animal and
    // by herd (Julian days).
    const qint64 day = parseIsoDate(today).toJulianDay();
    QHash<QString, qint64> endByAnimal;
    QHash<QString, qint64> endByHerd;
    std::vector<qsizetype> planned;
    const RecordList &all = facts.records();
    const std::deque<HealthFacts::Fact> &read = facts.facts();
    // Facts and records share their positions: fact i was read from record i, and the planned list
    // relies on this too.
    for (qsizetype i = 0; i < qsizetype(read.size()); ++i) {
        const HealthFacts::Fact &fact = read[size_t(i)];
        if (fact.status == Status::Planned) {
            ++figures.planned;
            planned.push_back(i);
            continue;
        }
        if (fact.status != Status::Realised)
            continue;
        ++figures.realised;
        // Non-numbers count 0; should the exact sum leave its range, the
        // sum of doubles is shown.
        costAsDouble += fact.costValue;
        if (cost && fact.cost)
            cost = cost->plus(*fact.cost);
        // An end equal to today still counts, because it is the last day of the period.
        if (withdrawals || fact.withdrawalEnd == 0 || fact.withdrawalEnd < day)
            continue;
        const Record &r = all.at(i);
        const bool forAnimal = r.textEquals(kCible, u"Animal");
        if (!forAnimal && !r.textEquals(kCible, u"Troupeau"))
            continue;
        const QString target = r.text(forAnimal ? kAnimalId : kTroupeauId);
        if (target.isEmpty())
            continue;
        // A target met for the first time starts at 0, so its first end always wins; after that a
        // shorter period never replaces a longer one.
        qint64 &latest = (forAnimal ? endByAnimal : endByHerd)[target];
        latest = std::max(latest, fact.withdrawalEnd);
    }
    // Planned records by date, equal dates in stored order.
    std::stable_sort(planned.begin(), planned.end(),
                     [&read](qsizetype a, qsizetype b) { return read[size_t(a)].date < read[size_t(b)].date; });
    figures.plannedList.reserve(qsizetype(planned.size()));
    for (const qsizetype position : planned)
        figures.plannedList.append(all.at(position));
    figures.cost = (cost ? cost->toFrench(0) : formatNumber(costAsDouble, 0)) + u" FCFA"_s;
    const DueReminders due = facts.dueReminders(today);
    figures.reminders = due.reminders;
    figures.overdue = due.overdue;

    if (withdrawals) {
        figures.withdrawals = *withdrawals;
        return figures;
    }
    // Present animals aimed at, or in a herd aimed at, in register order.
    QList<qsizetype> positions;
    for (auto it = endByAnimal.cbegin(); it != endByAnimal.cend(); ++it)
        positions.append(data.animalPositions(it.key()));
    for (auto it = endByHerd.cbegin(); it != endByHerd.cend(); ++it)
        positions.append(data.animalPositionsInHerd(it.key()));
    // An animal can come up twice, by itself and through its herd, and the hashes give no fixed
    // order. Sorting restores register order and puts equal positions side by side, which unique
    // needs.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (const qsizetype position : positions) {
        const Record &animal = data.animals().at(position);
        if (!animal.textEquals(kStatut, statusPresent))
            continue;
        // The later end wins: an animal held until the 10th in a herd held until the 14th shows
        // the 14th. A missing entry counts 0.
        const qint64 end
            = std::max(endByAnimal.value(animal.text(kId), 0), endByHerd.value(animal.text(kTroupeauId), 0));
        figures.withdrawals.append({animal, toIsoDate(QDate::fromJulianDay(end))});
    }
    return figures;
}

QString HealthIndicators::withdrawalWarning(qsizetype shown) const
{
    if (withdrawals.isEmpty())
        return {};
    QStringList named;
    for (qsizetype i = 0; i < withdrawals.size() && i < shown; ++i)
        named.append(animalLabel(withdrawals.at(i).animal) + u" (→ "_s + formatDate(withdrawals.at(i).end)
                     + u')');
    QString line = u"⚠️ Délai d’attente en cours : "_s + named.join(u" · "_s);
    // With 8 animals and 6 shown, 6 are named and the line adds 2 others.
    if (const qsizetype others = withdrawals.size() - named.size(); others > 0)
        line += u" … et %1 autre(s)"_s.arg(others);
    return line + u". Lait et viande de ces animaux ne doivent pas être vendus."_s;
}

QString withdrawalCell(const Record &intervention)
{
    // A missing or unreadable delay counts 0 and shows the dash; a care on the 1st with 10 days
    // shows the 11th.
    const double days = numberOr0(intervention, kDelai);
    if (days == 0 || !std::isfinite(days))
        return u"—"_s;
    return valueText(intervention, kDelai) + u" j → "_s + formatDate(addDays(intervention.text(kDate), days));
}

} // namespace veldra
