#pragma once

#include "core/Record.h"

#include <QDate>
#include <QSet>
#include <QString>

#include <optional>

namespace veldra {

// "Animal non retrouvé" for an absent animal (null pointer or empty record);
// otherwise the identifiant (the code when it is empty), followed by " · "
// and the name when there is one: "NE-0452-1187 · Baaba".
QString animalLabel(const Record *animal);
QString animalLabel(const Record &animal);

// Weighings whose `poids` is a JSON number above 0 (texts are ignored), sorted
// by `date` ascending; weighings of the same date keep their given order.
RecordList validWeighings(const RecordList &weighings);

struct GrowthSummary
{
    std::optional<Record> last; // the latest valid weighing
    // Daily gains in grams per day, whole numbers; none when the two weighings
    // are the same one or are not at least one day apart.
    std::optional<double> recentGainGPerDay; // second-last to last weighing
    std::optional<double> overallGainGPerDay; // first to last weighing
};

// Growth figures of one animal's weighings (see validWeighings).
GrowthSummary growthSummary(const RecordList &weighings);

// End of the withdrawal period an intervention imposes: addDays(date,
// delaiAttenteJours) for an intervention with `statut` "Réalisé" whose delay
// reads as a number above 0; "" for any other intervention.
QString withdrawalEnd(const Record &intervention);
// Same as a date; invalid where the text form is "".
QDate withdrawalEndDay(const Record &intervention);

// Last day on which milk and meat of the animal must not be sold, or "" when
// no period runs at the reference date. Periods come from the interventions
// aimed at the animal (`cible` "Animal", same `animalId`) or at the herd it is
// in now (`cible` "Troupeau", same non-empty `troupeauId`); a period ending on
// the reference date is still running.
QString withdrawalEndDate(const Record &animal, const RecordList &interventions, const QString &reference);

// Tropical livestock units (UBT) of the present animals ("Présent") of the
// given herds, by the species coefficients.
double herdLivestockUnits(const QSet<QString> &herdIds, const RecordList &animals);

} // namespace veldra
