/*
 * Counts the figures in one pass over each list, starting from zero. Equipment in any other
 * condition counts in the total alone: with one "Disponible", one "En panne" and one "Hors
 * service", equipment is 3, available 1 and broken 1.
 */
#include "operations/EquipmentIndicators.h"

#include "operations/EquipmentData.h"

namespace veldra {

EquipmentIndicators EquipmentIndicators::of(const EquipmentData &data)
{
    static const RecordKey etat(u"etat");
    static const RecordKey statut(u"statut");
    EquipmentIndicators figures;
    figures.equipment = int(data.equipment().size());
    for (const Record &equipment : data.equipment()) {
        if (equipment.textEquals(etat, u"Disponible"))
            ++figures.available;
        else if (equipment.textEquals(etat, u"En service"))
            ++figures.inService;
        else if (equipment.textEquals(etat, u"En panne"))
            ++figures.broken;
    }
    for (const Record &maintenance : data.maintenances()) {
        // Counted by exclusion, so "Prévue", "En cours" and any unexpected status are all open.
        if (!maintenance.textEquals(statut, u"Terminée"))
            ++figures.openMaintenances;
    }
    return figures;
}

} // namespace veldra
