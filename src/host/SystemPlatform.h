#pragma once

#include "host/Platform.h"

namespace veldra {

// The services of the running system. Holds no state, so one instance may be
// shared by commands running on different threads.
class SystemPlatform final : public Platform
{
public:
    OsFamily osFamily() const override;
    std::optional<QString> profileFolder() const override;
    QString tempFolder() const override;
    std::chrono::nanoseconds systemTime() const override;
    qint64 processId() const override;
    QString syncToDisk(QFileDevice &file) override;
    QString replaceFile(const QString &from, const QString &to) override;
    RenameOutcome renameToNewName(const QString &from, const QString &to) override;
    QString startDetached(const ProcessCommand &command) override;
    ProcessOutcome runAndWait(const ProcessCommand &command) override;

    // The profile folder from the value of USERPROFILE (none when unset or
    // empty). Outside Windows an unset value falls back to the home folder so
    // that the program is usable there.
    static std::optional<QString> resolveProfileFolder(const std::optional<QString> &userProfile,
                                                       const QString &homeFolder, OsFamily family);
};

} // namespace veldra
