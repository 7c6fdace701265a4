#pragma once

#include "core/RecordStore.h"

#include <QSet>

namespace veldra {

// A record store held in memory, for tests. It can be told to refuse writes:
// every write, the writes of given keys, or every write after a number of
// successful ones, and to fail the reads of given keys or the listing of the
// keys, so that the failure paths of every operation can be run.
class MemoryStore final : public RecordStore
{
public:
    MemoryStore() = default;
    explicit MemoryStore(QMap<QString, QString> values)
        : m_values(std::move(values))
    { }

    StoreRead read(const QString &key) const override;
    bool set(const QString &key, const QString &value) override;
    bool remove(const QString &key) override;
    std::optional<QStringList> readKeys() const override;
    bool replaceAll(const QMap<QString, QString> &values) override;
    bool apply(const QList<StoreChange> &changes) override;

    void failAllWrites(bool fail) { m_failAll = fail; }
    void failWritesOf(const QSet<QString> &keys) { m_failKeys = keys; }
    // The next n writes succeed, every later one fails; a negative n lifts it.
    void failWritesAfter(int n) { m_writesLeft = n; }
    void failReadsOf(const QSet<QString> &keys) { m_failReads = keys; }
    void failKeyListing(bool fail) { m_failListing = fail; }
    void clearFailures();

    // The description that failed reads give.
    static QString readError() { return QStringLiteral("disk I/O error"); }

    // Number of successful writes (set, remove, batches and replaceAll count one each change).
    int writeCount() const { return m_writeCount; }
    const QMap<QString, QString> &values() const { return m_values; }

private:
    bool mayWrite(const QString &key);

    QMap<QString, QString> m_values;
    QSet<QString> m_failKeys;
    QSet<QString> m_failReads;
    bool m_failListing = false;
    bool m_failAll = false;
    int m_writesLeft = -1;
    int m_writeCount = 0;
};

} // namespace veldra
