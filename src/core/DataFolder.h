#pragma once

#include "core/SqliteStore.h"

#include <QLockFile>
#include <QString>

#include <memory>

namespace veldra {

// The folder that holds the record store. Only one running program may use a
// folder at a time: opening takes a lock file that a second program finds taken.
class DataFolder
{
public:
    // The platform's per-user application data folder.
    static QString defaultPath();

    struct Opened
    {
        std::unique_ptr<QLockFile> lock;
        std::unique_ptr<SqliteStore> store;
        QString error; // French message when the store could not be opened
        explicit operator bool() const { return store != nullptr; }
    };

    // Creates the folder if needed, locks it and opens its store.
    static Opened open(const QString &path);
    // The same for a folder that must already hold the store: otherwise it is
    // refused, and nothing is created.
    static Opened openExisting(const QString &path);

    static QString databaseFileName() { return QStringLiteral("veldra-elevage.db"); }

private:
    static Opened open(const QString &path, bool mayCreate);
};

} // namespace veldra
