#include "host/FakePlatform.h"

#include <QFileDevice>

namespace veldra {

QString FakePlatform::syncToDisk(QFileDevice &file)
{
    m_fileOperations.append(u"sync " + file.fileName());
    if (!m_syncError.isEmpty())
        return m_syncError;
    return m_system.syncToDisk(file);
}

QString FakePlatform::replaceFile(const QString &from, const QString &to)
{
    m_fileOperations.append(u"replace " + from + u" -> " + to);
    if (!m_replaceError.isEmpty())
        return m_replaceError;
    return m_system.replaceFile(from, to);
}

QString FakePlatform::startDetached(const ProcessCommand &command)
{
    m_launches.append({command, false});
    return m_startError;
}

ProcessOutcome FakePlatform::runAndWait(const ProcessCommand &command)
{
    m_launches.append({command, true});
    if (!m_startError.isEmpty())
        return {false, 0, m_startError};
    return {true, m_exitCode, QString()};
}

} // namespace veldra
