#include "core/SqliteStore.h"

#include "core/RecordRuns.h"
#include "core/SqliteStatement.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>

namespace veldra {

namespace {

// Forms of a stored value.
constexpr int kTextUtf8 = 0;
constexpr int kTextUtf16 = 1; // texts that UTF-8 cannot carry exactly (unpaired surrogates)
constexpr int kRecords = 2; // rows of the records table, each a run of records

// Gap between the positions of consecutive rows, so that rows can be put
// between two others many times before the collection is written anew.
constexpr qint64 kGap = qint64(1) << 32;
// Positions stay well inside the range of qint64, so that differences of
// positions cannot overflow.
constexpr qint64 kSeqLimit = qint64(1) << 60;

// Collections smaller than this are read on the calling thread only.
constexpr qint64 kParallelReadBytes = 512 * 1024;
// A whole collection is written in slices of this many records, so that only
// one slice of texts is held in memory at a time.
constexpr qsizetype kWriteSlice = 16384;

// Page cache of the connection that writes and of the read-only ones
// (negative: in KiB). Pages are read with plain file reads rather than memory
// mapping: as fast here, and the mapped file would count in the program's
// resident memory.
constexpr const char *kCacheSizePragma = "PRAGMA cache_size=-8192";
constexpr const char *kReaderCacheSizePragma = "PRAGMA cache_size=-2048";
constexpr const char *kMmapPragma = "PRAGMA mmap_size=0";

constexpr const char *kSelectRange
    = "SELECT body FROM records WHERE kid = ?1 AND seq >= ?2 AND seq <= ?3 ORDER BY seq";

bool hasUnpairedSurrogate(const QString &text)
{
    const auto *const begin = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const end = begin + text.size();
    const char16_t *p = begin;
    while (p != end) {
        // Most texts hold no surrogate at all: skip to the first one.
        p = std::find_if(p, end, [](char16_t c) { return (c & 0xF800) == 0xD800; });
        if (p == end)
            return false;
        if (QChar::isHighSurrogate(*p) && p + 1 != end && QChar::isLowSurrogate(p[1])) {
            p += 2;
            continue;
        }
        return true;
    }
    return false;
}

bool hasTextId(const Record &record)
{
    return record.value(QLatin1String("id")).isString();
}

ParsedCollectionPtr makeParsed(RecordList objects, std::optional<bool> allHaveId = std::nullopt)
{
    auto parsed = std::make_shared<ParsedCollection>();
    parsed->empty = false;
    if (!allHaveId)
        allHaveId = std::all_of(objects.cbegin(), objects.cend(), hasTextId);
    if (*allHaveId) {
        parsed->withId = objects;
    } else {
        for (const Record &record : std::as_const(objects)) {
            if (hasTextId(record))
                parsed->withId.append(record);
        }
    }
    parsed->objects = std::move(objects);
    return parsed;
}

// The parsed form of a list that differs from an earlier one only in
// records [from, to): only those need their id looked at.
ParsedCollectionPtr parsedAfterChange(const ParsedCollection &before, const RecordList &records,
                                      qsizetype from, qsizetype to)
{
    if (before.withId.size() == before.objects.size()
        && std::all_of(records.cbegin() + from, records.cbegin() + to, hasTextId))
        return makeParsed(records, true);
    return makeParsed(records);
}

ParsedCollectionPtr unreadableCollection()
{
    auto parsed = std::make_shared<ParsedCollection>();
    parsed->empty = false;
    parsed->unreadable = true;
    return parsed;
}

} // namespace

SqliteStore::SqliteStore(sqlite3 *db, const QString &path, Mode mode)
    : m_db(db)
    , m_path(path)
    , m_mode(mode)
{ }

SqliteStore::~SqliteStore()
{
    for (const Reader &reader : std::as_const(m_readers)) {
        sqlite3_finalize(reader.range);
        sqlite3_close(reader.db);
    }
    for (sqlite3_stmt *stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
    sqlite3_close(m_db);
}

std::unique_ptr<SqliteStore> SqliteStore::open(const QString &path, Mode mode, QString *error)
{
    sqlite3 *db = nullptr;
    const int flags
        = (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
        | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<SqliteStore> store(new SqliteStore(db, path, mode));
    sqlite3_extended_result_codes(db, 1);
    bool ok = store->exec(kCacheSizePragma) && store->exec(kMmapPragma);
    if (ok && mode == Mode::ReadWrite) {
        ok = store->exec("PRAGMA journal_mode=WAL") && store->exec("PRAGMA synchronous=FULL")
            && store->exec("CREATE TABLE IF NOT EXISTS entries("
                           " kid INTEGER PRIMARY KEY,"
                           " key TEXT NOT NULL UNIQUE,"
                           " form INTEGER NOT NULL,"
                           " value BLOB)")
            && store->exec("CREATE TABLE IF NOT EXISTS records("
                           " kid INTEGER NOT NULL,"
                           " seq INTEGER NOT NULL,"
                           " body BLOB NOT NULL)")
            && store->exec("CREATE UNIQUE INDEX IF NOT EXISTS records_order ON records(kid, seq)");
    }
    // Reading the table also rejects a file that is not a database.
    ok = ok && store->exec("SELECT count(*) FROM entries");
    if (!ok) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        return nullptr;
    }
    return store;
}

bool SqliteStore::exec(const char *sql) const
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

sqlite3_stmt *SqliteStore::statement(const char *sql) const
{
    const QByteArray key(sql);
    auto it = m_statements.constFind(key);
    if (it != m_statements.constEnd())
        return *it;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
        return nullptr;
    m_statements.insert(key, stmt);
    return stmt;
}

int SqliteStore::openReaders(int wanted) const
{
    // A library built without thread support is used from one thread only.
    if (!m_readersTried && sqlite3_threadsafe() != 0) {
        m_readersTried = true;
        const QByteArray path = m_path.toUtf8();
        for (int i = 0; i < RecordRuns::threadCount() - 1; ++i) {
            Reader reader;
            bool ok = sqlite3_open_v2(path.constData(), &reader.db,
                                      SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
                == SQLITE_OK;
            ok = ok && sqlite3_busy_timeout(reader.db, 2000) == SQLITE_OK
                && sqlite3_exec(reader.db, kReaderCacheSizePragma, nullptr, nullptr, nullptr) == SQLITE_OK
                && sqlite3_exec(reader.db, kMmapPragma, nullptr, nullptr, nullptr) == SQLITE_OK
                && sqlite3_prepare_v3(reader.db, kSelectRange, -1, SQLITE_PREPARE_PERSISTENT, &reader.range,
                                      nullptr)
                    == SQLITE_OK;
            if (!ok) {
                sqlite3_finalize(reader.range);
                sqlite3_close(reader.db);
                break;
            }
            m_readers.append(reader);
        }
    }
    return std::min(wanted, int(m_readers.size()));
}

std::optional<SqliteStore::Entry> SqliteStore::entry(const QString &key) const
{
    SqliteStatement st(statement("SELECT kid, form FROM entries WHERE key = ?1"));
    if (!st)
        return std::nullopt;
    st.bindText(1, key);
    if (st.step() != SQLITE_ROW)
        return std::nullopt;
    return Entry{st.int64(0), int(st.int64(1))};
}

std::optional<QString> SqliteStore::readRecordsText(qint64 kid) const
{
    qint64 rows = 0;
    qint64 bytes = 0;
    {
        SqliteStatement st(statement("SELECT count(*), total(length(body)) FROM records WHERE kid = ?1"));
        if (!st)
            return std::nullopt;
        st.bind(1, kid);
        if (st.step() != SQLITE_ROW)
            return std::nullopt;
        rows = st.int64(0);
        bytes = st.int64(1);
    }
    // Decoded straight into the result: UTF-8 never gives more UTF-16 units
    // than it has bytes.
    const qint64 capacity = bytes + std::max<qint64>(rows - 1, 0) + 2;
    QString text(capacity, Qt::Uninitialized);
    QChar *const begin = text.data();
    QChar *out = begin;
    *out++ = u'[';
    QStringDecoder decoder(QStringDecoder::Utf8);
    SqliteStatement st(statement("SELECT body FROM records WHERE kid = ?1 ORDER BY seq"));
    if (!st)
        return std::nullopt;
    st.bind(1, kid);
    qint64 consumed = 0;
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        const QByteArrayView body = st.view(0);
        consumed += body.size();
        if (consumed > bytes)
            return std::nullopt;
        if (out != begin + 1)
            *out++ = u',';
        out = decoder.appendToBuffer(out, body);
    }
    if (rc != SQLITE_DONE)
        return std::nullopt;
    *out++ = u']';
    text.resize(out - begin);
    return text;
}

std::optional<QString> SqliteStore::readText(const Entry &e) const
{
    if (e.form == kRecords)
        return readRecordsText(e.kid);
    SqliteStatement st(statement("SELECT value FROM entries WHERE kid = ?1"));
    if (!st)
        return std::nullopt;
    st.bind(1, e.kid);
    if (st.step() != SQLITE_ROW)
        return std::nullopt;
    const QByteArrayView bytes = st.view(0);
    if (e.form == kTextUtf16)
        return QString(reinterpret_cast<const QChar *>(bytes.data()), bytes.size() / 2);
    return QString::fromUtf8(bytes);
}

std::optional<QString> SqliteStore::get(const QString &key) const
{
    const auto e = entry(key);
    if (!e)
        return std::nullopt;
    return readText(*e);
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
        threads += openReaders(RecordRuns::threadCount() - 1);

    // Slices of rows of about equal size, taken in turn by the threads so
    // that a thread slowed down by other programs does not hold up the rest.
    struct Slice
    {
        qsizetype first = 0;
        qsizetype end = 0;
        RecordList objects;
        bool allHaveId = true;
        bool ok = false;
    };
    const qsizetype sliceCount = threads == 1 ? 1 : std::min<qsizetype>(runs.size(), threads * 4);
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
    RecordRuns::runOnThreads(threads, [&](int thread) {
        sqlite3_stmt *stmt = thread == 0 ? statement(kSelectRange) : m_readers.at(thread - 1).range;
        QByteArray scratch;
        for (qsizetype s = nextSlice++; s < sliceCount; s = nextSlice++) {
            Slice &slice = sliceData[s];
            if (slice.first == slice.end) {
                slice.ok = true;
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
                if (!RecordRuns::parse(st.view(0), slice.objects, scratch))
                    break;
                runData[at++].count = slice.objects.size() - before;
            }
            slice.ok = rc == SQLITE_DONE && at == slice.end;
            for (qsizetype i = 0; slice.ok && slice.allHaveId && i < slice.objects.size(); ++i)
                slice.allHaveId = hasTextId(slice.objects.at(i));
        }
    });

    Cached result;
    qsizetype total = 0;
    bool allHaveId = true;
    for (const Slice &slice : std::as_const(slices)) {
        if (!slice.ok) {
            // A row that does not parse: the collection reads as damaged and
            // its next write replaces every row.
            result.parsed = unreadableCollection();
            return result;
        }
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

ParsedCollectionPtr SqliteStore::parsed(const QString &key) const
{
    const auto it = m_cache.constFind(key);
    if (it != m_cache.constEnd())
        return it->parsed;

    Cached fresh;
    const auto e = entry(key);
    if (!e) {
        fresh.parsed = std::make_shared<const ParsedCollection>();
    } else if (e->form == kRecords) {
        auto loaded = readRecords(e->kid);
        if (!loaded)
            return unreadableCollection(); // not kept: the next read tries again
        fresh = std::move(*loaded);
    } else if (e->form == kTextUtf8) {
        // Parsed from the stored bytes, without going through a QString.
        SqliteStatement st(statement("SELECT value FROM entries WHERE kid = ?1"));
        if (!st)
            return unreadableCollection();
        st.bind(1, e->kid);
        if (st.step() != SQLITE_ROW)
            return unreadableCollection();
        const QByteArrayView bytes = st.view(0);
        fresh.parsed = std::make_shared<const ParsedCollection>(
            parseCollectionUtf8(QByteArray::fromRawData(bytes.data(), bytes.size())));
    } else {
        fresh.parsed = std::make_shared<const ParsedCollection>(parseCollection(readText(*e)));
    }
    ParsedCollectionPtr result = fresh.parsed;
    m_cache.insert(key, std::move(fresh));
    return result;
}

bool SqliteStore::begin()
{
    return exec("BEGIN IMMEDIATE");
}

bool SqliteStore::commit()
{
    if (exec("COMMIT"))
        return true;
    rollback();
    return false;
}

void SqliteStore::rollback()
{
    if (!sqlite3_get_autocommit(m_db))
        exec("ROLLBACK");
}

std::optional<qint64> SqliteStore::ensureEntry(const QString &key, int form)
{
    {
        SqliteStatement st(statement("INSERT INTO entries(key, form, value) VALUES(?1, ?2, NULL)"
                                     " ON CONFLICT(key) DO UPDATE SET form = excluded.form, value = NULL"));
        if (!st)
            return std::nullopt;
        st.bindText(1, key);
        st.bind(2, qint64(form));
        if (!st.run())
            return std::nullopt;
    }
    const auto e = entry(key);
    if (!e)
        return std::nullopt;
    return e->kid;
}

bool SqliteStore::deleteAllRows(qint64 kid)
{
    SqliteStatement st(statement("DELETE FROM records WHERE kid = ?1"));
    if (!st)
        return false;
    st.bind(1, kid);
    return st.run();
}

bool SqliteStore::doSetText(const QString &key, const QString &value, QByteArray &buffer)
{
    const auto existing = entry(key);
    if (existing && existing->form == kRecords && !deleteAllRows(existing->kid))
        return false;
    const bool utf16 = hasUnpairedSurrogate(value);
    SqliteStatement st(
        statement("INSERT INTO entries(key, form, value) VALUES(?1, ?2, ?3)"
                  " ON CONFLICT(key) DO UPDATE SET form = excluded.form, value = excluded.value"));
    if (!st)
        return false;
    st.bindText(1, key);
    st.bind(2, qint64(utf16 ? kTextUtf16 : kTextUtf8));
    if (utf16) {
        st.bindStatic(3, QByteArrayView(reinterpret_cast<const char *>(value.constData()), value.size() * 2));
    } else {
        // Encoded into a buffer kept between the values of a batch: only the
        // bytes written are ever touched.
        QStringEncoder encoder(QStringEncoder::Utf8);
        buffer.resize(std::max(buffer.size(), encoder.requiredSpace(value.size())));
        const char *end = encoder.appendToBuffer(buffer.data(), value);
        st.bindStatic(3, QByteArrayView(buffer.constData(), end - buffer.constData()));
    }
    return st.run();
}

bool SqliteStore::doRemove(const QString &key)
{
    const auto existing = entry(key);
    if (!existing)
        return true;
    if (existing->form == kRecords && !deleteAllRows(existing->kid))
        return false;
    SqliteStatement st(statement("DELETE FROM entries WHERE kid = ?1"));
    if (!st)
        return false;
    st.bind(1, existing->kid);
    return st.run();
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

const SqliteStore::Cached *SqliteStore::cached(const QString &key) const
{
    auto it = m_cache.constFind(key);
    if (it == m_cache.constEnd()) {
        parsed(key);
        it = m_cache.constFind(key);
    }
    return it == m_cache.constEnd() ? nullptr : &*it;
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

    const qsizetype limit = std::min(oldCount, newCount);
    qsizetype prefix = 0;
    while (prefix < limit && before.at(prefix) == records.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < limit - prefix && before.at(oldCount - 1 - suffix) == records.at(newCount - 1 - suffix))
        ++suffix;
    const qsizetype removed = oldCount - prefix - suffix;
    const qsizetype added = newCount - prefix - suffix;
    if (removed == 0 && added == 0) {
        next.runs = runs;
        next.parsed = parsedAfterChange(*old.parsed, records, 0, 0);
        return Update::Done;
    }

    // The rows that hold the changed records; an insertion goes into the row
    // of the record at its place (or of the last record).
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
    qsizetype first = rowOf(std::min(prefix, oldCount - 1));
    qsizetype last = removed > 0 ? rowOf(prefix + removed - 1) : first;

    // Those rows' records in the new list, cut into runs again.
    const qsizetype spanStart = starts.at(first);
    qsizetype spanEnd = starts.at(last) + runs.at(last).count + (newCount - oldCount);
    QList<RecordRun> pieces = RecordRuns::pack(records, spanStart, spanEnd);
    // A row left small takes in the row after it.
    if (pieces.size() == 1 && last + 1 < runs.size()
        && pieces.first().text.size() < RecordRuns::kTargetBytes / 4
        && pieces.first().text.size() + runs.at(last + 1).bytes < RecordRuns::kTargetBytes) {
        ++last;
        spanEnd += runs.at(last).count;
        pieces = RecordRuns::pack(records, spanStart, spanEnd);
    }

    const qsizetype replaced = last - first + 1;
    QList<qint64> seqs;
    seqs.reserve(pieces.size());
    if (pieces.size() == replaced) {
        SqliteStatement st(statement("UPDATE records SET body = ?3 WHERE kid = ?1 AND seq = ?2"));
        if (!st)
            return Update::Failed;
        for (qsizetype i = 0; i < replaced; ++i) {
            seqs.append(runs.at(first + i).seq);
            st.bind(1, kid);
            st.bind(2, seqs.last());
            st.bindStatic(3, pieces.at(i).text);
            if (!st.run() || sqlite3_changes(m_db) != 1)
                return Update::Failed;
            st.reset();
        }
    } else {
        // New rows take positions spread between the neighbouring rows.
        const qint64 firstSeq = runs.at(first).seq;
        const qint64 lastSeq = runs.at(last).seq;
        const qsizetype k = pieces.size();
        if (firstSeq < -kSeqLimit || lastSeq > kSeqLimit || k > (1 << 20))
            return Update::Rewrite;
        const qint64 low = first > 0 ? runs.at(first - 1).seq : firstSeq - kGap * (k + 1);
        const qint64 high = last + 1 < runs.size() ? runs.at(last + 1).seq : lastSeq + kGap * (k + 1);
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
    }

    next.runs.reserve(runs.size() - replaced + pieces.size());
    next.runs.append(runs.mid(0, first));
    for (qsizetype i = 0; i < pieces.size(); ++i)
        next.runs.append(Run{seqs.at(i), pieces.at(i).count, pieces.at(i).text.size()});
    next.runs.append(runs.mid(last + 1));
    next.parsed = parsedAfterChange(*old.parsed, records, prefix, prefix + added);
    return Update::Done;
}

bool SqliteStore::rewriteRuns(const QString &key, const RecordList &records, Cached &next)
{
    const auto kid = ensureEntry(key, kRecords);
    if (!kid || !deleteAllRows(*kid))
        return false;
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
        if (!insertRuns(*kid, pieces, seqs))
            return false;
    }
    next.parsed = makeParsed(records);
    return true;
}

bool SqliteStore::doWriteRecords(const QString &key, const RecordList &records, Cached &next)
{
    const Cached *old = cached(key);
    const auto existing = entry(key);
    next.recordForm = true;
    if (existing && existing->form == kRecords && old && old->recordForm) {
        switch (updateRuns(existing->kid, *old, records, next)) {
        case Update::Done:
            return true;
        case Update::Failed:
            return false;
        case Update::Rewrite:
            next = Cached();
            next.recordForm = true;
            break;
        }
    }
    return rewriteRuns(key, records, next);
}

bool SqliteStore::set(const QString &key, const QString &value)
{
    return apply({StoreChange::setText(key, value)});
}

bool SqliteStore::remove(const QString &key)
{
    return apply({StoreChange::remove(key)});
}

bool SqliteStore::writeRecords(const QString &key, const RecordList &records)
{
    return apply({StoreChange::writeRecords(key, records)});
}

bool SqliteStore::apply(const QList<StoreChange> &changes)
{
    // The lists being replaced are needed to write only what changed; read
    // before the transaction, a large one is parsed on several threads.
    for (const StoreChange &change : changes) {
        if (change.kind == StoreChange::Kind::WriteRecords)
            cached(change.key);
    }
    if (!begin())
        return false;
    // Cache entries are updated as the batch goes, so that a later change of
    // the batch builds on an earlier one; a failed batch puts them back.
    const auto saved = m_cache;
    QByteArray buffer;
    bool ok = true;
    for (const StoreChange &change : changes) {
        switch (change.kind) {
        case StoreChange::Kind::SetText:
            ok = doSetText(change.key, change.text, buffer);
            m_cache.remove(change.key);
            break;
        case StoreChange::Kind::Remove:
            ok = doRemove(change.key);
            m_cache.remove(change.key);
            break;
        case StoreChange::Kind::WriteRecords: {
            Cached next;
            ok = doWriteRecords(change.key, change.records, next);
            if (ok)
                m_cache.insert(change.key, std::move(next));
            break;
        }
        }
        if (!ok)
            break;
    }
    if (!ok || !commit()) {
        rollback();
        m_cache = saved;
        return false;
    }
    return true;
}

QStringList SqliteStore::keys() const
{
    QStringList result;
    SqliteStatement st(statement("SELECT key FROM entries"));
    if (!st)
        return result;
    while (st.step() == SQLITE_ROW)
        result.append(st.text(0));
    std::sort(result.begin(), result.end());
    return result;
}

bool SqliteStore::replaceAll(const QMap<QString, QString> &values)
{
    if (!begin())
        return false;
    // Without a WHERE clause SQLite drops the tables' pages in one step.
    bool ok = exec("DELETE FROM records") && exec("DELETE FROM entries");
    QByteArray buffer;
    for (auto it = values.constBegin(); ok && it != values.constEnd(); ++it)
        ok = doSetText(it.key(), it.value(), buffer);
    if (!ok || !commit()) {
        rollback();
        return false;
    }
    m_cache.clear();
    return true;
}

bool SqliteStore::limitGrowthForTests(int extraPages)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, "PRAGMA page_count", -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    qint64 pages = 0;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        pages = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    const QByteArray sql = "PRAGMA max_page_count = " + QByteArray::number(pages + extraPages);
    return exec(sql.constData());
}

void SqliteStore::dropCacheForTests() const
{
    m_cache.clear();
}

qsizetype SqliteStore::rowCountForTests(const QString &key) const
{
    const auto e = entry(key);
    if (!e)
        return 0;
    SqliteStatement st(statement("SELECT count(*) FROM records WHERE kid = ?1"));
    if (!st)
        return 0;
    st.bind(1, e->kid);
    return st.step() == SQLITE_ROW ? st.int64(0) : 0;
}

} // namespace veldra
