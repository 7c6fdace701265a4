#include "followup/HealthReminders.h"

#include "core/Dates.h"

#include <QHash>

#include <algorithm>
#include <vector>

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
const RecordKey kRappel(u"prochainRappel");

QString targetOf(const Record &record)
{
    return record.text(record.textEquals(kCible, u"Animal") ? kAnimalId : kTroupeauId);
}

// A member's text as bytes: those stored when they need no decoding (kept by
// the record, not copied), else the decoded text.
QByteArray bytesOf(const Record &record, const RecordKey &key)
{
    const std::optional<QByteArrayView> raw = record.rawText(key);
    if (raw && !raw->contains('\\'))
        return QByteArray::fromRawData(raw->data(), raw->size());
    return record.text(key).toUtf8();
}

const RecordKey &targetKeyOf(const Record &record)
{
    return record.textEquals(kCible, u"Animal") ? kAnimalId : kTroupeauId;
}

// FNV-1a over the key's parts, each followed by a byte no text holds.
quint64 keyHash(QByteArrayView type, QByteArrayView cible, QByteArrayView target)
{
    quint64 hash = 14695981039346656037ULL;
    for (const QByteArrayView part : {type, cible, target}) {
        for (const char c : part)
            hash = (hash ^ quint8(c)) * 1099511628211ULL;
        hash = (hash ^ 0xffu) * 1099511628211ULL;
    }
    return hash;
}

quint64 keyHashOf(const Record &record)
{
    return keyHash(bytesOf(record, kType), bytesOf(record, kCible), bytesOf(record, targetKeyOf(record)));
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

DueReminders dueReminders(const RecordList &interventions, const QString &today)
{
    ReminderScan scan(today);
    for (qsizetype i = 0; i < interventions.size(); ++i) {
        if (isRealised(interventions.at(i)))
            scan.addRealised(i, interventions.at(i));
    }
    return scan.finish(interventions);
}

ReminderScan::ReminderScan(const QString &today)
    : m_window(today)
{ }

void ReminderScan::addRealised(qsizetype position, const Record &record)
{
    m_realised.emplace_back(position, keyHashOf(record));
    if (m_window.stateOf(QByteArrayView(bytesOf(record, kRappel))) != ReminderState::NotDue)
        m_due.append(position);
}

DueReminders ReminderScan::finish(const RecordList &interventions) const
{
    const ReminderWindow &window = m_window;
    const auto &realised = m_realised;
    const QList<qsizetype> &due = m_due;
    DueReminders result;
    if (due.isEmpty())
        return result;

    // The due reminders grouped by their exact key.
    struct Group
    {
        QByteArray type, cible, target;
        QByteArray topDate; // the latest realised date of the key
        QByteArray topId;
        QByteArray otherDate; // the latest date of a record whose id is not topId
        bool seen = false;
    };
    QList<Group> groups;
    QMultiHash<quint64, qsizetype> groupsByHash;
    const auto groupOf = [&](const Record &record, quint64 hash, bool create) -> qsizetype {
        const QByteArray type = bytesOf(record, kType);
        const QByteArray cible = bytesOf(record, kCible);
        const QByteArray target = bytesOf(record, targetKeyOf(record));
        for (auto it = groupsByHash.constFind(hash); it != groupsByHash.constEnd() && it.key() == hash;
             ++it) {
            const Group &group = groups.at(it.value());
            if (group.type == type && group.cible == cible && group.target == target)
                return it.value();
        }
        if (!create)
            return -1;
        groups.append({type, cible, target, {}, {}, {}, false});
        groupsByHash.insert(hash, groups.size() - 1);
        return groups.size() - 1;
    };
    QHash<qsizetype, qsizetype> groupOfDue;
    for (const qsizetype position : due)
        groupOfDue.insert(position,
                          groupOf(interventions.at(position), keyHashOf(interventions.at(position)), true));

    // The latest dates of each group, from the realised records of its key
    // (the bytes stay those of the records, which the list keeps).
    for (const auto &[position, hash] : realised) {
        if (!groupsByHash.contains(hash))
            continue;
        const Record &record = interventions.at(position);
        const qsizetype at = groupOf(record, hash, false);
        if (at < 0)
            continue;
        Group &group = groups[at];
        const QByteArray date = bytesOf(record, kDate);
        const QByteArray id = bytesOf(record, kId);
        if (!group.seen) {
            group.seen = true;
            group.topDate = date;
            group.topId = id;
        } else if (id == group.topId) {
            group.topDate = std::max(group.topDate, date);
        } else if (date > group.topDate) {
            group.otherDate = group.topDate;
            group.topDate = date;
            group.topId = id;
        } else if (date > group.otherDate) {
            group.otherDate = date;
        }
    }

    std::vector<std::pair<QByteArray, qsizetype>> kept;
    for (const qsizetype position : due) {
        const Record &record = interventions.at(position);
        const Group &group = groups.at(groupOfDue.value(position));
        // The latest date among the records of another id than this one.
        const QByteArray &later = bytesOf(record, kId) == group.topId ? group.otherDate : group.topDate;
        if (group.seen && later > bytesOf(record, kDate))
            continue;
        const QByteArray reminder = bytesOf(record, kRappel);
        result.overdue += window.stateOf(QByteArrayView(reminder)) == ReminderState::Overdue;
        kept.emplace_back(reminder, position);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    result.reminders.reserve(qsizetype(kept.size()));
    for (const auto &k : kept)
        result.reminders.append(interventions.at(k.second));
    return result;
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
    if (reminderDate <= m_last)
        return ReminderState::Upcoming;
    return ReminderState::NotDue;
}

} // namespace veldra
