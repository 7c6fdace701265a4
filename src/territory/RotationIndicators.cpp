/*
 * Computes the figures of the rotation screen's cards in two passes: the pastures in rotation are
 * sorted by their availability on `today`, then the rotations without an exit date are counted as
 * open and, when late, also as overdue.
 */
#include "territory/RotationIndicators.h"

#include "territory/RotationData.h"
#include "territory/RotationRegister.h"

namespace veldra {

RotationIndicators RotationIndicators::of(const RotationData &data, const QString &today)
{
    static const RecordKey dateSortie(u"dateSortie");
    RotationIndicators figures;
    for (const Record &pasture : data.pastures()) {
        if (!RotationRegister::inRotation(pasture))
            continue;
        ++figures.inRotation;
        const PastureAvailability state = data.occupancy().availability(pasture, today);
        // The label is tested before `actif`, so a pasture adds to one of these three counts at
        // most.
        if (state.libelle == u"Occupé")
            ++figures.occupied;
        else if (state.libelle == u"En repos")
            ++figures.resting;
        else if (state.actif)
            ++figures.available;
    }
    for (const Record &rotation : data.rotations()) {
        if (rotation.hasText(dateSortie))
            continue;
        ++figures.openRotations;
        if (RotationRegister::isOverdue(rotation, today))
            ++figures.overdue;
    }
    return figures;
}

} // namespace veldra
