#pragma once

#include "core/RecordStore.h"

#include <QHash>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace veldra {

struct RecordRun;

// The record store on disk: one SQLite database file.
//
// A value written as text is kept as one row. A collection written with
// writeRecords is kept as runs of consecutive records, one row per run (the
// records' compact JSON texts joined by commas, about 32 KB a row), so that a
// write that differs from the previous list by a few records rewrites only
// the runs that hold them, and get() rebuilds the exact text by joining the
// rows. Parsed collections are cached in memory: this program is the only
// user of its data folder. A large collection is read and parsed on several
// threads, each with its own read-only connection. The database runs in WAL
// mode with full synchronisation: a write that returned true survives a
// killed process or a power cut.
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

    StoreRead read(const QString &key) const override;
    Utf8Read readUtf8(const QString &key, QByteArray &utf8, QString &text) const override;
    bool set(const QString &key, const QString &value) override;
    bool remove(const QString &key) override;
    std::optional<QStringList> readKeys() const override;
    bool replaceAll(const QMap<QString, QString> &values) override;
    bool apply(const QList<StoreChange> &changes) override;
    ParsedCollectionPtr parsed(const QString &key) const override;
    bool writeRecords(const QString &key, const RecordList &records) override;

    // Limits the database to its current size plus the given number of pages,
    // so that tests can make writes fail as on a full disk.
    bool limitGrowthForTests(int extraPages);
    // Forgets the parsed collections, as a fresh process would.
    void dropCacheForTests() const;
    // Number of rows that hold the records of a collection.
    qsizetype rowCountForTests(const QString &key) const;

private:
    SqliteStore(sqlite3 *db, const QString &path);

    // Position, number of records and text size of one row of a collection.
    struct Run
    {
        qint64 seq = 0;
        qsizetype count = 0;
        qsizetype bytes = 0;
    };
    struct Cached
    {
        ParsedCollectionPtr parsed;
        QList<Run> runs; // the rows in order; empty unless the key is in record form
        bool recordForm = false;
    };
    struct Entry
    {
        qint64 kid = 0;
        int form = 0;
    };
    // The row of a key: no entry when the key is absent or, with `failed`,
    // when the row could not be read.
    struct Lookup
    {
        std::optional<Entry> entry;
        bool failed = false;
    };
    struct Reader
    {
        sqlite3 *db = nullptr;
        sqlite3_stmt *range = nullptr;
    };
    // Rows [first, last] of a collection and, in the new list, the records
    // [newStart, newEnd) that take their place.
    struct Span
    {
        qsizetype first = 0;
        qsizetype last = 0;
        qsizetype newStart = 0;
        qsizetype newEnd = 0;
    };
    enum class Update { Done, Failed, Rewrite };

    // The rows of a collection between two positions, in order.
    static constexpr const char *kSelectRun
        = "SELECT body FROM records WHERE kid = ?1 AND seq >= ?2 AND seq <= ?3 ORDER BY seq";

    bool exec(const char *sql) const;
    std::optional<qint64> pragmaValue(const char *sql) const;
    sqlite3_stmt *statement(const char *sql) const;
    Lookup entry(const QString &key) const;
    // The connection's description of the last failure.
    QString lastError() const;
    ParsedCollectionPtr failedRead() const;
    std::optional<QString> readText(const Entry &e) const;
    std::optional<QString> readRecordsText(qint64 kid) const;
    bool readRecordsUtf8(qint64 kid, QByteArray &utf8) const;
    struct RecordsSize
    {
        qint64 rows = 0;
        qint64 bytes = 0; // of the rows' texts
        qint64 joined = 0; // of the collection's text
    };
    std::optional<RecordsSize> recordsSize(qint64 kid) const;
    // Hands the text of each row of a collection to `take`, in order, with
    // whether it is the first; false when a row cannot be read or the rows
    // no longer fit the size read before.
    bool walkRecordRows(qint64 kid, const RecordsSize &size,
                        const std::function<void(QByteArrayView, bool)> &take) const;
    std::optional<Cached> readRecords(qint64 kid) const;
    int openReaders(int wanted) const;
    bool begin();
    bool commit();
    void rollback();

    bool doSetText(const QString &key, const QString &value, QByteArray &buffer);
    bool doRemove(const QString &key);
    bool doWriteRecords(const QString &key, const RecordList &records, Cached &next);
    Update updateRuns(qint64 kid, const Cached &old, const RecordList &records, Cached &next);
    Update writeSpan(qint64 kid, const QList<Run> &runs, const Span &span, const QList<RecordRun> &pieces,
                     QList<qint64> &seqs);
    bool rewriteRuns(qint64 kid, const RecordList &records, Cached &next);
    bool insertRuns(qint64 kid, const QList<RecordRun> &runs, const QList<qint64> &seqs);
    bool deleteAllRows(qint64 kid);
    std::optional<qint64> ensureEntry(const QString &key, int form);
    const Cached *cached(const QString &key) const;

    sqlite3 *m_db = nullptr;
    QString m_path;
    mutable QHash<QByteArray, sqlite3_stmt *> m_statements;
    mutable QHash<QString, Cached> m_cache;
    mutable QList<Reader> m_readers;
    mutable bool m_readersTried = false;
};

} // namespace veldra
