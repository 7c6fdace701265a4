#include "reports/BackupService.h"

#include "core/Clock.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/RecordStore.h"
#include "host/HostService.h"
#include "reports/BackupChecker.h"
#include "reports/BackupTexts.h"

#include <QMap>

namespace veldra {

BackupDocument BackupService::buildBackup() const
{
    return BackupDocument::build(m_store, m_clock.now());
}

HostResult<SavedBackup> BackupService::saveBackup(BackupKind kind)
{
    const BackupDocument document = buildBackup();
    return saveDocument(document, kind);
}

HostResult<SavedBackup> BackupService::saveDocument(const BackupDocument &document, BackupKind kind)
{
    using Result = HostResult<SavedBackup>;
    if (!document.ok())
        return Result::failure(document.error);
    // The name stamp and the date of an automatic backup are those of the document.
    return recordSaved(document, kind,
                       m_host.saveBackup(document.json, BackupFormat::stamp(kind, document.createdAt),
                                         BackupFormat::motif(kind)));
}

HostResult<SavedBackup> BackupService::recordSaved(const BackupDocument &document, BackupKind kind,
                                                   const HostResult<BackupSaved> &saved)
{
    using Result = HostResult<SavedBackup>;
    if (!saved.ok())
        return Result::failure(saved.error);
    noteBackupSaved(document, kind);
    return Result::success(
        {saved.value->path, saved.value->dossier, document.enregistrements, document.creeLe});
}

void BackupService::noteBackupSaved(const BackupDocument &document, BackupKind kind)
{
    // A failed write here does not undo the backup: the file is on disk.
    m_store.set(Keys::sauvegardeDerniere, document.creeLe);
    if (kind == BackupKind::Automatic)
        m_store.set(Keys::sauvegardeDerniereAuto,
                    document.createdAt.toLocalTime().date().toString(Qt::ISODate));
}

bool BackupService::autoBackupAtStart()
{
    if (!autoBackupDue())
        return false;
    const BackupDocument document = buildBackup();
    if (!worthAutoBackup(document))
        return false;
    return saveDocument(document, BackupKind::Automatic).ok();
}

bool BackupService::autoBackupDue() const
{
    return autoBackupEnabled() && m_store.get(Keys::sauvegardeDerniereAuto) != m_clock.today();
}

bool BackupService::worthAutoBackup(const BackupDocument &document)
{
    // The document counts the records: a store without any makes no backup.
    return document.ok() && document.enregistrements > 0;
}

HostResult<BackupPreview> BackupService::checkBackupFile(const QString &path)
{
    return BackupChecker::checkFile(path);
}

RestoreOutcome BackupService::restoreBackup(const BackupPreview &preview)
{
    std::optional<SavedBackup> safetyBackup;
    if (needsSafetyBackup()) {
        const auto safety = saveBackup(BackupKind::BeforeRestore);
        if (!safety.ok()) {
            RestoreOutcome refused;
            refused.message = safety.error;
            return refused;
        }
        safetyBackup = *safety.value;
    }
    RestoreOutcome outcome = replaceWith(preview);
    outcome.safetyBackup = safetyBackup;
    return outcome;
}

bool BackupService::needsSafetyBackup() const
{
    // Keys that cannot be listed may hold data: the safety backup is tried
    // and its failure stops the restore.
    const std::optional<QStringList> keys = BackupFormat::includedKeys(m_store);
    return !keys || !keys->isEmpty();
}

RestoreOutcome BackupService::replaceWith(const BackupPreview &preview)
{
    return replaceContent(m_store, preview);
}

RestoreOutcome BackupService::replaceContent(RecordStore &store, const BackupPreview &preview)
{
    RestoreOutcome outcome;
    // The new content: the file's members, with the bookkeeping keys as they
    // are now (after the safety backup wrote its own time).
    QMap<QString, QString> content;
    for (const BackupPreview::Member &member : preview.members) {
        if (!BackupFormat::isBookkeepingKey(member.key))
            content.insert(member.key, preview.value(member));
    }
    for (const QString &key :
         {Keys::sauvegardeDerniere, Keys::sauvegardeDerniereAuto, Keys::sauvegardeAutoActive}) {
        const StoreRead value = store.read(key);
        if (value.failed()) { // kept as it is only if it can be read
            outcome.message = readFailureMessage(value.error);
            return outcome;
        }
        if (value.state == StoreRead::State::Value)
            content.insert(key, value.text);
    }
    // One step: afterwards the store holds exactly this content, or nothing changed.
    if (!store.replaceAll(content)) {
        outcome.message = BackupTexts::restoreFailed;
        return outcome;
    }
    outcome.ok = true;
    outcome.message = BackupTexts::restoreDone;
    return outcome;
}

HostResult<QString> BackupService::openBackupFolder() const
{
    return m_host.openBackupFolder();
}

QString BackupService::backupFolder() const
{
    return m_host.backupFolderPath().value.value_or(QString());
}

std::optional<QString> BackupService::lastBackupInstant() const
{
    return m_store.get(Keys::sauvegardeDerniere);
}

qint64 BackupService::currentRecordCount() const
{
    return BackupFormat::recordCount(m_store, BackupFormat::includedKeys(m_store).value_or(QStringList()));
}

bool BackupService::autoBackupEnabled() const
{
    return m_store.get(Keys::sauvegardeAutoActive) != QStringLiteral("non");
}

bool BackupService::setAutoBackupEnabled(bool enabled)
{
    return m_store.set(Keys::sauvegardeAutoActive, enabled ? QStringLiteral("oui") : QStringLiteral("non"));
}

} // namespace veldra
