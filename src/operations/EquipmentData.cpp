#include "operations/EquipmentData.h"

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

EquipmentData::EquipmentData(RawCollection equipment, RawCollection maintenances)
    : m_maintenanceCollection(std::move(maintenances))
    , m_maintenances(m_maintenanceCollection.objects())
{
    setEquipment(std::move(equipment));
    keepReadError();
}

EquipmentData EquipmentData::load(const RecordStore &store)
{
    return EquipmentData(RawCollection::read(store, Keys::equipements),
                         RawCollection::read(store, Keys::maintenances));
}

void EquipmentData::setEquipment(RawCollection equipment)
{
    m_equipmentCollection = std::move(equipment);
    m_equipment = m_equipmentCollection.objects();
    m_equipmentByCode = RecordGroups(m_equipment, codeKey());
    keepReadError();
}

void EquipmentData::setMaintenances(RawCollection maintenances)
{
    m_maintenanceCollection = std::move(maintenances);
    m_maintenances = m_maintenanceCollection.objects();
    keepReadError();
}

void EquipmentData::keepReadError()
{
    m_readError = m_equipmentCollection.failed() ? m_equipmentCollection.error()
                                                 : m_maintenanceCollection.error();
}

const Record *EquipmentData::equipmentWithCode(const QString &code) const
{
    const qsizetype at = m_equipmentByCode.firstOf(code);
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
