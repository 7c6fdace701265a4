#include "register/AnimalRegisterData.h"

#include "core/Collections.h"
#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/Search.h"
#include "core/Species.h"

#include <algorithm>
#include <future>
#include <tuple>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

QHash<QString, qsizetype> byId(const RecordList &records)
{
    QHash<QString, qsizetype> positions;
    positions.reserve(records.size());
    // The first record of an id wins, as findById does.
    for (qsizetype i = records.size() - 1; i >= 0; --i)
        positions.insert(records.at(i).value(u"id"_s).toString(), i);
    return positions;
}

QStringList herdNames(const RecordList &herds)
{
    QStringList names;
    names.reserve(herds.size());
    for (const Record &herd : herds)
        names.append(valueText(herd.value(u"nom"_s)));
    return names;
}

const Record *lookUp(const RecordList &records, const QHash<QString, qsizetype> &positions, const QString &id)
{
    if (id.isEmpty())
        return nullptr;
    const auto it = positions.constFind(id);
    return it == positions.constEnd() ? nullptr : &records.at(it.value());
}

} // namespace

AnimalRegisterData::AnimalRegisterData(const RecordList &animals, const RecordList &herds,
                                       const RecordList &farms, const RecordList &weighings,
                                       const RecordList &interventions, const RecordList &reproductionEvents,
                                       const RecordList &production)
    : m_animals(animals)
    , m_sources{herds, weighings, interventions, reproductionEvents, production}
    , m_herds(herds)
    , m_farms(farms)
    , m_herdById(byId(herds))
    , m_herdNames(herdNames(herds))
    , m_farmById(byId(farms))
{
    // The weighings and the history are grouped on two more threads while
    // the rows are read here: they share nothing but records read on every
    // side, which Qt's shared data allows.
    auto weighingGroups
        = std::async(std::launch::async, [&weighings] { return WeighingsByAnimal(weighings); });
    auto historyGroups = std::async(std::launch::async, [&interventions, &reproductionEvents, &production] {
        return AnimalLinks(interventions, reproductionEvents, production);
    });
    rebuild();
    m_weighings = weighingGroups.get();
    m_links = historyGroups.get();
}

AnimalRegisterData AnimalRegisterData::load(const RecordStore &store, const RecordList &farms)
{
    return AnimalRegisterData(readCollection(store, Keys::animaux), readCollection(store, Keys::troupeaux),
                              farms, readCollection(store, Keys::pesees), readCollection(store, Keys::sante),
                              readCollection(store, Keys::reproduction),
                              readLooseCollection(store, Keys::production).records);
}

namespace {

// The collections the register is made from, as the store gives them now.
struct Sources
{
    RecordList animals;
    QList<RecordList> others; // herds, weighings, interventions, reproduction, production

    explicit Sources(const RecordStore &store)
        : animals(readCollection(store, Keys::animaux))
        , others{readCollection(store, Keys::troupeaux), readCollection(store, Keys::pesees),
                 readCollection(store, Keys::sante), readCollection(store, Keys::reproduction),
                 readLooseCollection(store, Keys::production).records}
    { }
};

// The same list object, not only equal records: stores that keep parsed
// collections hand out the same list until the key is written again.
bool sameList(const RecordList &a, const RecordList &b)
{
    return a.size() == b.size() && a.constData() == b.constData();
}

} // namespace

bool AnimalRegisterData::madeFrom(const QList<RecordList> &sources) const
{
    return std::equal(sources.begin(), sources.end(), m_sources.begin(), m_sources.end(), sameList);
}

std::shared_ptr<AnimalRegisterData> AnimalRegisterData::open(const RecordStore &store,
                                                             const RecordList &farms)
{
    // Grouping a large register takes a moment: re-opening the screen
    // without a change in between reuses the previous grouping. The data
    // follows the screen's own saves (setAnimals), so its animals are the
    // stored ones as long as nothing else wrote them.
    static std::shared_ptr<AnimalRegisterData> last;
    const Sources sources(store);
    if (last && sameList(last->m_animals, sources.animals) && last->madeFrom(sources.others)) {
        last->m_farms = farms;
        last->m_farmById = byId(farms);
        return last;
    }
    last.reset(); // its memory is free before the new data is made
    const QList<RecordList> &o = sources.others;
    last = std::make_shared<AnimalRegisterData>(sources.animals, o.at(0), farms, o.at(1), o.at(2), o.at(3),
                                                o.at(4));
    return last;
}

AnimalRegisterData::Row AnimalRegisterData::readRow(const Record &animal) const
{
    return Row{valueText(animal.value(u"id"_s)),     valueText(animal.value(u"espece"_s)),
               valueText(animal.value(u"statut"_s)), valueText(animal.value(u"sexe"_s)),
               valueText(animal.value(u"mereId"_s)), valueText(animal.value(u"pereId"_s))};
}

QString AnimalRegisterData::haystackOf(const Record &animal) const
{
    const qsizetype herd = m_herdById.value(valueText(animal.value(u"troupeauId"_s)), -1);
    const QString fields[]
        = {valueText(animal.value(u"code"_s)),   valueText(animal.value(u"identifiant"_s)),
           valueText(animal.value(u"nom"_s)),    valueText(animal.value(u"espece"_s)),
           valueText(animal.value(u"race"_s)),   valueText(animal.value(u"sexe"_s)),
           valueText(animal.value(u"signes"_s)), herd < 0 ? QString() : m_herdNames.at(herd)};
    // The fields joined by single spaces, lower-cased.
    QString haystack;
    haystack.reserve(128);
    for (const QString &field : fields) {
        if (&field != fields)
            haystack += QLatin1Char(' ');
        haystack += field;
    }
    return frenchLower(haystack);
}

void AnimalRegisterData::ensureHaystacks() const
{
    const qsizetype count = qsizetype(m_rows.size());
    if (qsizetype(m_haystacks.size()) == count)
        return;
    std::vector<QString> haystacks(static_cast<size_t>(count));
    const auto make = [this, &haystacks](qsizetype from, qsizetype to) {
        for (qsizetype serial = from; serial < to; ++serial)
            haystacks[size_t(serial)] = haystackOf(m_animals.at(positionOf(serial)));
    };
    // Two halves at once on large registers: nothing is written but the
    // separate elements of the new list.
    constexpr qsizetype kTwoHalvesFrom = 20000;
    if (count >= kTwoHalvesFrom) {
        auto secondHalf = std::async(std::launch::async, make, count / 2, count);
        make(0, count / 2);
        secondHalf.get();
    } else {
        make(0, count);
    }
    m_haystacks = std::move(haystacks);
}

void AnimalRegisterData::rebuild()
{
    const qsizetype count = m_animals.size();
    m_withdrawalEnds.clear();
    m_rows.clear();
    m_haystacks.clear();
    m_rows.reserve(size_t(count));
    m_serialById.clear();
    m_serialById.reserve(count);
    m_byMother = PositionChains();
    m_byFather = PositionChains();
    m_byMother.reserve(count);
    m_byFather.reserve(count);
    // Everything is read in one walk over the animals: reaching a record
    // costs more than reading its fields.
    for (qsizetype serial = 0; serial < count; ++serial) {
        m_rows.push_back(readRow(m_animals.at(positionOf(serial))));
        index(serial);
    }
    countIndicators();
}

void AnimalRegisterData::index(qsizetype serial)
{
    const Row &row = m_rows[size_t(serial)];
    // Later serials are earlier in the list: the first record of an id wins, as findById does.
    m_serialById.insert(row.id, serial);
    m_byMother.add(row.mereId, serial);
    if (row.pereId != row.mereId)
        m_byFather.add(row.pereId, serial);
}

void AnimalRegisterData::countIndicators()
{
    m_indicators = AnimalIndicators();
    for (const Row &row : m_rows)
        m_indicators.add(row.statut, row.espece, row.sexe);
    m_indicators.finish();
}

void AnimalRegisterData::setAnimals(const RecordList &animals, const QString &changedId)
{
    const RecordList previous = m_animals;
    m_animals = animals;
    m_withdrawalEnds.remove(changedId);
    const qsizetype serial = changedId.isEmpty() ? -1 : m_serialById.value(changedId, -1);

    if (!changedId.isEmpty() && serial < 0 && animals.size() == previous.size() + 1
        && valueText(m_animals.first().value(u"id"_s)) == changedId) {
        // A new animal, put first.
        m_rows.push_back(readRow(m_animals.first()));
        if (!m_haystacks.empty())
            m_haystacks.push_back(haystackOf(m_animals.first()));
        index(qsizetype(m_rows.size()) - 1);
        countIndicators();
        return;
    }
    if (serial >= 0 && animals.size() == previous.size()) {
        const Record &record = m_animals.at(positionOf(serial));
        if (valueText(record.value(u"id"_s)) == changedId) {
            // The same animal changed in place.
            Row row = readRow(record);
            const bool sameParents
                = row.mereId == m_rows[size_t(serial)].mereId && row.pereId == m_rows[size_t(serial)].pereId;
            m_rows[size_t(serial)] = std::move(row);
            if (!m_haystacks.empty())
                m_haystacks[size_t(serial)] = haystackOf(record);
            if (!sameParents) {
                m_byMother = PositionChains();
                m_byFather = PositionChains();
                for (qsizetype s = 0; s < qsizetype(m_rows.size()); ++s)
                    index(s);
            }
            countIndicators();
            return;
        }
    }
    rebuild();
}

const Record *AnimalRegisterData::animal(const QString &id) const
{
    if (id.isEmpty())
        return nullptr;
    const auto it = m_serialById.constFind(id);
    return it == m_serialById.constEnd() ? nullptr : &m_animals.at(positionOf(it.value()));
}

const Record *AnimalRegisterData::herd(const QString &id) const
{
    return lookUp(m_herds, m_herdById, id);
}

const Record *AnimalRegisterData::farm(const QString &id) const
{
    return lookUp(m_farms, m_farmById, id);
}

QList<qsizetype> AnimalRegisterData::filtered(const AnimalFilter &filter) const
{
    const bool searching = !filter.query.isEmpty();
    if (searching)
        ensureHaystacks();
    static const QString noHaystack;
    QList<qsizetype> kept;
    const qsizetype count = m_animals.size();
    for (qsizetype position = 0; position < count; ++position) {
        const qsizetype serial = serialOf(position);
        const Row &row = m_rows[size_t(serial)];
        const QString &haystack = searching ? m_haystacks[size_t(serial)] : noHaystack;
        if (filter.matches(row.espece, row.statut == statusPresent, haystack))
            kept.append(position);
    }
    return kept;
}

RecordList AnimalRegisterData::parentCandidates(const QString &species, const QString &sex,
                                                const QString &editedId) const
{
    RecordList candidates;
    const qsizetype count = m_animals.size();
    for (qsizetype position = 0; position < count; ++position) {
        const Row &row = m_rows[size_t(serialOf(position))];
        if (row.espece == species && row.sexe == sex && (editedId.isEmpty() || row.id != editedId))
            candidates.append(m_animals.at(position));
    }
    return candidates;
}

QList<qsizetype> AnimalRegisterData::descendantsOf(const QString &animalId) const
{
    QList<qsizetype> positions;
    for (const PositionChains *chains : {&m_byMother, &m_byFather}) {
        for (qsizetype serial : chains->of(animalId))
            positions.append(positionOf(serial));
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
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
    if (reference != m_withdrawalReference) {
        m_withdrawalEnds.clear();
        m_withdrawalReference = reference;
    }
    const QString id = valueText(animal.value(u"id"_s));
    const auto cached = m_withdrawalEnds.constFind(id);
    if (cached != m_withdrawalEnds.constEnd())
        return cached.value();
    const QString end = withdrawalEndDate(animal, m_links.interventionsAimedAt(animal), reference);
    m_withdrawalEnds.insert(id, end);
    return end;
}

} // namespace veldra
