#include "followup/WeighingData.h"

#include "core/Collections.h"
#include "core/JsonStringCodec.h"
#include "core/Keys.h"
#include "core/Species.h"

#include <algorithm>
#include <deque>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kId(u"id");
const RecordKey kAnimalId(u"animalId");
const RecordKey kStatut(u"statut");
const RecordKey kTroupeauId(u"troupeauId");
const RecordKey kDate(u"date");
const RecordKey kNom(u"nom");

// Position of the record whose member is the text the other record holds
// under `member` (read in place, decoded only when written with escapes).
qsizetype positionOfText(const RecordGroups &groups, const Record &record, const RecordKey &member)
{
    const std::optional<QByteArrayView> raw = record.rawText(member);
    if (!raw || raw->isEmpty())
        return -1;
    return raw->contains('\\') ? groups.firstOf(JsonStringCodec::decode(*raw)) : groups.firstOf(*raw);
}

} // namespace

WeighingData::WeighingData(const RecordList &weighings, const RecordList &animals, const RecordList &herds)
    : m_weighings(weighings)
    , m_animals(animals)
    , m_herds(herds)
    , m_animalsById(animals, kId)
    , m_herdsById(herds, kId)
{
    for (qsizetype position = 0; position < animals.size(); ++position) {
        if (animals.at(position).textEquals(kStatut, statusPresent))
            m_presentPositions.push_back(position);
    }
    group();
}

WeighingData WeighingData::load(const RecordStore &store)
{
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
    const qsizetype at = animalPosition(id);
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

qsizetype WeighingData::animalPosition(const QString &id) const
{
    return id.isEmpty() ? -1 : m_animalsById.firstOf(id);
}

qsizetype WeighingData::positionOfWeighed(const Record &weighing) const
{
    return positionOfText(m_animalsById, weighing, kAnimalId);
}

const WeighingData::Growth &WeighingData::growthOf(const QString &animalId) const
{
    const qsizetype at = animalPosition(animalId);
    return at < 0 ? m_noGrowth : m_growth[size_t(at)];
}

const WeighingData::Growth &WeighingData::growthOf(const Record &animal) const
{
    const qsizetype at = positionOfText(m_animalsById, animal, kId);
    return at < 0 ? m_noGrowth : m_growth[size_t(at)];
}

RecordList WeighingData::presentIn(const QString &herdId) const
{
    RecordList members;
    if (herdId.isEmpty())
        return members;
    if (!m_animalsByHerd)
        m_animalsByHerd = RecordGroups(m_animals, kTroupeauId);
    for (const qsizetype position : m_animalsByHerd->positionsOf(herdId)) {
        if (m_animals.at(position).textEquals(kStatut, statusPresent))
            members.append(m_animals.at(position));
    }
    return members;
}

void WeighingData::group()
{
    m_growth.assign(size_t(m_animals.size()), Growth());
    m_unknownAnimals.clear();
    m_weighedAnimals = 0;
    for (const Record &weighing : std::as_const(m_weighings))
        add(weighing, false);
    for (qsizetype position = 0; position < m_animals.size(); ++position) {
        if (!m_growth[size_t(position)].weighings.isEmpty())
            summarise(position);
    }
    sortPresent();
}

// Puts the weighing with its animal's (at the head for a new one, else in
// list order) and counts the animal when it is its first weighing. Only
// weighings that name an animal by a text count.
void WeighingData::add(const Record &weighing, bool atHead)
{
    const qsizetype position = positionOfWeighed(weighing);
    if (position < 0) {
        const QString id = weighing.text(kAnimalId);
        if (id.isEmpty())
            return;
        int &count = m_unknownAnimals[id];
        if (count++ == 0)
            ++m_weighedAnimals;
        return;
    }
    RecordList &own = m_growth[size_t(position)].weighings;
    if (own.isEmpty())
        ++m_weighedAnimals;
    if (atHead) {
        own.prepend(weighing);
        summarise(position);
    } else {
        own.append(weighing);
    }
}

bool WeighingData::removeOne(const Record &weighing)
{
    const qsizetype position = positionOfWeighed(weighing);
    if (position < 0) {
        const QString id = weighing.text(kAnimalId);
        const auto it = m_unknownAnimals.find(id);
        if (it != m_unknownAnimals.end() && --it.value() == 0) {
            m_unknownAnimals.erase(it);
            --m_weighedAnimals;
        }
        return !id.isEmpty();
    }
    RecordList &own = m_growth[size_t(position)].weighings;
    for (qsizetype i = 0; i < own.size(); ++i) {
        if (own.at(i).sharesTextWith(weighing)) {
            own.removeAt(i);
            if (own.isEmpty())
                --m_weighedAnimals;
            summarise(position);
            return true;
        }
    }
    return false;
}

void WeighingData::summarise(qsizetype position)
{
    Growth &growth = m_growth[size_t(position)];
    growth.summary = growthSummary(growth.weighings);
}

void WeighingData::sortPresent()
{
    struct Keyed
    {
        QByteArrayView date; // of the last weighing, as stored (kept alive by the summary)
        bool weighed;
        qsizetype position;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(m_presentPositions.size());
    std::deque<QByteArray> decoded; // dates written with escapes
    for (const qsizetype position : m_presentPositions) {
        const std::optional<Record> &last = m_growth[size_t(position)].summary.last;
        QByteArrayView date;
        if (last) {
            date = last->rawText(kDate).value_or(QByteArrayView());
            if (date.contains('\\'))
                date = decoded.emplace_back(JsonStringCodec::decodeUtf8(date));
        }
        keyed.push_back({date, last.has_value(), position});
    }
    // Texts compare by their UTF-8 bytes, which orders ISO dates as dates.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.weighed != b.weighed)
            return a.weighed;
        return b.date < a.date;
    });
    m_present.clear();
    m_present.reserve(qsizetype(keyed.size()));
    for (const Keyed &k : keyed)
        m_present.append(m_animals.at(k.position));
}

void WeighingData::take(const RecordList &weighings)
{
    const qsizetype before = m_weighings.size();
    const qsizetype added = weighings.size() - before;
    const auto sameFrom = [&](qsizetype newFrom, qsizetype oldFrom) {
        for (qsizetype i = newFrom, j = oldFrom; i < weighings.size(); ++i, ++j) {
            if (!weighings.at(i).sharesTextWith(m_weighings.at(j)))
                return false;
        }
        return true;
    };

    if (added > 0 && sameFrom(added, 0)) {
        // New weighings at the head, the newest first: put in oldest first.
        for (qsizetype i = added - 1; i >= 0; --i)
            add(weighings.at(i), true);
        m_weighings = weighings;
        sortPresent();
        return;
    }
    if (added == -1) {
        qsizetype gone = 0;
        while (gone < weighings.size() && weighings.at(gone).sharesTextWith(m_weighings.at(gone)))
            ++gone;
        if (sameFrom(gone, gone + 1) && removeOne(m_weighings.at(gone))) {
            m_weighings = weighings;
            sortPresent();
            return;
        }
    }
    m_weighings = weighings;
    group();
}

} // namespace veldra
