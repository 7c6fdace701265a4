// SqliteStore: collections kept as rows of runs of records.
#include "core/SqliteStore.h"

#include "core/ListDiff.h"
#include "core/PageMemory.h"
#include "core/Parallel.h"
#include "core/ParsedCollections.h"
#include "core/RecordRuns.h"
#include "core/SqliteStatement.h"

#include <QStringDecoder>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace veldra {

namespace {

// Gap between the positions of consecutive rows, so that rows can be put
// between two others many times before the collection is written anew.
constexpr qint64 kGap = qint64(1) << 32;
// Positions stay well inside the range of qint64, so that differences of
// positions cannot overflow.
constexpr qint64 kSeqLimit = qint64(1) << 60;

// Collections smaller than this are read on the calling thread only; larger
// ones are read in slices of about kSliceBytes, small enough that the last
// slice of a thread slowed down by other programs does not hold up the read.
constexpr qint64 kParallelReadBytes = 512 * 1024;
constexpr qint64 kSliceBytes = 1024 * 1024;
// A whole collection is written in slices of this many records, so that only
// one slice of texts is held in memory at a time.
constexpr qsizetype kWriteSlice = 16384;

} // namespace

std::optional<SqliteStore::RecordsSize> SqliteStore::recordsSize(qint64 kid) const
{
    SqliteStatement st(statement("SELECT count(*), total(length(body)) FROM records WHERE kid = ?1"));
    if (!st)
        return std::nullopt;
    st.bind(1, kid);
    if (st.step() != SQLITE_ROW)
        return std::nullopt;
    const qint64 rows = st.int64(0);
    const qint64 bytes = st.int64(1);
    // The rows joined by commas inside brackets.
    return RecordsSize{rows, bytes, bytes + std::max<qint64>(rows - 1, 0) + 2};
}

bool SqliteStore::walkRecordRows(qint64 kid, const RecordsSize &size,
                                 const std::function<void(QByteArrayView, bool)> &take) const
{
    SqliteStatement st(statement("SELECT body FROM records WHERE kid = ?1 ORDER BY seq"));
    if (!st)
        return false;
    st.bind(1, kid);
    qint64 consumed = 0;
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        const QByteArrayView body = st.view(0);
        const bool first = consumed == 0;
        consumed += body.size() + 1;
        if (consumed > size.joined - 1) // rows written since the size was read
            return false;
        take(body, first);
    }
    return rc == SQLITE_DONE;
}

bool SqliteStore::readRecordsUtf8(qint64 kid, QByteArray &utf8) const
{
    const auto size = recordsSize(kid);
    if (!size)
        return false;
    // The backups read every collection this way, into one buffer; a buffer
    // too small is replaced rather than grown, which would copy its bytes.
    if (utf8.capacity() < size->joined)
        utf8 = QByteArray();
    utf8.resize(size->joined);
    PageMemory::prepareBackupBuffer(utf8.data(), size_t(utf8.size()));
    char *out = utf8.data();
    *out++ = '[';
    const bool read = walkRecordRows(kid, *size, [&out](QByteArrayView body, bool first) {
        if (!first)
            *out++ = ',';
        std::memcpy(out, body.data(), size_t(body.size()));
        out += body.size();
    });
    if (!read)
        return false;
    *out++ = ']';
    utf8.resize(out - utf8.constData());
    return true;
}

std::optional<QString> SqliteStore::readRecordsText(qint64 kid) const
{
    const auto size = recordsSize(kid);
    if (!size)
        return std::nullopt;
    // Decoded straight into the result: UTF-8 never gives more UTF-16 units
    // than it has bytes.
    QString text(size->joined, Qt::Uninitialized);
    PageMemory::prepareForWriting(text.data(), size_t(text.size()) * sizeof(QChar));
    QChar *out = text.data();
    *out++ = u'[';
    QStringDecoder decoder(QStringDecoder::Utf8);
    const bool read = walkRecordRows(kid, *size, [&out, &decoder](QByteArrayView body, bool first) {
        if (!first)
            *out++ = u',';
        out = decoder.appendToBuffer(out, body);
    });
    if (!read)
        return std::nullopt;
    *out++ = u']';
    text.resize(out - text.constData());
    return text;
}

std::optional<SqliteStore::Cached> SqliteStore::readRecords(qint64 kid) const
{
    // The rows' positions and sizes first, to share the parsing out.
    QList<Run> runs;
    qint64 totalBytes = 0;
    {
        SqliteStatement st(statement("SELECT seq, length(body) FROM records WHERE kid = ?1 ORDER BY seq"));
        if (!st)
            return std::nullopt;
        st.bind(1, kid);
        int rc;
        while ((rc = st.step()) == SQLITE_ROW) {
            runs.append(Run{st.int64(0), 0, st.int64(1)});
            totalBytes += st.int64(1);
        }
        if (rc != SQLITE_DONE)
            return std::nullopt;
    }

    // Other connections see only what is committed: inside a transaction the
    // rows are read on this one.
    int threads = 1;
    if (totalBytes >= kParallelReadBytes && sqlite3_get_autocommit(m_db))
        threads += openReaders(Parallel::threadCount() - 1);

    // Slices of rows of about equal size, taken in turn by the threads so
    // that a thread slowed down by other programs does not hold up the rest.
    struct Slice
    {
        qsizetype first = 0;
        qsizetype end = 0;
        RecordList objects;
        bool allHaveId = true;
        bool done = false; // every row read and parsed
        bool damaged = false; // a row that does not parse as records
    };
    const qsizetype sliceCount = threads == 1
        ? 1
        : std::min<qsizetype>(runs.size(), std::max<qint64>(threads * 4, totalBytes / kSliceBytes));
    QList<Slice> slices(sliceCount);
    qsizetype row = 0;
    qint64 sliced = 0;
    for (qsizetype s = 0; s < sliceCount; ++s) {
        slices[s].first = row;
        const qint64 goal = totalBytes * (s + 1) / sliceCount;
        while (row < runs.size() && (sliced < goal || s == sliceCount - 1))
            sliced += runs.at(row++).bytes;
        slices[s].end = row;
    }

    Run *const runData = runs.data();
    Slice *const sliceData = slices.data();
    std::atomic<qsizetype> nextSlice{0};
    Parallel::runOnThreads(threads, [&](int thread) {
        sqlite3_stmt *stmt = thread == 0 ? statement(kSelectRun) : m_readers.at(thread - 1).range;
        RecordArena arena;
        for (qsizetype s = nextSlice++; s < sliceCount; s = nextSlice++) {
            Slice &slice = sliceData[s];
            if (slice.first == slice.end) {
                slice.done = true;
                continue;
            }
            SqliteStatement st(stmt);
            if (!st)
                continue;
            st.bind(1, kid);
            st.bind(2, runData[slice.first].seq);
            st.bind(3, runData[slice.end - 1].seq);
            qsizetype at = slice.first;
            int rc;
            while ((rc = st.step()) == SQLITE_ROW && at < slice.end) {
                const qsizetype before = slice.objects.size();
                if (!RecordRuns::parse(st.view(0), slice.objects, slice.allHaveId, arena)) {
                    slice.damaged = true;
                    break;
                }
                runData[at++].count = slice.objects.size() - before;
            }
            slice.done = rc == SQLITE_DONE && at == slice.end;
        }
    });

    Cached result;
    qsizetype total = 0;
    bool allHaveId = true;
    for (const Slice &slice : std::as_const(slices)) {
        if (slice.damaged) {
            // The collection reads as damaged and its next write replaces
            // every row.
            result.parsed = unreadableCollection();
            return result;
        }
        if (!slice.done)
            return std::nullopt;
        total += slice.objects.size();
        allHaveId = allHaveId && slice.allHaveId;
    }
    RecordList objects;
    objects.reserve(total);
    for (Slice &slice : slices) {
        for (Record &record : slice.objects)
            objects.append(std::move(record));
        slice.objects.clear();
    }
    result.recordForm = true;
    result.runs = std::move(runs);
    result.parsed = makeParsed(std::move(objects), allHaveId);
    return result;
}

bool SqliteStore::insertRuns(qint64 kid, const QList<RecordRun> &runs, const QList<qint64> &seqs)
{
    SqliteStatement st(statement("INSERT INTO records(kid, seq, body) VALUES(?1, ?2, ?3)"));
    if (!st)
        return false;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        st.bind(1, kid);
        st.bind(2, seqs.at(i));
        st.bindStatic(3, runs.at(i).text);
        if (!st.run())
            return false;
        st.reset();
    }
    return true;
}

SqliteStore::Update SqliteStore::updateRuns(qint64 kid, const Cached &old, const RecordList &records,
                                            Cached &next)
{
    const RecordList &before = old.parsed->objects;
    const QList<Run> &runs = old.runs;
    const qsizetype oldCount = before.size();
    const qsizetype newCount = records.size();
    if (runs.isEmpty() || oldCount == 0)
        return Update::Rewrite;

    const ListDiff diff = ListDiff::between(before, records);
    const qsizetype prefix = diff.prefix;
    const qsizetype suffix = diff.suffix;
    const qsizetype removed = diff.removed;
    const qsizetype added = diff.added;
    if (removed == 0 && added == 0) {
        next.runs = runs;
        next.parsed = makeParsed(records, afterChange(*old.parsed, true));
        return Update::Done;
    }

    QList<qsizetype> starts;
    starts.reserve(runs.size());
    qsizetype start = 0;
    for (const Run &run : runs) {
        starts.append(start);
        start += run.count;
    }
    const auto rowOf = [&starts](qsizetype index) {
        return qsizetype(std::upper_bound(starts.cbegin(), starts.cend(), index) - starts.cbegin()) - 1;
    };

    // Rows to write again, each span with its records in the new list. Only
    // the records that changed need their id looked at.
    QList<Span> spans;
    bool changedHaveId = true;
    if (removed == added) {
        // Records replaced one for one (edits, status changes): only the rows
        // that hold a changed record, however far apart.
        for (qsizetype i = prefix; i < prefix + removed; ++i) {
            if (before.at(i).sameText(records.at(i)))
                continue;
            changedHaveId = changedHaveId && hasTextId(records.at(i));
            const qsizetype row = rowOf(i);
            if (!spans.isEmpty() && spans.last().last + 1 >= row)
                spans.last().last = row;
            else
                spans.append(Span{row, row, 0, 0});
        }
        for (Span &span : spans) {
            span.newStart = starts.at(span.first);
            span.newEnd = starts.at(span.last) + runs.at(span.last).count;
        }
    } else {
        // Records inserted or removed in one block, and maybe single records
        // edited elsewhere in the same write (a birth that also updates the
        // mother): the block and each edited record are found from both ends,
        // so that only their rows are written again.
        const qsizetype delta = newCount - oldCount;
        const qsizetype oldEnd = oldCount - suffix;
        const qsizetype newEnd = newCount - suffix;
        QList<qsizetype> edited; // positions in the old list, each replaced by one record
        qsizetype low = prefix;
        while (low < oldEnd && low < newEnd) {
            if (before.at(low).sameText(records.at(low))) {
                ++low;
            } else if (low + 1 < oldEnd && low + 1 < newEnd
                       && before.at(low + 1).sameText(records.at(low + 1))) {
                edited.append(low);
                low += 2;
            } else {
                break;
            }
        }
        qsizetype high = oldEnd - 1; // the block ends after it in the old list
        while (high >= low && high + delta >= low) {
            if (before.at(high).sameText(records.at(high + delta))) {
                --high;
            } else if (high - 1 >= low && high - 1 + delta >= low
                       && before.at(high - 1).sameText(records.at(high - 1 + delta))) {
                edited.append(high);
                high -= 2;
            } else {
                break;
            }
        }
        const qsizetype blockEnd = high + 1;
        changedHaveId = std::all_of(records.cbegin() + low, records.cbegin() + blockEnd + delta, hasTextId);

        // An insertion goes into the row of the record at its place (or of
        // the last record).
        const qsizetype blockFirst = rowOf(std::min(low, oldCount - 1));
        const qsizetype blockLast = blockEnd > low ? rowOf(blockEnd - 1) : blockFirst;
        QList<Span> rows{Span{blockFirst, blockLast, 0, 0}};
        for (qsizetype at : std::as_const(edited)) {
            changedHaveId = changedHaveId && hasTextId(records.at(at < low ? at : at + delta));
            rows.append(Span{rowOf(at), rowOf(at), 0, 0});
        }
        std::sort(rows.begin(), rows.end(), [](const Span &a, const Span &b) { return a.first < b.first; });
        for (const Span &row : std::as_const(rows)) {
            if (!spans.isEmpty() && spans.last().last + 1 >= row.first)
                spans.last().last = std::max(spans.last().last, row.last);
            else
                spans.append(row);
        }
        // Records after the block are delta places further in the new list.
        for (Span &span : spans) {
            span.newStart = starts.at(span.first) + (span.first > blockLast ? delta : 0);
            span.newEnd
                = starts.at(span.last) + runs.at(span.last).count + (span.last >= blockFirst ? delta : 0);
        }
    }

    next.runs.reserve(runs.size() + 8);
    qsizetype copied = 0;
    for (Span span : std::as_const(spans)) {
        next.runs.append(runs.mid(copied, span.first - copied));
        QList<RecordRun> pieces = RecordRuns::pack(records, span.newStart, span.newEnd);
        // A row left small takes in the row after it.
        if (spans.size() == 1 && pieces.size() == 1 && span.last + 1 < runs.size()
            && pieces.first().text.size() < RecordRuns::kTargetBytes / 4
            && pieces.first().text.size() + runs.at(span.last + 1).bytes < RecordRuns::kTargetBytes) {
            ++span.last;
            span.newEnd += runs.at(span.last).count;
            pieces = RecordRuns::pack(records, span.newStart, span.newEnd);
        }
        QList<qint64> seqs;
        const Update done = writeSpan(kid, runs, span, pieces, seqs);
        if (done != Update::Done)
            return done;
        for (qsizetype i = 0; i < pieces.size(); ++i)
            next.runs.append(Run{seqs.at(i), pieces.at(i).count, pieces.at(i).text.size()});
        copied = span.last + 1;
    }
    next.runs.append(runs.mid(copied));
    next.parsed = makeParsed(records, afterChange(*old.parsed, changedHaveId));
    return Update::Done;
}

SqliteStore::Update SqliteStore::writeSpan(qint64 kid, const QList<Run> &runs, const Span &span,
                                           const QList<RecordRun> &pieces, QList<qint64> &seqs)
{
    const qsizetype replaced = span.last - span.first + 1;
    seqs.reserve(pieces.size());
    if (pieces.size() == replaced) {
        SqliteStatement st(statement("UPDATE records SET body = ?3 WHERE kid = ?1 AND seq = ?2"));
        if (!st)
            return Update::Failed;
        for (qsizetype i = 0; i < replaced; ++i) {
            seqs.append(runs.at(span.first + i).seq);
            st.bind(1, kid);
            st.bind(2, seqs.last());
            st.bindStatic(3, pieces.at(i).text);
            if (!st.run() || sqlite3_changes(m_db) != 1)
                return Update::Failed;
            st.reset();
        }
        return Update::Done;
    }
    // New rows take positions spread between the neighbouring rows.
    const qint64 firstSeq = runs.at(span.first).seq;
    const qint64 lastSeq = runs.at(span.last).seq;
    const qsizetype k = pieces.size();
    if (firstSeq < -kSeqLimit || lastSeq > kSeqLimit || k > (1 << 20))
        return Update::Rewrite;
    const qint64 low = span.first > 0 ? runs.at(span.first - 1).seq : firstSeq - kGap * (k + 1);
    const qint64 high = span.last + 1 < runs.size() ? runs.at(span.last + 1).seq : lastSeq + kGap * (k + 1);
    const qint64 step = (high - low) / (k + 1);
    if (step < 1)
        return Update::Rewrite;
    for (qsizetype i = 0; i < k; ++i)
        seqs.append(low + step * (i + 1));
    SqliteStatement st(statement("DELETE FROM records WHERE kid = ?1 AND seq >= ?2 AND seq <= ?3"));
    if (!st)
        return Update::Failed;
    st.bind(1, kid);
    st.bind(2, firstSeq);
    st.bind(3, lastSeq);
    if (!st.run() || !insertRuns(kid, pieces, seqs))
        return Update::Failed;
    return Update::Done;
}

bool SqliteStore::rewriteRuns(qint64 kid, const RecordList &records, Cached &next)
{
    next.runs.clear();
    for (qsizetype from = 0; from < records.size(); from += kWriteSlice) {
        const QList<RecordRun> pieces
            = RecordRuns::pack(records, from, std::min(records.size(), from + kWriteSlice));
        QList<qint64> seqs;
        seqs.reserve(pieces.size());
        for (const RecordRun &piece : pieces) {
            seqs.append(kGap * next.runs.size());
            next.runs.append(Run{seqs.last(), piece.count, piece.text.size()});
        }
        if (!insertRuns(kid, pieces, seqs))
            return false;
    }
    next.parsed = makeParsed(records);
    return true;
}

} // namespace veldra
