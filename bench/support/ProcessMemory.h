#pragma once

#include <QByteArray>
#include <QFile>

// Memory figures of the running process, for the benchmarks.
namespace veldra::bench {

// A figure of /proc/self/status in KiB ("VmRSS" now, "VmHWM" at the peak);
// 0 where the system has no such file.
inline qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

} // namespace veldra::bench
