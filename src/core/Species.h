#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace veldra {

// Reference data of one species.
struct SpeciesInfo
{
    QString name;
    int gestationDays = 0;
    // Tropical livestock units (UBT) per head, in hundredths so that herd
    // totals add up exactly (three sheep make 0.45 UBT, not 0.44999…).
    int ubtHundredths = 0;
    QStringList breeds; // suggestions, in display order

    double ubt() const { return ubtHundredths / 100.0; }
};

// The ten species in selector order, "Autre" last.
const QList<SpeciesInfo> &speciesTable();
// Their names, in the same order.
const QStringList &speciesNames();

// The value when it is the text of one of the ten species, otherwise "Autre".
QString normaliseSpecies(const QJsonValue &value);
QString normaliseSpecies(const QString &species);

// Reference data of the species, through normaliseSpecies (so an unknown
// species gets the figures of "Autre").
const SpeciesInfo &speciesInfo(const QString &species);
int gestationDays(const QString &species);
double livestockUnitCoefficient(const QString &species);
QStringList breedSuggestions(const QString &species);

// The status of an animal still in the herd.
inline const QString statusPresent = QStringLiteral("Présent");
// The statuses an animal can leave the herd with, in order: "Vendu", "Mort",
// "Abattu", "Perdu", "Réformé".
const QStringList &exitReasons();

} // namespace veldra
