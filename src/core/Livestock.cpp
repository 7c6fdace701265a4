/*
 * Works out labels, growth figures, withdrawal periods and livestock units from animal records.
 * Weighings pass through one filter and sort, which both validWeighings and growthSummary use, so
 * they agree on what counts. Withdrawal goes from the end day of a single intervention, to its
 * text form, to the latest end among those aimed at an animal. Nothing is kept between calls
 * except the prepared record keys. Dates are ordered as text, so they need the year-month-day
 * form.
 */
#include "core/Livestock.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/Species.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace veldra {

namespace {

QString textField(const Record &record, QLatin1String key)
{
    return record.text(key);
}

// A weighing kept for growth figures, with the fields read once.
struct DatedWeight
{
    QString date;
    double poids;
    // Position in the list given, not in the sorted one, so the original record can be fetched
    // after sorting.
    qsizetype index;
};

// The valid weighings sorted by date; same dates keep their given order.
std::vector<DatedWeight> sortedValidWeighings(const RecordList &weighings)
{
    std::vector<DatedWeight> kept;
    kept.reserve(weighings.size());
    for (qsizetype i = 0; i < weighings.size(); ++i) {
        const std::optional<double> poids = weighings.at(i).number(QLatin1String("poids"));
        // Drops missing, non-finite, zero and negative weights before any gain is computed.
        if (poids && std::isfinite(*poids) && *poids > 0)
            kept.push_back({textField(weighings.at(i), QLatin1String("date")), *poids, i});
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const DatedWeight &a, const DatedWeight &b) { return a.date < b.date; });
    return kept;
}

// Gain from weighing a to the later weighing b in grams per day.
std::optional<double> dailyGain(const DatedWeight &a, const DatedWeight &b)
{
    const std::optional<int> days = daysBetween(a.date, b.date);
    // Same-day weighings would divide by zero. Otherwise 20 to 23 over 10 days gives 3 * 1000 / 10
    // = 300.
    if (!days || *days <= 0)
        return std::nullopt;
    return roundHalfUp((b.poids - a.poids) * 1000 / *days);
}

} // namespace

QString animalLabel(const Record *animal)
{
    if (!animal || animal->isEmpty())
        return QStringLiteral("Animal non retrouvé");
    QString label = valueText(*animal, QLatin1String("identifiant"));
    if (label.isEmpty())
        label = valueText(*animal, QLatin1String("code"));
    const QString name = valueText(*animal, QLatin1String("nom"));
    if (!name.isEmpty())
        label += QStringLiteral(" · ") + name;
    return label;
}

QString animalLabel(const Record &animal)
{
    return animalLabel(&animal);
}

RecordList validWeighings(const RecordList &weighings)
{
    RecordList sorted;
    for (const DatedWeight &kept : sortedValidWeighings(weighings))
        sorted.append(weighings.at(kept.index));
    return sorted;
}

GrowthSummary growthSummary(const RecordList &weighings)
{
    const std::vector<DatedWeight> sorted = sortedValidWeighings(weighings);
    GrowthSummary summary;
    if (sorted.empty())
        return summary;
    summary.last = weighings.at(sorted.back().index);
    if (sorted.size() >= 2) {
        // With exactly two weighings both gains compare the same pair and are equal.
        summary.recentGainGPerDay = dailyGain(sorted[sorted.size() - 2], sorted.back());
        summary.overallGainGPerDay = dailyGain(sorted.front(), sorted.back());
    }
    return summary;
}

QDate withdrawalEndDay(const Record &intervention)
{
    // Read for every intervention of large registers: the keys are made once.
    static const RecordKey statut(u"statut");
    static const RecordKey delaiAttenteJours(u"delaiAttenteJours");
    static const RecordKey date(u"date");
    const std::optional<double> delay = readNumber(intervention, delaiAttenteJours);
    // The invalid date returned here becomes the empty text in withdrawalEnd, which
    // withdrawalEndDate skips.
    if (!delay || *delay <= 0 || !intervention.textEquals(statut, u"Réalisé"))
        return QDate();
    return addDays(rolledIsoDate(intervention.text(date)), *delay);
}

QString withdrawalEnd(const Record &intervention)
{
    return toIsoDate(withdrawalEndDay(intervention));
}

QString withdrawalEndDate(const Record &animal, const RecordList &interventions, const QString &reference)
{
    // Kept apart from an empty text, so that an animal without a text id matches no intervention
    // aimed at an animal.
    const std::optional<QString> animalId = animal.isText(QLatin1String("id"))
        ? std::optional<QString>(animal.text(QLatin1String("id")))
        : std::nullopt;
    const QString herdId = textField(animal, QLatin1String("troupeauId"));
    QString latest;
    for (const Record &intervention : interventions) {
        bool aimed = false;
        if (intervention.textEquals(QLatin1String("cible"), u"Animal")) {
            aimed = animalId && intervention.textEquals(QLatin1String("animalId"), *animalId);
        } else if (intervention.textEquals(QLatin1String("cible"), u"Troupeau")) {
            const QString herd = textField(intervention, QLatin1String("troupeauId"));
            // Two missing herds must not count as the same herd.
            aimed = !herd.isEmpty() && herd == herdId;
        }
        if (!aimed)
            continue;
        const QString end = withdrawalEnd(intervention);
        // Year-month-day texts sort like dates, and any of them is above the empty starting value,
        // so the first running period is always taken.
        if (!end.isEmpty() && end >= reference && end > latest)
            latest = end;
    }
    return latest;
}

double herdLivestockUnits(const QSet<QString> &herdIds, const RecordList &animals)
{
    // Summed in hundredths so the total does not depend on the order of the animals.
    qint64 hundredths = 0;
    for (const Record &animal : animals) {
        if (animal.textEquals(QLatin1String("statut"), statusPresent)
            && herdIds.contains(textField(animal, QLatin1String("troupeauId"))))
            hundredths += speciesInfo(normaliseSpecies(animal.text(QLatin1String("espece")))).ubtHundredths;
    }
    // Two animals at 70 hundredths and one at 10 sum to 150, returned as 1.5.
    return hundredths / 100.0;
}

} // namespace veldra
