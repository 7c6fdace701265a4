#include "followup/HealthIndicators.h"

#include "core/Dates.h"
#include "core/Decimal.h"
#include "core/Livestock.h"
#include "core/Numbers.h"
#include "core/Species.h"
#include "followup/HealthData.h"
#include "followup/HealthReminders.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kStatut(u"statut");
const RecordKey kDate(u"date");
const RecordKey kRappel(u"prochainRappel");
const RecordKey kCout(u"cout");
const RecordKey kDelai(u"delaiAttenteJours");
const RecordKey kCible(u"cible");
const RecordKey kAnimalId(u"animalId");
const RecordKey kTroupeauId(u"troupeauId");
const RecordKey kId(u"id");

// Stable sort of records by the text of one member, ascending.
RecordList sortedBy(RecordList records, const RecordKey &key)
{
    std::vector<std::pair<QString, qsizetype>> keyed;
    keyed.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i)
        keyed.emplace_back(records.at(i).text(key), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    RecordList sorted;
    sorted.reserve(records.size());
    for (const auto &k : keyed)
        sorted.append(records.at(k.second));
    return sorted;
}

} // namespace

HealthIndicators HealthIndicators::of(const HealthData &data, const QString &today)
{
    HealthIndicators figures;
    std::optional<Decimal> cost = Decimal();
    double costAsDouble = 0;
    // Withdrawal periods still running today: the latest end by animal and
    // by herd (Julian days).
    const qint64 day = parseIsoDate(today).toJulianDay();
    QHash<QString, qint64> endByAnimal;
    QHash<QString, qint64> endByHerd;
    ReminderScan reminders(today);
    const RecordList &all = data.interventions();
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Record &r = all.at(i);
        if (r.textEquals(kStatut, u"Réalisé")) {
            ++figures.realised;
            reminders.addRealised(i, r);
            // Non-numbers count 0; should the exact sum leave its range,
            // the sum of doubles is shown.
            const std::optional<Decimal> exact = Decimal::fromRecord(r, kCout);
            const double value = exact ? exact->toDouble() : numberOr0(r, kCout);
            costAsDouble += std::isfinite(value) ? value : 0;
            if (cost && exact)
                cost = cost->plus(*exact);
            const QDate end = withdrawalEndDay(r);
            if (!end.isValid() || end.toJulianDay() < day)
                continue;
            const bool forAnimal = r.textEquals(kCible, u"Animal");
            if (!forAnimal && !r.textEquals(kCible, u"Troupeau"))
                continue;
            const QString target = r.text(forAnimal ? kAnimalId : kTroupeauId);
            if (target.isEmpty())
                continue;
            qint64 &latest = (forAnimal ? endByAnimal : endByHerd)[target];
            latest = std::max(latest, end.toJulianDay());
        } else if (r.textEquals(kStatut, u"Planifié")) {
            ++figures.planned;
            figures.plannedList.append(r);
        }
    }
    figures.plannedList = sortedBy(figures.plannedList, kDate);
    figures.cost = (cost ? cost->toFrench(0) : formatNumber(costAsDouble, 0)) + u" FCFA"_s;
    const DueReminders due = reminders.finish(all);
    figures.reminders = due.reminders;
    figures.overdue = due.overdue;

    // Present animals aimed at, or in a herd aimed at, in register order.
    QList<qsizetype> positions;
    for (auto it = endByAnimal.cbegin(); it != endByAnimal.cend(); ++it)
        positions.append(data.animalPositions(it.key()));
    for (auto it = endByHerd.cbegin(); it != endByHerd.cend(); ++it)
        positions.append(data.animalPositionsInHerd(it.key()));
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (const qsizetype position : positions) {
        const Record &animal = data.animals().at(position);
        if (!animal.textEquals(kStatut, statusPresent))
            continue;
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
    if (const qsizetype others = withdrawals.size() - named.size(); others > 0)
        line += u" … et %1 autre(s)"_s.arg(others);
    return line + u". Lait et viande de ces animaux ne doivent pas être vendus."_s;
}

QString withdrawalCell(const Record &intervention)
{
    const double days = numberOr0(intervention, kDelai);
    if (days == 0 || !std::isfinite(days))
        return u"—"_s;
    return valueText(intervention, kDelai) + u" j → "_s + formatDate(addDays(intervention.text(kDate), days));
}

} // namespace veldra
