/*
 * Stores values by key in an SQLite database, as text in the entries table or, for record lists,
 * as rows of the records table tied to their entry by kid. A read looks up the entry first, then
 * decodes the value by its form; parsed() keeps its result in m_cache. Single changes go through
 * apply(), which runs a batch in one transaction, compares new lists with the cached ones and
 * restores the cache when the batch fails. Statements are prepared once per SQL text and shared,
 * so each use must end before the same text is requested again.
 */
#include "core/SqliteStore.h"

#include "core/JsonStringCodec.h"
#include "core/Parallel.h"
#include "core/ParsedCollections.h"
#include "core/RecordRuns.h"
#include "core/SqliteStatement.h"

#include <QStringEncoder>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace veldra {

namespace {

// Forms of a stored value.
constexpr int kTextUtf8 = 0;
constexpr int kTextUtf16 = 1; // texts that UTF-8 cannot carry exactly (unpaired surrogates)
constexpr int kRecords = 2; // rows of the records table, each a run of records

// Page cache of each connection (negative: in KiB). Collections are read once
// per process and kept parsed, so a small cache is enough. Pages are read
// with plain file reads rather than memory mapping: as fast, and the mapped
// file would count in the program's resident memory.
constexpr const char *kCacheSizePragma = "PRAGMA cache_size=-2048";
constexpr const char *kMmapPragma = "PRAGMA mmap_size=0";
// Pages of a new database (an existing one keeps its own). A row of records
// (about 32 KB) then fits in one page: it is read in place, where 4 KiB pages
// chain it over nine pages read one system call each and copied together.
constexpr const char *kPageSizePragma = "PRAGMA page_size=65536";
// The log is copied into the database when it passes about 4 MB, whatever
// the page size.
constexpr qint64 kCheckpointBytes = 4 * 1024 * 1024;

} // namespace

// Takes over the connection, which the destructor closes.
SqliteStore::SqliteStore(sqlite3 *db, const QString &path)
    : m_db(db)
    , m_path(path)
{ }

SqliteStore::~SqliteStore()
{
    // Statements are finalized before their connection is closed: sqlite3_close refuses to close a
    // connection that still has some.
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
    // SQLITE_OPEN_NOMUTEX leaves out SQLite's own locking of the connection, so two threads must
    // not use it at the same time.
    const int flags
        = (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
        | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    // A failed open may still hand back a connection, which holds the message and has to be
    // closed. Closing a null one does nothing.
    if (rc != SQLITE_OK) {
        if (error)
            *error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        return nullptr;
    }
    // From here the store owns db, so the failure return below closes it; the message has to be
    // copied before that.
    std::unique_ptr<SqliteStore> store(new SqliteStore(db, path));
    sqlite3_extended_result_codes(db, 1);
    bool ok = store->exec(kCacheSizePragma) && store->exec(kMmapPragma);
    if (ok && mode == Mode::ReadWrite) {
        // The page size comes first because it can no longer change once the database is in WAL
        // mode.
        ok = store->exec(kPageSizePragma) && store->exec("PRAGMA journal_mode=WAL")
            && store->exec("PRAGMA synchronous=FULL")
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
    if (ok && mode == Mode::ReadWrite) {
        const qint64 pageSize = store->pragmaValue("PRAGMA page_size").value_or(4096);
        const QByteArray checkpoint = "PRAGMA wal_autocheckpoint="
            + QByteArray::number(std::max<qint64>(1, kCheckpointBytes / pageSize));
        ok = store->exec(checkpoint.constData());
    }
    if (!ok) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        return nullptr;
    }
    return store;
}

std::optional<qint64> SqliteStore::pragmaValue(const char *sql) const
{
    SqliteStatement st(statement(sql));
    if (!st || st.step() != SQLITE_ROW)
        return std::nullopt;
    return st.int64(0);
}

bool SqliteStore::exec(const char *sql) const
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Returns the one prepared statement for this SQL text, or null when it cannot be prepared; a
// failure is not kept, so the next call tries again. Two wrappers must not hold the same text at
// once, since the first to go out of scope would reset the other. Values are bound rather than
// written into the text, which keeps the number of cached statements small.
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
        // Set before the attempts, so that a failure is not retried at each call.
        m_readersTried = true;
        const QByteArray path = m_path.toUtf8();
        for (int i = 0; i < Parallel::threadCount() - 1; ++i) {
            Reader reader;
            bool ok = sqlite3_open_v2(path.constData(), &reader.db,
                                      SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
                == SQLITE_OK;
            ok = ok && sqlite3_busy_timeout(reader.db, 2000) == SQLITE_OK
                && sqlite3_exec(reader.db, kCacheSizePragma, nullptr, nullptr, nullptr) == SQLITE_OK
                && sqlite3_exec(reader.db, kMmapPragma, nullptr, nullptr, nullptr) == SQLITE_OK
                && sqlite3_prepare_v3(reader.db, kSelectRun, -1, SQLITE_PREPARE_PERSISTENT, &reader.range,
                                      nullptr)
                    == SQLITE_OK;
            // Stops at the first connection that fails and keeps those already opened. The
            // statement may be null here, which sqlite3_finalize accepts.
            if (!ok) {
                sqlite3_finalize(reader.range);
                sqlite3_close(reader.db);
                break;
            }
            m_readers.append(reader);
        }
    }
    // May be fewer than wanted, even 0, and the caller has to work with that.
    return std::min(wanted, int(m_readers.size()));
}

// Gives three answers: an entry, no entry, or failed. Callers must test failed before taking a
// missing entry for an absent key, or doRemove() would report success on a key it could not look
// up.
SqliteStore::Lookup SqliteStore::entry(const QString &key) const
{
    SqliteStatement st(statement("SELECT kid, form FROM entries WHERE key = ?1"));
    if (!st)
        return {std::nullopt, true};
    st.bindText(1, key);
    const int rc = st.step();
    if (rc == SQLITE_DONE)
        return {};
    if (rc != SQLITE_ROW)
        return {std::nullopt, true};
    return {Entry{st.int64(0), int(st.int64(1))}, false};
}

// Reports the latest error of the main connection, so it must be called before another statement
// runs there.
QString SqliteStore::lastError() const
{
    if (sqlite3_errcode(m_db) == SQLITE_OK) // a failure on a reading thread's connection
        return QStringLiteral("disk I/O error");
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

ParsedCollectionPtr SqliteStore::failedRead() const
{
    auto parsed = std::make_shared<ParsedCollection>();
    parsed->empty = false;
    parsed->failed = true;
    parsed->error = lastError();
    return parsed;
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
    // The size is in bytes and QString counts 16-bit units: 6 bytes make 3. The constructor copies
    // them, so the text outlives the statement.
    if (e.form == kTextUtf16)
        return QString(reinterpret_cast<const QChar *>(bytes.data()), bytes.size() / 2);
    return QString::fromUtf8(bytes);
}

StoreRead SqliteStore::read(const QString &key) const
{
    const Lookup found = entry(key);
    if (found.failed)
        return StoreRead::failure(lastError());
    if (!found.entry)
        return StoreRead::absent();
    std::optional<QString> text = readText(*found.entry);
    // The entry exists, so a missing text means a failed read and not an absent key.
    if (!text)
        return StoreRead::failure(lastError());
    return StoreRead::value(std::move(*text));
}

// The result says which output to use: utf8 for Bytes, text for Text, neither for Absent or
// Failed. Only a text stored as UTF-16 comes back through text.
RecordStore::Utf8Read SqliteStore::readUtf8(const QString &key, QByteArray &utf8, QString &text) const
{
    const Lookup found = entry(key);
    if (found.failed)
        return Utf8Read::Failed;
    if (!found.entry)
        return Utf8Read::Absent;
    const Entry &e = *found.entry;
    if (e.form == kRecords)
        return readRecordsUtf8(e.kid, utf8) ? Utf8Read::Bytes : Utf8Read::Failed;
    if (e.form == kTextUtf16) {
        std::optional<QString> value = readText(e);
        if (!value)
            return Utf8Read::Failed;
        text = std::move(*value);
        return Utf8Read::Text;
    }
    SqliteStatement st(statement("SELECT value FROM entries WHERE kid = ?1"));
    if (!st)
        return Utf8Read::Failed;
    st.bind(1, e.kid);
    if (st.step() != SQLITE_ROW)
        return Utf8Read::Failed;
    const QByteArrayView bytes = st.view(0);
    // Copied into the caller's buffer because the view ends when st is reset on return.
    utf8.resize(bytes.size());
    if (!bytes.isEmpty()) // an empty value has no bytes to point to
        std::memcpy(utf8.data(), bytes.data(), size_t(bytes.size()));
    return Utf8Read::Bytes;
}

ParsedCollectionPtr SqliteStore::parsed(const QString &key) const
{
    const auto it = m_cache.constFind(key);
    // Returned without looking at the database, so a change made through another connection is not
    // noticed here.
    if (it != m_cache.constEnd())
        return it->parsed;

    // A read that fails is not kept: the next read tries again.
    Cached fresh;
    const Lookup found = entry(key);
    if (found.failed)
        return failedRead();
    if (!found.entry) {
        // An absent key is cached as well, so asking for it again costs no query.
        fresh.parsed = std::make_shared<const ParsedCollection>();
    } else if (found.entry->form == kRecords) {
        auto loaded = readRecords(found.entry->kid);
        if (!loaded)
            return failedRead();
        fresh = std::move(*loaded);
    } else if (found.entry->form == kTextUtf8) {
        // Parsed from the stored bytes, without going through a QString.
        SqliteStatement st(statement("SELECT value FROM entries WHERE kid = ?1"));
        if (!st)
            return failedRead();
        st.bind(1, found.entry->kid);
        if (st.step() != SQLITE_ROW)
            return failedRead();
        const QByteArrayView bytes = st.view(0);
        // fromRawData does not copy: the bytes belong to the statement, so the parsed result must
        // not refer to them once st is reset.
        fresh.parsed = std::make_shared<const ParsedCollection>(
            parseCollectionUtf8(QByteArray::fromRawData(bytes.data(), bytes.size())));
    } else {
        const std::optional<QString> text = readText(*found.entry);
        if (!text)
            return failedRead();
        fresh.parsed = std::make_shared<const ParsedCollection>(parseCollection(text));
    }
    // Taken before fresh is moved into the cache, since the move empties its pointer.
    ParsedCollectionPtr result = fresh.parsed;
    m_cache.insert(key, std::move(fresh));
    return result;
}

bool SqliteStore::begin()
{
    // IMMEDIATE takes the write lock at once, so a database locked by another writer refuses here
    // and not halfway through a batch.
    return exec("BEGIN IMMEDIATE");
}

bool SqliteStore::commit()
{
    if (exec("COMMIT"))
        return true;
    // A COMMIT that fails can leave the transaction open, and the next BEGIN would then be
    // refused.
    rollback();
    return false;
}

void SqliteStore::rollback()
{
    // SQLite ends the transaction by itself after some errors, such as a full disk. The test also
    // lets apply() call this again after commit() has already rolled back.
    if (!sqlite3_get_autocommit(m_db))
        exec("ROLLBACK");
}

std::optional<qint64> SqliteStore::ensureEntry(const QString &key, int form)
{
    {
        // The upsert keeps the kid of an existing key, so its rows in records stay tied to it, and
        // clears any text stored before.
        SqliteStatement st(statement("INSERT INTO entries(key, form, value) VALUES(?1, ?2, NULL)"
                                     " ON CONFLICT(key) DO UPDATE SET form = excluded.form, value = NULL"));
        if (!st)
            return std::nullopt;
        st.bindText(1, key);
        st.bind(2, qint64(form));
        if (!st.run())
            return std::nullopt;
    }
    // Looked up again because the last inserted row id would not tell the kid when the upsert only
    // updated a row.
    const Lookup found = entry(key);
    if (!found.entry)
        return std::nullopt;
    return found.entry->kid;
}

bool SqliteStore::deleteAllRows(qint64 kid)
{
    SqliteStatement st(statement("DELETE FROM records WHERE kid = ?1"));
    if (!st)
        return false;
    st.bind(1, kid);
    // Deleting no rows also succeeds, so a key without any needs no special case.
    return st.run();
}

bool SqliteStore::doSetText(const QString &key, const QString &value, QByteArray &buffer)
{
    const Lookup existing = entry(key);
    if (existing.failed)
        return false;
    // Once the form becomes text nothing reads these rows any more, so they go first.
    if (existing.entry && existing.entry->form == kRecords && !deleteAllRows(existing.entry->kid))
        return false;
    const bool utf16 = JsonStringCodec::hasUnpairedSurrogate(value);
    SqliteStatement st(
        statement("INSERT INTO entries(key, form, value) VALUES(?1, ?2, ?3)"
                  " ON CONFLICT(key) DO UPDATE SET form = excluded.form, value = excluded.value"));
    if (!st)
        return false;
    st.bindText(1, key);
    st.bind(2, qint64(utf16 ? kTextUtf16 : kTextUtf8));
    if (utf16) {
        // Bound without a copy, so value must stay unchanged until run() below. The size is in
        // bytes: 3 units make 6.
        st.bindStatic(3, QByteArrayView(reinterpret_cast<const char *>(value.constData()), value.size() * 2));
    } else {
        // Encoded into a buffer kept between the values of a batch: only the
        // bytes written are ever touched.
        QStringEncoder encoder(QStringEncoder::Utf8);
        // The buffer grows but never shrinks, so a short value after a long one leaves old bytes
        // at its end. The length stored is therefore taken from end, not from the buffer's size.
        buffer.resize(std::max(buffer.size(), encoder.requiredSpace(value.size())));
        const char *end = encoder.appendToBuffer(buffer.data(), value);
        st.bindStatic(3, QByteArrayView(buffer.constData(), end - buffer.constData()));
    }
    return st.run();
}

bool SqliteStore::doRemove(const QString &key)
{
    const Lookup existing = entry(key);
    if (existing.failed)
        return false;
    // Removing a key that is not there counts as done.
    if (!existing.entry)
        return true;
    // The tables are tied only by kid, with no cascade. SQLite may give a freed kid to a new key,
    // which would then inherit any rows left behind.
    if (existing.entry->form == kRecords && !deleteAllRows(existing.entry->kid))
        return false;
    SqliteStatement st(statement("DELETE FROM entries WHERE kid = ?1"));
    if (!st)
        return false;
    st.bind(1, existing.entry->kid);
    return st.run();
}

// Calls parsed() only to fill the cache. Null means the read failed, as failures are not cached.
// The pointer refers into m_cache and must not be used after the cache changes.
const SqliteStore::Cached *SqliteStore::cached(const QString &key) const
{
    auto it = m_cache.constFind(key);
    if (it == m_cache.constEnd()) {
        parsed(key);
        it = m_cache.constFind(key);
    }
    return it == m_cache.constEnd() ? nullptr : &*it;
}

bool SqliteStore::doWriteRecords(const QString &key, const RecordList &records, Cached &next)
{
    const Cached *old = cached(key);
    const Lookup existing = entry(key);
    if (existing.failed)
        return false;
    next.recordForm = true;
    // Updating only the changed runs needs both sides in record form: rows in the database and a
    // cached list that describes them. Otherwise everything is rewritten below.
    if (existing.entry && existing.entry->form == kRecords && old && old->recordForm) {
        switch (updateRuns(existing.entry->kid, *old, records, next)) {
        case Update::Done:
            return true;
        case Update::Failed:
            return false;
        case Update::Rewrite:
            // The abandoned update may have filled part of next, so the rewrite starts from an
            // empty one.
            next = Cached();
            next.recordForm = true;
            break;
        }
    }
    const auto kid = ensureEntry(key, kRecords);
    // Old rows must be gone before the new ones are written: the unique index on kid and seq would
    // refuse a position already taken.
    return kid && deleteAllRows(*kid) && rewriteRuns(*kid, records, next);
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
            // Dropped rather than updated; the next parsed() reads the new text from the database.
            m_cache.remove(change.key);
            break;
        case StoreChange::Kind::Remove:
            ok = doRemove(change.key);
            m_cache.remove(change.key);
            break;
        case StoreChange::Kind::WriteRecords: {
            Cached next;
            ok = doWriteRecords(change.key, change.records, next);
            // Only a list that was written enters the cache, where a later change of the same key
            // in this batch will be compared with it.
            if (ok)
                m_cache.insert(change.key, std::move(next));
            break;
        }
        }
        // The breaks above leave only the switch; this one ends the batch at its first failure.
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

std::optional<QStringList> SqliteStore::readKeys() const
{
    SqliteStatement st(statement("SELECT key FROM entries"));
    if (!st)
        return std::nullopt;
    QStringList result;
    int rc;
    while ((rc = st.step()) == SQLITE_ROW)
        result.append(st.text(0));
    // The loop ends on an error as well as on the last row, and a partial list of keys must not
    // pass for a whole one.
    if (rc != SQLITE_DONE)
        return std::nullopt;
    // The query gives no order, so the keys are sorted here to make the result predictable.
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
    // Cleared only after the commit. On failure the cache still matches the database, since
    // doSetText() does not touch it.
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
    // With 10 pages in use and extraPages at 2, the limit is 12, and a write that needs a 13th
    // page fails as if the disk were full.
    const QByteArray sql = "PRAGMA max_page_count = " + QByteArray::number(pages + extraPages);
    return exec(sql.constData());
}

void SqliteStore::dropCacheForTests() const
{
    m_cache.clear();
}

// Counts rows, each holding a run of records, and not the records themselves. A text value, an
// absent key and a failed query all give 0.
qsizetype SqliteStore::rowCountForTests(const QString &key) const
{
    const Lookup found = entry(key);
    if (!found.entry)
        return 0;
    SqliteStatement st(statement("SELECT count(*) FROM records WHERE kid = ?1"));
    if (!st)
        return 0;
    st.bind(1, found.entry->kid);
    return st.step() == SQLITE_ROW ? st.int64(0) : 0;
}

} // namespace veldra
