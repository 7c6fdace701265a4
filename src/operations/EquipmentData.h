#pragma once

#include "core/RawCollection.h"
#include "core/Record.h"
#include "core/RecordGroups.h"
#include "core/RecordStore.h"

#include <QString>

namespace veldra {

// What the equipment screen reads when it opens: the equipment and the
// maintenance log, both keyed by `code` (no `id`), each kept whole as stored
// so that an element the screen does not show (a null, a number) is written
// back unchanged. The records shown are the elements that are objects, in
// stored order; the equipment is looked up by code once per list.
class EquipmentData
{
public:
    EquipmentData() = default;
    EquipmentData(RawCollection equipment, RawCollection maintenances);

    // Reads both collections. When one cannot be read, readError() says so
    // and nothing is written from it.
    static EquipmentData load(const RecordStore &store);

    const RawCollection &equipmentCollection() const { return m_equipmentCollection; }
    const RawCollection &maintenanceCollection() const { return m_maintenanceCollection; }
    // The objects of each collection, in stored order.
    const RecordList &equipment() const { return m_equipment; }
    const RecordList &maintenances() const { return m_maintenances; }
    // "Lecture des données impossible : …" when a collection could not be read.
    const QString &readError() const { return m_readError; }

    // Takes the collection an operation wrote.
    void setEquipment(RawCollection equipment);
    void setMaintenances(RawCollection maintenances);

    // The first equipment with that code; null when there is none.
    const Record *equipmentWithCode(const QString &code) const;
    // What the history shows for a maintenance: its equipment's `nom`, or
    // its `equipementCode` as stored when no equipment has that code.
    QString equipmentName(const Record &maintenance) const;

private:
    void keepReadError();

    RawCollection m_equipmentCollection;
    RawCollection m_maintenanceCollection;
    RecordList m_equipment;
    RecordList m_maintenances;
    RecordGroups m_equipmentByCode;
    QString m_readError;
};

} // namespace veldra
