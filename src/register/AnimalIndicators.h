#pragma once

#include "core/Record.h"

#include <QString>

namespace veldra {

// The four cards of the animal register.
struct AnimalIndicators
{
    int present = 0;
    int presentSpecies = 0; // distinct species among the present animals
    int presentFemales = 0;
    int presentMales = 0;
    int exits = 0; // every animal that is not present
    int dead = 0;
    int total = 0;

    static AnimalIndicators of(const RecordList &animals);

    // Dead animals per hundred records, 0 for an empty register.
    double mortalityPercent() const;
    // "{n} espèce(s)"
    QString presentCaption() const;
    // "dont {d} mort(s) · mortalité {r} %"
    QString exitsCaption() const;
};

} // namespace veldra
