#pragma once

#include "core/Record.h"

#include <QByteArray>
#include <QString>


namespace veldra {

// Whether a booster reminder is no longer due because a later care replaced
// it: another record (different `id`) is "Réalisé", of the same `type` and
// `cible`, on the same target (`animalId` for "Animal", `troupeauId` for
// "Troupeau"), with a `date` later than the record's (ISO texts compared as
// text). This form reads the whole collection for one record; over many
// records use dueReminders.
bool isReminderSuperseded(const Record &record, const RecordList &interventions);

// Where a reminder date stands against the 15-day window: before today
// ("En retard"), from today up to today + 15 days ("À venir"), or not due.
enum class ReminderState { NotDue, Overdue, Upcoming };
ReminderState reminderState(const QString &reminderDate, const QString &today);

// The same window worked out once for many reminders.
class ReminderWindow
{
public:
    explicit ReminderWindow(const QString &today);
    ReminderState stateOf(const QString &reminderDate) const;
    // The date as stored, in UTF-8.
    ReminderState stateOf(QByteArrayView reminderDate) const;
    // The window's first and last days, ISO texts in UTF-8.
    QByteArrayView first() const { return m_today; }
    QByteArrayView last() const { return m_last; }

private:
    QByteArray m_today;
    QByteArray m_last; // today + 15 days
};

// The booster reminders due at a day: realised records with a booster date
// in the window that no later realised care replaced, by booster date
// (equal dates keep stored order); the same answers as isReminderSuperseded,
// each record read once (HealthFacts).
struct DueReminders
{
    RecordList reminders;
    int overdue = 0; // those before the day
};
DueReminders dueReminders(const RecordList &interventions, const QString &today);

inline constexpr int kReminderWindowDays = 15;

} // namespace veldra
