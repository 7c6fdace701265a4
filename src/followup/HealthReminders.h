#pragma once

#include "core/Record.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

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

private:
    QByteArray m_today;
    QByteArray m_last; // today + 15 days
};

// The booster reminders due at a day: realised records with a booster date
// in the window that no later realised care replaced, by booster date
// (equal dates keep stored order). One pass reads each record once; the
// replacements are looked for among the records of the same type and target
// as a due reminder only (same answers as isReminderSuperseded).
struct DueReminders
{
    RecordList reminders;
    int overdue = 0; // those before the day
};
DueReminders dueReminders(const RecordList &interventions, const QString &today);

// The same, for a caller that walks the register itself (the screen's
// figures read every record once): it hands each realised record over, in
// order, then asks for the result.
class ReminderScan
{
public:
    explicit ReminderScan(const QString &today);
    void addRealised(qsizetype position, const Record &record);
    DueReminders finish(const RecordList &interventions) const;

private:
    ReminderWindow m_window;
    std::vector<std::pair<qsizetype, quint64>> m_realised; // with the hash of their key
    QList<qsizetype> m_due;
};

inline constexpr int kReminderWindowDays = 15;

} // namespace veldra
