#pragma once

#include "reports/BackupService.h"

#include <QObject>
#include <QThreadPool>

#include <functional>
#include <optional>

namespace veldra {

class WatchedStore;

// Runs the backups for the interface. With a store in memory everything runs
// at once. With the database file, the long parts run on a worker thread so
// that the interface stays usable: reading the whole store into a document
// (about 250 MB at 100 000 animals) and writing it, checking a chosen file,
// counting the records. The worker reads the database through a read-only
// connection of its own and keeps what it read only when the store did not
// change meanwhile (WatchedStore); otherwise it reads again, and after
// kAttempts the work runs on the interface's thread. A restore replaces the
// data through a connection of the worker too, the interface's store
// refusing writes meanwhile, then the interface goes on with a new
// connection. Everything else is written on the interface's thread.
//
// After a restore, the screens still hold the lists they read before it:
// with a WatchedStore, every write is refused from the restore until the
// screens are about to read the store again (resumeWrites), so that none of
// those lists is written over the restored data.
//
// Answers come on the interface's thread, and only while their receiver
// exists; a backup is noted, and a confirmed restore completed, whether or
// not it still does.
class BackupRunner : public QObject
{
    Q_OBJECT
public:
    BackupRunner(RecordStore &store, const HostService &host, const Clock &clock, QObject *parent = nullptr);
    // The same with writes refused after a restore, until resumeWrites().
    BackupRunner(WatchedStore &store, const HostService &host, const Clock &clock, QObject *parent = nullptr);
    // `store` is the interface's store of `databaseFile`; every write goes through it.
    BackupRunner(WatchedStore &store, const QString &databaseFile, const HostService &host,
                 const Clock &clock, QObject *parent = nullptr);
    // Waits for the work under way.
    ~BackupRunner() override;

    BackupService &service() { return m_service; }
    const Clock &clock() const { return m_clock; }

    void saveBackup(BackupKind kind, QObject *receiver,
                    std::function<void(const HostResult<SavedBackup> &)> done);
    // The daily automatic backup, when one is due. Silent.
    void autoBackupAtStart();
    void checkFile(const QString &path, QObject *receiver,
                   std::function<void(const HostResult<BackupPreview> &)> done);
    // Record count of the included keys ("Données actuelles").
    void countRecords(QObject *receiver, std::function<void(qint64)> done);
    // The safety backup when the store holds data, then the replacement.
    void restore(const BackupPreview &preview, QObject *receiver,
                 std::function<void(const RestoreOutcome &)> done);
    // Lets writes through again after a restore: called right before the
    // screens read the restored store.
    void resumeWrites();

    static constexpr int kAttempts = 3;

    // Called on the worker after each read of the store, before it checks
    // that the store did not change: tests change it there.
    void setAfterReadForTests(std::function<void()> hook) { m_afterRead = std::move(hook); }
    // Called on the interface's thread after a restore replaced the data,
    // before the interface opens its new connection.
    void setBeforeReopenForTests(std::function<void()> hook) { m_beforeReopen = std::move(hook); }

signals:
    // A restore replaced the content of the store: every screen must read it
    // again, RestoreOutcome::kRestartDelayMs later so that its message is
    // read, calling resumeWrites() right before.
    void restored();

private:
    using SaveDone = std::function<void(const HostResult<SavedBackup> &)>;
    using RestoreDone = std::function<void(const RestoreOutcome &)>;
    using BuildDone = std::function<void(const std::optional<BackupDocument> &, quint64 changes)>;

    bool inBackground() const { return !m_databaseFile.isEmpty(); }
    template <class T> void inWorker(std::function<T()> work, std::function<void(const T &)> then);
    template <class T>
    void readInWorker(std::function<T(const RecordStore &)> read,
                      std::function<void(const std::optional<T> &, quint64 changes)> then, int attempt = 1);
    void buildInWorker(BuildDone then);
    void writeInWorker(const BackupDocument &document, BackupKind kind,
                       std::function<void(const HostResult<BackupSaved> &)> then);
    void saveInWorker(BackupKind kind, SaveDone done);
    void restoreInWorker(const BackupPreview &preview, RestoreDone done, int attempt);
    void replaceInWorker(const BackupPreview &preview, RestoreDone done);
    // Runs a restore through the interface's store; after a successful one,
    // writes stay refused until resumeWrites().
    RestoreOutcome throughInterfaceStore(const std::function<RestoreOutcome()> &restore);
    // The whole restore, safety backup included, through the interface's store.
    RestoreOutcome restoreHere(const BackupPreview &preview);

    BackupService m_service;
    const HostService &m_host;
    const Clock &m_clock;
    WatchedStore *m_watched = nullptr;
    // The last record count known on the worker and the change count it
    // holds at: reading it again takes seconds on a large store.
    std::optional<std::pair<quint64, qint64>> m_knownCount;
    QString m_databaseFile;
    std::function<void()> m_afterRead;
    std::function<void()> m_beforeReopen;
    // One job at a time: two documents of a large store would not fit in a
    // modest computer's memory together.
    QThreadPool m_pool;
};

} // namespace veldra
