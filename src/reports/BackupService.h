#pragma once

#include "host/HostResult.h"
#include "reports/BackupDocument.h"
#include "reports/BackupFormat.h"
#include "reports/BackupPreview.h"

#include <QString>

#include <optional>

namespace veldra {

class Clock;
class HostService;
class RecordStore;

// A backup written by the host.
struct SavedBackup
{
    QString path;
    QString dossier;
    qint64 enregistrements = 0;
    QString creeLe;
};

// How a restore ended. On success the interface restarts its screens from
// the restored store (after kRestartDelayMs), so that none keeps old lists.
struct RestoreOutcome
{
    bool ok = false;
    QString message; // BackupTexts::restoreDone, or the one refusal text
    std::optional<SavedBackup> safetyBackup; // the "avant-restauration" copy, when one was made
    bool restartRequired() const { return ok; }

    static constexpr int kRestartDelayMs = 1500;
};

// Backups of the whole record store and their restore. Every operation
// answers its outcome; the settings panel and the command line only show it.
class BackupService
{
public:
    BackupService(RecordStore &store, const HostService &host, const Clock &clock)
        : m_store(store)
        , m_host(host)
        , m_clock(clock)
    { }

    BackupDocument buildBackup() const;
    // Builds the document and has the host write it. On success records the
    // time of the last backup (and, for an automatic one, its date); those two
    // writes may fail without failing the backup. Failure: the host's text.
    HostResult<SavedBackup> saveBackup(BackupKind kind);
    // Sends an already built document, then notes it as below.
    HostResult<SavedBackup> saveDocument(const BackupDocument &document, BackupKind kind);
    // Records a document the host accepted: the time of the last backup and,
    // for an automatic one, its local date. For a caller that has the host
    // write the document on another thread (the store stays on the
    // interface's thread).
    void noteBackupSaved(const BackupDocument &document, BackupKind kind);
    // The outcome of a document sent to the host: noted when the host
    // accepted it, else the host's text.
    HostResult<SavedBackup> recordSaved(const BackupDocument &document, BackupKind kind,
                                        const HostResult<BackupSaved> &saved);

    // At start: one automatic backup a day, when switched on and the store
    // holds records. Failures are silent; the next start of the day tries
    // again. Answers whether a backup was written.
    bool autoBackupAtStart();
    // Whether the automatic backup is switched on and none was made today.
    bool autoBackupDue() const;
    // Whether a document is worth an automatic backup: readable and not empty.
    static bool worthAutoBackup(const BackupDocument &document);

    // Checks a file chosen for a restore.
    static HostResult<BackupPreview> checkBackupFile(const QString &path);

    // Replaces every included key of the store by the members of the checked
    // file, in one store transaction, after a safety backup of the current
    // data when there is any. The bookkeeping keys stay as they are.
    RestoreOutcome restoreBackup(const BackupPreview &preview);
    // The two steps of a restore, for a caller that makes the safety backup
    // elsewhere: whether one is needed (the store holds data), then the
    // replacement of the included keys alone.
    bool needsSafetyBackup() const;
    RestoreOutcome replaceWith(const BackupPreview &preview);
    // The same replacement in any store of the data (a connection of a worker thread).
    static RestoreOutcome replaceContent(RecordStore &store, const BackupPreview &preview);

    HostResult<QString> openBackupFolder() const;
    // Where the backups go, without creating it; empty when unknown.
    QString backupFolder() const;

    // The creation instant of the last backup the host accepted, if any.
    std::optional<QString> lastBackupInstant() const;
    // Record count of the included keys ("Données actuelles").
    qint64 currentRecordCount() const;
    bool autoBackupEnabled() const;
    // Stores "oui" or "non" at once; false when the store refused it.
    bool setAutoBackupEnabled(bool enabled);

private:
    RecordStore &m_store;
    const HostService &m_host;
    const Clock &m_clock;
};

} // namespace veldra
