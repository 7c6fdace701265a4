/*
 * Opens the record store of a folder in a fixed order: check, create the folder, lock it, open the
 * database. Locking comes before the database so that a second program is turned away without
 * touching it. The first step that fails returns an Opened with a message and no store. On success
 * the caller owns both lock and store and must keep the lock while using the store, since
 * destroying a QLockFile releases it.
 */
#include "core/DataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace veldra {

QString DataFolder::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

DataFolder::Opened DataFolder::open(const QString &path)
{
    return open(path, true);
}

DataFolder::Opened DataFolder::openExisting(const QString &path)
{
    return open(path, false);
}

DataFolder::Opened DataFolder::open(const QString &path, bool mayCreate)
{
    Opened result;
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    const QString file = QDir(folder).filePath(databaseFileName());
    // Must come before mkpath, so that a refused openExisting leaves no new folder behind.
    if (!mayCreate && !QFileInfo(file).isFile()) {
        result.error = QStringLiteral("Le dossier « %1 » ne contient pas de données de VELDRA Élevage Pro.")
                           .arg(QDir::toNativeSeparators(folder));
        return result;
    }
    if (!QDir().mkpath(folder)) {
        result.error = QStringLiteral("Impossible de créer le dossier de données « %1 ».")
                           .arg(QDir::toNativeSeparators(folder));
        return result;
    }
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("veldra-elevage.lock")));
    lock->setStaleLockTime(0); // only a lock whose program is gone is stale
    if (!lock->tryLock(0)) {
        // LockFailedError means another holder has the lock; other errors mean the lock file could
        // not be made.
        if (lock->error() == QLockFile::LockFailedError)
            result.error = QStringLiteral("VELDRA Élevage Pro est déjà ouvert avec ce dossier de données. "
                                          "Fermez l’autre fenêtre avant de relancer le logiciel.");
        else
            result.error = QStringLiteral("Le dossier de données « %1 » n’est pas accessible en écriture.")
                               .arg(QDir::toNativeSeparators(folder));
        return result;
    }
    QString error;
    auto store = SqliteStore::open(file, SqliteStore::Mode::ReadWrite, &error);
    // An existing file that cannot be opened for writing is tried again read-only.
    if (!store && QFileInfo::exists(file))
        store = SqliteStore::open(file, SqliteStore::Mode::ReadOnly, &error);
    if (!store) {
        result.error = QStringLiteral("Impossible d’ouvrir les données de VELDRA Élevage Pro (%1) : %2")
                           .arg(QDir::toNativeSeparators(file), error);
        return result;
    }
    result.lock = std::move(lock);
    result.store = std::move(store);
    return result;
}

} // namespace veldra
