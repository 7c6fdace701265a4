#pragma once

#include "core/Record.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace veldra {

// The positions of a list's records grouped by the text of one of their
// members (an id, the animal a weighing names, the herd an intervention aims
// at). Each record is read once; texts are kept as hashes in a flat table,
// so that grouping a large register touches nothing but the record being
// read, and a look-up checks the records it finds against the text asked
// for, so that answers are exact. Records whose member is absent or not a
// JSON string belong to no group; an empty text is a group apart, found only
// by asking for it by name.
class RecordGroups
{
public:
    RecordGroups() = default;
    RecordGroups(const RecordList &records, const RecordKey &member);

    // For a caller that reads the records itself (several groups in one
    // walk): the list and the member its texts come from (any name for keys
    // of the caller's own), then the hash of each grouped record, positions
    // ascending.
    void reset(const RecordList &records, const RecordKey &member);
    void add(qsizetype position, quint64 hash);
    // Positions of the records added under the hash, ascending; they may
    // hold another text of a close hash, which the caller checks.
    QList<qsizetype> withHash(quint64 hash) const;

    // Positions of the records whose member is the text, ascending; none for
    // an empty text.
    QList<qsizetype> positionsOf(const QString &text) const;
    // Positions of the records whose member is an empty text, ascending.
    QList<qsizetype> emptyPositions() const;
    // The first of them, or -1.
    qsizetype firstOf(const QString &text) const;
    // The same for a text given in UTF-8.
    qsizetype firstOf(QByteArrayView utf8) const;
    // Number of records whose member is the text.
    qsizetype countOf(const QString &text) const { return positionsOf(text).size(); }

    // The hash kept for a text (also what `hashOf` gives for a record whose
    // member holds that text).
    static quint64 hashOf(const QString &text);
    static quint64 hashOf(QByteArrayView utf8);
    // The hash of a record's member; no value when it is absent or not a
    // JSON string.
    static std::optional<quint64> hashOf(const Record &record, const RecordKey &member);

private:
    // One entry of the table: the high half of a hash and the last position
    // added under it, plus one (0: a free entry).
    struct Slot
    {
        quint32 hash = 0;
        qint32 last = 0;
    };
    qsizetype slotOf(quint32 hash) const;
    void grow();

    RecordList m_records;
    RecordKey m_member = RecordKey(QAnyStringView());
    std::vector<Slot> m_slots; // a power of two, at most three quarters used
    qsizetype m_used = 0;
    std::vector<qint32> m_previous; // the position before, under the same slot, or -1
};

} // namespace veldra
