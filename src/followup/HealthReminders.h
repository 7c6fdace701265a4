#pragma once

#include "core/Record.h"

#include <QHash>
#include <QString>

namespace veldra {

// Whether a booster reminder is no longer due because a later care replaced
// it: another record (different `id`) is "Réalisé", of the same `type` and
// `cible`, on the same target (`animalId` for "Animal", `troupeauId` for
// "Troupeau"), with a `date` later than the record's (ISO texts compared as
// text). This form reads the whole collection for one record; over many
// records use ReminderSupersession.
bool isReminderSuperseded(const Record &record, const RecordList &interventions);

// The same answer for every record of a collection, from the latest and the
// second latest realised date (by different ids) of each type and target,
// kept in one pass.
class ReminderSupersession
{
public:
    ReminderSupersession() = default;
    explicit ReminderSupersession(const RecordList &interventions);

    bool isSuperseded(const Record &record) const;

private:
    struct Latest
    {
        QString date; // the latest realised date
        QString id; // of the record holding it
        QString otherDate; // the latest date of a record whose id is not `id`
    };
    QHash<QString, Latest> m_latest; // by type, target kind and target id
};

// Where a reminder date stands against the 15-day window: before today
// ("En retard"), from today up to today + 15 days ("À venir"), or not due.
enum class ReminderState { NotDue, Overdue, Upcoming };
ReminderState reminderState(const QString &reminderDate, const QString &today);

inline constexpr int kReminderWindowDays = 15;

} // namespace veldra
