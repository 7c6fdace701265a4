#pragma once

#include "core/Decimal.h"
#include "core/Record.h"

namespace veldra {

// The four cards of the pastures screen, over every pasture shown (not the
// filtered list).
struct PastureIndicators
{
    int pastures = 0; // "Pâturages & enclos"
    Decimal area; // "Surface totale": every pasture, active or not
    Decimal capacity; // "Capacité": `capaciteUBT` of the "Actif" ones, a non-number counting 0
    int waterPoints = 0; // `pointEau` "Oui" or `type` "Point d'eau"

    static PastureIndicators of(const RecordList &pastures);
};

} // namespace veldra
