#pragma once

#include "core/RecordStore.h"

#include <QHash>

struct sqlite3;
struct sqlite3_stmt;

namespace veldra {

// The record store on disk: one SQLite database file.
//
// A value written as text is kept as one row. A collection written with
// writeRecords is kept as one row per record (its compact JSON text) in list
// order, so that a write that differs from the previous list by a few records
// writes only those rows. get() rebuilds the exact text of such a collection.
// Parsed collections are cached in memory: this program is the only user of
// its data folder. The database runs in WAL mode with full synchronisation:
// a write that returned true survives a killed process or a power cut.
class SqliteStore final : public RecordStore
{
public:
    enum class Mode { ReadWrite, ReadOnly };

    ~SqliteStore() override;
    SqliteStore(const SqliteStore &) = delete;
    SqliteStore &operator=(const SqliteStore &) = delete;

    // Opens (creating if needed) the database file. On failure returns null
    // and sets the system's description of the error.
    static std::unique_ptr<SqliteStore> open(const QString &path, Mode mode = Mode::ReadWrite,
                                             QString *error = nullptr);

    std::optional<QString> get(const QString &key) const override;
    bool set(const QString &key, const QString &value) override;
    bool remove(const QString &key) override;
    QStringList keys() const override;
    bool replaceAll(const QMap<QString, QString> &values) override;
    bool apply(const QList<StoreChange> &changes) override;
    ParsedCollectionPtr parsed(const QString &key) const override;
    bool writeRecords(const QString &key, const RecordList &records) override;

    // Limits the database to its current size plus the given number of pages,
    // so that tests can make writes fail as on a full disk.
    bool limitGrowthForTests(int extraPages);
    // Forgets the parsed collections, as a fresh process would.
    void dropCacheForTests() const;

private:
    explicit SqliteStore(sqlite3 *db);

    struct Cached
    {
        ParsedCollectionPtr parsed;
        QList<qint64> seqs; // position of each record row; empty unless the key is in record form
        bool recordForm = false;
    };
    struct Entry
    {
        qint64 kid = 0;
        int form = 0;
    };
    struct PendingCache;

    bool exec(const char *sql) const;
    sqlite3_stmt *statement(const char *sql) const;
    std::optional<Entry> entry(const QString &key) const;
    std::optional<QString> readText(const Entry &e) const;
    bool begin();
    bool commit();
    void rollback();

    bool doSetText(const QString &key, const QString &value);
    bool doRemove(const QString &key);
    bool doWriteRecords(const QString &key, const RecordList &records, Cached &next);
    bool insertRows(qint64 kid, const RecordList &records, qsizetype from, qsizetype to,
                    const QList<qint64> &seqs);
    bool deleteAllRows(qint64 kid);
    std::optional<qint64> ensureEntry(const QString &key, int form);
    const Cached *cached(const QString &key) const;

    sqlite3 *m_db = nullptr;
    mutable QHash<QByteArray, sqlite3_stmt *> m_statements;
    mutable QHash<QString, Cached> m_cache;
};

} // namespace veldra
