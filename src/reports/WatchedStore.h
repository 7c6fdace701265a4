#pragma once

#include "core/RecordStore.h"

#include <atomic>
#include <memory>

namespace veldra {

// The interface's record store, seen through a count of the changes written
// to it. The backups read the same database on a worker thread through a
// connection of their own, key by key, each read seeing the last commit: what
// they read is one state of the store when the count did not move meanwhile.
// The count moves before a change is handed to the store, so that a change
// being written is never missed. Not counted: writing back a collection equal
// to the stored one (the shell does so at every module switch), and the
// backups' own bookkeeping keys, which they never read.
//
// While a restore replaces the data through another connection, writes are
// refused, and after it until the screens read the restored data (the
// backups lift the refusal); the interface goes on with a new connection, as
// the old one keeps collections parsed before the restore.
//
// Every write must go through this object, from the interface's thread.
class WatchedStore final : public RecordStore
{
public:
    explicit WatchedStore(RecordStore &store)
        : m_store(&store)
    { }
    explicit WatchedStore(std::unique_ptr<RecordStore> store)
        : m_owned(std::move(store))
        , m_store(m_owned.get())
    { }

    // Read from any thread.
    quint64 changeCount() const { return m_changes.load(); }

    // Writes fail, changing nothing, until lifted.
    void refuseWrites(bool refuse) { m_refused = refuse; }
    // Goes on with another store of the same data; counts as a change.
    // Answers the previous store when this object owned it.
    std::unique_ptr<RecordStore> replaceStore(std::unique_ptr<RecordStore> store);

    StoreRead read(const QString &key) const override { return m_store->read(key); }
    Utf8Read readUtf8(const QString &key, QByteArray &utf8, QString &text) const override
    {
        return m_store->readUtf8(key, utf8, text);
    }
    std::optional<QStringList> readKeys() const override { return m_store->readKeys(); }
    ParsedCollectionPtr parsed(const QString &key) const override { return m_store->parsed(key); }

    bool set(const QString &key, const QString &value) override;
    bool remove(const QString &key) override;
    bool replaceAll(const QMap<QString, QString> &values) override;
    bool apply(const QList<StoreChange> &changes) override;
    bool writeRecords(const QString &key, const RecordList &records) override;

private:
    // Whether the write may go on; moves the count first.
    bool changing();
    bool unchangedBy(const StoreChange &change) const;

    std::unique_ptr<RecordStore> m_owned;
    RecordStore *m_store;
    std::atomic<quint64> m_changes{0};
    bool m_refused = false;
};

} // namespace veldra
