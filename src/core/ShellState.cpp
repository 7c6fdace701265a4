/*
 * Keeps record lists in memory in front of the store and signals their changes. Reading a key runs
 * its hooks, then its own reader or a default one. A failed read is noted in m_errors, which makes
 * replaceList() and applyLists() refuse that key until a later load() or adoptList() clears it.
 * Both methods write to the store before touching memory, so a refused write leaves the held list
 * as it was.
 */
#include "core/ShellState.h"

#include "core/Collections.h"
#include "core/Keys.h"

namespace veldra {

ShellState::ShellState(RecordStore &store, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_clock(clock)
{ }

const QStringList &ShellState::heldKeys()
{
    static const QStringList keys
        = {Keys::eleveurs,      Keys::elevages,          Keys::animaux, Keys::troupeaux,     Keys::sante,
           Keys::production,    Keys::productionEntrees, Keys::stocks,  Keys::mouvements,    Keys::finances,
           Keys::distributions, Keys::clients,           Keys::ventes,  Keys::encaissements, Keys::achats};
    return keys;
}

const QStringList &ShellState::switchKeys()
{
    static const QStringList keys
        = {Keys::animaux, Keys::troupeaux, Keys::sante, Keys::finances, Keys::stocks, Keys::mouvements};
    return keys;
}

const QStringList &ShellState::writtenKeys()
{
    static const QStringList keys
        = {Keys::eleveurs, Keys::elevages, Keys::production, Keys::stocks, Keys::mouvements, Keys::finances};
    return keys;
}

const QStringList &ShellState::wholeKeys()
{
    static const QStringList keys = {Keys::productionEntrees, Keys::stocks, Keys::mouvements};
    return keys;
}

void ShellState::addBeforeRead(const QString &key, std::function<void(RecordStore &)> hook)
{
    m_beforeRead[key].append(std::move(hook));
}

void ShellState::setReader(const QString &key, std::function<CollectionRead(const RecordStore &)> reader)
{
    m_readers.insert(key, std::move(reader));
}

CollectionRead ShellState::readList(const QString &key)
{
    // Hooks run in the order they were added, at each read of the key and not just the first, so a
    // hook must cope with having nothing left to do.
    for (const auto &hook : m_beforeRead.value(key))
        hook(m_store);
    // A registered reader takes precedence, even for a key listed in wholeKeys().
    const auto reader = m_readers.constFind(key);
    if (reader != m_readers.constEnd())
        return (*reader)(m_store);
    return wholeKeys().contains(key) ? readWholeCollection(m_store, key)
                                     : readCollectionChecked(m_store, key);
}

void ShellState::load(const QString &key)
{
    CollectionRead read = readList(key);
    if (read.failed()) {
        // What is stored is unknown: the list on screen stays as it was and
        // nothing is written until a read succeeds.
        m_errors.insert(key, read.error);
        if (!m_lists.contains(key))
            m_lists.insert(key, RecordList());
        Q_EMIT listChanged(key);
        return;
    }
    // Cleared before the signal, so that a slot calling listError() already sees the successful
    // read.
    m_errors.remove(key);
    m_lists.insert(key, std::move(read.records));
    // Written back as read: records that the reading dropped leave the store.
    // A failure here is not reported; the next change of the list writes it again.
    if (writtenKeys().contains(key))
        writeCollection(m_store, key, m_lists.value(key));
    Q_EMIT listChanged(key);
}

void ShellState::readAhead(const RecordStore &store)
{
    for (const QString &key : heldKeys())
        store.parsed(key);
}

void ShellState::start()
{
    for (const QString &key : heldKeys())
        load(key);
    // This read serves only for its failure flag, which saveProfile() checks before writing.
    m_profileUnread = m_store.read(Keys::structure).failed();
    m_profile = StructureProfile::read(m_store);
    Q_EMIT profileChanged();
}

void ShellState::reloadForSwitch()
{
    for (const QString &key : switchKeys())
        load(key);
}

const RecordList &ShellState::list(const QString &key) const
{
    // Lets a key that is not held return a reference too. A reference into m_lists must not be
    // kept across a change of the lists.
    static const RecordList empty;
    const auto it = m_lists.constFind(key);
    return it == m_lists.constEnd() ? empty : *it;
}

QString ShellState::listError(const QStringList &keys) const
{
    for (const QString &key : keys) {
        if (const auto it = m_errors.constFind(key); it != m_errors.constEnd())
            return *it;
    }
    return QString();
}

bool ShellState::replaceList(const QString &key, const RecordList &records)
{
    // The error is tested first, so that a list whose stored content is unknown is not written
    // over.
    if (m_errors.contains(key) || !writeCollection(m_store, key, records))
        return false;
    m_lists.insert(key, records);
    Q_EMIT listChanged(key);
    return true;
}

Outcome ShellState::commit(const QString &key, const Outcome &outcome)
{
    if (!outcome.isDone() || replaceList(key, outcome.records))
        return outcome;
    // replaceList() gives the same false for an unread list and for a refused write; the recorded
    // error tells them apart.
    const QString unread = listError(key);
    return Outcome::writeFailure(unread.isEmpty() ? Outcome::saveErrorMessage() : unread);
}

bool ShellState::applyLists(const QList<StoreChange> &changes)
{
    // The held lists written, in the order of their first change.
    QStringList held;
    QHash<QString, RecordList> written;
    for (const StoreChange &change : changes) {
        if (!heldKeys().contains(change.key))
            continue;
        // Refused before the store is touched, so nothing has to be undone.
        if (m_errors.contains(change.key) || change.kind != StoreChange::Kind::WriteRecords)
            return false;
        if (!written.contains(change.key))
            held.append(change.key);
        // The last write of a key wins: changes to A, B, then A leave held as A, B and keep the
        // records of the third change for A.
        written.insert(change.key, change.records);
    }
    if (!m_store.apply(changes))
        return false;
    // All lists are replaced before the first signal, so a slot that reads another list of the
    // batch does not find its old content.
    for (const QString &key : std::as_const(held))
        m_lists.insert(key, written.value(key));
    for (const QString &key : std::as_const(held))
        Q_EMIT listChanged(key);
    return true;
}

void ShellState::adoptList(const QString &key, const RecordList &records)
{
    m_errors.remove(key); // the module read the store itself before writing it
    m_lists.insert(key, records);
    Q_EMIT listChanged(key);
}

void ShellState::setProfile(const StructureProfile &profile)
{
    // An equal profile emits nothing, which also stops a slot that sets the same profile again
    // from looping.
    if (profile == m_profile)
        return;
    m_profile = profile;
    Q_EMIT profileChanged();
}

// The flag is set only in start(), so a refusal lasts until start() runs again and reads the
// profile.
bool ShellState::saveProfile()
{
    // The profile in memory is the default, not the stored one.
    if (m_profileUnread)
        return false;
    return m_profile.write(m_store);
}

} // namespace veldra
