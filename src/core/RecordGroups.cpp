/*
 * Hashes texts and chains the positions of a list by hash. The table uses open addressing on the
 * high 32 bits of a hash; an entry holds the newest position, and m_previous links it back to
 * older ones. reset sizes both arrays and must come before add. withHash walks one chain, and
 * positionsOf, emptyPositions and firstOf check what it finds against the kept list.
 */
#include "core/RecordGroups.h"

#include "core/JsonStringCodec.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace veldra {

quint64 RecordGroups::hashOf(QByteArrayView utf8)
{
    // Eight bytes at a time, each word multiplied in, then a final mix
    // (MurmurHash3's): ids are texts of a few dozen bytes.
    constexpr quint64 kMul = 0x9e3779b97f4a7c15ull;
    // The length seeds the hash, which keeps apart "a" and "a" followed by a zero byte: their
    // zero-padded tail words are equal.
    quint64 h = quint64(utf8.size()) * kMul;
    const char *p = utf8.data();
    qsizetype left = utf8.size();
    while (left >= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        h = (h ^ (word * kMul)) * 0xbf58476d1ce4e5b9ull;
        h ^= h >> 29;
        p += 8;
        left -= 8;
    }
    if (left > 0) {
        quint64 word = 0;
        std::memcpy(&word, p, size_t(left));
        h = (h ^ (word * kMul)) * 0xbf58476d1ce4e5b9ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

quint64 RecordGroups::hashOf(const QString &text)
{
    return hashOf(QByteArrayView(text.toUtf8()));
}

std::optional<quint64> RecordGroups::hashOf(const Record &record, const RecordKey &member)
{
    const std::optional<QByteArrayView> raw = record.rawText(member);
    if (!raw)
        return std::nullopt;
    if (!raw->contains('\\'))
        return hashOf(*raw);
    return hashOf(QByteArrayView(JsonStringCodec::decode(*raw).toUtf8()));
}

RecordGroups::RecordGroups(const RecordList &records, const RecordKey &member)
{
    reset(records, member);
    for (qsizetype position = 0; position < records.size(); ++position) {
        if (const std::optional<quint64> hash = hashOf(records.at(position), member))
            add(position, *hash);
    }
}

void RecordGroups::reset(const RecordList &records, const RecordKey &member)
{
    m_records = records;
    m_member = member;
    // A power of two, which slotOf's mask relies on: 1000 records start with 512 entries.
    m_slots.assign(std::bit_ceil(size_t(std::max<qsizetype>(16, records.size() / 2))), Slot());
    m_used = 0;
    m_previous.assign(size_t(records.size()), -1);
}

qsizetype RecordGroups::slotOf(quint32 hash) const
{
    const size_t mask = m_slots.size() - 1;
    size_t at = hash & mask;
    // Ends at the hash's own entry or at a free one, which add's load limit guarantees. Only last
    // marks an entry free, since 0 is a possible hash.
    while (m_slots[at].last != 0 && m_slots[at].hash != hash)
        at = (at + 1) & mask;
    return qsizetype(at);
}

void RecordGroups::grow()
{
    std::vector<Slot> old(m_slots.size() * 2);
    std::swap(old, m_slots);
    // Chains link positions, not entries, so m_previous stays valid while the entries move.
    for (const Slot &slot : old) {
        if (slot.last != 0)
            m_slots[size_t(slotOf(slot.hash))] = slot;
    }
}

void RecordGroups::add(qsizetype position, quint64 hash)
{
    // Must run before the reference below is taken, since grow replaces the vector. With 12 of 16
    // entries used, 13 * 4 > 16 * 3 doubles the table.
    if ((m_used + 1) * 4 > qsizetype(m_slots.size()) * 3)
        grow();
    // The table keeps the high half: the low bits chose the entry already.
    Slot &slot = m_slots[size_t(slotOf(quint32(hash >> 32)))];
    if (slot.last == 0) {
        slot.hash = quint32(hash >> 32);
        ++m_used;
    }
    // Positions 2, then 5 under one hash: last goes from 3 to 6 and m_previous[5] is 2. Adding the
    // same position twice in a row would link it to itself, and withHash would never end.
    m_previous[size_t(position)] = slot.last - 1;
    slot.last = qint32(position + 1);
}

QList<qsizetype> RecordGroups::withHash(quint64 hash) const
{
    QList<qsizetype> positions;
    if (m_slots.empty())
        return positions;
    for (qint32 at = m_slots[size_t(slotOf(quint32(hash >> 32)))].last - 1; at >= 0;
         at = m_previous[size_t(at)])
        positions.append(at);
    // The chain runs from newest to oldest, so reversing gives ascending order when positions were
    // added ascending.
    std::reverse(positions.begin(), positions.end());
    return positions;
}

QList<qsizetype> RecordGroups::positionsOf(const QString &text) const
{
    if (text.isEmpty())
        return {};
    QList<qsizetype> positions = withHash(hashOf(text));
    // Only half of the hash is kept, so different texts can share a chain.
    positions.removeIf([&](qsizetype at) { return !m_records.at(at).textEquals(m_member, text); });
    return positions;
}

QList<qsizetype> RecordGroups::emptyPositions() const
{
    QList<qsizetype> positions = withHash(hashOf(QByteArrayView()));
    positions.removeIf([&](qsizetype at) { return !m_records.at(at).rawText(m_member)->isEmpty(); });
    return positions;
}

qsizetype RecordGroups::firstOf(QByteArrayView utf8) const
{
    if (utf8.isEmpty())
        return -1;
    for (qsizetype at : withHash(hashOf(utf8))) {
        const std::optional<QByteArrayView> raw = m_records.at(at).rawText(m_member);
        if (raw && (*raw == utf8 || (raw->contains('\\') && JsonStringCodec::decodeUtf8(*raw) == utf8)))
            return at;
    }
    return -1;
}

qsizetype RecordGroups::firstOf(const QString &text) const
{
    const QList<qsizetype> positions = positionsOf(text);
    return positions.isEmpty() ? -1 : positions.first();
}

} // namespace veldra
