#pragma once

#include "core/Record.h"
#include "core/RecordGroups.h"
#include "core/RecordStore.h"

#include <QString>

namespace veldra {

// What the equipment screen shows: the equipment and the maintenance log,
// both keyed by `code` (no `id`), as the records among their elements (a
// null or a number stored among them is not shown), in stored order, with
// the equipment looked up by code once per list. The operations read the
// collections whole again before they write them (EquipmentRegister).
class EquipmentData
{
public:
    EquipmentData() = default;
    EquipmentData(RecordList equipment, RecordList maintenances);

    // Reads both collections (from the store's cache when it holds them).
    // When one cannot be read, readError() says so.
    static EquipmentData load(const RecordStore &store);

    // The records of each collection, in stored order.
    const RecordList &equipment() const { return m_equipment; }
    const RecordList &maintenances() const { return m_maintenances; }
    // "Lecture des données impossible : …" when a collection could not be read.
    const QString &readError() const { return m_readError; }

    // Takes the records of the collection an operation wrote.
    void setEquipment(RecordList equipment);
    void setMaintenances(RecordList maintenances) { m_maintenances = std::move(maintenances); }

    // The first equipment with that code; null when there is none.
    const Record *equipmentWithCode(const QString &code) const;
    // What the history shows for a maintenance: its equipment's `nom`, or
    // its `equipementCode` as stored when no equipment has that code.
    QString equipmentName(const Record &maintenance) const;

private:
    RecordList m_equipment;
    RecordList m_maintenances;
    RecordGroups m_equipmentByCode;
    QString m_readError;
};

} // namespace veldra
