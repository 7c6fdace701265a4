/*
 * Turns the flat list of weighings into growth figures per animal and a list of present animals
 * ordered by last weighing. On the full path, readAll() makes a Fact of each weighing and finds
 * its animal in the id table, group() gathers the facts by animal, workAll() derives the figures
 * and sortPresent() orders the animals; each step reads what the one before left. take() keeps
 * what was read when weighings were only added at the head or one was removed, and otherwise goes
 * back to readAll(). Weighings are numbered from the end of the list, so additions at the head
 * leave older numbers unchanged.
 */
#include "followup/WeighingData.h"

#include "core/Codes.h"
#include "core/Collections.h"
#include "core/JsonStringCodec.h"
#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/Species.h"

#include <QDate>

#include <algorithm>
#include <bit>
#include <cmath>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kId(u"id");
const RecordKey kAnimalId(u"animalId");
const RecordKey kStatut(u"statut");
const RecordKey kTroupeauId(u"troupeauId");
const RecordKey kDate(u"date");
const RecordKey kPoids(u"poids");
const RecordKey kNom(u"nom");

// Position of the record whose member is the text the other record holds
// under `member` (read in place, decoded only when written with escapes).
qsizetype positionOfText(const RecordGroups &groups, const Record &record, const RecordKey &member)
{
    const std::optional<QByteArrayView> raw = record.rawText(member);
    if (!raw || raw->isEmpty())
        return -1;
    // A backslash means the stored text still holds JSON escapes, so it must be decoded before it
    // can match an id; other texts are compared without a copy.
    return raw->contains('\\') ? groups.firstOf(JsonStringCodec::decode(*raw)) : groups.firstOf(*raw);
}

} // namespace

// Checks the shape only, not the calendar: "2024-03-07" gives 20240307, and "2024-02-30" gives
// 20240230 although there is no such day. Text still holding JSON escapes fails the shape and
// gives 0.
quint32 WeighingData::dayKey(QByteArrayView date)
{
    if (date.size() != 10 || date[4] != '-' || date[7] != '-')
        return 0;
    quint32 key = 0;
    for (const qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        const char c = date[i];
        if (c < '0' || c > '9')
            return 0;
        key = key * 10 + quint32(c - '0');
    }
    return key;
}

namespace {

// The daily gain from weighing a to the later weighing b, as growthSummary
// works it out: none unless both are real dates at least a day apart.
template <typename Fact> std::optional<double> gainBetween(const Fact &a, const Fact &b)
{
    if (!a.dated || !b.dated)
        return std::nullopt;
    const qint64 days = qint64(b.day) - qint64(a.day);
    if (days <= 0)
        return std::nullopt;
    // The weights are in kilograms and the result in grams a day: from 40 to 47 over 14 days gives
    // 7 * 1000 / 14 = 500.
    return roundHalfUp((b.weight - a.weight) * 1000 / double(days));
}

} // namespace

// Builds an open-addressing table over one shared byte buffer. Offsets are stored instead of views
// because the buffer may move as it grows. An animal without an id gets an empty range and no
// slot, so no look-up can return it.
void WeighingData::IdTable::reset(const RecordList &animals)
{
    m_bytes.clear();
    m_bytes.reserve(animals.size() * 40);
    m_starts.assign(size_t(animals.size()) + 1, 0);
    // At least twice as many slots as animals, rounded up to a power of two: 5 animals ask for 10
    // and get 16. The power of two lets a mask replace the modulo, and the free slots guarantee
    // that each probe loop ends.
    const size_t slotCount = std::bit_ceil(size_t(std::max<qsizetype>(8, animals.size() * 2)));
    m_slots.assign(slotCount, Slot());
    for (qsizetype position = 0; position < animals.size(); ++position) {
        m_starts[size_t(position)] = qint32(m_bytes.size());
        const std::optional<QByteArrayView> raw = animals.at(position).rawText(kId);
        if (!raw || raw->isEmpty())
            continue;
        if (raw->contains('\\'))
            m_bytes += JsonStringCodec::decodeUtf8(*raw);
        else
            m_bytes += *raw;
        const QByteArrayView id(m_bytes.constData() + m_starts[size_t(position)],
                                m_bytes.size() - m_starts[size_t(position)]);
        const quint64 hash = RecordGroups::hashOf(id);
        // The slot index comes from the low bits of the hash and the tag from the high 32, so most
        // slots of other ids are passed over without comparing texts.
        const quint32 tag = quint32(hash >> 32);
        const size_t mask = m_slots.size() - 1;
        for (size_t at = size_t(hash) & mask;; at = (at + 1) & mask) {
            Slot &slot = m_slots[at];
            if (slot.position < 0) {
                slot = {tag, qint32(position)};
                break;
            }
            // An id written twice names its first animal.
            if (slot.tag == tag && idAt(slot.position) == id)
                break;
        }
    }
    // The closing offset gives the last animal an end, since idAt() reads the start of the next
    // position.
    m_starts[size_t(animals.size())] = qint32(m_bytes.size());
}

QByteArrayView WeighingData::IdTable::idAt(qsizetype position) const
{
    const qint32 start = m_starts[size_t(position)];
    return QByteArrayView(m_bytes.constData() + start, m_starts[size_t(position) + 1] - start);
}

qsizetype WeighingData::IdTable::find(QByteArrayView id) const
{
    return id.isEmpty() ? -1 : find(id, RecordGroups::hashOf(id));
}

// Only a hint to the processor: it changes no result, and a later find() works the same without
// it.
void WeighingData::IdTable::prefetch(quint64 hash) const
{
    if (!m_slots.empty())
        __builtin_prefetch(&m_slots[size_t(hash) & (m_slots.size() - 1)]);
}

// The hash must be RecordGroups::hashOf of the same UTF-8 text, as reset() used, or the probe
// starts at the wrong slot. The first free slot met proves the id absent, because entries are not
// removed one by one.
qsizetype WeighingData::IdTable::find(QByteArrayView id, quint64 hash) const
{
    if (id.isEmpty() || m_slots.empty())
        return -1;
    const quint32 tag = quint32(hash >> 32);
    const size_t mask = m_slots.size() - 1;
    for (size_t at = size_t(hash) & mask;; at = (at + 1) & mask) {
        const Slot &slot = m_slots[at];
        if (slot.position < 0)
            return -1;
        if (slot.tag == tag && idAt(slot.position) == id)
            return slot.position;
    }
}

WeighingData::WeighingData() = default;

WeighingData::WeighingData(const RecordList &weighings, const RecordList &animals, const RecordList &herds)
    : m_weighings(weighings)
    , m_animals(animals)
    , m_herds(herds)
    , m_herdsById(herds, kId)
{
    // The id table and the list of present animals must be filled before readAll(), which looks up
    // animals in the first and orders the second.
    m_ids.reset(animals);
    m_presentByHerd.reset(animals, kTroupeauId);
    for (qsizetype position = 0; position < animals.size(); ++position) {
        const Record &animal = animals.at(position);
        if (!animal.textEquals(kStatut, statusPresent))
            continue;
        // Positions are added in rising order, which the binary search in movePresent() relies on.
        m_presentInRegister.push_back(position);
        if (const std::optional<quint64> herd = RecordGroups::hashOf(animal, kTroupeauId))
            m_presentByHerd.add(position, *herd);
    }
    readAll();
}

// A copy reads its lists anew: the figures point into what it keeps.
WeighingData::WeighingData(const WeighingData &other)
    : WeighingData(other.m_weighings, other.m_animals, other.m_herds)
{
    m_readError = other.m_readError;
}

WeighingData &WeighingData::operator=(const WeighingData &other)
{
    // The temporary is built by the copying constructor, which reads the lists anew, and then
    // moved in, so this does not call itself again.
    if (this != &other)
        *this = WeighingData(other);
    return *this;
}

WeighingData WeighingData::load(const RecordStore &store)
{
    // Holds the first error only. The remaining collections are still read after a failure, so the
    // object is built from whatever lists came back.
    QString error;
    const auto read = [&store, &error](const QString &key) {
        CollectionRead collection = readCollectionChecked(store, key);
        if (error.isEmpty())
            error = collection.error;
        return std::move(collection.records);
    };
    const RecordList weighings = read(Keys::pesees);
    const RecordList animals = read(Keys::animaux);
    const RecordList herds = read(Keys::troupeaux);
    WeighingData data(weighings, animals, herds);
    data.m_readError = error;
    return data;
}

const Record *WeighingData::animal(const QString &id) const
{
    const qsizetype at = position(id);
    return at < 0 ? nullptr : &m_animals.at(at);
}

const Record *WeighingData::herd(const QString &id) const
{
    const qsizetype at = id.isEmpty() ? -1 : m_herdsById.firstOf(id);
    return at < 0 ? nullptr : &m_herds.at(at);
}

QString WeighingData::herdName(const Record &animal) const
{
    const qsizetype at = positionOfText(m_herdsById, animal, kTroupeauId);
    return at < 0 ? QString() : m_herds.at(at).text(kNom);
}

qsizetype WeighingData::position(const QString &id) const
{
    // The id table holds UTF-8, so the id is converted before the search.
    return id.isEmpty() ? -1 : m_ids.find(id.toUtf8());
}

qsizetype WeighingData::positionOf(const Record &animal) const
{
    const std::optional<QByteArrayView> raw = animal.rawText(kId);
    if (!raw)
        return -1;
    return raw->contains('\\') ? m_ids.find(JsonStringCodec::decodeUtf8(*raw)) : m_ids.find(*raw);
}

// The pointer leads into m_figures, so it must not be kept beyond the life of this object or an
// assignment to it.
const WeighingData::Figures *WeighingData::figuresOf(const Record &animal) const
{
    const qsizetype at = positionOf(animal);
    return at < 0 ? nullptr : &m_figures[size_t(at)];
}

// Position 0 is the last record of the list: with 5 weighings, position 0 is index 4 and position
// 4 is index 0.
const Record &WeighingData::weighingAt(qsizetype fromEnd) const
{
    return m_weighings.at(m_weighings.size() - 1 - fromEnd);
}

std::optional<Record> WeighingData::lastOf(const Figures &figures) const
{
    if (figures.last < 0)
        return std::nullopt;
    return weighingAt(figures.last);
}

// The range runs up to groupEnd(), the start of the next animal's group; both are equal for an
// animal without weighings. The position must be a valid one in m_animals.
const qint32 *WeighingData::groupBegin(qsizetype position) const
{
    return m_grouped.data() + m_groupStarts[size_t(position)];
}

const qint32 *WeighingData::groupEnd(qsizetype position) const
{
    return m_grouped.data() + m_groupStarts[size_t(position) + 1];
}

WeighingData::Growth WeighingData::growthOf(const QString &animalId) const
{
    const qsizetype at = position(animalId);
    Growth growth;
    if (at < 0)
        return growth;
    for (const qint32 *i = groupBegin(at); i != groupEnd(at); ++i)
        growth.weighings.append(weighingAt(*i));
    const Figures &figures = m_figures[size_t(at)];
    // The summary is put together from the figures already kept; only the records are gathered
    // here.
    growth.summary = {lastOf(figures), figures.recentGain, figures.overallGain};
    return growth;
}

WeighingData::Growth WeighingData::growthOf(const Record &animal) const
{
    const qsizetype at = positionOf(animal);
    return at < 0 ? Growth() : growthOf(m_animals.at(at).text(kId));
}

// Looks at all the animal's weighings, including those whose weight is not valid. The dates are
// compared as texts, so `date` must be written as it is stored.
bool WeighingData::weighedOn(const QString &animalId, const QString &date) const
{
    const qsizetype at = position(animalId);
    if (at < 0)
        return false;
    for (const qint32 *i = groupBegin(at); i != groupEnd(at); ++i) {
        if (weighingAt(*i).textEquals(kDate, date))
            return true;
    }
    return false;
}

QString WeighingData::nextCode() const
{
    // An empty text means not worked out yet. The call names the namespace because this method
    // hides the free function of the same name.
    if (m_nextCode.isEmpty())
        m_nextCode = veldra::nextCode(m_weighings, u"PES"_s);
    return m_nextCode;
}

RecordList WeighingData::presentIn(const QString &herdId) const
{
    RecordList members;
    if (herdId.isEmpty())
        return members;
    for (const qsizetype position : m_presentByHerd.positionsOf(herdId))
        members.append(m_animals.at(position));
    return members;
}

// Used for weighings added by take(). Besides returning the fact it may count the id among the
// unknown animals, so calling it twice for one weighing would count it twice.
WeighingData::Fact WeighingData::read(const Record &weighing)
{
    Fact fact = readOwn(weighing);
    if (const std::optional<QByteArrayView> id = weighing.rawText(kAnimalId); id && !id->isEmpty()) {
        // Stays null when the id has no escapes; the view then looks straight into the record.
        const QByteArray decoded = id->contains('\\') ? JsonStringCodec::decodeUtf8(*id) : QByteArray();
        const QByteArrayView text = decoded.isNull() ? *id : QByteArrayView(decoded);
        place(fact, text, m_ids.find(text));
    }
    return fact;
}

// What a weighing says of itself: its weight and its date.
WeighingData::Fact WeighingData::readOwn(const Record &weighing)
{
    Fact fact;
    const std::optional<double> weight = weighing.number(kPoids);
    // A weight that is missing, not finite, zero or negative leaves the weighing in its animal's
    // group and count, but out of the gains and the last weighing.
    fact.valid = weight && std::isfinite(*weight) && *weight > 0;
    fact.weight = weight.value_or(0);
    const QByteArrayView date = weighing.rawText(kDate).value_or(QByteArrayView());
    fact.key = dayKey(date);
    fact.plain = fact.key != 0;
    if (fact.plain) {
        const int y = int(fact.key / 10000), m = int(fact.key / 100 % 100), d = int(fact.key % 100);
        // A date can have the right shape without existing: "2024-02-30" keeps its key and can be
        // ordered, but is not dated, so gainBetween() gives nothing for it.
        const QDate day(y, m, d);
        // QDate has no year 0: "0000-…" is no date, as parseIsoDate says.
        fact.dated = day.isValid();
        fact.day = fact.dated ? qint32(day.toJulianDay()) : 0;
    }
    return fact;
}

// The animal a weighing names, found at `position` (-1: none in the
// register, counted apart by its id).
void WeighingData::place(Fact &fact, QByteArrayView id, qsizetype position)
{
    fact.animal = qint32(position);
    if (position < 0 && !id.isEmpty()) {
        // A new entry of the hash starts at 0. The number of weighings is kept for each id so that
        // take() can drop the id when its last weighing is removed.
        if (m_unknownAnimals[id.toByteArray()]++ == 0)
            ++m_weighedAnimals;
    }
}

void WeighingData::readAll()
{
    m_nextCode.clear();
    m_unknownAnimals.clear();
    m_weighedAnimals = 0;
    const qsizetype n = m_weighings.size();
    m_facts.assign(size_t(n), Fact());
    // Each weighing is read in list order; the animals' ids are then found
    // a few weighings behind, their table slots fetched ahead, so that the
    // look-ups do not wait for memory one after the other.
    struct Named
    {
        QByteArrayView id;
        quint64 hash;
    };
    std::vector<Named> named(static_cast<size_t>(n));
    // Keeps the decoded ids alive until the second loop has used the views into them.
    std::deque<QByteArray> decoded;
    for (qsizetype i = 0; i < n; ++i) {
        // Index i of m_facts is the position from the end, so the loop takes the records from the
        // tail of the list to its head.
        const Record &weighing = m_weighings.at(n - 1 - i);
        m_facts[size_t(i)] = readOwn(weighing);
        QByteArrayView id = weighing.rawText(kAnimalId).value_or(QByteArrayView());
        if (id.contains('\\'))
            id = decoded.emplace_back(JsonStringCodec::decodeUtf8(id));
        named[size_t(i)] = {id, id.isEmpty() ? 0 : RecordGroups::hashOf(id)};
    }
    constexpr qsizetype kAhead = 16;
    for (qsizetype i = 0; i < n; ++i) {
        if (i + kAhead < n)
            m_ids.prefetch(named[size_t(i + kAhead)].hash);
        const Named &name = named[size_t(i)];
        if (!name.id.isEmpty())
            place(m_facts[size_t(i)], name.id, m_ids.find(name.id, name.hash));
    }
    group();
    workAll();
    sortPresent();
}

// A counting sort in two passes. With 3 animals and facts naming animals 0, 2, 0, the counts are
// stored one place along and summed to starts 0, 2, 2, 3: animal 0 owns places 0 and 1, animal 1
// an empty range, animal 2 place 2.
void WeighingData::group()
{
    const size_t animals = size_t(m_animals.size());
    m_groupStarts.assign(animals + 1, 0);
    for (const Fact &fact : m_facts) {
        if (fact.animal >= 0)
            ++m_groupStarts[size_t(fact.animal) + 1];
    }
    for (size_t i = 1; i <= animals; ++i)
        m_groupStarts[i] += m_groupStarts[i - 1];
    m_grouped.assign(size_t(m_groupStarts[animals]), 0);
    m_groupedFacts.resize(m_grouped.size());
    // The next free place of each group, moved on as the second pass fills it; the starts
    // themselves stay unchanged.
    std::vector<qint32> next(m_groupStarts.begin(), m_groupStarts.end() - 1);
    // From the head of the list: each animal's weighings in stored order,
    // and what was read of them beside, for the figures to read in a row.
    for (qsizetype i = qsizetype(m_facts.size()) - 1; i >= 0; --i) {
        const Fact &fact = m_facts[size_t(i)];
        if (fact.animal >= 0) {
            const size_t at = size_t(next[size_t(fact.animal)]++);
            m_grouped[at] = qint32(i);
            m_groupedFacts[at] = fact;
        }
    }
    countWeighed();
}

void WeighingData::countWeighed()
{
    int weighed = 0;
    for (size_t i = 0; i + 1 < m_groupStarts.size(); ++i)
        weighed += m_groupStarts[i + 1] > m_groupStarts[i] ? 1 : 0;
    // An id missing from the register counts as one animal however many weighings name it.
    m_weighedAnimals = weighed + int(m_unknownAnimals.size());
}

// growthSummary of the animal's weighings, from what was read of them: the
// valid ones ordered by date (same dates in stored order); the last, the one
// before it and the first give the gains.
void WeighingData::work(qsizetype position)
{
    Figures &figures = m_figures[size_t(position)];
    figures = Figures();
    const qint32 *begin = groupBegin(position);
    const qint32 *end = groupEnd(position);
    figures.count = end - begin;
    if (begin == end)
        return;
    // Stored order is newest created first: the valid ones oldest first.
    qint32 kept[16];
    qsizetype n = 0;
    bool plain = true;
    const Fact *facts = m_groupedFacts.data() + m_groupStarts[size_t(position)];
    for (qsizetype k = end - begin - 1; k >= 0; --k) {
        const Fact &fact = facts[k];
        if (!fact.valid)
            continue;
        // Only valid weighings reach this line, so an odd date on an invalid one does not force
        // the slower way.
        plain = plain && fact.plain;
        if (n == 16) {
            plain = false;
            break;
        }
        kept[n++] = qint32(k);
    }
    if (n == 0)
        return;
    if (!plain) {
        // Dates of another shape, or many weighings: the shared rule itself.
        RecordList own;
        for (const qint32 *i = begin; i != end; ++i)
            own.append(weighingAt(*i));
        const GrowthSummary summary = growthSummary(own);
        if (summary.last) {
            for (const qint32 *i = begin; i != end; ++i) {
                // The summary gives a record, not a position, so the record is matched against the
                // group to find where it stands.
                if (weighingAt(*i).sharesTextWith(*summary.last))
                    figures.last = *i;
            }
            // lastDate is only a view, so the text is kept in m_decoded; adding to the end of a
            // deque does not move the texts already there.
            m_decoded.push_back(summary.last->text(kDate).toUtf8());
            figures.lastDate = m_decoded.back();
            figures.lastKey = dayKey(figures.lastDate);
        }
        figures.recentGain = summary.recentGainGPerDay;
        figures.overallGain = summary.overallGainGPerDay;
        return;
    }
    // Read oldest created first, then ordered by date: equal dates keep
    // the order of the list (newest created first).
    std::reverse(kept, kept + n);
    // Stability decides between equal dates. If the list holds C and B of 2024-05-01, then A of
    // 2024-04-01, the order becomes A, C, B: B is the last weighing, and the recent gain is none
    // because C is of the same day.
    std::stable_sort(kept, kept + n, [facts](qint32 a, qint32 b) { return facts[a].key < facts[b].key; });
    const Fact &last = facts[kept[n - 1]];
    // Going through `begin` turns the index within the group into a position from the end.
    figures.last = begin[kept[n - 1]];
    figures.lastKey = last.key;
    // A single valid weighing gives no gain. With exactly two, the one before the last is also the
    // first, so both gains are equal.
    if (n >= 2) {
        figures.recentGain = gainBetween(facts[kept[n - 2]], last);
        figures.overallGain = gainBetween(facts[kept[0]], last);
    }
}

void WeighingData::workAll()
{
    // Old figures may hold views into these texts, so the figures are replaced in the same go.
    m_decoded.clear();
    m_figures.assign(size_t(m_animals.size()), Figures());
    for (qsizetype position = 0; position < m_animals.size(); ++position)
        work(position);
}

QByteArray WeighingData::lastDateText(const Figures &figures)
{
    if (figures.lastKey == 0 || !figures.lastDate.isEmpty())
        return figures.lastDate.toByteArray();
    // The later dash goes in first so that the place of the earlier one does not shift: 20240307
    // becomes 202403-07, then 2024-03-07. The padding restores the leading zeros of years below
    // 1000.
    return QByteArray::number(figures.lastKey).rightJustified(8, '0').insert(6, '-').insert(4, '-');
}

void WeighingData::sortPresent()
{
    // Most recent first, then never weighed; equal dates in register order.
    // Dates of the YYYY-MM-DD shape compare as their YYYYMMDD numbers, which
    // order as the texts do.
    struct Keyed
    {
        quint32 rank; // 0: never weighed
        quint32 order; // among the present animals, register order
    };
    std::vector<Keyed> keyed(m_presentInRegister.size());
    bool plain = true;
    for (size_t i = 0; i < keyed.size(); ++i) {
        const Figures &figures = m_figures[size_t(m_presentInRegister[i])];
        plain = plain && (figures.last < 0 || figures.lastKey != 0);
        // Adding 1 keeps rank 0 for the never weighed, even when a weighed animal has the key 0 of
        // an odd date.
        keyed[i] = {figures.last < 0 ? 0 : figures.lastKey + 1, quint32(i)};
    }
    // movePresent() reads this to know whether the ranks alone describe the order.
    m_keyedOrder = plain;
    if (plain) {
        std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
            return a.rank != b.rank ? a.rank > b.rank : a.order < b.order;
        });
    } else {
        // Some date of another shape: the texts themselves, as UTF-8.
        std::vector<QByteArray> texts(keyed.size());
        for (size_t i = 0; i < keyed.size(); ++i)
            texts[i] = lastDateText(m_figures[size_t(m_presentInRegister[i])]);
        std::stable_sort(keyed.begin(), keyed.end(), [&texts](const Keyed &a, const Keyed &b) {
            // The rank only parts the weighed from the never weighed here; `order` still equals
            // the index into the texts, which are compared from latest to earliest.
            if ((a.rank == 0) != (b.rank == 0))
                return a.rank != 0;
            return texts[b.order] < texts[a.order];
        });
    }
    m_presentPositions.resize(keyed.size());
    m_present.clear();
    m_present.reserve(qsizetype(keyed.size()));
    for (size_t i = 0; i < keyed.size(); ++i) {
        // Both lists must keep the same order, since presentPosition(i) has to name the animal at
        // presentAnimals().at(i).
        m_presentPositions[i] = m_presentInRegister[keyed[i].order];
        m_present.append(m_animals.at(m_presentPositions[i]));
    }
}

void WeighingData::take(const RecordList &weighings)
{
    const qsizetype before = m_weighings.size();
    const qsizetype added = weighings.size() - before;
    // Compares the new list from one index with the old list from another, up to the new list's
    // end; the callers choose offsets that leave both the same number of records.
    const auto sameFrom = [&](qsizetype newFrom, qsizetype oldFrom) {
        for (qsizetype i = newFrom, j = oldFrom; i < weighings.size(); ++i, ++j) {
            if (!weighings.at(i).sharesTextWith(m_weighings.at(j)))
                return false;
        }
        return true;
    };
    std::vector<qint32> touched;
    qsizetype removedFromEnd = -1;
    if (added > 0 && sameFrom(added, 0)) {
        // The next code is the greater of the one before and the one after
        // the new codes (numbers of one prefix, at least four digits).
        if (!m_nextCode.isEmpty()) {
            const QString after = veldra::nextCode(weighings.first(added), u"PES"_s);
            const auto number = [](const QString &code) { return code.mid(code.indexOf(u'-') + 1); };
            const QString a = number(after), b = number(m_nextCode);
            // The longer number is the greater one, because as texts "9999" would come after
            // "10000"; only numbers of equal length are compared digit by digit.
            if (a.size() > b.size() || (a.size() == b.size() && a > b))
                m_nextCode = after;
        }
        // New weighings at the head: read them alone, oldest first.
        for (qsizetype i = added - 1; i >= 0; --i) {
            m_facts.push_back(read(weighings.at(i)));
            if (m_facts.back().animal >= 0)
                touched.push_back(m_facts.back().animal);
        }
    } else if (added == -1) {
        // The removed weighing may have held the greatest number, so the code is worked out again
        // when next asked for.
        m_nextCode.clear();
        qsizetype gone = 0;
        // Stops at the first difference, or at the end of the new list when the removed weighing
        // was the last one.
        while (gone < weighings.size() && weighings.at(gone).sharesTextWith(m_weighings.at(gone)))
            ++gone;
        if (!sameFrom(gone, gone + 1)) {
            m_weighings = weighings;
            readAll();
            return;
        }
        // With 5 weighings before and index 1 gone, the position from the end is 5 - 1 - 1 = 3.
        removedFromEnd = before - 1 - gone;
        const Fact fact = m_facts[size_t(removedFromEnd)];
        m_facts.erase(m_facts.begin() + removedFromEnd);
        if (fact.animal >= 0) {
            // m_weighings is still the old list here, which is why the removed record can be read
            // to find its unknown id.
            touched.push_back(fact.animal);
        } else if (const std::optional<QByteArrayView> id = m_weighings.at(gone).rawText(kAnimalId);
                   id && !id->isEmpty()) {
            const QByteArray text = id->contains('\\') ? JsonStringCodec::decodeUtf8(*id) : id->toByteArray();
            const auto it = m_unknownAnimals.find(text);
            if (it != m_unknownAnimals.end() && --it.value() == 0)
                m_unknownAnimals.erase(it);
        }
    } else {
        m_weighings = weighings;
        readAll();
        return;
    }
    // Must come before the figures are worked out, since weighingAt() counts back from the size of
    // this list.
    m_weighings = weighings;
    // The groups are made again from what was read; only the animals
    // touched are worked out again. A removal moves the weighings above it
    // one place nearer the end.
    group();
    if (removedFromEnd >= 0) {
        for (Figures &figures : m_figures) {
            // After position 3 is removed, a last weighing at 4 is found at 3. A figure that
            // pointed at the removed weighing itself belongs to the touched animal and is worked
            // out again below.
            if (figures.last > removedFromEnd)
                --figures.last;
        }
    }
    for (const qint32 animal : touched)
        work(animal);
    if (!movePresent(touched))
        sortPresent();
}

// Puts the animals whose figures changed in their new places of the list,
// the others keeping theirs; false when the list must be sorted again (some
// last date is not of the YYYY-MM-DD shape).
bool WeighingData::movePresent(std::vector<qint32> touched)
{
    if (!m_keyedOrder)
        return false;
    std::sort(touched.begin(), touched.end());
    // Several new weighings may name the same animal, which needs to be moved only once.
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    const auto rank = [this](qsizetype position) -> quint32 {
        const Figures &figures = m_figures[size_t(position)];
        return figures.last < 0 ? 0 : figures.lastKey + 1;
    };
    for (const qint32 animal : touched) {
        // An animal that is not present has new figures but no place in this list.
        if (!std::binary_search(m_presentInRegister.begin(), m_presentInRegister.end(), qsizetype(animal)))
            continue;
        const Figures &figures = m_figures[size_t(animal)];
        // Leaving halfway does no harm to the order, because the caller then runs sortPresent(),
        // which rebuilds both lists from the register order.
        if (figures.last >= 0 && figures.lastKey == 0)
            return false;
        const auto at = std::find(m_presentPositions.begin(), m_presentPositions.end(), qsizetype(animal));
        // The index is taken before the erase below, which makes the iterator invalid; both lists
        // lose the same entry.
        m_present.removeAt(at - m_presentPositions.begin());
        m_presentPositions.erase(at);
        const quint32 own = rank(animal);
        const auto place = std::partition_point(m_presentPositions.begin(), m_presentPositions.end(),
                                                [&rank, own, animal](qsizetype other) {
                                                    const quint32 theirs = rank(other);
                                                    return theirs != own ? theirs > own : other < animal;
                                                });
        // The record goes in first, while `place` is still valid for working out its index.
        m_present.insert(place - m_presentPositions.begin(), m_animals.at(animal));
        m_presentPositions.insert(place, animal);
    }
    return true;
}

} // namespace veldra
