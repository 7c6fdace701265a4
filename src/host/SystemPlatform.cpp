/*
 * Answers the platform services with Qt where it suffices, and with Windows or POSIX calls where
 * the exact guarantee matters: flushing to the disk, replacing a file, renaming without replacing.
 * The file methods and startDetached report through their result, where an empty text means
 * success and anything else is the system's description. syncToDisk works on an open file, whereas
 * the two renames take paths. Both ways of launching a program share one preparation and one
 * wording of a failed start.
 */
#include "host/SystemPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace veldra {

namespace {

// The fallback keeps the text from ever being empty: startDetached returns it as its result, and
// an empty result there means that the program was started.
QString describeStartFailure(const QProcess &process, const ProcessCommand &command)
{
    const QString text = process.errorString();
    return text.isEmpty() ? QStringLiteral("impossible de lancer %1").arg(command.program) : text;
}

void prepare(QProcess &process, const ProcessCommand &command)
{
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    // With the null device a child that reads its input meets the end of file at once instead of
    // waiting, and whatever it prints is dropped. These settings only count when made before the
    // process starts.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
#ifdef Q_OS_WIN
    // "cmd" would otherwise flash a console window in front of the application.
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments *arguments) { arguments->flags |= CREATE_NO_WINDOW; });
#endif
}

} // namespace

OsFamily SystemPlatform::osFamily() const
{
#ifdef Q_OS_WIN
    return OsFamily::Windows;
#else
    return OsFamily::Other;
#endif
}

std::optional<QString> SystemPlatform::profileFolder() const
{
    // Stays without a value when the variable is unset; resolveProfileFolder then treats unset and
    // empty alike.
    std::optional<QString> userProfile;
    if (qEnvironmentVariableIsSet("USERPROFILE"))
        userProfile = qEnvironmentVariable("USERPROFILE");
    return resolveProfileFolder(userProfile, QDir::homePath(), osFamily());
}

std::optional<QString> SystemPlatform::resolveProfileFolder(const std::optional<QString> &userProfile,
                                                            const QString &homeFolder, OsFamily family)
{
    // An empty value would turn every folder into one relative to the working directory.
    if (userProfile && !userProfile->isEmpty())
        return family == OsFamily::Windows ? QString(*userProfile).replace(u'\\', u'/') : *userProfile;
    // Windows gets no fallback: without a usable USERPROFILE the answer is "none", even if a home
    // folder is known. A value such as C:\Users\x has already been returned above as C:/Users/x.
    if (family == OsFamily::Windows || homeFolder.isEmpty())
        return std::nullopt;
    return homeFolder;
}

QString SystemPlatform::tempFolder() const
{
    return QDir::tempPath();
}

std::chrono::nanoseconds SystemPlatform::systemTime() const
{
    // The clock's own tick differs between standard libraries, hence the conversion. This is
    // wall-clock time, so it can step backwards when the system clock is adjusted.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
}

qint64 SystemPlatform::processId() const
{
    return QCoreApplication::applicationPid();
}

QString SystemPlatform::syncToDisk(QFileDevice &file)
{
    // Qt's own buffer must be emptied first: the system calls below only cover bytes that have
    // already left the process.
    if (!file.flush())
        return file.errorString();
#ifdef Q_OS_WIN
    // FlushFileBuffers wants a Win32 handle, while Qt gives a C runtime descriptor, so the one is
    // looked up from the other.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (handle == INVALID_HANDLE_VALUE)
        return qt_error_string(ERROR_INVALID_HANDLE);
    if (!FlushFileBuffers(handle))
        return qt_error_string(int(GetLastError()));
#else
    if (::fsync(file.handle()) != 0)
        return qt_error_string(errno);
#endif
    return QString();
}

QString SystemPlatform::replaceFile(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    const std::wstring source = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(to).toStdWString();
    // Write-through makes the call return only once the move has reached the disk. Copying is not
    // allowed by the flags, so a move to another volume fails instead of turning into a copy.
    if (!MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return qt_error_string(int(GetLastError()));
#else
    // On POSIX, rename replaces an existing target in one step, so a reader finds either the old
    // file or the new one.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return qt_error_string(errno);
#endif
    return QString();
}

RenameOutcome SystemPlatform::renameToNewName(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    const std::wstring source = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(to).toStdWString();
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the target exists.
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
        return {};
    // Read at once, because a later system call could overwrite the code; it serves both the "name
    // taken" flag and the text.
    const DWORD code = GetLastError();
    return {code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS, qt_error_string(int(code))};
#else
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#if defined(Q_OS_LINUX) && defined(RENAME_NOREPLACE)
    // The kernel checks for the target and renames in one operation, so no other process can
    // create the name in between.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return {};
    // Other errors mean that this file system cannot rename without replacing.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return {errno == EEXIST, qt_error_string(errno)};
#endif
    // A second name for the file, which the system refuses when it is taken,
    // then the first name dropped.
    if (::link(source.constData(), target.constData()) != 0)
        return {errno == EEXIST, qt_error_string(errno)};
    ::unlink(source.constData()); // the file is in place; a failure only leaves its other name
    return {};
#endif
}

QString SystemPlatform::startDetached(const ProcessCommand &command)
{
    QProcess process;
    prepare(process, command);
    // The child is independent of the QProcess object, which may go out of scope here while the
    // program keeps running.
    if (!process.startDetached())
        return describeStartFailure(process, command);
    return QString();
}

ProcessOutcome SystemPlatform::runAndWait(const ProcessCommand &command)
{
    QProcess process;
    prepare(process, command);
    process.start();
    // -1 removes the time limit, here and below, so the calling thread is blocked until the
    // program ends.
    if (!process.waitForStarted(-1))
        return {false, 0, describeStartFailure(process, command)};
    process.waitForFinished(-1);
    // Qt's exit code means nothing after a crash, so -1 stands in for it, still marked as started.
    if (process.exitStatus() == QProcess::CrashExit)
        return {true, -1, QString()};
    return {true, process.exitCode(), QString()};
}

} // namespace veldra
