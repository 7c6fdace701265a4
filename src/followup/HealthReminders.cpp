#include "followup/HealthReminders.h"

#include "core/Dates.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kId(u"id");
const RecordKey kType(u"type");
const RecordKey kCible(u"cible");
const RecordKey kAnimalId(u"animalId");
const RecordKey kTroupeauId(u"troupeauId");
const RecordKey kDate(u"date");
const RecordKey kStatut(u"statut");

QString targetOf(const Record &record)
{
    return record.text(record.textEquals(kCible, u"Animal") ? kAnimalId : kTroupeauId);
}

// Type, target kind and target, joined by a character no form can type.
QString supersessionKey(const Record &record)
{
    return record.text(kType) + QChar(u'\x1f') + record.text(kCible) + QChar(u'\x1f') + targetOf(record);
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
        if (other.text(kId) != id && isRealised(other) && other.text(kType) == type
            && other.text(kCible) == cible && targetOf(other) == target && other.text(kDate) > date)
            return true;
    }
    return false;
}

ReminderSupersession::ReminderSupersession(const RecordList &interventions)
{
    for (const Record &record : interventions) {
        if (!isRealised(record))
            continue;
        const QString date = record.text(kDate);
        const QString id = record.text(kId);
        auto it = m_latest.find(supersessionKey(record));
        if (it == m_latest.end()) {
            m_latest.insert(supersessionKey(record), {date, id, {}});
            continue;
        }
        Latest &latest = *it;
        if (id == latest.id) {
            latest.date = std::max(latest.date, date);
        } else if (date > latest.date) {
            latest.otherDate = latest.date;
            latest.date = date;
            latest.id = id;
        } else {
            latest.otherDate = std::max(latest.otherDate, date);
        }
    }
}

bool ReminderSupersession::isSuperseded(const Record &record) const
{
    const auto it = m_latest.constFind(supersessionKey(record));
    if (it == m_latest.constEnd())
        return false;
    // The latest date among the records of another id than this one.
    const QString &later = record.text(kId) == it->id ? it->otherDate : it->date;
    return !later.isNull() && later > record.text(kDate);
}

ReminderState reminderState(const QString &reminderDate, const QString &today)
{
    if (reminderDate.isEmpty())
        return ReminderState::NotDue;
    if (reminderDate < today)
        return ReminderState::Overdue;
    if (reminderDate <= addDays(today, kReminderWindowDays))
        return ReminderState::Upcoming;
    return ReminderState::NotDue;
}

} // namespace veldra
