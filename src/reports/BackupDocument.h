#pragma once

#include "core/RecordStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace veldra {

// A backup document ready to be written, with what the interface reports of it.
struct BackupDocument
{
    QByteArray json; // compact UTF-8, no byte-order mark
    QDateTime createdAt;
    QString creeLe; // createdAt as written in the document
    qint64 enregistrements = 0;
    qsizetype registres = 0; // number of members of donnees
    QByteArray controle;
    // Set when a stored value could not be read: no document then, rather
    // than a backup that silently misses a register.
    QString error;

    bool ok() const { return error.isEmpty(); }

    // Copies every included key of the store into a document created at
    // `now`. Values are read and written one key at a time, so the only large
    // buffer is the document itself.
    static BackupDocument build(const RecordStore &store, const QDateTime &now);
};

} // namespace veldra
