/*
 * Turns JSON text into records and back. Both readers walk the text with a JsonScanner, which
 * fills the ValueFacts of the value it passes, and hand an object to add while those facts still
 * describe it. Records are appended during the reading, so a text that fails late is undone by
 * cutting the list back to its former size. Writing measures first, then appends into a buffer
 * reserved once.
 */
#include "core/RecordTexts.h"

#include "core/JsonScanner.h"

namespace veldra::RecordTexts {

namespace {

// Adds the object the scanner just passed.
void add(QByteArrayView text, const JsonScanner &scanner, const JsonScanner::ValueFacts &facts,
         RecordList &records, Read &read, RecordArena &arena)
{
    // The scanner must still stand just past the object, so add is called before the comma or
    // bracket that follows is taken.
    const QByteArrayView object = text.sliced(facts.start, scanner.position() - facts.start);
    if (facts.compact) {
        records.append(
            Record::fromChecked({object, facts.valueStarts->data(), qsizetype(facts.valueStarts->size()),
                                 facts.escapedKeys, facts.idIsText},
                                &arena));
    } else {
        // Rare: blanks between the tokens. The record is its compact form.
        records.append(*Record::fromJson(compactJson(object)));
    }
    read.allHaveId = read.allHaveId && facts.idIsText;
}

} // namespace

Read readArray(QByteArrayView text, RecordList &records)
{
    RecordArena arena;
    Read read;
    const qsizetype before = records.size();
    JsonScanner scanner(text);
    std::vector<quint32> valueStarts;
    JsonScanner::ValueFacts facts;
    facts.valueStarts = &valueStarts;
    bool ok = scanner.take('[');
    // An empty array leaves ok true and skips the loop, which needs at least one value.
    if (ok && !scanner.take(']')) {
        do {
            const bool object = scanner.peek() == '{';
            ok = scanner.skipValue(&facts);
            if (ok && object)
                add(text, scanner, facts, records, read, arena);
        } while (ok && scanner.take(','));
        ok = ok && scanner.take(']');
    }
    read.ok = ok && scanner.atEnd();
    if (!read.ok) {
        records.resize(before);
        read.allHaveId = true;
    }
    return read;
}

Read readRun(QByteArrayView text, RecordList &records, RecordArena &arena)
{
    Read read;
    const qsizetype before = records.size();
    JsonScanner scanner(text);
    thread_local std::vector<quint32> valueStarts;
    JsonScanner::ValueFacts facts;
    facts.valueStarts = &valueStarts;
    bool ok = true;
    do {
        // Here a value that is not an object ends the reading: {"a":1},2 adds one record, then
        // fails and drops it again.
        ok = scanner.peek() == '{' && scanner.skipValue(&facts);
        if (ok)
            add(text, scanner, facts, records, read, arena);
    } while (ok && scanner.take(','));
    read.ok = ok && scanner.atEnd();
    if (!read.ok) {
        records.resize(before);
        read.allHaveId = true;
    }
    return read;
}

Read readRun(QByteArrayView text, RecordList &records)
{
    RecordArena arena;
    return readRun(text, records, arena);
}

void appendJoined(QByteArray &out, const RecordList &records, qsizetype from, qsizetype to)
{
    // One comma fewer than records: from 2 to 5 there are 3 texts and 2 commas. The max keeps an
    // empty range from counting -1.
    qsizetype size = out.size() + std::max<qsizetype>(to - from - 1, 0);
    for (qsizetype i = from; i < to; ++i)
        size += records.at(i).json().size();
    out.reserve(size);
    for (qsizetype i = from; i < to; ++i) {
        if (i > from)
            out.append(',');
        out.append(records.at(i).json());
    }
}

QByteArray arrayText(const RecordList &records)
{
    QByteArray out;
    out.append('[');
    appendJoined(out, records, 0, records.size());
    out.append(']');
    return out;
}

} // namespace veldra::RecordTexts
