#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace veldra {

// A backup file that passed every check, waiting for the user's confirmation.
// It keeps the file's bytes, so that what is restored is exactly what was
// checked even if the file changes on disk meanwhile.
struct BackupPreview
{
    QString produitNom; // empty when absent or not a text
    QString produitVersion;
    QString creeLe; // as written in the file; empty when absent or not a text
    qsizetype registres = 0;
    qint64 enregistrements = 0;

    // One member of donnees as JSON.parse would keep it: the first position
    // of its key, the last value given to it.
    struct Member
    {
        QString key;
        qsizetype offset = 0; // of the value's raw string in `file`
        qsizetype length = 0;
    };
    QByteArray file;
    QList<Member> members; // in the order of the digest

    // The value of a member, as it goes into the store.
    QString value(const Member &member) const;
};

} // namespace veldra
