#include "followup/ReproductionData.h"

#include "core/Collections.h"
#include "core/Keys.h"

using namespace Qt::StringLiterals;

namespace veldra {

ReproductionData::ReproductionData(const RecordList &events, const RecordList &animals)
    : m_events(events)
{
    setAnimals(animals);
}

ReproductionData ReproductionData::load(const RecordStore &store)
{
    const CollectionRead events = readCollectionChecked(store, Keys::reproduction);
    const CollectionRead animals = readCollectionChecked(store, Keys::animaux);
    ReproductionData data(events.records, animals.records);
    data.m_readError = events.failed() ? events.error : animals.error;
    return data;
}

void ReproductionData::refreshAnimals(const RecordStore &store)
{
    const CollectionRead animals = readCollectionChecked(store, Keys::animaux);
    if (animals.failed()) {
        m_readError = animals.error;
        return;
    }
    // The store hands out the list it keeps until the key is written: the
    // same list means the same register.
    const bool same
        = animals.records.size() == m_animals.size() && animals.records.constData() == m_animals.constData();
    if (!same)
        setAnimals(animals.records);
}

void ReproductionData::setAnimals(const RecordList &animals)
{
    m_animals = animals;
    m_animalsById = RecordGroups(m_animals, u"id"_s);
}

const Record *ReproductionData::animal(const QString &id) const
{
    const qsizetype at = m_animalsById.firstOf(id);
    return at < 0 ? nullptr : &m_animals.at(at);
}

} // namespace veldra
