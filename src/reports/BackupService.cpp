#include "reports/BackupService.h"

#include "core/Clock.h"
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
    const auto saved = m_host.saveBackup(document.json, BackupFormat::stamp(kind, document.createdAt),
                                         BackupFormat::motif(kind));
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
    if (!autoBackupEnabled())
        return false;
    if (m_store.get(Keys::sauvegardeDerniereAuto) == m_clock.today())
        return false;
    // The document counts the records: a store without any makes no backup.
    const BackupDocument document = buildBackup();
    if (!document.ok() || document.enregistrements <= 0)
        return false;
    return saveDocument(document, BackupKind::Automatic).ok();
}

HostResult<BackupPreview> BackupService::checkBackupFile(const QString &path)
{
    return BackupChecker::checkFile(path);
}

RestoreOutcome BackupService::restoreBackup(const BackupPreview &preview)
{
    RestoreOutcome outcome;
    if (!BackupFormat::includedKeys(m_store).isEmpty()) {
        const auto safety = saveBackup(BackupKind::BeforeRestore);
        if (!safety.ok()) {
            outcome.message = safety.error;
            return outcome;
        }
        outcome.safetyBackup = *safety.value;
    }

    // The new content: the file's members, with the bookkeeping keys as they
    // are now (after the safety backup wrote its own time).
    QMap<QString, QString> content;
    for (const BackupPreview::Member &member : preview.members) {
        if (!BackupFormat::isBookkeepingKey(member.key))
            content.insert(member.key, preview.value(member));
    }
    for (const QString &key :
         {Keys::sauvegardeDerniere, Keys::sauvegardeDerniereAuto, Keys::sauvegardeAutoActive}) {
        if (const std::optional<QString> value = m_store.get(key))
            content.insert(key, *value);
    }
    // One step: afterwards the store holds exactly this content, or nothing changed.
    if (!m_store.replaceAll(content)) {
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

std::optional<QString> BackupService::lastBackupInstant() const
{
    return m_store.get(Keys::sauvegardeDerniere);
}

qint64 BackupService::currentRecordCount() const
{
    return BackupFormat::recordCount(m_store, BackupFormat::includedKeys(m_store));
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
