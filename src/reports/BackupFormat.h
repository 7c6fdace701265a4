#pragma once

#include "core/RecordStore.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace veldra {

// The three kinds of backup, each with its own file name prefix.
enum class BackupKind { Manual, Automatic, BeforeRestore };

// The backup file: one JSON document, its members always in this order:
// format, versionFormat, produit {id, nom, version}, creeLe, enregistrements,
// controle (SHA-256 of donnees), donnees (one text per stored key). It is an
// exchange format: files of other programs that follow it are read, and ours
// are read by them.
namespace BackupFormat {

inline const QString format = QStringLiteral("veldra-sauvegarde");
inline const QString productId = QStringLiteral("elevage");
inline const QString productName = QStringLiteral("VELDRA Élevage Pro");
QString productVersion();

// `motif` of the host command save_backup.
QString motif(BackupKind kind);
// The name stamp sent to the host: local date for an automatic backup (one
// file per day), else local date and time YYYY-MM-DD-HHMMSS.
QString stamp(BackupKind kind, const QDateTime &now);

// Keys kept by the store for the backups themselves: never backed up, never
// restored, never removed by a restore.
bool isBookkeepingKey(const QString &key);
// Every other key of the store, in ascending order of UTF-16 code units; no
// value when the store could not list its keys.
std::optional<QStringList> includedKeys(const RecordStore &store);

// Record count of one stored value: its length when it is a JSON array, else 0.
qint64 recordCount(QByteArrayView utf8Value);
// Record count of the given keys' values.
qint64 recordCount(const RecordStore &store, const QStringList &keys);

// The order in which JavaScript lists the members of an object whose keys
// were added in the given order: keys that are array indices ("0" to
// "4294967294" without leading zeros) first by value, then the others as
// given. JSON.stringify writes `donnees` in that order, so the digest does.
// Answers positions into `keys`.
QList<qsizetype> scriptPropertyOrder(const QStringList &keys);

} // namespace BackupFormat

} // namespace veldra
