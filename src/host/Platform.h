#pragma once

#include "host/OpenCommand.h"
#include "host/ProcessCommand.h"

#include <QString>

#include <chrono>
#include <optional>

class QFileDevice;

namespace veldra {

// What became of a rename that refuses to replace a file.
struct RenameOutcome
{
    bool taken = false; // the new name is already taken
    QString error; // the system's description of the failure; empty when renamed
    bool ok() const { return error.isEmpty(); }
};

// The system services the host commands rely on. The program uses
// SystemPlatform; tests inject FakePlatform. Texts returned as errors are the
// system's own descriptions; an empty text means success.
class Platform
{
public:
    virtual ~Platform() = default;

    virtual OsFamily osFamily() const = 0;

    // The user's profile folder (USERPROFILE), with '/' separators; none when unknown.
    virtual std::optional<QString> profileFolder() const = 0;
    // The system temporary folder, with '/' separators.
    virtual QString tempFolder() const = 0;

    // Time elapsed since 1970-01-01T00:00:00 UTC on the most precise clock;
    // negative when the system clock is set before 1970.
    virtual std::chrono::nanoseconds systemTime() const = 0;
    virtual qint64 processId() const = 0;

    // Forces the data written to an open file onto the disk.
    virtual QString syncToDisk(QFileDevice &file) = 0;
    // Renames `from` to `to`, replacing an existing `to` in one step.
    virtual QString replaceFile(const QString &from, const QString &to) = 0;
    // Renames `from` to `to` in one step only when no `to` exists: an
    // existing file is never replaced, even one that appears meanwhile.
    virtual RenameOutcome renameToNewName(const QString &from, const QString &to) = 0;

    // Starts a process without waiting for it.
    virtual QString startDetached(const ProcessCommand &command) = 0;
    // Starts a process and waits for it to end.
    virtual ProcessOutcome runAndWait(const ProcessCommand &command) = 0;
};

} // namespace veldra
