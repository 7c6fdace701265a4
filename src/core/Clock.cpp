/*
 * Turns the instant returned by now() into timestamps and calendar dates; todayUtc cuts its date
 * from the timestamp, so isoTimestamp must keep the YYYY-MM-DD part in its first ten characters.
 */
#include "core/Clock.h"

#include <QTimeZone>

namespace veldra {

QString isoTimestamp(const QDateTime &instant)
{
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

QString Clock::today() const
{
    return now().toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString Clock::todayUtc() const
{
    return nowIso().left(10);
}

QString Clock::nowIso() const
{
    return isoTimestamp(now());
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

const SystemClock &SystemClock::instance()
{
    static const SystemClock clock;
    return clock;
}

} // namespace veldra
