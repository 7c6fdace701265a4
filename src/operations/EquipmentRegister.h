#pragma once

#include "core/Outcome.h"
#include "core/Record.h"
#include "core/RecordStore.h"
#include "core/RegisterIndex.h"

#include <QString>
#include <QStringList>

namespace veldra {

class EquipmentData;

// The equipment register and its maintenance log. Records have no `id`:
// each is known by its `code` ("EQP-0001", "MNT-0001"), new ones go at the
// end, and each collection is written back whole with every element it held
// (null or number elements included) unchanged. There is no deletion and a
// maintenance is never edited.
//
// A form with a blank required field does nothing: the operation gives a
// refusal with no message. On a failed write the stored values and `data`
// stay as they were.
class EquipmentRegister
{
public:
    explicit EquipmentRegister(RecordStore &store);

    // "Disponible", "En service", "En panne", "Hors service".
    static const QStringList &conditions();
    // "Prévue", "En cours", "Terminée".
    static const QStringList &maintenanceStatuses();

    // The equipment form: empty texts, condition "Disponible".
    static Record newEquipmentForm();
    // The fields of an equipment the form edits (a missing one as empty; a
    // condition that is none of the four as "Disponible").
    static Record equipmentForm(const Record &equipment);
    // The maintenance form: no equipment, no date, "Prévue", no description.
    static Record newMaintenanceForm();

    // Adds an equipment (editedCode empty) with the next "EQP-" code, or
    // changes the one with that code; `nom`, `categorie` and `affectation`
    // are stored trimmed. The collection is read whole again and written
    // with the change. Done: "Équipement enregistré." or "Équipement
    // modifié.", the new list, the code; `data` holds the list written. A
    // failed write: "Erreur d'enregistrement.".
    Outcome saveEquipment(EquipmentData &data, const QString &editedCode, const Record &form) const;

    // Appends a maintenance of an existing equipment (by code) with a date
    // and a description (stored trimmed). The log is read again from the
    // store and numbered from what was read, so that a list gone stale never
    // gives a code already used. Done: "Maintenance enregistrée.", the log
    // read again with the new record, its code; `data` holds that log. A
    // failed write: "Erreur d'enregistrement de la maintenance.".
    Outcome recordMaintenance(EquipmentData &data, const Record &form) const;

    // The register table's list: filter "etat" ("Tous les états" or one
    // condition) and the search over code, nom, categorie and affectation
    // joined by spaces, the typed text not trimmed; stored order.
    static RegisterIndex index();

private:
    RecordStore &m_store;
};

} // namespace veldra
