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

} // namespace

QString foreignProduct(const QString &nom)
{
    return u"Cette sauvegarde vient de " + nom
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
    return u"Logiciel : " + nom + u" (version " + version + u")";
}

QString createdLine(const QString &creeLe)
{
    return u"Créée le : " + longDateTimeOf(creeLe);
}

QString contentLine(qint64 enregistrements, qsizetype registres)
{
    return u"Contenu : " + records(enregistrements) + u" dans " + count(registres) + u" registre(s)";
}

RichText replacementWarning(qint64 currentRecords)
{
    return {
        {u"Toutes les données actuelles (" + records(currentRecords) + u") seront "},
        {QStringLiteral("remplacées"), true},
        {QStringLiteral(". Une copie de sécurité de l'état actuel est d'abord enregistrée automatiquement "
                        "(« avant-restauration »).")},
    };
}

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
