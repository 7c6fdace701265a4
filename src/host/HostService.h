#pragma once

#include "host/HostResult.h"
#include "host/HostValues.h"

#include <QString>
#include <QStringList>

class QFile;

namespace veldra {

class Platform;

// The host commands: everything the application writes outside its record
// store (backups, reports, printable documents) and the opening of those
// files. Each command checks all its arguments before it touches the disk and
// answers its value or one French error text.
//
// The service keeps no state; with SystemPlatform it may run on a worker
// thread. Commands that open a file wait for the opening program, so the
// interface should not call them on its own thread.
class HostService
{
public:
    explicit HostService(Platform &platform)
        : m_platform(platform)
    { }

    // `motif`: "manuelle", "auto" or "avant-restauration". Written through a
    // ".json.tmp" file forced to disk, then moved to the final name. The
    // automatic backup of a day replaces that of the same day; any other
    // backup never replaces a file: when its name is taken it gets the next
    // free one, "-2", "-3"… before ".json".
    HostResult<BackupSaved> saveBackup(const QString &contenu, const QString &horodatage,
                                       const QString &motif) const;
    // The same command for a document already in UTF-8, so that a large
    // backup is never copied into a text.
    HostResult<BackupSaved> saveBackup(const QByteArray &contenu, const QString &horodatage,
                                       const QString &motif) const;
    // Creates the backup folder if needed and shows it; answers its path.
    HostResult<QString> openBackupFolder() const;
    // Writes a new CSV report into the Downloads folder and opens it; answers its path.
    HostResult<QString> saveReportCsv(const QString &filename, const QString &content) const;
    // Decodes and writes a new PDF report into the Downloads folder and opens it.
    HostResult<PdfSaved> saveReportPdf(const QString &filename, const QString &contentB64) const;
    // Writes an HTML report into the temporary report folder and opens it.
    HostDone openReportDocument(const QString &html) const;
    // Writes an invoice, receipt or purchase order into the temporary folder
    // and opens it in the browser. `kind`: "Facture", "Reçu" or "Bon d'achat".
    HostDone openCommercialDocument(const QString &html, const QString &reference, const QString &kind) const;

    // The report names accepted by the two save commands, without extension.
    static QStringList reportStems();
    // The folder where backups go (created by the backup commands, not here).
    HostResult<QString> backupFolderPath() const;

    static constexpr int kAutomaticBackupsKept = 14;
    // Largest backup document accepted, in bytes, by saveBackup and by the
    // check of a file to restore. A register of 100 000 animals with its other
    // collections takes about 250 MB, so the limit leaves room to grow.
    static constexpr qsizetype kBackupMaxBytes = 600'000'000;
    // Names tried for the backups of one time stamp ("-2" to "-1000").
    static constexpr int kBackupNamesPerStamp = 1000;

private:
    HostResult<QString> makeBackupFolder() const;
    HostResult<QString> downloadsFolder(const QString &missingText) const;
    HostResult<QString> clockStamp() const;
    QString writeAside(QFile &temp, const QByteArray &contenu) const;
    // Both answer the final path. The first replaces a file of that name.
    HostResult<QString> writeBackupOver(const QString &stem, const QByteArray &contenu) const;
    HostResult<QString> writeNewBackup(const QString &stem, const QByteArray &contenu) const;
    QString pruneAutomaticBackups(const QString &folder, const QString &justWritten) const;

    Platform &m_platform;
};

} // namespace veldra
