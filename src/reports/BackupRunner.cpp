/*
 * Runs backups, file checks, record counts and restores either at once or as jobs on a one-thread
 * pool, depending on whether a database file was given. A job's result comes back to the
 * interface's thread through its event loop, and the next step starts from there: read, write,
 * note, and for a restore also replace and reopen. The change count of the watched store ties
 * these steps together, since a document or a count holds only for the change count it was read
 * at. When the worker cannot open the file or get a steady read, saving, counting and restoring
 * fall back to the interface's store.
 */
#include "reports/BackupRunner.h"

#include "core/Clock.h"
#include "core/SqliteStore.h"
#include "host/HostService.h"
#include "reports/BackupTexts.h"
#include "reports/WatchedStore.h"

#include <QPointer>

namespace veldra {

namespace {

RestoreOutcome refused(const QString &text)
{
    RestoreOutcome outcome;
    outcome.message = text;
    return outcome;
}

// The document without its text, for the bookkeeping once the host wrote it.
BackupDocument withoutText(const BackupDocument &document)
{
    // The byte array is shared, not duplicated, by this copy; clearing it lets the large text go
    // as soon as the write job ends, while the callbacks keep only the count and the dates.
    BackupDocument noted = document;
    noted.json = QByteArray();
    return noted;
}

} // namespace

BackupRunner::BackupRunner(RecordStore &store, const HostService &host, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_service(store, host, clock)
    , m_host(host)
    , m_clock(clock)
{
    m_pool.setMaxThreadCount(1);
}

BackupRunner::BackupRunner(WatchedStore &store, const QString &databaseFile, const HostService &host,
                           const Clock &clock, QObject *parent)
    : BackupRunner(store, host, clock, parent)
{
    // A non-empty name switches on the worker paths, which use m_watched without testing it. That
    // holds because the name is set only here, after the delegated constructor has set m_watched.
    m_databaseFile = databaseFile;
}

// The cast picks the RecordStore overload; without it this constructor would delegate to itself.
BackupRunner::BackupRunner(WatchedStore &store, const HostService &host, const Clock &clock, QObject *parent)
    : BackupRunner(static_cast<RecordStore &>(store), host, clock, parent)
{
    m_watched = &store;
}

// Jobs hold plain pointers to this object, the host, the clock and the store, so they must end
// before any of these goes away.
BackupRunner::~BackupRunner()
{
    // The answers still queued for this object are dropped with it.
    m_pool.waitForDone();
}

// Runs `work` on the pool and `then` on this object's thread. `work` must not touch members that
// the interface's thread may change; what it needs is captured by the caller beforehand.
template <class T> void BackupRunner::inWorker(std::function<T()> work, std::function<void(const T &)> then)
{
    m_pool.start([this, work = std::move(work), then = std::move(then)] {
        T value = work();
        // Queued with this object as context: the call is posted to its thread, so `then` may use
        // the store and m_knownCount without a lock.
        QMetaObject::invokeMethod(
            this, [then, value = std::move(value)] { then(value); }, Qt::QueuedConnection);
    });
}

// Reads without blocking writes, then compares change counts to see whether the result still
// holds. With a count of 7 before and 8 after, the value is dropped and the read starts again;
// when attempts 1, 2 and 3 all end so, `then` gets no value. It also gets the count the read
// started from, to detect later changes.
template <class T>
void BackupRunner::readInWorker(std::function<T(const RecordStore &)> read,
                                std::function<void(const std::optional<T> &, quint64)> then, int attempt)
{
    struct Read
    {
        std::optional<T> value;
        // Tells a read overtaken by a change, which is worth another try, from a file that did not
        // open, which is not.
        bool changed = false;
    };
    // Taken on this thread, where no write is ever half done.
    const quint64 changes = m_watched->changeCount();
    const WatchedStore *watched = m_watched;
    const QString file = m_databaseFile;
    inWorker<Read>(
        [read, watched, file, changes, afterRead = m_afterRead]() -> Read {
            const std::unique_ptr<SqliteStore> store = SqliteStore::open(file, SqliteStore::Mode::ReadOnly);
            if (!store)
                return {};
            T value = read(*store);
            if (afterRead)
                afterRead();
            // Compared only after the whole read: a write halfway through could otherwise leave a
            // document mixing old and new records.
            if (watched->changeCount() != changes)
                return {std::nullopt, true};
            return {std::move(value), false};
        },
        [this, read, then, attempt, changes](const Read &result) {
            // The new attempt starts on the interface's thread, so it takes a fresh change count
            // there.
            if (result.changed && attempt < kAttempts)
                readInWorker<T>(read, then, attempt + 1);
            else
                then(result.value, changes);
        });
}

// Hands on no document when the read gave up, and a document with its error when building it
// failed; callers treat the two differently.
void BackupRunner::buildInWorker(BuildDone then)
{
    const Clock *clock = &m_clock;
    readInWorker<BackupDocument>(
        [clock](const RecordStore &store) { return BackupDocument::build(store, clock->now()); },
        [this, then = std::move(then)](const std::optional<BackupDocument> &document, quint64 changes) {
            // The document has already counted the records, so countRecords can answer from this
            // until the store changes.
            if (document && document->ok())
                m_knownCount = {changes, document->enregistrements};
            then(document, changes);
        });
}

// The stamp comes from the document's creation time, not from the moment of writing, so a slow
// write does not shift the file's name.
void BackupRunner::writeInWorker(const BackupDocument &document, BackupKind kind,
                                 std::function<void(const HostResult<BackupSaved> &)> then)
{
    const HostService *host = &m_host;
    const QByteArray json = document.json;
    const QString stamp = BackupFormat::stamp(kind, document.createdAt);
    const QString motif = BackupFormat::motif(kind);
    inWorker<HostResult<BackupSaved>>(
        [host, json, stamp, motif] { return host->saveBackup(json, stamp, motif); }, std::move(then));
}

void BackupRunner::saveBackup(BackupKind kind, QObject *receiver, SaveDone done)
{
    if (!inBackground()) {
        done(m_service.saveBackup(kind));
        return;
    }
    // Becomes null when the receiver is destroyed. Only the answer is skipped then: the backup is
    // still written and noted. A receiver that is null from the start gets no answer on this path.
    const QPointer<QObject> guard(receiver);
    saveInWorker(kind, [guard, done = std::move(done)](const HostResult<SavedBackup> &saved) {
        if (guard)
            done(saved);
    });
}

void BackupRunner::saveInWorker(BackupKind kind, SaveDone done)
{
    buildInWorker([this, kind, done](const std::optional<BackupDocument> &document, quint64) {
        if (!document) {
            // No steady read was possible: the service builds, writes and notes the backup here,
            // blocking the interface until it is done.
            done(m_service.saveBackup(kind));
            return;
        }
        // A document that failed to build is reported without a second try and never reaches the
        // host.
        if (!document->ok()) {
            done(HostResult<SavedBackup>::failure(document->error));
            return;
        }
        const BackupDocument noted = withoutText(*document);
        writeInWorker(*document, kind, [this, noted, kind, done](const HostResult<BackupSaved> &saved) {
            // Noting the backup writes to the interface's store, hence here and not in the job.
            done(m_service.recordSaved(noted, kind, saved));
        });
    });
}

void BackupRunner::autoBackupAtStart()
{
    if (!inBackground()) {
        m_service.autoBackupAtStart();
        return;
    }
    if (!m_service.autoBackupDue())
        return;
    // Failures leave no trace: the next start of the day tries again.
    buildInWorker([this](const std::optional<BackupDocument> &document, quint64) {
        // Unlike a backup asked for by the user, this one has no fallback on the interface's
        // thread: without a document it is simply skipped.
        if (!document || !BackupService::worthAutoBackup(*document))
            return;
        const BackupDocument noted = withoutText(*document);
        writeInWorker(*document, BackupKind::Automatic, [this, noted](const HostResult<BackupSaved> &saved) {
            m_service.recordSaved(noted, BackupKind::Automatic, saved);
        });
    });
}

void BackupRunner::checkFile(const QString &path, QObject *receiver,
                             std::function<void(const HostResult<BackupPreview> &)> done)
{
    if (!inBackground()) {
        done(BackupService::checkBackupFile(path));
        return;
    }
    const QPointer<QObject> guard(receiver);
    // The check reads only the chosen file, not the store, so it needs no change count and no
    // second attempt.
    inWorker<HostResult<BackupPreview>>([path] { return BackupService::checkBackupFile(path); },
                                        [guard, done](const HostResult<BackupPreview> &checked) {
                                            if (guard)
                                                done(checked);
                                        });
}

void BackupRunner::countRecords(QObject *receiver, std::function<void(qint64)> done)
{
    if (!inBackground()) {
        done(m_service.currentRecordCount());
        return;
    }
    // A count kept at change count 12 answers only while the store is still at 12. The answer then
    // comes before this call returns, so callers must accept both an immediate and a later one.
    if (m_knownCount && m_knownCount->first == m_watched->changeCount()) {
        done(m_knownCount->second);
        return;
    }
    const QPointer<QObject> guard(receiver);
    readInWorker<qint64>(
        [](const RecordStore &store) {
            return BackupFormat::recordCount(store,
                                             BackupFormat::includedKeys(store).value_or(QStringList()));
        },
        [this, guard, done](const std::optional<qint64> &count, quint64 changes) {
            // Kept even when the receiver is gone, for the next caller.
            if (count)
                m_knownCount = {changes, *count};
            if (guard)
                done(count ? *count : m_service.currentRecordCount());
        });
}

void BackupRunner::restore(const BackupPreview &preview, QObject *receiver, RestoreDone done)
{
    const QPointer<QObject> guard(receiver);
    // The receiver gets its answer before restored() is emitted. The signal goes out on success
    // even without a receiver, since the screens must reread the store in any case.
    RestoreDone finish = [this, guard, done = std::move(done)](const RestoreOutcome &outcome) {
        if (guard)
            done(outcome);
        if (outcome.ok)
            emit restored();
    };
    // With nothing to save first, the replacement goes straight through the interface's store,
    // even when a worker is available.
    if (!inBackground() || !m_service.needsSafetyBackup()) {
        finish(restoreHere(preview));
        return;
    }
    restoreInWorker(preview, std::move(finish), 1);
}

// Copies the current data, then replaces it, provided nothing changed between the two. A failed
// copy ends the restore with the data untouched.
void BackupRunner::restoreInWorker(const BackupPreview &preview, RestoreDone done, int attempt)
{
    buildInWorker([this, preview, done, attempt](const std::optional<BackupDocument> &document,
                                                 quint64 changes) {
        if (!document) {
            done(restoreHere(preview));
            return;
        }
        if (!document->ok()) {
            done(refused(document->error));
            return;
        }
        const BackupDocument noted = withoutText(*document);
        writeInWorker(*document, BackupKind::BeforeRestore,
                      [this, preview, done, attempt, changes, noted](const HostResult<BackupSaved> &saved) {
                          if (!saved.ok()) {
                              done(refused(saved.error));
                              return;
                          }
                          // A change made while the copy was written would be lost: copy again.
                          if (m_watched->changeCount() != changes) {
                              // Each attempt has already written a copy. After the third,
                              // restoreHere makes its own copy and replaces the data in one go on
                              // this thread, where no change can slip in between.
                              if (attempt < kAttempts)
                                  restoreInWorker(preview, done, attempt + 1);
                              else
                                  done(restoreHere(preview));
                              return;
                          }
                          // Must come after the comparison above and before replaceInWorker: it
                          // writes to the store, which refuses writes from then on, and the
                          // replacement carries over the backup time noted here.
                          const auto safety = m_service.recordSaved(noted, BackupKind::BeforeRestore, saved);
                          replaceInWorker(preview, [done, safety](const RestoreOutcome &replaced) {
                              RestoreOutcome outcome = replaced;
                              // Holds a value because saved.ok() was tested above. It is given
                              // even when the replacement failed, since the copy exists.
                              outcome.safetyBackup = *safety.value;
                              done(outcome);
                          });
                      });
    });
}

void BackupRunner::replaceInWorker(const BackupPreview &preview, RestoreDone done)
{
    // From here on nothing may be written that the restore would lose or
    // that would mix old lists into the restored data.
    m_watched->refuseWrites(true);
    const QString file = m_databaseFile;
    inWorker<std::optional<RestoreOutcome>>(
        [file, preview]() -> std::optional<RestoreOutcome> {
            // Opened without the read-only mode used for backups, since this connection writes.
            const std::unique_ptr<SqliteStore> store = SqliteStore::open(file);
            if (!store)
                return std::nullopt;
            return BackupService::replaceContent(*store, preview);
        },
        [this, file, preview, done](const std::optional<RestoreOutcome> &replaced) {
            if (!replaced) {
                // The worker could not open the file, so nothing was replaced yet. The safety copy
                // exists already, hence replaceWith and not restoreBackup, which would make
                // another.
                done(throughInterfaceStore([&] { return m_service.replaceWith(preview); }));
                return;
            }
            if (!replaced->ok) {
                m_watched->refuseWrites(false); // nothing changed
                done(*replaced);
                return;
            }
            // The interface's connection keeps collections parsed before the restore.
            if (m_beforeReopen)
                m_beforeReopen();
            // The new connection is opened before the old one is given up, so a failure here
            // leaves the interface with a working store. On success writes stay refused until
            // resumeWrites().
            if (std::unique_ptr<SqliteStore> fresh = SqliteStore::open(file)) {
                // Closing a connection of a large store takes a moment: the worker does it.
                std::shared_ptr<RecordStore> old = m_watched->replaceStore(std::move(fresh));
                m_pool.start([old = std::move(old)]() mutable { old.reset(); });
                done(*replaced);
                return;
            }
            // Written again through it, which forgets them.
            RestoreOutcome rewritten = throughInterfaceStore([&] { return m_service.replaceWith(preview); });
            // throughInterfaceStore lifts the refusal when its restore fails, so it has to be set
            // again here. The outcome stays not ok, and restored() is not emitted.
            if (!rewritten.ok) {
                // The database holds the restored data, but this connection
                // still holds lists read before: nothing may be written
                // through it any more.
                m_watched->refuseWrites(true);
                rewritten.message = BackupTexts::restoredButNotReread;
            }
            done(rewritten);
        });
}

// Does both steps without returning to the event loop. The service decides again whether a safety
// copy is needed, so callers need not have made one.
RestoreOutcome BackupRunner::restoreHere(const BackupPreview &preview)
{
    return throughInterfaceStore([&] { return m_service.restoreBackup(preview); });
}

RestoreOutcome BackupRunner::throughInterfaceStore(const std::function<RestoreOutcome()> &restore)
{
    // The restore writes through this same store, so a refusal still in force, as after
    // replaceInWorker, would make it fail.
    if (m_watched)
        m_watched->refuseWrites(false);
    RestoreOutcome outcome = restore();
    // The screens still hold the lists read before: none of them may be
    // written over the restored data until the screens read it again.
    if (m_watched)
        m_watched->refuseWrites(outcome.ok);
    return outcome;
}

void BackupRunner::resumeWrites()
{
    if (m_watched)
        m_watched->refuseWrites(false);
}

} // namespace veldra
