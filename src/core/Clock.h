#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace veldra {

// Source of the current time. Business code never asks the system directly so
// that date rules can be tested on fixed dates.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    // Current local calendar date as YYYY-MM-DD.
    QString today() const;
    // Current UTC calendar date as YYYY-MM-DD (first ten characters of nowIso()).
    QString todayUtc() const;
    // Current instant as ISO 8601 UTC with milliseconds and Z.
    QString nowIso() const;
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
    // Shared instance for code that has no clock handed to it (the program's entry point).
    static const SystemClock &instance();
};

// A clock that stays where it is put; tests move it by hand.
class FixedClock final : public Clock
{
public:
    explicit FixedClock(QDateTime at)
        : m_at(std::move(at))
    { }
    QDateTime now() const override { return m_at; }
    void set(const QDateTime &at) { m_at = at; }
    void advanceMs(qint64 ms) { m_at = m_at.addMSecs(ms); }

private:
    QDateTime m_at;
};

// ISO 8601 UTC text with milliseconds and Z for an instant.
QString isoTimestamp(const QDateTime &instant);

} // namespace veldra
