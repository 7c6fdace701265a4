#include "reports/WatchedStore.h"

#include <algorithm>

namespace veldra {

bool WatchedStore::changing()
{
    m_changes.fetch_add(1);
    return !m_refused;
}

void WatchedStore::replaceStore(std::unique_ptr<RecordStore> store)
{
    m_changes.fetch_add(1);
    m_store = store.get();
    m_owned = std::move(store);
}

bool WatchedStore::set(const QString &key, const QString &value)
{
    return changing() && m_store->set(key, value);
}

bool WatchedStore::remove(const QString &key)
{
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
    if (change.kind != StoreChange::Kind::WriteRecords || change.records.isEmpty())
        return false;
    const ParsedCollectionPtr stored = m_store->parsed(change.key);
    return !stored->unreadable && stored->objects == change.records;
}

} // namespace veldra
