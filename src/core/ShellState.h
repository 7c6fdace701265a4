#pragma once

#include "core/Clock.h"
#include "core/Collections.h"
#include "core/Outcome.h"
#include "core/RecordStore.h"
#include "core/StructureProfile.h"

#include <QHash>
#include <QObject>

#include <functional>

namespace veldra {

// The lists that the shell keeps in memory for its hosted screens, with the
// rules of when they are read and written.
//
// - At start every list is read (after the pending journals of its collection
//   are completed); the breeders, farms, production records, stock articles,
//   stock movements and finance entries are then written back as read.
// - At each module switch the animals, herds, health interventions, finance
//   entries, stock articles and stock movements are read again; those of them
//   that the shell writes are written back.
// - A hosted operation changes a shell-written list through replaceList(),
//   which writes it first and keeps the previous list when the write fails.
// - A list that the store failed to read is neither written back nor
//   changed: listError() tells why until a later read succeeds.
class ShellState : public QObject
{
    Q_OBJECT
public:
    ShellState(RecordStore &store, const Clock &clock, QObject *parent = nullptr);

    RecordStore &store() const { return m_store; }
    const Clock &clock() const { return m_clock; }

    // Keys held in memory, and the subsets read again at each switch and written by the shell.
    static const QStringList &heldKeys();
    static const QStringList &switchKeys();
    static const QStringList &writtenKeys();
    // Keys read with no filtering (readWholeCollection): the production
    // postings (which have no id), the stock articles and movements. Every
    // object is kept, with or without an id, and a value that does not
    // parse is never written back.
    static const QStringList &wholeKeys();

    // Work to do before a key is read (completing a journal left by an
    // interrupted operation). Registered by the modules that own the journals.
    void addBeforeRead(const QString &key, std::function<void(RecordStore &)> hook);
    // A reader of its own for a key (default: readCollection).
    void setReader(const QString &key, std::function<CollectionRead(const RecordStore &)> reader);

    // Parses the held keys into the store's cache, so that start() finds
    // them read. Reads only: it may run on another thread while nothing
    // else uses the store.
    static void readAhead(const RecordStore &store);
    void start();
    void reloadForSwitch();

    const RecordList &list(const QString &key) const;
    // Empty when the list was read; else "Lecture des données impossible : …"
    // and the list (empty, or as last read) must not be written from.
    QString listError(const QString &key) const { return m_errors.value(key); }
    // The first of those errors over several lists, in the given order.
    QString listError(const QStringList &keys) const;
    // Writes a shell-written list and keeps it; false (and nothing changed)
    // when the write failed or the list could not be read.
    bool replaceList(const QString &key, const RecordList &records);
    // Writes the list of a done outcome through replaceList: the outcome
    // itself when written, else a write failure saying why (the list could
    // not be read, or "Erreur : impossible de sauvegarder."). Refusals and
    // failures pass through unchanged.
    Outcome commit(const QString &key, const Outcome &outcome);
    // Writes several keys in one RecordStore::apply: record lists, held or
    // not, and other changes (a journal, a text). On success every held list
    // among them is taken as written and listChanged is emitted once for
    // each, after the write. Returns false and changes nothing, in the store
    // or in memory, when the write failed, when a held list among them could
    // not be read (listError), or when a held list would be set or removed
    // otherwise than as records.
    bool applyLists(const QList<StoreChange> &changes);
    // Takes a list that its module has already written to the store.
    void adoptList(const QString &key, const RecordList &records);

    const StructureProfile &profile() const { return m_profile; }
    // Edits the profile in memory only (the dialog edits in place).
    void setProfile(const StructureProfile &profile);
    // Writes the profile; false when the store refused it or the stored
    // profile could not be read (the one in memory is then the default).
    bool saveProfile();

Q_SIGNALS:
    void listChanged(const QString &key);
    void profileChanged();

private:
    CollectionRead readList(const QString &key);
    void load(const QString &key);

    RecordStore &m_store;
    const Clock &m_clock;
    QHash<QString, RecordList> m_lists;
    QHash<QString, QList<std::function<void(RecordStore &)>>> m_beforeRead;
    QHash<QString, std::function<CollectionRead(const RecordStore &)>> m_readers;
    QHash<QString, QString> m_errors;
    StructureProfile m_profile;
    bool m_profileUnread = false;
};

} // namespace veldra
