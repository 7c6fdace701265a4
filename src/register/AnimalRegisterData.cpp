/*
 * Reads the register's collections, groups them once by id and keeps a small row of codes and
 * hashes per animal, so later questions need few record reads. load hands the lists to the
 * constructor, which groups herds, farms and weighings and indexes the animals while a second
 * thread builds the links. indexAnimals fills the rows, the id look-up and the card figures in one
 * pass, and setAnimals repeats it after a write. A row and its animal share one position, which
 * parentCandidates and descendantsOf rely on.
 */
#include "register/AnimalRegisterData.h"

#include "core/Collections.h"
#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/Species.h"

#include <QSet>

#include <array>
#include <future>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

// byId must have been built from this same list, since its position is used directly on records.
// The pointer leads into the list and must not be kept once the list is replaced.
const Record *lookUp(const RecordList &records, const RecordGroups &byId, const QString &id)
{
    const qsizetype position = byId.firstOf(id);
    return position < 0 ? nullptr : &records.at(position);
}

quint64 hashOrZero(const Record &record, const RecordKey &member)
{
    return RecordGroups::hashOf(record, member).value_or(0);
}

// The stored bytes are compared with each name first, which spares decoding the text of every
// animal. Only when none matches is the text decoded and looked up; indexOf then gives -1 for a
// species outside the list.
qint8 speciesIndex(const Record &animal)
{
    static const RecordKey espece(u"espece");
    const std::optional<QByteArrayView> text = animal.rawText(espece);
    if (!text)
        return -1;
    const QStringList &names = speciesNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (QAnyStringView::equal(QUtf8StringView(*text), names.at(i)))
            return qint8(i);
    }
    // Written with escapes, or another text.
    const qsizetype i = names.indexOf(animal.text(espece));
    return qint8(i);
}

qint8 sexCode(const Record &animal)
{
    static const RecordKey sexe(u"sexe");
    if (animal.textEquals(sexe, u"Femelle"))
        return 1;
    if (animal.textEquals(sexe, u"Mâle"))
        return 2;
    return 0;
}

} // namespace

AnimalRegisterData::AnimalRegisterData(const RecordList &animals, const RecordList &herds,
                                       const RecordList &farms, const RecordList &weighings,
                                       const RecordList &interventions, const RecordList &reproductionEvents,
                                       const RecordList &production)
    : m_animals(animals)
    , m_herds(herds)
    , m_farms(farms)
{
    // Reaching the records is the slow part of grouping a large register:
    // the history is grouped on a thread of its own meanwhile (the records
    // are only read on both sides).
    auto links = std::async(std::launch::async,
                            [&] { return AnimalLinks(interventions, reproductionEvents, production); });
    m_herdById = RecordGroups(herds, u"id");
    m_farmById = RecordGroups(farms, u"id");
    m_weighings = WeighingsByAnimal(weighings);
    indexAnimals();
    // get() waits for the thread and passes on an exception thrown there. The thread's lambda
    // holds the constructor's parameters by reference, so it has to finish before the constructor
    // returns.
    m_links = links.get();
}

AnimalRegisterData AnimalRegisterData::load(const RecordStore &store, const RecordList &farms)
{
    CollectionReader reader(store);
    const RecordList animals = reader.read(Keys::animaux);
    const RecordList herds = reader.read(Keys::troupeaux);
    const RecordList weighings = reader.read(Keys::pesees);
    const RecordList interventions = reader.read(Keys::sante);
    const RecordList events = reader.read(Keys::reproduction);
    const LooseCollection production = readLooseCollection(store, Keys::production);
    // Production is read outside the reader, so its error is handed over here; otherwise a failed
    // production read would not reach readError().
    reader.keep(production.error);
    AnimalRegisterData data(animals, herds, farms, weighings, interventions, events, production.records);
    data.m_readError = reader.error();
    return data;
}

void AnimalRegisterData::readAhead(const RecordStore &store)
{
    for (const QString &key :
         {Keys::animaux, Keys::troupeaux, Keys::pesees, Keys::sante, Keys::reproduction, Keys::production})
        store.parsed(key);
}

// Only what depends on the animals is rebuilt; herds, farms, weighings and links stay as loaded.
// Pointers obtained from animal() must not be used after this call.
void AnimalRegisterData::setAnimals(const RecordList &animals)
{
    m_animals = animals;
    indexAnimals();
}

void AnimalRegisterData::indexAnimals()
{
    m_rows.clear();
    // A changed animal, for example one moved to another herd, can have another withdrawal end
    // under the same id, so the cached ends go too.
    m_withdrawalEnds.clear();
    m_rows.reserve(size_t(m_animals.size()));
    m_animalById.reset(m_animals, u"id");

    m_indicators = AnimalIndicators();
    // Distinct species of the present animals: the ten by their place, others by their text.
    std::array<bool, 16> presentSpecies{};
    QSet<QString> otherSpecies;
    static const RecordKey id(u"id");
    static const RecordKey mereId(u"mereId");
    static const RecordKey pereId(u"pereId");
    static const RecordKey statut(u"statut");
    for (qsizetype position = 0; position < m_animals.size(); ++position) {
        const Record &animal = m_animals.at(position);
        // An animal without an id hash is left out of the look-up but still gets a row, so that
        // row n keeps describing animal n.
        if (const std::optional<quint64> hash = RecordGroups::hashOf(animal, id))
            m_animalById.add(position, *hash);
        Row row;
        row.mother = hashOrZero(animal, mereId);
        row.father = hashOrZero(animal, pereId);
        row.species = speciesIndex(animal);
        row.sex = sexCode(animal);
        row.present = animal.textEquals(statut, statusPresent);
        m_rows.push_back(row);

        // The four cards, counted as AnimalIndicators::add counts them.
        ++m_indicators.total;
        // Any status other than statusPresent counts as an exit, and its species and sex are not
        // counted. One present female, one present male and one "Mort" give total 3, present 2,
        // exits 1 and dead 1.
        if (!row.present) {
            ++m_indicators.exits;
            if (animal.textEquals(statut, u"Mort"))
                ++m_indicators.dead;
            continue;
        }
        ++m_indicators.present;
        if (row.species >= 0)
            presentSpecies[size_t(row.species)] = true;
        else
            otherSpecies.insert(valueText(animal, u"espece"));
        if (row.sex == 1)
            ++m_indicators.presentFemales;
        else if (row.sex == 2)
            ++m_indicators.presentMales;
    }
    m_indicators.presentSpecies
        = int(std::count(presentSpecies.begin(), presentSpecies.end(), true) + otherSpecies.size());
}

const Record *AnimalRegisterData::animal(const QString &id) const
{
    return lookUp(m_animals, m_animalById, id);
}

const Record *AnimalRegisterData::herd(const QString &id) const
{
    return lookUp(m_herds, m_herdById, id);
}

const Record *AnimalRegisterData::farm(const QString &id) const
{
    return lookUp(m_farms, m_farmById, id);
}

qsizetype AnimalRegisterData::herdPositionOf(const Record &animal) const
{
    static const RecordKey troupeauId(u"troupeauId");
    const std::optional<QByteArrayView> herdId = animal.rawText(troupeauId);
    if (!herdId || herdId->isEmpty())
        return -1;
    // Written with escapes, the id is decoded first.
    return herdId->contains('\\') ? m_herdById.firstOf(animal.text(troupeauId)) : m_herdById.firstOf(*herdId);
}

RecordList AnimalRegisterData::parentCandidates(const QString &species, const QString &sex,
                                                const QString &editedId) const
{
    const qint8 wantedSpecies = qint8(speciesNames().indexOf(species));
    const qint8 wantedSex = sex == u"Femelle"_s ? 1 : sex == u"Mâle"_s ? 2 : 0;
    RecordList candidates;
    // Without this return, -1 would match the animals whose species is outside the list, and 0
    // those whose sex is neither of the two.
    if (wantedSpecies < 0 || wantedSex == 0)
        return candidates;
    for (qsizetype position = 0; position < qsizetype(m_rows.size()); ++position) {
        const Row &row = m_rows[size_t(position)];
        if (row.species == wantedSpecies && row.sex == wantedSex
            && (editedId.isEmpty() || !m_animals.at(position).textEquals(u"id", editedId)))
            candidates.append(m_animals.at(position));
    }
    return candidates;
}

QList<qsizetype> AnimalRegisterData::descendantsOf(const QString &animalId) const
{
    QList<qsizetype> positions;
    if (animalId.isEmpty())
        return positions;
    // Comparing hashes passes over unrelated animals without reading their text; the text
    // comparison then confirms, as two different ids can share a hash. An animal naming the id as
    // both parents is added once.
    const quint64 id = RecordGroups::hashOf(animalId);
    for (qsizetype position = 0; position < qsizetype(m_rows.size()); ++position) {
        const Row &row = m_rows[size_t(position)];
        const Record &animal = m_animals.at(position);
        if ((row.mother == id && animal.textEquals(u"mereId", animalId))
            || (row.father == id && animal.textEquals(u"pereId", animalId)))
            positions.append(position);
    }
    return positions;
}

RecordList AnimalRegisterData::weighingsOf(const QString &animalId) const
{
    return m_weighings.weighingsOf(animalId);
}

GrowthSummary AnimalRegisterData::growthOf(const QString &animalId) const
{
    return m_weighings.summaryFor(animalId);
}

QString AnimalRegisterData::withdrawalEnd(const Record &animal, const QString &reference) const
{
    // The cache serves one reference date at a time: a call with another date empties it. It is
    // filled from a const method, so calls on the same object must not run at the same time.
    if (reference != m_withdrawalReference) {
        m_withdrawalEnds.clear();
        m_withdrawalReference = reference;
    }
    const QString id = valueText(animal, u"id");
    const auto cached = m_withdrawalEnds.constFind(id);
    if (cached != m_withdrawalEnds.constEnd())
        return cached.value();
    const QString end = withdrawalEndDate(animal, m_links.interventionsAimedAt(animal), reference);
    m_withdrawalEnds.insert(id, end);
    return end;
}

} // namespace veldra
