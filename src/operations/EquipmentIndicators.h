#pragma once

namespace veldra {

class EquipmentData;

// The five figures of "Indicateurs du parc", over every stored record (not
// the filtered list).
struct EquipmentIndicators
{
    int equipment = 0; // "Équipements enregistrés"
    int available = 0; // `etat` "Disponible"
    int inService = 0; // `etat` "En service"
    int broken = 0; // `etat` "En panne"
    int openMaintenances = 0; // maintenances whose `statut` is not "Terminée"

    static EquipmentIndicators of(const EquipmentData &data);
};

} // namespace veldra
