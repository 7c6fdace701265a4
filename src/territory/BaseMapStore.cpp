/*
 * Keeps each pack as one row of an SQLite table: its key, its name, and a JSON record with the
 * name and the features. open() returns a store even when the database cannot be used; its handle
 * is then null, and list, read and the writes report failure. One mutex guards the handle: list
 * and read lock it themselves, while putText and remove go through transaction(), which holds it
 * from BEGIN to COMMIT or ROLLBACK. The reserved key can be read but is refused by both writes.
 */
#include "territory/BaseMapStore.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

bool exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Ties a statement to a scope, so that each return path finalizes it; sqlite3_close refuses to
// close while one is pending. A failed prepare leaves stmt null, which callers test and
// sqlite3_finalize accepts.
struct Prepared
{
    sqlite3_stmt *stmt = nullptr;
    Prepared(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Prepared() { sqlite3_finalize(stmt); }
    Prepared(const Prepared &) = delete;
    Prepared &operator=(const Prepared &) = delete;
};

} // namespace

QString BaseMapStore::newKey(qint64 msecsSinceEpoch)
{
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString random;
    for (int i = 0; i < 6; ++i)
        random += QLatin1Char(digits[QRandomGenerator::global()->bounded(36)]);
    // The time is in base 36: 1000 ms gives "pack:rs:" and six random characters, which tell apart
    // keys made in the same millisecond. While the time parts have equal length, text order is
    // order of creation.
    return u"pack:"_s + QString::number(msecsSinceEpoch, 36) + u':' + random;
}

bool BaseMapStore::isPackKey(const QString &key)
{
    return key.startsWith(u"pack:"_s);
}

std::shared_ptr<BaseMapStore> BaseMapStore::open(const QString &folder)
{
    // With an empty folder the database lives in memory and is lost when the store closes.
    std::shared_ptr<BaseMapStore> store(new BaseMapStore);
    const QByteArray path
        = folder.isEmpty() ? QByteArray(":memory:") : QDir(folder).absoluteFilePath(fileName()).toUtf8();
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        // SQLite can give a handle even when opening fails, and it must still be closed.
        sqlite3_close(db);
        return store;
    }
    sqlite3_busy_timeout(db, 2000);
    // Stays at -1 if the version cannot be read, which refuses the file below. A new database
    // gives 0 and is accepted.
    int version = -1;
    {
        // The inner block finalizes this statement before the journal mode is changed or the
        // database closed.
        Prepared pragma(db, "PRAGMA user_version");
        if (pragma.stmt && sqlite3_step(pragma.stmt) == SQLITE_ROW)
            version = sqlite3_column_int(pragma.stmt, 0);
    }
    // A newer schema is not ours to read or write.
    const bool ready = version >= 0 && version <= kVersion && exec(db, "PRAGMA journal_mode=WAL")
        && exec(db, "PRAGMA synchronous=FULL")
        && exec(db,
                "CREATE TABLE IF NOT EXISTS fonds (cle TEXT PRIMARY KEY NOT NULL, nom TEXT NOT NULL, "
                "valeur BLOB NOT NULL)")
        && (version == kVersion || exec(db, "PRAGMA user_version = 1"));
    // The chain stops at the first step that fails, so a new file gets its version only once the
    // table exists.
    if (!ready) {
        sqlite3_close(db);
        return store;
    }
    // Set last, so a non-null handle means that every step above succeeded.
    store->m_db = db;
    return store;
}

BaseMapStore::~BaseMapStore()
{
    if (m_db)
        sqlite3_close(m_db);
}

std::optional<QList<BaseMapStore::Entry>> BaseMapStore::list() const
{
    QMutexLocker lock(&m_mutex);
    if (!m_db)
        return std::nullopt;
    Prepared select(m_db, "SELECT cle, nom FROM fonds ORDER BY cle");
    if (!select.stmt)
        return std::nullopt;
    QList<Entry> packs;
    std::optional<Entry> reserved;
    int rc;
    while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
        Entry entry{QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(select.stmt, 0)),
                                      sqlite3_column_bytes(select.stmt, 0)),
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(select.stmt, 1)),
                                      sqlite3_column_bytes(select.stmt, 1))};
        // Held back and added after the loop, whatever its place in the sort:
        // BaseMapPacks::removeActive looks for it at the end. Keys that are neither reserved nor
        // pack keys are left out.
        if (entry.key == reservedKey())
            reserved = entry;
        else if (isPackKey(entry.key))
            packs.append(entry);
    }
    // The loop also ends on an error; a partial list is not passed off as a complete one.
    if (rc != SQLITE_DONE)
        return std::nullopt;
    if (reserved)
        packs.append(*reserved);
    return packs;
}

BaseMapStore::Pack BaseMapStore::read(const QString &key) const
{
    Pack pack;
    QByteArray text;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_db) {
            pack.state = Pack::State::Failed;
            return pack;
        }
        Prepared select(m_db, "SELECT valeur FROM fonds WHERE cle = ?1");
        if (!select.stmt) {
            pack.state = Pack::State::Failed;
            return pack;
        }
        const QByteArray utf8 = key.toUtf8();
        sqlite3_bind_text(select.stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(select.stmt);
        // No row for this key is not an error, so Failed is not set.
        if (rc == SQLITE_DONE)
            return pack;
        if (rc != SQLITE_ROW) {
            pack.state = Pack::State::Failed;
            return pack;
        }
        // The bytes are copied because SQLite's pointer is no longer valid once the statement is
        // finalized.
        text = QByteArray(static_cast<const char *>(sqlite3_column_blob(select.stmt, 0)),
                          sqlite3_column_bytes(select.stmt, 0));
    }
    // Parsed after the lock is released, so a large pack does not hold up other calls.
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject()) {
        pack.state = Pack::State::Failed;
        return pack;
    }
    const QJsonObject record = document.object();
    pack.state = Pack::State::Found;
    pack.name = record.value("name"_L1).toString();
    pack.features = record.value("features"_L1).toArray();
    return pack;
}

bool BaseMapStore::put(const QString &key, const QString &name, const QJsonArray &features)
{
    // The name is written twice: list() takes it from the column without parsing any JSON, read()
    // takes it from the record.
    const QJsonObject record{{u"name"_s, name}, {u"features"_s, features}};
    return putText(key, name, QJsonDocument(record).toJson(QJsonDocument::Compact));
}

bool BaseMapStore::putText(const QString &key, const QString &name, const QByteArray &recordJson)
{
    if (key == reservedKey())
        return false; // never written by the application
    return transaction([&] {
        // An existing row with the same key is replaced.
        Prepared insert(m_db, "INSERT OR REPLACE INTO fonds (cle, nom, valeur) VALUES (?1, ?2, ?3)");
        if (!insert.stmt)
            return false;
        const QByteArray keyUtf8 = key.toUtf8();
        const QByteArray nameUtf8 = name.toUtf8();
        // SQLITE_STATIC makes no copy, so the bytes bound here must stay alive until the step
        // below has run.
        sqlite3_bind_text(insert.stmt, 1, keyUtf8.constData(), int(keyUtf8.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert.stmt, 2, nameUtf8.constData(), int(nameUtf8.size()), SQLITE_STATIC);
        sqlite3_bind_blob64(insert.stmt, 3, recordJson.constData(), sqlite3_uint64(recordJson.size()),
                            SQLITE_STATIC);
        return sqlite3_step(insert.stmt) == SQLITE_DONE;
    });
}

bool BaseMapStore::remove(const QString &key)
{
    if (key == reservedKey())
        return false; // protected
    return transaction([&] {
        Prepared del(m_db, "DELETE FROM fonds WHERE cle = ?1");
        if (!del.stmt)
            return false;
        const QByteArray keyUtf8 = key.toUtf8();
        sqlite3_bind_text(del.stmt, 1, keyUtf8.constData(), int(keyUtf8.size()), SQLITE_STATIC);
        // A key with no row changes 0 rows, which counts as a failure and rolls back.
        return sqlite3_step(del.stmt) == SQLITE_DONE && sqlite3_changes(m_db) == 1;
    });
}

bool BaseMapStore::transaction(const std::function<bool()> &work)
{
    QMutexLocker lock(&m_mutex);
    // IMMEDIATE asks for the write lock at once, so a conflict with another connection shows
    // before the work runs, after up to 2 seconds of waiting. The work must not begin a
    // transaction of its own: SQLite refuses a nested BEGIN.
    if (!m_db || !exec(m_db, "BEGIN IMMEDIATE"))
        return false;
    if (!work()) {
        exec(m_db, "ROLLBACK");
        return false;
    }
    if (!exec(m_db, "COMMIT")) {
        // A failed COMMIT can leave the transaction open, and the next BEGIN would then be
        // refused.
        exec(m_db, "ROLLBACK");
        return false;
    }
    return true;
}

} // namespace veldra
