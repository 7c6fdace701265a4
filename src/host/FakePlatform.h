#pragma once

#include "host/Platform.h"
#include "host/SystemPlatform.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace veldra {

// A platform for tests: folders, clock and process id are set by hand, file
// operations really happen unless told to fail, and processes are only
// recorded and answered as chosen.
class FakePlatform final : public Platform
{
public:
    struct Launch
    {
        ProcessCommand command;
        bool waited = false;
        Qt::HANDLE thread = nullptr; // the thread that launched it
    };

    OsFamily osFamily() const override { return m_family; }
    std::optional<QString> profileFolder() const override { return m_profile; }
    QString tempFolder() const override { return m_temp; }
    std::chrono::nanoseconds systemTime() const override { return m_time; }
    qint64 processId() const override { return m_pid; }
    QString syncToDisk(QFileDevice &file) override;
    QString replaceFile(const QString &from, const QString &to) override;
    RenameOutcome renameToNewName(const QString &from, const QString &to) override;
    QString startDetached(const ProcessCommand &command) override;
    ProcessOutcome runAndWait(const ProcessCommand &command) override;

    void setOsFamily(OsFamily family) { m_family = family; }
    void setProfileFolder(std::optional<QString> folder) { m_profile = std::move(folder); }
    void setTempFolder(const QString &folder) { m_temp = folder; }
    void setSystemTime(std::chrono::nanoseconds time) { m_time = time; }
    void setProcessId(qint64 pid) { m_pid = pid; }

    // Next launches fail to start with this text (empty: they start).
    void setStartError(const QString &error) { m_startError = error; }
    // Exit code answered by processes that are waited for.
    void setExitCode(int code) { m_exitCode = code; }
    void setSyncError(const QString &error) { m_syncError = error; }
    void setReplaceError(const QString &error) { m_replaceError = error; }
    void setRenameError(const QString &error) { m_renameError = error; }
    // Runs just before each rename to a new name, with its target: a test
    // puts a file there, as another program could at that moment.
    void setBeforeRename(std::function<void(const QString &to)> hook) { m_beforeRename = std::move(hook); }
    // The file handle is closed behind the file's back once it is forced to
    // disk, so that closing the file then fails.
    void setCloseFailure(bool fail) { m_closeFailure = fail; }

    const QList<Launch> &launches() const { return m_launches; }
    // File operations in order: "sync <file>", "replace <from> -> <to>" and
    // "rename <from> -> <to>" (to a new name).
    const QStringList &fileOperations() const { return m_fileOperations; }

    // 2025-03-01T12:00:00.123456789Z
    static constexpr std::chrono::nanoseconds defaultTime{1'740'830'400'123'456'789};

private:
    SystemPlatform m_system;
    OsFamily m_family = OsFamily::Windows;
    std::optional<QString> m_profile;
    QString m_temp;
    std::chrono::nanoseconds m_time = defaultTime;
    qint64 m_pid = 4242;
    QString m_startError;
    int m_exitCode = 0;
    QString m_syncError;
    QString m_replaceError;
    QString m_renameError;
    std::function<void(const QString &)> m_beforeRename;
    bool m_closeFailure = false;
    QList<Launch> m_launches;
    QStringList m_fileOperations;
};

} // namespace veldra
