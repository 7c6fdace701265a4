#include "reports/WatchedStore.h"

#include <algorithm>

namespace veldra {

bool WatchedStore::set(const QString &key, const QString &value)
{
    changing();
    return m_store.set(key, value);
}

bool WatchedStore::remove(const QString &key)
{
    changing();
    return m_store.remove(key);
}

bool WatchedStore::replaceAll(const QMap<QString, QString> &values)
{
    changing();
    return m_store.replaceAll(values);
}

bool WatchedStore::apply(const QList<StoreChange> &changes)
{
    if (!std::all_of(changes.cbegin(), changes.cend(),
                     [this](const StoreChange &change) { return unchangedBy(change); }))
        changing();
    return m_store.apply(changes);
}

bool WatchedStore::writeRecords(const QString &key, const RecordList &records)
{
    if (!unchangedBy(StoreChange::writeRecords(key, records)))
        changing();
    return m_store.writeRecords(key, records);
}

bool WatchedStore::unchangedBy(const StoreChange &change) const
{
    // Only a non-empty list is compared: an empty one may create its key. A
    // list read from the store shares its data with the stored one, so
    // comparing the shell's write-back costs nothing. (Elements that are not
    // objects are not compared: dropping them changes no record.)
    if (change.kind != StoreChange::Kind::WriteRecords || change.records.isEmpty())
        return false;
    const ParsedCollectionPtr stored = m_store.parsed(change.key);
    return !stored->unreadable && stored->objects == change.records;
}

} // namespace veldra
