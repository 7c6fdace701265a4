#pragma once

#include "core/RichText.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace veldra {

// The French texts of the backups, shared by the settings panel and the
// command line.
namespace BackupTexts {

// Refusals of a file to restore.
inline const QString tooLarge = QStringLiteral("Fichier trop volumineux.");
inline const QString unreadable
    = QStringLiteral("Ce fichier n'est pas une sauvegarde VELDRA (format illisible).");
inline const QString notABackup = QStringLiteral("Ce fichier n'est pas une sauvegarde VELDRA.");
inline const QString unexpectedContent = QStringLiteral("Sauvegarde endommagée : contenu inattendu.");
inline const QString integrityFailed = QStringLiteral(
    "Sauvegarde endommagée ou modifiée : le contrôle d'intégrité a échoué. Rien n'a été restauré.");
// A key of donnees that the store cannot keep exactly as the file holds it.
inline const QString invalidKey = QStringLiteral(
    "Sauvegarde endommagée : un nom de registre contient un caractère invalide. Rien n'a été restauré.");
// "Cette sauvegarde vient de {nom} : elle ne peut pas être restaurée dans VELDRA Élevage Pro."
QString foreignProduct(const QString &nom);
// A file that cannot be opened or read at all.
QString cannotRead(const QString &path);

// A text read from a backup file, fit to be shown in a sentence or printed in
// a console: control characters (C0, DEL, C1), line and paragraph separators,
// bidirectional controls and unpaired surrogates each become U+FFFD, so that
// the file can neither forge lines nor steer a terminal. Every text of the
// file that the backups show goes through it.
QString shownText(const QString &fromFile);

// Restore.
inline const QString restoreFailed
    = QStringLiteral("Restauration impossible (espace de stockage insuffisant). Les données précédentes ont "
                     "été remises en place.");
inline const QString restoreDone
    = QStringLiteral("Restauration terminée. Le logiciel redémarre avec les données de la sauvegarde…");
// The data are restored, but the running program cannot read them again.
inline const QString restoredButNotReread = QStringLiteral(
    "Les données de la sauvegarde ont été restaurées, mais le logiciel ne peut pas les relire : "
    "fermez-le et rouvrez-le avant toute autre modification.");

// Manual backup.
QString backupDone(qint64 enregistrements, const QString &path);
QString backupFailed(const QString &error);

// Long French date with hours and minutes, in local time ("14 mars 2025 à 09:26").
QString longDateTime(const QDateTime &instant);
// The same for an ISO 8601 instant; the text itself when it is not one.
QString longDateTimeOf(const QString &iso);

// Panel.
inline const QString panelSmallTitle = QStringLiteral("03 · PROTECTION");
inline const QString panelTitle = QStringLiteral("💾 Données et sauvegardes");
inline const QString lastBackupLabel = QStringLiteral("Dernière sauvegarde");
inline const QString noBackup = QStringLiteral("Aucune sauvegarde");
inline const QString currentDataLabel = QStringLiteral("Données actuelles");
inline const QString autoBackupLabel = QStringLiteral("Sauvegarde automatique");
inline const QString autoBackupHint = QStringLiteral("une par jour au démarrage, 14 jours conservés");
inline const QString backupNowButton = QStringLiteral("💾 Sauvegarder maintenant");
inline const QString openFolderButton = QStringLiteral("📂 Ouvrir le dossier des sauvegardes");
inline const QString restoreButton = QStringLiteral("♻️ Restaurer une sauvegarde…");
inline const QString confirmTitle = QStringLiteral("Restaurer cette sauvegarde ?");
inline const QString cancelButton = QStringLiteral("Annuler");
inline const QString confirmButton = QStringLiteral("Remplacer mes données par cette sauvegarde");
inline const QString integrityLine
    = QStringLiteral("Contrôle d'intégrité : ✓ fichier complet et non modifié");
// "{n} enregistrement(s)"
QString records(qint64 enregistrements);
// The lines of a checked file; its texts go through shownText.
QString softwareLine(const QString &nom, const QString &version);
QString createdLine(const QString &creeLe);
QString contentLine(qint64 enregistrements, qsizetype registres);
RichText replacementWarning(qint64 currentRecords);
RichText closingText();

} // namespace BackupTexts

} // namespace veldra
