#include "core/Livestock.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/Species.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <vector>

namespace veldra {

namespace {

QString textField(const Record &record, QLatin1String key)
{
    const QJsonValue value = record.value(key);
    return value.isString() ? value.toString() : QString();
}

// A weighing kept for growth figures, with the fields read once.
struct DatedWeight
{
    QString date;
    double poids;
    qsizetype index;
};

// The valid weighings sorted by date; same dates keep their given order.
std::vector<DatedWeight> sortedValidWeighings(const RecordList &weighings)
{
    std::vector<DatedWeight> kept;
    kept.reserve(weighings.size());
    for (qsizetype i = 0; i < weighings.size(); ++i) {
        const QJsonValue poids = weighings.at(i).value(QLatin1String("poids"));
        if (poids.isDouble() && std::isfinite(poids.toDouble()) && poids.toDouble() > 0)
            kept.push_back({textField(weighings.at(i), QLatin1String("date")), poids.toDouble(), i});
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const DatedWeight &a, const DatedWeight &b) { return a.date < b.date; });
    return kept;
}

// Gain from weighing a to the later weighing b in grams per day.
std::optional<double> dailyGain(const DatedWeight &a, const DatedWeight &b)
{
    const std::optional<int> days = daysBetween(a.date, b.date);
    if (!days || *days <= 0)
        return std::nullopt;
    return roundHalfUp((b.poids - a.poids) * 1000 / *days);
}

} // namespace

QString animalLabel(const Record *animal)
{
    if (!animal || animal->isEmpty())
        return QStringLiteral("Animal non retrouvé");
    QString label = valueText(animal->value(QLatin1String("identifiant")));
    if (label.isEmpty())
        label = valueText(animal->value(QLatin1String("code")));
    const QString name = valueText(animal->value(QLatin1String("nom")));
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
        summary.recentGainGPerDay = dailyGain(sorted[sorted.size() - 2], sorted.back());
        summary.overallGainGPerDay = dailyGain(sorted.front(), sorted.back());
    }
    return summary;
}

QDate withdrawalEndDay(const Record &intervention)
{
    if (intervention.value(QLatin1String("statut")).toString() != QStringLiteral("Réalisé"))
        return QDate();
    const std::optional<double> delay = readNumber(intervention.value(QLatin1String("delaiAttenteJours")));
    if (!delay || *delay <= 0)
        return QDate();
    return addDays(parseIsoDate(textField(intervention, QLatin1String("date"))), *delay);
}

QString withdrawalEnd(const Record &intervention)
{
    return toIsoDate(withdrawalEndDay(intervention));
}

QString withdrawalEndDate(const Record &animal, const RecordList &interventions, const QString &reference)
{
    const QJsonValue animalId = animal.value(QLatin1String("id"));
    const QString herdId = textField(animal, QLatin1String("troupeauId"));
    QString latest;
    for (const Record &intervention : interventions) {
        const QString target = intervention.value(QLatin1String("cible")).toString();
        bool aimed = false;
        if (target == QLatin1String("Animal")) {
            const QJsonValue id = intervention.value(QLatin1String("animalId"));
            aimed = animalId.isString() && id.isString() && id.toString() == animalId.toString();
        } else if (target == QLatin1String("Troupeau")) {
            const QString herd = textField(intervention, QLatin1String("troupeauId"));
            aimed = !herd.isEmpty() && herd == herdId;
        }
        if (!aimed)
            continue;
        const QString end = withdrawalEnd(intervention);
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
        if (animal.value(QLatin1String("statut")).toString() == statusPresent
            && herdIds.contains(textField(animal, QLatin1String("troupeauId"))))
            hundredths += speciesInfo(normaliseSpecies(animal.value(QLatin1String("espece")))).ubtHundredths;
    }
    return hundredths / 100.0;
}

} // namespace veldra
