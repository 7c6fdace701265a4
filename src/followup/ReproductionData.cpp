/*
 * Keeps the breeding events and the animal register in memory with what is derived from them.
 * Events enter through setEvents(), which updates the facts, then takes the table order and the
 * figures from them. refreshAnimals() compares a newly read register with the held one and either
 * extends the groups with addHead() or rebuilds them with Animals::of(). Groups and kinds refer to
 * animals by position in the list, so they must change together with it.
 */
#include "followup/ReproductionData.h"

#include "core/Collections.h"
#include "core/Keys.h"
#include "core/Species.h"
#include "followup/ReproductionRegister.h"

#include <future>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kId(u"id");
const RecordKey kSexe(u"sexe");
const RecordKey kStatut(u"statut");
const RecordKey kEspece(u"espece");

} // namespace

ReproductionData::ReproductionData(const RecordList &events, const RecordList &animals, const QString &today)
    : m_today(today)
{
    // Reaching the records is the slow part of grouping a large register:
    // it runs on a thread of its own while the events are put in order
    // (records are only read on both sides).
    auto grouped = std::async(std::launch::async, [&animals] { return Animals::of(animals); });
    // Runs while the other thread still reads `animals`; m_animals is filled only by the get()
    // that follows.
    setEvents(events);
    m_animals = grouped.get();
}

ReproductionData ReproductionData::load(const RecordStore &store, const QString &today)
{
    const CollectionRead events = readCollectionChecked(store, Keys::reproduction);
    const CollectionRead animals = readCollectionChecked(store, Keys::animaux);
    ReproductionData data(events.records, animals.records, today);
    // One message is kept: an events error hides an animals error.
    data.m_readError = events.failed() ? events.error : animals.error;
    return data;
}

void ReproductionData::refreshAnimals(const RecordStore &store)
{
    const CollectionRead read = readCollectionChecked(store, Keys::animaux);
    // A failed read leaves the register as it was, so positions in animals() still hold.
    if (read.failed()) {
        m_readError = read.error;
        return;
    }
    const RecordList &fresh = read.records;
    const RecordList &held = m_animals.list;
    // The store hands out the list it keeps until the key is written: the
    // same list is the same register.
    if (fresh.size() == held.size() && fresh.constData() == held.constData())
        return;
    // Records put at the head leave the others as they were.
    const qsizetype added = fresh.size() - held.size();
    // With [A, B] held and [N, A, B] read, added is 1, and fresh 1 and 2 are checked against held
    // 0 and 1. A shorter list, or a changed one of the same length, is grouped anew.
    bool headOnly = added > 0;
    for (qsizetype i = 0; headOnly && i < held.size(); ++i)
        headOnly = fresh.at(added + i).sharesTextWith(held.at(i));
    if (headOnly)
        m_animals.addHead(fresh, added);
    else
        m_animals = Animals::of(fresh);
}

void ReproductionData::setEvents(const RecordList &events)
{
    m_events = events;
    // Facts come first: the order and the figures below are computed from them.
    m_facts.update(events);
    m_tableOrder.clear();
    m_tableOrder.reserve(events.size());
    for (const qsizetype at : m_facts.tableOrder())
        m_tableOrder.append(events.at(at));
    m_figures = ReproductionIndicators::of(events, m_facts.facts(), m_today);
}

// The task owns copies of the list and of the earlier shared future. If an earlier task is still
// running, the new one waits for it on its own thread, not on the caller's.
void ReproductionData::prepareIdentifiers()
{
    // The register is only read on both sides; the set made before is
    // brought up to date (records put at the head are added alone).
    m_identifiers = std::async(std::launch::async,
                               [animals = m_animals.list, held = m_identifiers] {
                                   return RegisterIdentifiers::forList(held.valid() ? held.get() : nullptr,
                                                                       animals);
                               })
                        .share();
}

// Blocks until a set being prepared is finished.
std::shared_ptr<const RegisterIdentifiers> ReproductionData::identifiersFor(const RecordList &animals) const
{
    return RegisterIdentifiers::forList(m_identifiers.valid() ? m_identifiers.get() : nullptr, animals);
}

// `grouped` keeps the positions of the first grouping, so headCount is added: with 2 records put
// ahead, position 5 becomes 7. The head is searched first and wins on a duplicate id. The pointer
// leads into m_animals.list, so don't keep it across refreshAnimals().
const Record *ReproductionData::animal(const QString &id) const
{
    const qsizetype head = m_animals.headCount;
    if (head > 0) {
        const qsizetype at = m_animals.head.firstOf(id);
        if (at >= 0)
            return &m_animals.list.at(at);
    }
    const qsizetype at = m_animals.grouped.firstOf(id);
    return at < 0 ? nullptr : &m_animals.list.at(at + head);
}

QList<qsizetype> ReproductionData::presentFemales() const
{
    const std::vector<Kind> &kinds = m_animals.readKinds();
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < qsizetype(kinds.size()); ++i) {
        const Kind &kind = kinds[size_t(i)];
        if (kind.present && kind.sex == 1)
            positions.append(i);
    }
    return positions;
}

QList<qsizetype> ReproductionData::presentMales(const Record *female) const
{
    // Must precede the species look-up, since readKinds() fills speciesIds.
    const std::vector<Kind> &kinds = m_animals.readKinds();
    qint16 species = -1;
    if (female) {
        const std::optional<QByteArrayView> raw = female->rawText(kEspece);
        // -2 marks a species that no present animal has; it differs from the -1 of a male without
        // a stored species, so no male matches.
        species = m_animals.speciesIds.value(
            raw && !raw->contains('\\') ? raw->toByteArray() : female->text(kEspece).toUtf8(), -2);
    }
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < qsizetype(kinds.size()); ++i) {
        const Kind &kind = kinds[size_t(i)];
        if (kind.present && kind.sex == 2 && (!female || kind.species == species))
            positions.append(i);
    }
    return positions;
}

ReproductionData::Animals ReproductionData::Animals::of(const RecordList &animals)
{
    Animals grouped;
    grouped.list = animals;
    grouped.grouped.reset(animals, kId);
    for (qsizetype i = 0; i < animals.size(); ++i) {
        if (const std::optional<quint64> hash = RecordGroups::hashOf(animals.at(i), kId))
            grouped.grouped.add(i, *hash);
    }
    return grouped;
}

const std::vector<ReproductionData::Kind> &ReproductionData::Animals::readKinds() const
{
    if (!kindsRead) {
        kinds.clear();
        kinds.reserve(size_t(list.size()));
        for (const Record &animal : list)
            kinds.push_back(kindOf(animal));
        kindsRead = true;
    }
    return kinds;
}

ReproductionData::Kind ReproductionData::Animals::kindOf(const Record &animal) const
{
    Kind kind;
    kind.present = animal.textEquals(kStatut, statusPresent);
    if (!kind.present)
        return kind; // only present animals are offered
    kind.sex = animal.textEquals(kSexe, u"Femelle") ? 1 : animal.textEquals(kSexe, u"Mâle") ? 2 : 0;
    // Species compare as their stored texts, each told apart once.
    const std::optional<QByteArrayView> raw = animal.rawText(kEspece);
    if (raw) {
        const QByteArray text = raw->contains('\\') ? animal.text(kEspece).toUtf8()
                                                    : QByteArray::fromRawData(raw->data(), raw->size());
        auto it = speciesIds.constFind(text);
        // A new species takes the next number, from 0 up. The key is copied because `text` may
        // only point into the record's bytes.
        if (it == speciesIds.constEnd())
            it = speciesIds.insert(QByteArray(text.constData(), text.size()), qint16(speciesIds.size()));
        kind.species = *it;
    }
    return kind;
}

void ReproductionData::Animals::addHead(const RecordList &animals, qsizetype count)
{
    // headCount accumulates while `count` is this call's share: after 1 record, then 2 more, the
    // head is regrouped over 3 but only 2 kinds are inserted.
    headCount += count;
    list = animals;
    const RecordList added = animals.first(headCount);
    head = RecordGroups(added, kId);
    if (!kindsRead)
        return;
    std::vector<Kind> kindsAdded;
    for (qsizetype i = 0; i < count; ++i)
        kindsAdded.push_back(kindOf(animals.at(i)));
    kinds.insert(kinds.begin(), kindsAdded.begin(), kindsAdded.end());
}

} // namespace veldra
