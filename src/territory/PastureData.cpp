/*
 * Gathers the records behind the pastures screen: the filtered pastures, the farms indexed by id,
 * and the rotations and animals handed to a PastureOccupancy. load() builds everything from the
 * store; reloadOccupancy() later refreshes only the rotations and animals, rebuilding no more than
 * the changed list requires.
 */
#include "territory/PastureData.h"

#include "core/Collections.h"
#include "core/Keys.h"

namespace veldra {

namespace {

const RecordKey kId(u"id");
const RecordKey kNom(u"nom");
const RecordKey kElevageId(u"elevageId");

} // namespace

// m_farmsById yields positions in m_farms, so it is built from the member and m_farms must stay
// declared before it.
PastureData::PastureData(const RecordList &pastures, const RecordList &farms, const RecordList &rotations,
                         const RecordList &animals)
    : m_pastures(shown(pastures))
    , m_farms(farms)
    , m_farmsById(m_farms, kId)
    , m_animals(animals)
    , m_occupancy(rotations, animals)
{ }

PastureData PastureData::load(const RecordStore &store, const RecordList &farms)
{
    CollectionRead pastures = readWholeCollection(store, Keys::paturages);
    CollectionRead rotations = readWholeCollection(store, Keys::rotations);
    CollectionRead animals = readWholeCollection(store, Keys::animaux);
    PastureData data(pastures.records, farms, rotations.records, animals.records);
    for (const CollectionRead *read : {&pastures, &rotations, &animals}) {
        // The first error wins, in the order pastures, rotations, animals.
        if (data.m_readError.isEmpty())
            data.m_readError = read->error;
    }
    return data;
}

void PastureData::setPastures(const RecordList &objects)
{
    m_pastures = shown(objects);
}

void PastureData::reloadOccupancy(const RecordStore &store)
{
    CollectionRead rotations = readWholeCollection(store, Keys::rotations);
    CollectionRead animals = readWholeCollection(store, Keys::animaux);
    // When either read fails, the former lists and occupancy stay in place together.
    if (rotations.failed() || animals.failed()) {
        m_readError = rotations.failed() ? rotations.error : animals.error;
        return;
    }
    // Lists are compared by buffer address and size, not by content. The copy held in m_animals
    // keeps its buffer alive, so a new list cannot reappear at the same address. New animals mean
    // recounting the units of every herd; new rotations alone only need regrouping.
    if (animals.records.constData() != m_animals.constData() || animals.records.size() != m_animals.size()) {
        m_animals = animals.records;
        m_occupancy = PastureOccupancy(rotations.records, m_animals);
    } else if (rotations.records.constData() != m_occupancy.rotations().constData()
               || rotations.records.size() != m_occupancy.rotations().size()) {
        m_occupancy.setRotations(rotations.records);
    }
}

RecordList PastureData::shown(const RecordList &objects)
{
    RecordList pastures;
    pastures.reserve(objects.size());
    for (const Record &object : objects) {
        if (object.isText(kNom))
            pastures.append(object);
    }
    return pastures;
}

const Record *PastureData::farm(const QString &id) const
{
    const qsizetype at = id.isEmpty() ? -1 : m_farmsById.firstOf(id);
    // The pointer leads into m_farms and must not outlive this object.
    return at < 0 ? nullptr : &m_farms.at(at);
}

QString PastureData::farmName(const Record &pasture) const
{
    const Record *found = farm(pasture.text(kElevageId));
    return found ? found->text(kNom) : QString();
}

} // namespace veldra
