/*
 * Logs each file operation and launch first, then answers it: with the error text set for it, if
 * there is one, or else through the real m_system for files and with the chosen exit code for
 * processes. A failed call therefore still shows in the logs.
 */
#include "host/FakePlatform.h"

#include <QFileDevice>
#include <QThread>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace veldra {

namespace {

void closeHandle(int handle)
{
#ifdef Q_OS_WIN
    _close(handle);
#else
    ::close(handle);
#endif
}

} // namespace

QString FakePlatform::syncToDisk(QFileDevice &file)
{
    m_fileOperations.append(u"sync " + file.fileName());
    if (!m_syncError.isEmpty())
        return m_syncError;
    const QString error = m_system.syncToDisk(file);
    // Done after the real sync, which needs the handle open.
    if (m_closeFailure)
        closeHandle(file.handle());
    return error;
}

QString FakePlatform::replaceFile(const QString &from, const QString &to)
{
    m_fileOperations.append(u"replace " + from + u" -> " + to);
    if (!m_replaceError.isEmpty())
        return m_replaceError;
    return m_system.replaceFile(from, to);
}

RenameOutcome FakePlatform::renameToNewName(const QString &from, const QString &to)
{
    m_fileOperations.append(u"rename " + from + u" -> " + to);
    // Runs even when the rename is then told to fail.
    if (m_beforeRename)
        m_beforeRename(to);
    if (!m_renameError.isEmpty())
        return {false, m_renameError};
    return m_system.renameToNewName(from, to);
}

QString FakePlatform::startDetached(const ProcessCommand &command)
{
    m_launches.append({command, false, QThread::currentThreadId()});
    return m_startError;
}

ProcessOutcome FakePlatform::runAndWait(const ProcessCommand &command)
{
    m_launches.append({command, true, QThread::currentThreadId()});
    // The exit code 0 means nothing here; callers have to test the first field before it.
    if (!m_startError.isEmpty())
        return {false, 0, m_startError};
    return {true, m_exitCode, QString()};
}

} // namespace veldra
