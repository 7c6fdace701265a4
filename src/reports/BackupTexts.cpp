/*
 * Composes the French texts about backups and restores, as plain strings or as runs of text of
 * which some carry a flag. Names, versions and dates read from a backup file pass through
 * shownText before they join a sentence, while counts and dates each have one shared formatter.
 * The functions keep no state and can be called in any order.
 */
#include "reports/BackupTexts.h"

#include "core/Numbers.h"

#include <QDir>

namespace veldra::BackupTexts {

namespace {

QString count(qint64 value)
{
    // Record counts stay far below 2^53, where a double is exact.
    return formatNumber(double(value), 0);
}

// Judges a single UTF-16 unit. Control characters and invisible marks that could break or reorder
// the surrounding sentence are refused: a line feed (0x0A) is, a space (0x20) is not. A lone
// surrogate would pass here, so shownText tests for it itself.
bool isShownAsIs(char16_t u)
{
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
        return false;
    switch (u) {
    case 0x061C: // arabic letter mark
    case 0x200E: // left-to-right mark
    case 0x200F: // right-to-left mark
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return false;
    default:
        break;
    }
    // Embeddings and overrides (U+202A to U+202E), isolates (U+2066 to U+2069).
    return !(u >= 0x202A && u <= 0x202E) && !(u >= 0x2066 && u <= 0x2069);
}

} // namespace

// Replaces each refused unit by U+FFFD, one for one, so the length never changes: a, line feed, b
// stays three units long with the middle one replaced.
QString shownText(const QString &fromFile)
{
    QString shown = fromFile;
    const qsizetype n = shown.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = shown.at(i);
        // A valid pair is one character and is kept whole by stepping over its second half. A high
        // surrogate at the very end has no partner and is replaced below.
        if (c.isHighSurrogate() && i + 1 < n && shown.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate() || !isShownAsIs(c.unicode()))
            shown[i] = QChar::ReplacementCharacter;
    }
    return shown;
}

QString foreignProduct(const QString &nom)
{
    return u"Cette sauvegarde vient de " + shownText(nom)
        + u" : elle ne peut pas être restaurée dans VELDRA Élevage Pro.";
}

QString cannotRead(const QString &path)
{
    return u"Impossible de lire le fichier « " + QDir::toNativeSeparators(path) + u" ».";
}

QString backupDone(qint64 enregistrements, const QString &path)
{
    return u"Sauvegarde terminée : " + count(enregistrements) + u" enregistrement(s) dans « " + path + u" ».";
}

QString backupFailed(const QString &error)
{
    return u"Sauvegarde impossible : " + error;
}

// The instant must be valid: an invalid date has month 0, which would index before the table.
// Month 3 takes entry 2, "mars".
QString longDateTime(const QDateTime &instant)
{
    static const char16_t *const months[]
        = {u"janvier", u"février", u"mars",      u"avril",   u"mai",      u"juin",
           u"juillet", u"août",    u"septembre", u"octobre", u"novembre", u"décembre"};
    const QDateTime local = instant.toLocalTime();
    const QDate date = local.date();
    return QString::number(date.day()) + u' ' + QStringView(months[date.month() - 1]) + u' '
        + QString::number(date.year()) + u" à " + local.time().toString(QStringLiteral("HH:mm"));
}

QString longDateTimeOf(const QString &iso)
{
    const QDateTime instant = QDateTime::fromString(iso, Qt::ISODateWithMs);
    // Text that is not an ISO instant comes back unchanged, so the user still sees what the file
    // says.
    if (!instant.isValid())
        return iso;
    return longDateTime(instant);
}

QString records(qint64 enregistrements)
{
    return count(enregistrements) + u" enregistrement(s)";
}

QString softwareLine(const QString &nom, const QString &version)
{
    return u"Logiciel : " + shownText(nom) + u" (version " + shownText(version) + u")";
}

QString createdLine(const QString &creeLe)
{
    // Filtered after formatting, because longDateTimeOf may return the file's own text.
    return u"Créée le : " + shownText(longDateTimeOf(creeLe));
}

QString contentLine(qint64 enregistrements, qsizetype registres)
{
    return u"Contenu : " + records(enregistrements) + u" dans " + count(registres) + u" registre(s)";
}

RichText replacementWarning(qint64 currentRecords)
{
    // The word is a run of its own so that it alone carries the flag; the spaces around it belong
    // to its neighbours.
    return {
        {u"Toutes les données actuelles (" + records(currentRecords) + u") seront "},
        {QStringLiteral("remplacées"), true},
        {QStringLiteral(". Une copie de sécurité de l'état actuel est d'abord enregistrée automatiquement "
                        "(« avant-restauration »).")},
    };
}

// Fixed text: the folder named here is a literal, not the path the host reports.
RichText closingText()
{
    return {
        {QStringLiteral("Les sauvegardes sont enregistrées dans ")},
        {QStringLiteral("Documents › VELDRA Sauvegardes"), true},
        {QStringLiteral(". Copiez ce dossier ")},
        {QStringLiteral("chaque semaine sur une clé USB"), true},
        {QStringLiteral(
            " rangée hors du bureau : en cas de panne, de vol ou de changement d'ordinateur, il suffit "
            "d'installer le logiciel et de restaurer la dernière sauvegarde.")},
    };
}

} // namespace veldra::BackupTexts
