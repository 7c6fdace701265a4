#pragma once

#include <QString>

namespace veldra {

class RotationData;

// The four cards of the rotation screen, over the pastures in rotation
// ("Actif", not a "Bâtiment") and every rotation.
struct RotationIndicators
{
    int inRotation = 0; // "Pâturages en rotation"
    int occupied = 0; // "Occupé" ones
    int openRotations = 0; // caption of "Occupés": herds out grazing
    int resting = 0; // "En repos" ones
    int available = 0; // caption of "En repos": "Disponible" ones
    int overdue = 0; // open rotations past their planned exit

    static RotationIndicators of(const RotationData &data, const QString &today);
};

} // namespace veldra
