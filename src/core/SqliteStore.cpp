#include "core/SqliteStore.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <sqlite3.h>

#include <algorithm>

namespace veldra {

namespace {

// Forms of a stored value.
constexpr int kTextUtf8 = 0;
constexpr int kTextUtf16 = 1; // texts that UTF-8 cannot carry exactly (unpaired surrogates)
constexpr int kRecords = 2;

// Gap between the positions of consecutive records, so that records can be
// put between two others many times before the collection is renumbered.
constexpr qint64 kGap = qint64(1) << 32;

bool hasUnpairedSurrogate(const QString &text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 < n && text.at(i + 1).isLowSurrogate()) {
                ++i;
                continue;
            }
            return true;
        }
        if (c.isLowSurrogate())
            return true;
    }
    return false;
}

class Statement
{
public:
    explicit Statement(sqlite3_stmt *stmt)
        : m_stmt(stmt)
    { }
    ~Statement()
    {
        if (m_stmt) {
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
        }
    }
    explicit operator bool() const { return m_stmt != nullptr; }
    sqlite3_stmt *get() const { return m_stmt; }

    void bind(int index, qint64 value) { sqlite3_bind_int64(m_stmt, index, value); }
    void bind(int index, const QByteArray &bytes)
    {
        sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    }
    void bindText(int index, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                            SQLITE_UTF8);
    }
    void bindNull(int index) { sqlite3_bind_null(m_stmt, index); }
    int step() { return sqlite3_step(m_stmt); }
    bool run()
    {
        const int rc = step();
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    qint64 int64(int column) const { return sqlite3_column_int64(m_stmt, column); }
    QByteArray bytes(int column) const
    {
        const void *data = sqlite3_column_blob(m_stmt, column);
        const int size = sqlite3_column_bytes(m_stmt, column);
        return QByteArray(static_cast<const char *>(data), size);
    }
    QString text(int column) const
    {
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
    }

private:
    sqlite3_stmt *m_stmt;
};

Record parseRecordBody(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

QByteArray recordBody(const Record &record)
{
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

ParsedCollectionPtr makeParsed(RecordList objects)
{
    auto parsed = std::make_shared<ParsedCollection>();
    parsed->empty = false;
    bool allHaveId = true;
    for (const Record &record : std::as_const(objects)) {
        if (!record.value(QLatin1String("id")).isString()) {
            allHaveId = false;
            break;
        }
    }
    if (allHaveId) {
        parsed->withId = objects;
    } else {
        for (const Record &record : std::as_const(objects)) {
            if (record.value(QLatin1String("id")).isString())
                parsed->withId.append(record);
        }
    }
    parsed->objects = std::move(objects);
    return parsed;
}

} // namespace

SqliteStore::SqliteStore(sqlite3 *db)
    : m_db(db)
{ }

SqliteStore::~SqliteStore()
{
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
    std::unique_ptr<SqliteStore> store(new SqliteStore(db));
    sqlite3_extended_result_codes(db, 1);
    bool ok = true;
    if (mode == Mode::ReadWrite) {
        ok = store->exec("PRAGMA journal_mode=WAL") && store->exec("PRAGMA synchronous=FULL")
            && store->exec("PRAGMA cache_size=-65536") && store->exec("PRAGMA mmap_size=1073741824")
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

std::optional<SqliteStore::Entry> SqliteStore::entry(const QString &key) const
{
    Statement st(statement("SELECT kid, form FROM entries WHERE key = ?1"));
    if (!st)
        return std::nullopt;
    st.bindText(1, key);
    if (st.step() != SQLITE_ROW)
        return std::nullopt;
    return Entry{st.int64(0), int(st.int64(1))};
}

std::optional<QString> SqliteStore::readText(const Entry &e) const
{
    if (e.form == kRecords) {
        Statement st(statement("SELECT body FROM records WHERE kid = ?1 ORDER BY seq"));
        if (!st)
            return std::nullopt;
        st.bind(1, e.kid);
        QByteArray text;
        text.append('[');
        bool first = true;
        int rc;
        while ((rc = st.step()) == SQLITE_ROW) {
            if (!first)
                text.append(',');
            first = false;
            const void *data = sqlite3_column_blob(st.get(), 0);
            text.append(static_cast<const char *>(data), sqlite3_column_bytes(st.get(), 0));
        }
        if (rc != SQLITE_DONE)
            return std::nullopt;
        text.append(']');
        return QString::fromUtf8(text);
    }
    Statement st(statement("SELECT value FROM entries WHERE kid = ?1"));
    if (!st)
        return std::nullopt;
    st.bind(1, e.kid);
    if (st.step() != SQLITE_ROW)
        return std::nullopt;
    const QByteArray bytes = st.bytes(0);
    if (e.form == kTextUtf16)
        return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
    return QString::fromUtf8(bytes);
}

std::optional<QString> SqliteStore::get(const QString &key) const
{
    const auto e = entry(key);
    if (!e)
        return std::nullopt;
    return readText(*e);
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
        Statement st(statement("INSERT INTO entries(key, form, value) VALUES(?1, ?2, NULL)"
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
    Statement st(statement("DELETE FROM records WHERE kid = ?1"));
    if (!st)
        return false;
    st.bind(1, kid);
    return st.run();
}

bool SqliteStore::doSetText(const QString &key, const QString &value)
{
    const auto existing = entry(key);
    if (existing && existing->form == kRecords && !deleteAllRows(existing->kid))
        return false;
    const bool utf16 = hasUnpairedSurrogate(value);
    Statement st(statement("INSERT INTO entries(key, form, value) VALUES(?1, ?2, ?3)"
                           " ON CONFLICT(key) DO UPDATE SET form = excluded.form, value = excluded.value"));
    if (!st)
        return false;
    st.bindText(1, key);
    st.bind(2, qint64(utf16 ? kTextUtf16 : kTextUtf8));
    if (utf16)
        st.bind(3, QByteArray(reinterpret_cast<const char *>(value.constData()), value.size() * 2));
    else
        st.bind(3, value.toUtf8());
    return st.run();
}

bool SqliteStore::doRemove(const QString &key)
{
    const auto existing = entry(key);
    if (!existing)
        return true;
    if (existing->form == kRecords && !deleteAllRows(existing->kid))
        return false;
    Statement st(statement("DELETE FROM entries WHERE kid = ?1"));
    if (!st)
        return false;
    st.bind(1, existing->kid);
    return st.run();
}

bool SqliteStore::insertRows(qint64 kid, const RecordList &records, qsizetype from, qsizetype to,
                             const QList<qint64> &seqs)
{
    Statement st(statement("INSERT INTO records(kid, seq, body) VALUES(?1, ?2, ?3)"));
    if (!st)
        return false;
    for (qsizetype i = from; i < to; ++i) {
        st.bind(1, kid);
        st.bind(2, seqs.at(i));
        st.bind(3, recordBody(records.at(i)));
        if (!st.run())
            return false;
        sqlite3_reset(st.get());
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

bool SqliteStore::doWriteRecords(const QString &key, const RecordList &records, Cached &next)
{
    const Cached *old = cached(key);
    const auto existing = entry(key);
    const qsizetype newCount = records.size();
    next.recordForm = true;
    next.seqs.clear();

    if (existing && existing->form == kRecords && old && old->recordForm) {
        const RecordList &before = old->parsed->objects;
        const qsizetype oldCount = before.size();
        const qsizetype limit = std::min(oldCount, newCount);
        qsizetype prefix = 0;
        while (prefix < limit && before.at(prefix) == records.at(prefix))
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < limit - prefix
               && before.at(oldCount - 1 - suffix) == records.at(newCount - 1 - suffix))
            ++suffix;
        const qsizetype removed = oldCount - prefix - suffix;
        const qsizetype added = newCount - prefix - suffix;

        QList<qint64> seqs;
        seqs.reserve(newCount);
        seqs.append(old->seqs.mid(0, prefix));
        bool fits = true;
        if (added == removed) {
            // Same number of records changed in place: they keep their positions.
            seqs.append(old->seqs.mid(prefix, removed));
        } else if (added > 0) {
            const bool hasLow = prefix > 0;
            const bool hasHigh = suffix > 0;
            const qint64 low = hasLow ? old->seqs.at(prefix - 1) : 0;
            const qint64 high = hasHigh ? old->seqs.at(oldCount - suffix) : 0;
            if (hasLow && hasHigh) {
                const qint64 step = (high - low) / (added + 1);
                fits = step >= 1;
                for (qsizetype i = 0; fits && i < added; ++i)
                    seqs.append(low + step * (i + 1));
            } else if (hasHigh) {
                for (qsizetype i = 0; i < added; ++i)
                    seqs.append(high - kGap * (added - i));
            } else {
                for (qsizetype i = 0; i < added; ++i)
                    seqs.append(low + kGap * (i + 1));
            }
        }
        if (fits) {
            seqs.append(old->seqs.mid(oldCount - suffix, suffix));
            if (removed > 0) {
                Statement st(statement("DELETE FROM records WHERE kid = ?1 AND seq >= ?2 AND seq <= ?3"));
                if (!st)
                    return false;
                st.bind(1, existing->kid);
                st.bind(2, old->seqs.at(prefix));
                st.bind(3, old->seqs.at(prefix + removed - 1));
                if (!st.run())
                    return false;
            }
            if (!insertRows(existing->kid, records, prefix, prefix + added, seqs))
                return false;
            next.seqs = std::move(seqs);
            // Only the changed records need their id looked at.
            if (old->parsed->withId.size() == oldCount) {
                bool allHaveId = true;
                for (qsizetype i = prefix; i < prefix + added && allHaveId; ++i)
                    allHaveId = records.at(i).value(QLatin1String("id")).isString();
                if (allHaveId) {
                    auto parsed = std::make_shared<ParsedCollection>();
                    parsed->empty = false;
                    parsed->objects = records;
                    parsed->withId = records;
                    next.parsed = std::move(parsed);
                    return true;
                }
            }
            next.parsed = makeParsed(records);
            return true;
        }
    }

    // Whole rewrite: first write in record form, or positions used up.
    const auto kid = ensureEntry(key, kRecords);
    if (!kid || !deleteAllRows(*kid))
        return false;
    QList<qint64> seqs;
    seqs.reserve(newCount);
    for (qsizetype i = 0; i < newCount; ++i)
        seqs.append(kGap * i);
    if (!insertRows(*kid, records, 0, newCount, seqs))
        return false;
    next.seqs = std::move(seqs);
    next.parsed = makeParsed(records);
    return true;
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
        Statement st(statement("SELECT seq, body FROM records WHERE kid = ?1 ORDER BY seq"));
        RecordList objects;
        if (st) {
            st.bind(1, e->kid);
            while (st.step() == SQLITE_ROW) {
                fresh.seqs.append(st.int64(0));
                const void *data = sqlite3_column_blob(st.get(), 1);
                const int size = sqlite3_column_bytes(st.get(), 1);
                objects.append(
                    parseRecordBody(QByteArray::fromRawData(static_cast<const char *>(data), size)));
            }
        }
        fresh.recordForm = true;
        fresh.parsed = makeParsed(std::move(objects));
    } else {
        fresh.parsed = std::make_shared<const ParsedCollection>(parseCollection(readText(*e)));
    }
    ParsedCollectionPtr result = fresh.parsed;
    m_cache.insert(key, std::move(fresh));
    return result;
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
    if (!begin())
        return false;
    // Cache entries are updated as the batch goes, so that a later change of
    // the batch builds on an earlier one; a failed batch puts them back.
    const auto saved = m_cache;
    bool ok = true;
    for (const StoreChange &change : changes) {
        switch (change.kind) {
        case StoreChange::Kind::SetText:
            ok = doSetText(change.key, change.text);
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
                m_cache.insert(change.key, next);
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
    Statement st(statement("SELECT key FROM entries"));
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
    bool ok = exec("DELETE FROM records") && exec("DELETE FROM entries");
    for (auto it = values.constBegin(); ok && it != values.constEnd(); ++it)
        ok = doSetText(it.key(), it.value());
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

} // namespace veldra
