/*
 * Carries out the commands that save backups and reports and open documents. Each checks its input
 * before touching the disk, writes its file, and then asks the platform to open it where that is
 * wanted; the first step that fails ends the command with its error text. Backups go through a
 * temporary file and a rename, so that no half-written one appears under a final name. Reports and
 * documents are written straight to a new name made unique by a clock stamp.
 */
#include "host/HostService.h"

#include "host/NativePath.h"
#include "host/OpenCommand.h"
#include "host/Platform.h"
#include "host/StrictBase64.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

namespace veldra {

namespace {

// Sized so that every report of a large register saves (the health and
// weighings reports of 100 000 animals make PDFs and CSVs of some 27 MB);
// 60 000 000 bytes encode to exactly 80 000 000 Base64 characters.
constexpr qsizetype kCsvMaxBytes = 64'000'000;
// Tested on the encoded text, so that an oversized one is refused before any decoding.
constexpr qsizetype kPdfBase64MaxBytes = 80'000'000;
constexpr qsizetype kPdfMinBytes = 100;
constexpr qsizetype kPdfMaxBytes = 60'000'000;
constexpr qsizetype kReportHtmlMaxBytes = 4'000'000;
constexpr qsizetype kDocumentHtmlMaxBytes = 2'000'000;
// Compared with a count of UTF-16 units; the accepted characters are all ASCII, so units and bytes
// are the same number.
constexpr qsizetype kStampMaxBytes = 20;

// Compared byte for byte: the "format" key has to come first in the JSON, with no space or line
// break before or after it.
constexpr QByteArrayView kBackupHeader = R"({"format":"veldra-sauvegarde")";
// The comparison is case-sensitive, so a page starting with "<!DOCTYPE html>" is refused.
constexpr QByteArrayView kDoctype = "<!doctype html>";
constexpr QByteArrayView kPdfMagic = "%PDF-";
// Has to stay equal to backupPrefix(u"auto") plus the '-' that saveBackup() adds; otherwise
// pruning would no longer recognise the automatic backups.
constexpr QByteArrayView kAutoBackupPrefix = "sauvegarde-auto-";

// The UTF-8 form of a text whose length in bytes lies within [min, max].
std::optional<QByteArray> utf8Within(const QString &text, qsizetype min, qsizetype max)
{
    // Each UTF-16 unit takes at least one byte: text this long cannot fit.
    if (text.size() > max)
        return std::nullopt;
    // The length in units is only a lower bound. With a max of 10, six "é" pass the first test as
    // 6 units but make 12 bytes and are refused here.
    QByteArray bytes = text.toUtf8();
    if (bytes.size() < min || bytes.size() > max)
        return std::nullopt;
    return bytes;
}

// The smallest text accepted is the 15 bytes of the doctype itself.
std::optional<QByteArray> htmlWithin(const QString &html, qsizetype max)
{
    auto bytes = utf8Within(html, kDoctype.size(), max);
    if (!bytes || !bytes->startsWith(kDoctype))
        return std::nullopt;
    return bytes;
}

// Compares ranges by hand because QChar's own letter tests also accept accented and non-Latin
// letters.
bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

// The stamp becomes part of a file name, so only digits and '-' pass: "2025-03-01" does,
// "2025/03/01" does not. The empty text needs its own test, since all_of answers true for it.
bool isValidStamp(const QString &horodatage)
{
    if (horodatage.isEmpty() || horodatage.size() > kStampMaxBytes)
        return false;
    return std::all_of(horodatage.cbegin(), horodatage.cend(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'-'; });
}

// File name prefix of a backup kind; null for an unknown kind.
QString backupPrefix(const QString &motif)
{
    if (motif == u"manuelle")
        return QStringLiteral("sauvegarde");
    if (motif == u"auto")
        return QStringLiteral("sauvegarde-auto");
    if (motif == u"avant-restauration")
        return QStringLiteral("avant-restauration");
    return QString();
}

// The stem of a whitelisted report name with the given extension; null otherwise.
QString reportStem(const QString &filename, QStringView extension)
{
    // The extension is case-sensitive: "sante-elevage.csv" gives "sante-elevage", while
    // "sante-elevage.CSV" gives null.
    if (!filename.endsWith(extension))
        return QString();
    const QString stem = filename.chopped(extension.size());
    // Only whole names from the list pass, so a name holding a path is refused too.
    return HostService::reportStems().contains(stem) ? stem : QString();
}

// "VTE-2025-014" passes; "vte-2025-014" fails on its prefix and "VTE-1/2" on its slash. The text
// goes into a file name as it is.
bool isValidReference(const QString &reference)
{
    if (reference.size() < 4)
        return false;
    if (!reference.startsWith(u"VTE-") && !reference.startsWith(u"REC-") && !reference.startsWith(u"ACH-"))
        return false;
    // Only letters, digits and '-': the reference can never leave its folder.
    return std::all_of(reference.cbegin(), reference.cend(),
                       [](QChar c) { return isAsciiLetterOrDigit(c) || c == u'-'; });
}

// The match is exact, accent and apostrophe included. A new kind has to be added here before
// openCommercialDocument() takes it.
bool isDocumentKind(const QString &kind)
{
    return kind == u"Facture" || kind == u"Reçu" || kind == u"Bon d'achat";
}

// Makes a document kind fit for a file name: "Bon d'achat" becomes "Bondachat", and "Reçu" keeps
// its accent. It goes by code point, so a letter stored as two UTF-16 units is kept whole.
QString lettersAndDigits(const QString &text)
{
    QString kept;
    for (const char32_t codePoint : text.toUcs4()) {
        if (QChar::isLetterOrNumber(codePoint))
            kept += QStringView(QChar::fromUcs4(codePoint));
    }
    return kept;
}

// Creates `path` as a new file holding `data`. Answers the full error text, empty on success.
QString writeNewFile(const QString &path, const QByteArray &data, QStringView createPrefix,
                     QStringView writePrefix)
{
    QFile file(path);
    // NewOnly makes the open fail when the path exists, so a file already there is never
    // overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return createPrefix + file.errorString();
    // write() may only fill Qt's buffer; flush() makes a full disk show up here as an error.
    if (file.write(data) != data.size() || !file.flush())
        return writePrefix + file.errorString();
    file.close();
    // close() answers nothing, so its failure can only be seen in error().
    if (file.error() != QFileDevice::NoError)
        return writePrefix + file.errorString();
    return QString();
}

// Paths keep '/' inside this code and are turned to native separators only when shown or handed to
// a command. pruneAutomaticBackups() compares such paths as text and depends on this.
QString inFolder(const QString &folder, const QString &name)
{
    return folder + u'/' + name;
}

} // namespace

// The only report names that saveReportCsv() and saveReportPdf() accept, without their extension.
// A new report has to be added here or both refuse it.
QStringList HostService::reportStems()
{
    return {
        QStringLiteral("rapport-general-elevage"), QStringLiteral("eleveurs-elevage"),
        QStringLiteral("elevages-elevage"),        QStringLiteral("animaux-elevage"),
        QStringLiteral("sante-elevage"),           QStringLiteral("reproduction-elevage"),
        QStringLiteral("pesees-elevage"),          QStringLiteral("production-elevage"),
        QStringLiteral("stocks-elevage"),          QStringLiteral("finances-elevage"),
        QStringLiteral("ventes-elevage"),          QStringLiteral("achats-elevage"),
    };
}

// Only works out the path and creates nothing. The base is the profile's Documents folder when it
// exists as a folder, else the profile itself.
HostResult<QString> HostService::backupFolderPath() const
{
    const std::optional<QString> profile = m_platform.profileFolder();
    if (!profile)
        return HostResult<QString>::failure(QStringLiteral("Dossier utilisateur introuvable"));
    const QString documents = QDir(*profile).filePath(QStringLiteral("Documents"));
    const QString base = QFileInfo(documents).isDir() ? documents : *profile;
    return HostResult<QString>::success(
        QDir::cleanPath(QDir(base).filePath(QStringLiteral("VELDRA Sauvegardes/Elevage"))));
}

// Shared by saving and opening, so that opening the folder works even before a first backup was
// made.
HostResult<QString> HostService::makeBackupFolder() const
{
    auto folder = backupFolderPath();
    if (!folder.ok())
        return folder;
    const QString error = createFolder(*folder.value);
    if (!error.isEmpty())
        return HostResult<QString>::failure(u"Creation du dossier de sauvegarde : " + error);
    return folder;
}

// Unlike the backup folder, Downloads is not created when it is missing. The caller supplies the
// error text because the CSV and PDF commands word it differently.
HostResult<QString> HostService::downloadsFolder(const QString &missingText) const
{
    const std::optional<QString> profile = m_platform.profileFolder();
    if (!profile)
        return HostResult<QString>::failure(QStringLiteral("Dossier utilisateur introuvable"));
    const QString downloads = QDir::cleanPath(QDir(*profile).filePath(QStringLiteral("Downloads")));
    if (!QFileInfo(downloads).isDir())
        return HostResult<QString>::failure(missingText);
    return HostResult<QString>::success(downloads);
}

// Nanoseconds since 1970 as a decimal number, used to make file names distinct. If two calls did
// get the same stamp, writeNewFile() would refuse the second rather than overwrite the first.
HostResult<QString> HostService::clockStamp() const
{
    const std::chrono::nanoseconds elapsed = m_platform.systemTime();
    if (elapsed.count() < 0)
        return HostResult<QString>::failure(
            QStringLiteral("L’horloge du système indique une date antérieure au 1er janvier 1970"));
    return HostResult<QString>::success(QString::number(elapsed.count()));
}

HostResult<BackupSaved> HostService::saveBackup(const QString &contenu, const QString &horodatage,
                                                const QString &motif) const
{
    // Each UTF-16 unit takes at least one byte: a longer text is refused
    // before it is converted.
    if (contenu.size() > kBackupMaxBytes)
        return HostResult<BackupSaved>::failure(QStringLiteral("Contenu de sauvegarde invalide"));
    // The byte version tests the size again, now on the real UTF-8 length.
    return saveBackup(contenu.toUtf8(), horodatage, motif);
}

HostResult<BackupSaved> HostService::saveBackup(const QByteArray &contenu, const QString &horodatage,
                                                const QString &motif) const
{
    using Result = HostResult<BackupSaved>;
    // All three inputs are checked before makeBackupFolder(), so a refused backup leaves no folder
    // behind.
    if (contenu.size() < kBackupHeader.size() || contenu.size() > kBackupMaxBytes
        || !contenu.startsWith(kBackupHeader))
        return Result::failure(QStringLiteral("Contenu de sauvegarde invalide"));
    if (!isValidStamp(horodatage))
        return Result::failure(QStringLiteral("Horodatage invalide"));
    const QString prefix = backupPrefix(motif);
    if (prefix.isNull())
        return Result::failure(QStringLiteral("Type de sauvegarde inconnu"));

    const auto folder = makeBackupFolder();
    if (!folder.ok())
        return Result::failure(folder.error);
    // For an automatic backup stamped 2025-03-01 the stem ends in "sauvegarde-auto-2025-03-01";
    // the functions below add ".json" and, if needed, a number.
    const QString stem = inFolder(*folder.value, prefix + u'-' + horodatage);

    // The automatic backup of a day replaces the one made earlier that day;
    // any other backup takes a name of its own.
    const auto written = motif == u"auto" ? writeBackupOver(stem, contenu) : writeNewBackup(stem, contenu);
    if (!written.ok())
        return Result::failure(written.error);
    const QString &finalPath = *written.value;

    // Pruning comes after the write, so old backups are removed only once the new one is in place.
    // Manual backups and those made before a restore are not pruned.
    if (motif == u"auto") {
        if (const QString error = pruneAutomaticBackups(*folder.value, finalPath); !error.isEmpty())
            return Result::failure(error);
    }
    return Result::success({QDir::toNativeSeparators(finalPath), QDir::toNativeSeparators(*folder.value)});
}

// A backup is complete or absent under its final name: written aside, forced
// to disk, closed, then moved to its final name in one step.
QString HostService::writeAside(QFile &temp, const QByteArray &contenu) const
{
    // The order matters: flush() empties Qt's buffer, so that syncToDisk() covers every byte, and
    // the sync needs the file still open. The caller renames only when this answers an empty text.
    if (temp.write(contenu) != contenu.size() || !temp.flush())
        return u"Ecriture de la sauvegarde : " + temp.errorString();
    if (const QString error = m_platform.syncToDisk(temp); !error.isEmpty())
        return error;
    temp.close();
    // An error met only on closing also counts, and keeps the file from being moved to its final
    // name.
    if (temp.error() != QFileDevice::NoError)
        return u"Enregistrement de la sauvegarde : " + temp.errorString();
    return QString();
}

HostResult<QString> HostService::writeBackupOver(const QString &stem, const QByteArray &contenu) const
{
    using Result = HostResult<QString>;
    const QString finalPath = stem + u".json";
    QFile temp(finalPath + u".tmp");
    // Truncate lets a temporary file left by an interrupted run be reused, where writeNewBackup()
    // would pass it over.
    if (!temp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Result::failure(u"Ecriture de la sauvegarde : " + temp.errorString());
    if (const QString error = writeAside(temp, contenu); !error.isEmpty())
        return Result::failure(error);
    // Up to this step the earlier backup of the day is untouched, so a failure above leaves it as
    // it was.
    if (const QString error = m_platform.replaceFile(temp.fileName(), finalPath); !error.isEmpty())
        return Result::failure(u"Enregistrement de la sauvegarde : " + error);
    return Result::success(finalPath);
}

HostResult<QString> HostService::writeNewBackup(const QString &stem, const QByteArray &contenu) const
{
    using Result = HostResult<QString>;
    // The n-th name: the stem, then "-n" from the second on.
    const auto nameOf = [&stem](int n) -> QString {
        if (n == 1)
            return stem + u".json";
        return stem + u'-' + QString::number(n) + u".json";
    };

    // The temporary file is created as a new file, so that two programs
    // saving in the same second never write into the same one; a name whose
    // temporary file exists (being written, or left by an interrupted run) is
    // passed over.
    QFile temp;
    // Declared outside the loop because the renaming below goes on from the number chosen here. If
    // the first name is taken and the second has a leftover temporary file, n stops at 3.
    int n = 1;
    for (; n <= kBackupNamesPerStamp; ++n) {
        if (QFileInfo::exists(nameOf(n)))
            continue;
        temp.setFileName(nameOf(n) + u".tmp");
        if (temp.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        // Tells the two reasons for a failed open apart. If the temporary file exists, the name is
        // in use and the next is tried; if not, the folder itself refuses the file, and trying
        // further names would not help.
        if (!QFileInfo::exists(temp.fileName()))
            return Result::failure(u"Ecriture de la sauvegarde : " + temp.errorString());
    }
    // Still closed here means that each name up to kBackupNamesPerStamp was passed over.
    if (!temp.isOpen())
        return Result::failure(u"Ecriture de la sauvegarde : aucun nom de fichier libre pour "
                               + QDir::toNativeSeparators(nameOf(1)));
    if (const QString error = writeAside(temp, contenu); !error.isEmpty())
        return Result::failure(error);

    // The move refuses a name taken meanwhile, and the next one is tried:
    // an existing backup is never replaced.
    RenameOutcome renamed;
    // The temporary file keeps its name while the target moves on: if another program has just
    // created the first name, the same file is tried as "-2". The loop runs at least once, since n
    // was within the limit when the file was opened, so `renamed` holds a real answer afterwards.
    for (; n <= kBackupNamesPerStamp; ++n) {
        renamed = m_platform.renameToNewName(temp.fileName(), nameOf(n));
        if (renamed.ok())
            return Result::success(nameOf(n));
        // Any failure other than a taken name would come back for the next one too, so it ends the
        // search.
        if (!renamed.taken)
            break;
    }
    return Result::failure(u"Enregistrement de la sauvegarde : " + renamed.error);
}

// Lists the automatic backups in the folder, sorts them from oldest to newest and removes from the
// front until kAutomaticBackupsKept are left. Only a folder that cannot be opened for listing
// gives an error text.
QString HostService::pruneAutomaticBackups(const QString &folder, const QString &justWritten) const
{
    struct Backup
    {
        QByteArray order; // full path in UTF-8: byte order is date order for these names
        QString path;
    };
    std::vector<Backup> backups;

    std::error_code error;
    std::filesystem::directory_iterator entry(toFsPath(folder), error);
    if (error)
        return systemErrorText(error);
    // The error_code forms are used so that nothing throws. An error while advancing ends the
    // walk, and the backups found so far are still pruned.
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::optional<QString> name = fileNameText(entry->path().filename());
        if (!name)
            continue;
        const QByteArray nameBytes = name->toUtf8();
        // Manual backups start with "sauvegarde-" but not with "auto-" after it, so they are never
        // counted. The ending leaves out the ".json.tmp" files still being written.
        if (nameBytes.size() < kAutoBackupPrefix.size() || !nameBytes.startsWith(kAutoBackupPrefix)
            || !nameBytes.endsWith(".json"))
            continue;
        const QString path = inFolder(folder, *name);
        backups.push_back({path.toUtf8(), path});
    }
    std::sort(backups.begin(), backups.end(),
              [](const Backup &a, const Backup &b) { return a.order < b.order; });

    // The backup just written is never the one removed, even when a clock set
    // back gives it the oldest name: its path is the answer of the command.
    size_t remaining = backups.size();
    // With two backups more than the limit, the two oldest go and the loop stops, as `remaining`
    // has come down to the limit.
    for (size_t i = 0; i < backups.size() && remaining > size_t(kAutomaticBackupsKept); ++i) {
        // A comparison of plain text: it works because both paths were built by inFolder() from
        // the same folder, with '/' as separator.
        if (backups[i].path == justWritten)
            continue;
        QFile::remove(backups[i].path); // a file that stays is tried again next time
        // Counted down even when the removal failed, so that a locked file does not cost a newer
        // backup its place.
        --remaining;
    }
    return QString();
}

HostResult<QString> HostService::openBackupFolder() const
{
    const auto folder = makeBackupFolder();
    if (!folder.ok())
        return folder;
    const QString shown = QDir::toNativeSeparators(*folder.value);
    // Does not wait for the file manager: an error here means that it could not be started.
    const QString error
        = m_platform.startDetached(openCommand(OpenTarget::Folder, shown, m_platform.osFamily()));
    if (!error.isEmpty())
        return HostResult<QString>::failure(u"Ouverture du dossier impossible : " + error);
    return HostResult<QString>::success(shown);
}

HostResult<QString> HostService::saveReportCsv(const QString &filename, const QString &content) const
{
    using Result = HostResult<QString>;
    const QString stem = reportStem(filename, u".csv");
    // The minimum of 0 lets an empty CSV through.
    const auto data = utf8Within(content, 0, kCsvMaxBytes);
    if (stem.isNull() || !data)
        return Result::failure(QStringLiteral("Nom de CSV invalide ou contenu trop volumineux"));

    const auto downloads = downloadsFolder(QStringLiteral("Dossier Telechargements introuvable"));
    if (!downloads.ok())
        return downloads;
    const auto stamp = clockStamp();
    if (!stamp.ok())
        return stamp;
    // Gives a name such as "sante-elevage-1740830400123456789.csv", so saving the same report
    // twice makes two files.
    const QString path = inFolder(*downloads.value, stem + u'-' + *stamp.value + u".csv");
    if (const QString error = writeNewFile(path, *data, u"Creation du CSV : ", u"Ecriture du CSV : ");
        !error.isEmpty())
        return Result::failure(error);

    const QString shown = QDir::toNativeSeparators(path);
    // The report is saved either way; the interface tells the user where.
    m_platform.startDetached(openCommand(OpenTarget::SavedReport, shown, m_platform.osFamily()));
    return Result::success(shown);
}

HostResult<PdfSaved> HostService::saveReportPdf(const QString &filename, const QString &contentB64) const
{
    using Result = HostResult<PdfSaved>;
    const QString stem = reportStem(filename, u".pdf");
    const auto encoded = utf8Within(contentB64, 0, kPdfBase64MaxBytes);
    if (stem.isNull() || !encoded)
        return Result::failure(QStringLiteral("Nom de PDF invalide ou contenu trop volumineux"));
    // Size is tested on both sides of the decoding: the encoded text above, then the real bytes,
    // which must also start with the PDF mark.
    const auto decoded = StrictBase64::decode(*encoded);
    if (!decoded.ok())
        return Result::failure(u"Décodage du PDF : " + decoded.error);
    const QByteArray &pdf = *decoded.value;
    if (pdf.size() < kPdfMinBytes || pdf.size() > kPdfMaxBytes || !pdf.startsWith(kPdfMagic))
        return Result::failure(QStringLiteral("Fichier PDF invalide"));

    const auto downloads = downloadsFolder(QStringLiteral("Dossier Téléchargements introuvable"));
    if (!downloads.ok())
        return Result::failure(downloads.error);
    const auto stamp = clockStamp();
    if (!stamp.ok())
        return Result::failure(stamp.error);
    const QString path = inFolder(*downloads.value, stem + u'-' + *stamp.value + u".pdf");
    // Closed before it is opened, so the viewer reads every byte.
    if (const QString error = writeNewFile(path, pdf, u"Création du PDF : ", u"Écriture du PDF : ");
        !error.isEmpty())
        return Result::failure(error);

    const QString shown = QDir::toNativeSeparators(path);
    // Unlike the CSV command, this one waits for the opening program to end, since the answer says
    // whether it worked.
    const ProcessOutcome outcome
        = m_platform.runAndWait(openCommand(OpenTarget::SavedReport, shown, m_platform.osFamily()));
    // The PDF is saved by now, so a failed opening is not an error: it only makes the second field
    // false.
    return Result::success({shown, outcome.started && outcome.exitCode == 0});
}

// Here the opening is the purpose, so unlike the two report-saving commands it answers a failure
// when the document could not be shown.
HostDone HostService::openReportDocument(const QString &html) const
{
    const auto data = htmlWithin(html, kReportHtmlMaxBytes);
    if (!data)
        return HostDone::failure(QStringLiteral("Rapport HTML invalide ou trop volumineux"));

    const QString folder
        = QDir::cleanPath(QDir(m_platform.tempFolder()).filePath(QStringLiteral("veldra-elevage-rapports")));
    if (const QString error = createFolder(folder); !error.isEmpty())
        return HostDone::failure(u"Dossier de rapports : " + error);
    const auto stamp = clockStamp();
    if (!stamp.ok())
        return HostDone::failure(stamp.error);
    // The process id keeps two running copies of the program apart, and the stamp separates the
    // reports of one copy.
    const QString path = inFolder(
        folder, u"rapport-" + QString::number(m_platform.processId()) + u'-' + *stamp.value + u".html");
    if (const QString error = writeNewFile(path, *data, u"Creation du rapport : ", u"Ecriture du rapport : ");
        !error.isEmpty())
        return HostDone::failure(error);

    const ProcessOutcome outcome = m_platform.runAndWait(
        openCommand(OpenTarget::HtmlReport, QDir::toNativeSeparators(path), m_platform.osFamily()));
    // Tested before the exit code, which has no meaning for a program that did not start.
    if (!outcome.started)
        return HostDone::failure(u"Navigateur indisponible : " + outcome.error);
    if (outcome.exitCode != 0)
        return HostDone::failure(u"Ouverture du rapport echouee : " + QString::number(outcome.exitCode));
    return HostDone::success({});
}

// Works like openReportDocument() with a smaller size limit and two more checks, on the reference
// and the kind, because both go into the file name.
HostDone HostService::openCommercialDocument(const QString &html, const QString &reference,
                                             const QString &kind) const
{
    const auto data = htmlWithin(html, kDocumentHtmlMaxBytes);
    if (!data)
        return HostDone::failure(QStringLiteral("Document HTML invalide ou trop volumineux"));
    if (!isValidReference(reference))
        return HostDone::failure(QStringLiteral("Reference de document invalide"));
    if (!isDocumentKind(kind))
        return HostDone::failure(QStringLiteral("Type de document invalide"));

    const QString folder = QDir::cleanPath(
        QDir(m_platform.tempFolder()).filePath(QStringLiteral("veldra-elevage-documents-commerciaux")));
    if (const QString error = createFolder(folder); !error.isEmpty())
        return HostDone::failure(u"Dossier temporaire : " + error);
    const auto stamp = clockStamp();
    if (!stamp.ok())
        return HostDone::failure(stamp.error);
    // Kind "Bon d'achat" and reference "ACH-12" in process 4242 give "Bondachat-ACH-12-4242-"
    // followed by the stamp and ".html".
    const QString name = lettersAndDigits(kind) + u'-' + reference + u'-'
        + QString::number(m_platform.processId()) + u'-' + *stamp.value + u".html";
    const QString path = inFolder(folder, name);
    if (const QString error
        = writeNewFile(path, *data, u"Creation du document : ", u"Ecriture du document : ");
        !error.isEmpty())
        return HostDone::failure(error);

    const ProcessOutcome outcome = m_platform.runAndWait(
        openCommand(OpenTarget::CommercialDocument, QDir::toNativeSeparators(path), m_platform.osFamily()));
    // The two failures differ: here no program could be started, below it ran but ended with a
    // code other than 0.
    if (!outcome.started)
        return HostDone::failure(u"Navigateur indisponible : " + outcome.error);
    if (outcome.exitCode != 0)
        return HostDone::failure(u"Ouverture du document echouee : " + QString::number(outcome.exitCode));
    return HostDone::success({});
}

} // namespace veldra
