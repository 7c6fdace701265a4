/*
 * Keeps the equipment and maintenance lists in memory with an index of the equipment by code. The
 * constructor and load both pass through setEquipment, so the list and its index change together.
 */
#include "operations/EquipmentData.h"

#include "core/Collections.h"
#include "core/Keys.h"
#include "core/Numbers.h"

namespace veldra {

namespace {

const RecordKey &codeKey()
{
    static const RecordKey key(u"code");
    return key;
}

} // namespace

EquipmentData::EquipmentData(RecordList equipment, RecordList maintenances)
    : m_maintenances(std::move(maintenances))
{
    setEquipment(std::move(equipment));
}

EquipmentData EquipmentData::load(const RecordStore &store)
{
    CollectionRead equipment = readWholeCollection(store, Keys::equipements);
    CollectionRead maintenances = readWholeCollection(store, Keys::maintenances);
    EquipmentData data(std::move(equipment.records), std::move(maintenances.records));
    // Only one message is kept: when both reads fail, the equipment's error wins.
    data.m_readError = equipment.failed() ? equipment.error : maintenances.error;
    return data;
}

void EquipmentData::setEquipment(RecordList equipment)
{
    m_equipment = std::move(equipment);
    // The index yields positions in m_equipment, so it must be rebuilt whenever that list is
    // replaced.
    m_equipmentByCode = RecordGroups(m_equipment, codeKey());
}

const Record *EquipmentData::equipmentWithCode(const QString &code) const
{
    const qsizetype at = m_equipmentByCode.firstOf(code);
    // The pointer leads into m_equipment and must not be kept across a call to setEquipment.
    return at < 0 ? nullptr : &m_equipment.at(at);
}

QString EquipmentData::equipmentName(const Record &maintenance) const
{
    static const RecordKey equipementCode(u"equipementCode");
    static const RecordKey nom(u"nom");
    const Record *found = equipmentWithCode(maintenance.text(equipementCode));
    return found ? valueText(*found, nom) : valueText(maintenance, equipementCode);
}

} // namespace veldra
