/*
 * Decides whether a booster reminder is late, coming up or outside the window, and whether a later
 * care has replaced it. Dates are compared as ISO text throughout, in UTF-8 for the window, which
 * is built once for a day and can then judge many dates.
 */
#include "followup/HealthReminders.h"

#include "core/Dates.h"


namespace veldra {

namespace {

const RecordKey kId(u"id");
const RecordKey kType(u"type");
const RecordKey kCible(u"cible");
const RecordKey kAnimalId(u"animalId");
const RecordKey kTroupeauId(u"troupeauId");
const RecordKey kDate(u"date");
const RecordKey kStatut(u"statut");

// Any target other than "Animal" is read as a herd.
QString targetOf(const Record &record)
{
    return record.text(record.textEquals(kCible, u"Animal") ? kAnimalId : kTroupeauId);
}

bool isRealised(const Record &record)
{
    return record.textEquals(kStatut, u"Réalisé");
}

} // namespace

bool isReminderSuperseded(const Record &record, const RecordList &interventions)
{
    const QString id = record.text(kId);
    const QString type = record.text(kType);
    const QString cible = record.text(kCible);
    const QString target = targetOf(record);
    const QString date = record.text(kDate);
    for (const Record &other : interventions) {
        // A care on the same day replaces nothing: the date must be strictly later.
        if (other.text(kId) != id && isRealised(other) && other.text(kType) == type
            && other.text(kCible) == cible && targetOf(other) == target && other.text(kDate) > date)
            return true;
    }
    return false;
}

ReminderState reminderState(const QString &reminderDate, const QString &today)
{
    return ReminderWindow(today).stateOf(reminderDate);
}

ReminderWindow::ReminderWindow(const QString &today)
    : m_today(today.toUtf8())
    , m_last(addDays(today, kReminderWindowDays).toUtf8())
{ }

ReminderState ReminderWindow::stateOf(const QString &reminderDate) const
{
    return stateOf(QByteArrayView(reminderDate.toUtf8()));
}

ReminderState ReminderWindow::stateOf(QByteArrayView reminderDate) const
{
    if (reminderDate.isEmpty())
        return ReminderState::NotDue;
    if (reminderDate < m_today)
        return ReminderState::Overdue;
    // Both ends belong to the window: with today the 1st, the 1st and the 16th are upcoming and
    // the 17th is not due.
    if (reminderDate <= m_last)
        return ReminderState::Upcoming;
    return ReminderState::NotDue;
}

} // namespace veldra
