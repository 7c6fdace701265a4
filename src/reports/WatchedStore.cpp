#include "reports/WatchedStore.h"

#include "reports/BackupFormat.h"

#include <algorithm>

namespace veldra {

bool WatchedStore::changing()
{
    m_changes.fetch_add(1);
    return !m_refused;
}

std::unique_ptr<RecordStore> WatchedStore::replaceStore(std::unique_ptr<RecordStore> store)
{
    m_changes.fetch_add(1);
    m_store = store.get();
    std::swap(m_owned, store);
    return store;
}

bool WatchedStore::set(const QString &key, const QString &value)
{
    if (BackupFormat::isBookkeepingKey(key))
        return !m_refused && m_store->set(key, value);
    return changing() && m_store->set(key, value);
}

bool WatchedStore::remove(const QString &key)
{
    if (BackupFormat::isBookkeepingKey(key))
        return !m_refused && m_store->remove(key);
    return changing() && m_store->remove(key);
}

bool WatchedStore::replaceAll(const QMap<QString, QString> &values)
{
    return changing() && m_store->replaceAll(values);
}

bool WatchedStore::apply(const QList<StoreChange> &changes)
{
    if (m_refused)
        return false;
    if (!std::all_of(changes.cbegin(), changes.cend(),
                     [this](const StoreChange &change) { return unchangedBy(change); }))
        changing();
    return m_store->apply(changes);
}

bool WatchedStore::writeRecords(const QString &key, const RecordList &records)
{
    if (m_refused)
        return false;
    if (!unchangedBy(StoreChange::writeRecords(key, records)))
        changing();
    return m_store->writeRecords(key, records);
}

bool WatchedStore::unchangedBy(const StoreChange &change) const
{
    // Only a non-empty list is compared: an empty one may create its key. A
    // list read from the store shares its data with the stored one, so
    // comparing the shell's write-back costs nothing. (Elements that are not
    // objects are not compared: dropping them changes no record.)
    if (BackupFormat::isBookkeepingKey(change.key))
        return true;
    if (change.kind != StoreChange::Kind::WriteRecords || change.records.isEmpty())
        return false;
    const ParsedCollectionPtr stored = m_store->parsed(change.key);
    return !stored->unreadable && stored->objects == change.records;
}

} // namespace veldra
