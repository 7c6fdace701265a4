#include "register/AnimalRegisterData.h"

#include "core/Collections.h"
#include "core/Keys.h"
#include "core/ListDiff.h"
#include "core/Numbers.h"
#include "core/Parallel.h"
#include "core/Search.h"
#include "core/Species.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <utility>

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

const Record *lookUp(const RecordList &records, const QHash<QString, qsizetype> &positions, const QString &id)
{
    if (id.isEmpty())
        return nullptr;
    const auto it = positions.constFind(id);
    return it == positions.constEnd() ? nullptr : &records.at(it.value());
}

// The same list object, not only equal records: stores that keep parsed
// collections hand out the same list until the key is written again.
bool sameList(const RecordList &a, const RecordList &b)
{
    return a.size() == b.size() && a.constData() == b.constData();
}

} // namespace

// The search texts of every animal, made slice by slice by whoever asks: a
// thread started ahead, and the interface's thread when a search comes
// before that thread is done. It holds what it reads until it is let go.
class AnimalRegisterData::SearchTexts
{
public:
    SearchTexts(std::shared_ptr<const AnimalIndex> index, std::shared_ptr<const HerdIndex> herds)
        : m_index(std::move(index))
        , m_herds(std::move(herds))
        , m_texts(std::make_shared<std::vector<QString>>(m_index->rows.size()))
    { }
    ~SearchTexts()
    {
        // Nothing more is started; the slice in hand is finished.
        m_next = qsizetype(m_texts->size());
        if (m_ahead.valid())
            m_ahead.wait();
    }

    void startAhead()
    {
        m_ahead = std::async(std::launch::async, [this] { work(); });
    }
    // Whether every text is made.
    bool done() const
    {
        return m_next.load() >= qsizetype(m_texts->size())
            && (!m_ahead.valid() || m_ahead.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
    }
    // Makes what is left, waits for the thread started ahead, and gives the texts.
    std::shared_ptr<std::vector<QString>> finish()
    {
        work();
        if (m_ahead.valid())
            m_ahead.get();
        return m_texts;
    }

private:
    static constexpr qsizetype kSlice = 1024;

    void work()
    {
        const qsizetype count = qsizetype(m_texts->size());
        for (qsizetype from = m_next.fetch_add(kSlice); from < count; from = m_next.fetch_add(kSlice)) {
            const qsizetype to = std::min(from + kSlice, count);
            for (qsizetype serial = from; serial < to; ++serial)
                (*m_texts)[size_t(serial)]
                    = haystackOf(*m_herds, m_index->animals.at(m_index->positionOf(serial)));
        }
    }

    std::shared_ptr<const AnimalIndex> m_index;
    std::shared_ptr<const HerdIndex> m_herds;
    std::shared_ptr<std::vector<QString>> m_texts;
    std::atomic<qsizetype> m_next{0};
    std::future<void> m_ahead;
};

AnimalRegisterData::Sources AnimalRegisterData::Sources::read(const RecordStore &store)
{
    return Sources{
        readCollection(store, Keys::animaux),      readCollection(store, Keys::troupeaux),
        readCollection(store, Keys::pesees),       readCollection(store, Keys::sante),
        readCollection(store, Keys::reproduction), readLooseCollection(store, Keys::production).records};
}

AnimalRegisterData::AnimalIndex::AnimalIndex(const RecordList &list)
    : animals(list)
{
    readRows();
}

void AnimalRegisterData::AnimalIndex::readRows()
{
    const qsizetype count = animals.size();
    rows.assign(size_t(count), Row());
    // Reaching the records is the slow part: they are read on several
    // threads, each writing the rows of its own slice.
    Parallel::forSlices(count, [this](qsizetype from, qsizetype to) {
        for (qsizetype serial = from; serial < to; ++serial)
            rows[size_t(serial)] = readRow(animals.at(positionOf(serial)));
    });
    serialById.clear();
    serialById.reserve(count);
    for (qsizetype serial = 0; serial < count; ++serial)
        serialById.insert(rows[size_t(serial)].id, serial);
    indexParents();
    countIndicators();
}

std::optional<QList<qsizetype>> AnimalRegisterData::AnimalIndex::update(const RecordList &list)
{
    const RecordList before = std::exchange(animals, list);
    QList<qsizetype> changed;
    bool sameParents = true;
    const bool followed = followGrouped(
        before, list, [](const Record &animal) { return valueText(animal.value(u"id"_s)); },
        [&](qsizetype position) {
            rows.push_back(readRow(list.at(position)));
            changed.append(qsizetype(rows.size()) - 1);
            index(changed.last());
        },
        [&](qsizetype position) {
            const qsizetype serial = serialOf(position);
            Row row = readRow(list.at(position));
            Row &stored = rows[size_t(serial)];
            sameParents = sameParents && row.mereId == stored.mereId && row.pereId == stored.pereId;
            stored = std::move(row);
            changed.append(serial);
        });
    if (!followed) {
        readRows();
        return std::nullopt;
    }
    if (!sameParents)
        indexParents();
    if (!changed.isEmpty())
        countIndicators();
    return changed;
}

void AnimalRegisterData::AnimalIndex::index(qsizetype serial)
{
    // Later serials are earlier in the list: the first record of an id wins, as findById does.
    serialById.insert(rows[size_t(serial)].id, serial);
    chainParents(serial);
}

void AnimalRegisterData::AnimalIndex::chainParents(qsizetype serial)
{
    const Row &row = rows[size_t(serial)];
    byMother.add(row.mereId, serial);
    if (row.pereId != row.mereId)
        byFather.add(row.pereId, serial);
}

void AnimalRegisterData::AnimalIndex::indexParents()
{
    byMother = PositionChains();
    byFather = PositionChains();
    byMother.reserve(animals.size());
    byFather.reserve(animals.size());
    for (qsizetype serial = 0; serial < qsizetype(rows.size()); ++serial)
        chainParents(serial);
}

void AnimalRegisterData::AnimalIndex::countIndicators()
{
    indicators = AnimalIndicators();
    for (const Row &row : rows)
        indicators.add(row.statut, row.espece, row.sexe);
    indicators.finish();
}

AnimalRegisterData::HerdIndex::HerdIndex(const RecordList &list)
    : herds(list)
    , byId(veldra::byId(list))
{
    names.reserve(list.size());
    for (const Record &herd : list)
        names.append(valueText(herd.value(u"nom"_s)));
}

AnimalRegisterData::AnimalRegisterData()
    : AnimalRegisterData(Sources(), RecordList(), nullptr)
{ }

AnimalRegisterData::AnimalRegisterData(const RecordList &animals, const RecordList &herds,
                                       const RecordList &farms, const RecordList &weighings,
                                       const RecordList &interventions, const RecordList &reproductionEvents,
                                       const RecordList &production)
    : AnimalRegisterData(Sources{animals, herds, weighings, interventions, reproductionEvents, production},
                         farms, nullptr)
{ }

namespace {

// A part of the previous data to bring up to date: taken over when nothing
// else holds it, else copied.
template <typename Part> std::shared_ptr<Part> takeOrCopy(std::shared_ptr<Part> &part, bool mayTake)
{
    if (mayTake && part.use_count() == 1)
        return std::move(part);
    return std::make_shared<Part>(*part);
}

} // namespace

AnimalRegisterData::AnimalRegisterData(const Sources &sources, const RecordList &farms,
                                       std::shared_ptr<AnimalRegisterData> previous)
{
    if (previous) {
        // Search texts still being made are let go rather than waited for:
        // the new screen makes its own.
        if (previous->m_searchTexts && previous->m_searchTexts->done())
            previous->settleSearch();
        previous->m_searchTexts.reset();
    }
    // Parts of the data held by nothing but the previous data can be changed
    // in place.
    const bool mayTake = previous && previous.use_count() == 1;
    // The weighings and the history of large registers are grouped on
    // threads of their own while the animals are read here: they share
    // nothing but records read on every side, which Qt's shared data allows.
    // Small ones are grouped here when they are asked for.
    const auto policy = [](qsizetype size) {
        return size >= Parallel::kParallelFrom ? std::launch::async : std::launch::deferred;
    };
    std::future<std::shared_ptr<WeighingsByAnimal>> weighings;
    if (!previous) {
        weighings = std::async(policy(sources.weighings.size()),
                               [&sources] { return std::make_shared<WeighingsByAnimal>(sources.weighings); });
    } else if (sameList(previous->m_weighings->weighings(), sources.weighings)) {
        m_weighings = previous->m_weighings;
    } else {
        weighings = std::async(policy(sources.weighings.size()),
                               [&sources, part = takeOrCopy(previous->m_weighings, mayTake)] {
                                   part->update(sources.weighings);
                                   return part;
                               });
    }
    const qsizetype historySize
        = sources.interventions.size() + sources.events.size() + sources.production.size();
    std::future<std::shared_ptr<AnimalLinks>> links;
    if (!previous) {
        links = std::async(policy(historySize), [&sources] {
            return std::make_shared<AnimalLinks>(sources.interventions, sources.events, sources.production);
        });
    } else if (sameList(previous->m_links->interventions(), sources.interventions)
               && sameList(previous->m_links->reproductionEvents(), sources.events)
               && sameList(previous->m_links->production(), sources.production)) {
        m_links = previous->m_links;
    } else {
        links = std::async(policy(historySize), [&sources, part = takeOrCopy(previous->m_links, mayTake)] {
            part->update(sources.interventions, sources.events, sources.production);
            return part;
        });
    }

    const bool sameHerds = previous && sameList(previous->m_herds->herds, sources.herds);
    m_herds = sameHerds ? previous->m_herds : std::make_shared<const HerdIndex>(sources.herds);
    if (!previous) {
        m_index = std::make_shared<AnimalIndex>(sources.animals);
    } else if (sameList(previous->m_index->animals, sources.animals)) {
        m_index = previous->m_index;
        if (sameHerds)
            m_haystacks = previous->m_haystacks;
    } else {
        m_index = takeOrCopy(previous->m_index, mayTake);
        if (sameHerds && previous->m_haystacks)
            m_haystacks = takeOrCopy(previous->m_haystacks, mayTake);
        followAnimals(m_index->update(sources.animals));
    }
    setFarms(farms);

    if (weighings.valid())
        m_weighings = weighings.get();
    if (links.valid())
        m_links = links.get();
}

AnimalRegisterData AnimalRegisterData::load(const RecordStore &store, const RecordList &farms)
{
    return AnimalRegisterData(Sources::read(store), farms, nullptr);
}

bool AnimalRegisterData::madeFrom(const Sources &sources) const
{
    return sameList(m_index->animals, sources.animals) && sameList(m_herds->herds, sources.herds)
        && sameList(m_weighings->weighings(), sources.weighings)
        && sameList(m_links->interventions(), sources.interventions)
        && sameList(m_links->reproductionEvents(), sources.events)
        && sameList(m_links->production(), sources.production);
}

void AnimalRegisterData::setFarms(const RecordList &farms)
{
    m_farms = farms;
    m_farmById = byId(farms);
}

std::shared_ptr<AnimalRegisterData> AnimalRegisterData::open(const RecordStore &store,
                                                             const RecordList &farms)
{
    // Grouping a large register takes a moment: re-opening the screen
    // reuses the previous grouping of every collection that has not been
    // written since. The data follows the screen's own saves (setAnimals),
    // so its animals are the stored ones as long as nothing else wrote them.
    static std::shared_ptr<AnimalRegisterData> last;
    const Sources sources = Sources::read(store);
    if (last && last->madeFrom(sources)) {
        last->setFarms(farms);
        return last;
    }
    last.reset(new AnimalRegisterData(sources, farms, std::exchange(last, nullptr)));
    return last;
}

AnimalRegisterData::Row AnimalRegisterData::readRow(const Record &animal)
{
    return Row{valueText(animal.value(u"id"_s)),     valueText(animal.value(u"espece"_s)),
               valueText(animal.value(u"statut"_s)), valueText(animal.value(u"sexe"_s)),
               valueText(animal.value(u"mereId"_s)), valueText(animal.value(u"pereId"_s))};
}

QString AnimalRegisterData::haystackOf(const HerdIndex &herds, const Record &animal)
{
    const qsizetype herd = herds.byId.value(valueText(animal.value(u"troupeauId"_s)), -1);
    const QString fields[]
        = {valueText(animal.value(u"code"_s)),   valueText(animal.value(u"identifiant"_s)),
           valueText(animal.value(u"nom"_s)),    valueText(animal.value(u"espece"_s)),
           valueText(animal.value(u"race"_s)),   valueText(animal.value(u"sexe"_s)),
           valueText(animal.value(u"signes"_s)), herd < 0 ? QString() : herds.names.at(herd)};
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

void AnimalRegisterData::prepareSearch() const
{
    if (m_haystacks || m_searchTexts)
        return;
    m_searchTexts = std::make_shared<SearchTexts>(m_index, m_herds);
    // Small registers are quicker to make when searched.
    if (m_index->rows.size() >= size_t(Parallel::kParallelFrom))
        m_searchTexts->startAhead();
}

void AnimalRegisterData::ensureHaystacks() const
{
    if (m_haystacks)
        return;
    prepareSearch();
    settleSearch();
}

void AnimalRegisterData::settleSearch() const
{
    if (!m_searchTexts)
        return;
    m_haystacks = m_searchTexts->finish();
    m_searchTexts.reset();
}

void AnimalRegisterData::setAnimals(const RecordList &animals)
{
    settleSearch();
    // Parts still shared with other data are copied before they change.
    if (m_index.use_count() > 1)
        m_index = std::make_shared<AnimalIndex>(*m_index);
    if (m_haystacks && m_haystacks.use_count() > 1)
        m_haystacks = std::make_shared<std::vector<QString>>(*m_haystacks);
    followAnimals(m_index->update(animals));
}

void AnimalRegisterData::followAnimals(const std::optional<QList<qsizetype>> &changed)
{
    if (!changed) {
        m_haystacks.reset();
        m_withdrawalEnds.clear();
        return;
    }
    const AnimalIndex &index = *m_index;
    if (m_haystacks)
        m_haystacks->resize(index.rows.size());
    for (qsizetype serial : *changed) {
        if (m_haystacks)
            (*m_haystacks)[size_t(serial)] = haystackOf(*m_herds, index.animals.at(index.positionOf(serial)));
        m_withdrawalEnds.remove(index.rows[size_t(serial)].id);
    }
}

const Record *AnimalRegisterData::animal(const QString &id) const
{
    if (id.isEmpty())
        return nullptr;
    const auto it = m_index->serialById.constFind(id);
    return it == m_index->serialById.constEnd() ? nullptr
                                                : &m_index->animals.at(m_index->positionOf(it.value()));
}

const Record *AnimalRegisterData::herd(const QString &id) const
{
    return lookUp(m_herds->herds, m_herds->byId, id);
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
    const AnimalIndex &index = *m_index;
    QList<qsizetype> kept;
    const qsizetype count = index.animals.size();
    for (qsizetype position = 0; position < count; ++position) {
        const qsizetype serial = index.serialOf(position);
        const Row &row = index.rows[size_t(serial)];
        const QString &haystack = searching ? (*m_haystacks)[size_t(serial)] : noHaystack;
        if (filter.matches(row.espece, row.statut == statusPresent, haystack))
            kept.append(position);
    }
    return kept;
}

RecordList AnimalRegisterData::parentCandidates(const QString &species, const QString &sex,
                                                const QString &editedId) const
{
    const AnimalIndex &index = *m_index;
    RecordList candidates;
    const qsizetype count = index.animals.size();
    for (qsizetype position = 0; position < count; ++position) {
        const Row &row = index.rows[size_t(index.serialOf(position))];
        if (row.espece == species && row.sexe == sex && (editedId.isEmpty() || row.id != editedId))
            candidates.append(index.animals.at(position));
    }
    return candidates;
}

QList<qsizetype> AnimalRegisterData::descendantsOf(const QString &animalId) const
{
    QList<qsizetype> positions;
    for (const PositionChains *chains : {&m_index->byMother, &m_index->byFather}) {
        for (qsizetype serial : chains->of(animalId))
            positions.append(m_index->positionOf(serial));
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

RecordList AnimalRegisterData::weighingsOf(const QString &animalId) const
{
    return m_weighings->weighingsOf(animalId);
}

GrowthSummary AnimalRegisterData::growthOf(const QString &animalId) const
{
    return m_weighings->summaryFor(animalId);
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
    const QString end = withdrawalEndDate(animal, m_links->interventionsAimedAt(animal), reference);
    m_withdrawalEnds.insert(id, end);
    return end;
}

} // namespace veldra
