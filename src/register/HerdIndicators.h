#pragma once

#include "core/Record.h"
#include "register/HerdHeadcounts.h"

#include <QString>

namespace veldra {

// The four cards of the herds register.
struct HerdIndicators
{
    int herds = 0;
    int active = 0; // `statut` "Actif"
    int headcount = 0; // present animals whose herd exists
    double livestockUnits = 0; // UBT of those same animals
    int unassigned = 0; // present animals whose herd is empty or unknown

    static HerdIndicators compute(const RecordList &herds, const RecordList &animals);
    // Same from the animals already counted per herd.
    static HerdIndicators compute(const RecordList &herds, const HerdHeadcounts &headcounts);

    QString herdsValue() const; // "12"
    QString activeCaption() const; // "{n} actif(s)"
    QString headcountValue() const; // French number format
    QString livestockUnitsValue() const; // at most one decimal, then " UBT"
    QString unassignedValue() const;
};

} // namespace veldra
