#include "followup/HealthIndicators.h"

#include "core/Dates.h"
#include "core/Decimal.h"
#include "core/Livestock.h"
#include "core/Numbers.h"
#include "core/Species.h"
#include "core/WithdrawalIndex.h"
#include "followup/HealthData.h"
#include "followup/HealthReminders.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kStatut(u"statut");
const RecordKey kDate(u"date");
const RecordKey kRappel(u"prochainRappel");
const RecordKey kCout(u"cout");
const RecordKey kDelai(u"delaiAttenteJours");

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
    const RecordList &all = data.interventions();
    RecordList dueReminders;
    std::optional<Decimal> cost = Decimal();
    double costAsDouble = 0; // should the exact sum leave its range
    const ReminderSupersession supersession(all);
    for (const Record &r : all) {
        if (r.textEquals(kStatut, u"Réalisé")) {
            ++figures.realised;
            const double value = numberOr0(r, kCout);
            costAsDouble += std::isfinite(value) ? value : 0;
            if (cost && std::isfinite(value) && value != 0) {
                const std::optional<Decimal> exact = Decimal::fromRecord(r, kCout);
                cost = exact ? cost->plus(*exact) : std::nullopt;
            }
            const QString rappel = r.text(kRappel);
            const ReminderState state = reminderState(rappel, today);
            if (state != ReminderState::NotDue && !supersession.isSuperseded(r)) {
                dueReminders.append(r);
                if (state == ReminderState::Overdue)
                    ++figures.overdue;
            }
        } else if (r.textEquals(kStatut, u"Planifié")) {
            ++figures.planned;
            figures.plannedList.append(r);
        }
    }
    figures.reminders = sortedBy(dueReminders, kRappel);
    figures.plannedList = sortedBy(figures.plannedList, kDate);
    figures.cost = (cost ? cost->toFrench(0) : formatNumber(costAsDouble, 0)) + u" FCFA"_s;

    const WithdrawalIndex withdrawal(all);
    for (const Record &animal : data.animals()) {
        if (!animal.textEquals(kStatut, statusPresent))
            continue;
        const QString end = withdrawal.endFor(animal, today);
        if (!end.isEmpty())
            figures.withdrawals.append({animal, end});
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
