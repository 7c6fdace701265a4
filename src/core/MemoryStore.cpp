/*
 * Keeps text values by key in a map and refuses reads or writes on request. The write paths ask
 * mayWrite before they change the map, so a refused operation leaves the values and the write
 * count as they were.
 */
#include "core/MemoryStore.h"

namespace veldra {

StoreRead MemoryStore::read(const QString &key) const
{
    if (m_failReads.contains(key))
        return StoreRead::failure(readError());
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return StoreRead::absent();
    return StoreRead::value(*it);
}

bool MemoryStore::mayWrite(const QString &key)
{
    // Tested before the write budget, so a write refused here uses none of it.
    if (m_failAll || m_failKeys.contains(key))
        return false;
    if (m_writesLeft == 0)
        return false;
    // A negative budget means no limit and is not counted down; 2 allows two writes, reaches 0 and
    // then refuses the rest.
    if (m_writesLeft > 0)
        --m_writesLeft;
    return true;
}

void MemoryStore::clearFailures()
{
    m_failAll = false;
    m_failKeys.clear();
    m_failReads.clear();
    m_failListing = false;
    m_writesLeft = -1;
}

bool MemoryStore::set(const QString &key, const QString &value)
{
    if (!mayWrite(key))
        return false;
    m_values.insert(key, value);
    ++m_writeCount;
    return true;
}

bool MemoryStore::remove(const QString &key)
{
    if (!mayWrite(key))
        return false;
    m_values.remove(key);
    ++m_writeCount;
    return true;
}

std::optional<QStringList> MemoryStore::readKeys() const
{
    if (m_failListing)
        return std::nullopt;
    return m_values.keys(); // QMap orders QString keys by UTF-16 code units
}

bool MemoryStore::replaceAll(const QMap<QString, QString> &values)
{
    // Old and new keys together, since an old key missing from the new values is a removal: {a, b}
    // replaced by {b, c} counts three writes.
    QSet<QString> touched(m_values.keyBegin(), m_values.keyEnd());
    for (auto it = values.keyBegin(); it != values.keyEnd(); ++it)
        touched.insert(*it);
    for (const QString &key : std::as_const(touched)) {
        if (!mayWrite(key))
            return false;
    }
    m_values = values;
    m_writeCount += int(touched.size());
    return true;
}

bool MemoryStore::apply(const QList<StoreChange> &changes)
{
    // Changes go to a copy in list order, so a refusal part-way keeps the stored map whole, and a
    // later change to the same key wins.
    QMap<QString, QString> next = m_values;
    for (const StoreChange &change : changes) {
        if (!mayWrite(change.key))
            return false;
        switch (change.kind) {
        case StoreChange::Kind::SetText:
            next.insert(change.key, change.text);
            break;
        case StoreChange::Kind::Remove:
            next.remove(change.key);
            break;
        case StoreChange::Kind::WriteRecords:
            next.insert(change.key, recordsToJson(change.records));
            break;
        }
    }
    m_values = std::move(next);
    m_writeCount += int(changes.size());
    return true;
}

} // namespace veldra
