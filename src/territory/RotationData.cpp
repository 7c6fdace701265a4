/*
 * Holds the rotations, pastures, herds and occupancy in memory and answers look-ups by id without
 * walking the lists. load() reads the four collections and the constructor indexes them;
 * setLists() then swaps in rotations and herds and index() rebuilds what depends on them. The
 * indexes give positions in the lists, so a list and its index must change together.
 */
#include "territory/RotationData.h"

#include "core/Collections.h"
#include "core/Keys.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kId(u"id");
const RecordKey kNom(u"nom");
const RecordKey kPaturageId(u"paturageId");
const RecordKey kTroupeauId(u"troupeauId");
const RecordKey kDateSortie(u"dateSortie");

} // namespace

// m_pasturesById is built from the member m_pastures, which must stay declared before it. It is
// the only index made here because the pastures are never replaced afterwards.
RotationData::RotationData(const RecordList &rotations, const RecordList &pastures, const RecordList &herds,
                           const RecordList &animals)
    : m_pastures(pastures)
    , m_herds(herds)
    , m_occupancy(rotations, animals)
    , m_pasturesById(m_pastures, kId)
{
    index();
}

RotationData RotationData::load(const RecordStore &store)
{
    CollectionRead rotations = readWholeCollection(store, Keys::rotations);
    CollectionRead pastures = readWholeCollection(store, Keys::paturages);
    CollectionRead herds = readWholeCollection(store, Keys::troupeaux);
    CollectionRead animals = readWholeCollection(store, Keys::animaux);
    RotationData data(rotations.records, pastures.records, herds.records, animals.records);
    // Only the first error met is kept, in the order of this list. The data is still returned with
    // whatever was read, so callers must look at readError().
    for (const CollectionRead *read : {&rotations, &pastures, &herds, &animals}) {
        if (data.m_readError.isEmpty())
            data.m_readError = read->error;
    }
    return data;
}

void RotationData::setLists(const RecordList &rotations, const RecordList &herds)
{
    // The lists come first and index() last; until it runs, the old positions may point to the
    // wrong record or past the end. Pointers obtained earlier from the look-ups must not be used
    // after this call.
    m_occupancy.setRotations(rotations);
    m_herds = herds;
    index();
}

void RotationData::index()
{
    m_herdsById = RecordGroups(m_herds, kId);
    const RecordList &list = rotations();
    m_rotationsById = RecordGroups(list, kId);
    m_openByHerd.clear();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const Record &rotation = list.at(i);
        if (rotation.hasText(kDateSortie))
            continue;
        const QString herd = rotation.text(kTroupeauId);
        // The first open rotation of a herd wins: with position 0 closed and 1 and 2 open for the
        // same herd, the entry is 1. A rotation without a herd is left out, so an empty id finds
        // nothing.
        if (!herd.isEmpty() && !m_openByHerd.contains(herd))
            m_openByHerd.insert(herd, i);
    }
}

const Record *RotationData::pasture(const QString &id) const
{
    // An empty id is not looked up, so it cannot match a record whose own id is empty. The same
    // holds for herd() and rotation().
    const qsizetype at = id.isEmpty() ? -1 : m_pasturesById.firstOf(id);
    return at < 0 ? nullptr : &m_pastures.at(at);
}

const Record *RotationData::herd(const QString &id) const
{
    const qsizetype at = id.isEmpty() ? -1 : m_herdsById.firstOf(id);
    return at < 0 ? nullptr : &m_herds.at(at);
}

const Record *RotationData::rotation(const QString &id) const
{
    const qsizetype at = id.isEmpty() ? -1 : m_rotationsById.firstOf(id);
    return at < 0 ? nullptr : &rotations().at(at);
}

const Record *RotationData::openRotationOf(const QString &herdId) const
{
    const auto found = m_openByHerd.constFind(herdId);
    return found == m_openByHerd.constEnd() ? nullptr : &rotations().at(*found);
}

QString RotationData::pastureName(const Record &rotation) const
{
    const Record *found = pasture(rotation.text(kPaturageId));
    // The dash stands for a pasture that is not found; one found without a name gives an empty
    // text.
    return found ? found->text(kNom) : u"—"_s;
}

QString RotationData::herdName(const Record &rotation) const
{
    const Record *found = herd(rotation.text(kTroupeauId));
    return found ? found->text(kNom) : u"—"_s;
}

} // namespace veldra
