#include "followup/HealthFacts.h"

#include "core/Dates.h"
#include "core/ListDiff.h"
#include "core/Livestock.h"
#include "core/Numbers.h"

#include <algorithm>
#include <utility>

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
const RecordKey kCout(u"cout");

// A member's text as bytes: those stored when they need no decoding (kept by
// the record, which the facts' list keeps), else the decoded text.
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

// FNV-1a over the key's texts, each followed by a byte no UTF-8 text holds.
quint64 keyHashOf(const Record &record)
{
    quint64 hash = 14695981039346656037ULL;
    for (const RecordKey *member : {&kType, &kCible, &targetKeyOf(record)}) {
        for (const char c : bytesOf(record, *member))
            hash = (hash ^ quint8(c)) * 1099511628211ULL;
        hash = (hash ^ 0xffu) * 1099511628211ULL;
    }
    return hash;
}

bool sameKey(const Record &a, const Record &b)
{
    return bytesOf(a, kType) == bytesOf(b, kType) && bytesOf(a, kCible) == bytesOf(b, kCible)
        && bytesOf(a, targetKeyOf(a)) == bytesOf(b, targetKeyOf(b));
}

quint64 packed(QByteArrayView text, qsizetype from)
{
    quint64 value = 0;
    for (qsizetype i = from; i < from + 8; ++i)
        value = (value << 8) | (i < text.size() ? quint8(text[i]) : 0);
    return value;
}

quint64 hashOf(QByteArrayView text)
{
    quint64 hash = 14695981039346656037ULL; // FNV-1a
    for (const char c : text)
        hash = (hash ^ quint8(c)) * 1099511628211ULL;
    return hash;
}

} // namespace

HealthFacts::Fact::Text HealthFacts::Fact::Text::of(const QByteArray &text)
{
    Text made{packed(text, 0), packed(text, 8), text.size(), {}};
    if (text.size() > 16)
        made.bytes = text;
    return made;
}

QByteArrayView HealthFacts::Fact::Text::view() const
{
    return bytes;
}

bool operator<(const HealthFacts::Fact::Text &a, const HealthFacts::Fact::Text &b)
{
    if (a.high != b.high)
        return a.high < b.high;
    if (a.low != b.low)
        return a.low < b.low;
    // The first 16 bytes are equal: a text of at most 16 bytes is the other's
    // start (the zeros it was padded with included).
    if (a.size <= 16 || b.size <= 16)
        return a.size < b.size;
    return a.view() < b.view();
}

bool operator==(const HealthFacts::Fact::Text &a, const HealthFacts::Fact::Text &b)
{
    return a.high == b.high && a.low == b.low && a.size == b.size && (a.size <= 16 || a.view() == b.view());
}

HealthFacts::HealthFacts(const RecordList &interventions)
    : m_records(interventions)
{
    m_keys.reserve(interventions.size());
    m_keyRecords.reserve(interventions.size());
    for (const Record &r : interventions)
        m_facts.push_back(factOf(r));
}

bool HealthFacts::update(const RecordList &interventions)
{
    const ListDiff diff = ListDiff::between(m_records, interventions);
    bool withdrawals = false;
    // The facts hold the texts of the records they were read from: a record
    // of equal text but another copy (the list read again) is read anew.
    const RecordList before = std::exchange(m_records, interventions);
    const auto keepOrRead = [&](qsizetype from, qsizetype to, qsizetype shift) {
        for (qsizetype i = from; i < to; ++i) {
            if (!before.at(i).sharesTextWith(m_records.at(i + shift)))
                m_facts[size_t(i)] = factOf(m_records.at(i + shift));
        }
    };
    keepOrRead(0, diff.prefix, 0);
    keepOrRead(before.size() - diff.suffix, before.size(), m_records.size() - before.size());
    if (diff.unchanged())
        return false;
    const auto from = m_facts.begin() + diff.prefix;
    withdrawals = std::any_of(from, from + diff.removed, [](const Fact &f) { return f.withdrawalEnd != 0; });
    const auto at = m_facts.erase(from, from + diff.removed);
    std::vector<Fact> added;
    added.reserve(size_t(diff.added));
    for (qsizetype i = 0; i < diff.added; ++i) {
        added.push_back(factOf(m_records.at(diff.prefix + i)));
        withdrawals = withdrawals || added.back().withdrawalEnd != 0;
    }
    m_facts.insert(at, std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    return withdrawals;
}

HealthFacts::Fact HealthFacts::factOf(const Record &r)
{
    Fact fact;
    if (r.textEquals(kStatut, u"Planifié")) {
        fact.status = Fact::Status::Planned;
        fact.date = Fact::Text::of(bytesOf(r, kDate));
        return fact;
    }
    if (!r.textEquals(kStatut, u"Réalisé"))
        return fact;
    fact.status = Fact::Status::Realised;
    fact.date = Fact::Text::of(bytesOf(r, kDate));
    fact.reminder = Fact::Text::of(bytesOf(r, kRappel));
    fact.id = bytesOf(r, kId);
    fact.idHash = hashOf(fact.id);
    fact.cost = Decimal::fromRecord(r, kCout);
    fact.costValue = fact.cost ? fact.cost->toDouble() : numberOr0(r, kCout);
    if (!std::isfinite(fact.costValue))
        fact.costValue = 0;
    if (const QDate end = withdrawalEndDay(r); end.isValid())
        fact.withdrawalEnd = end.toJulianDay();

    const quint64 hash = keyHashOf(r);
    const auto first = m_keys.constFind(hash);
    if (first != m_keys.constEnd()) {
        if (sameKey(r, m_keyRecords.at(first.value()))) {
            fact.reminderKey = first.value();
            return fact;
        }
        for (auto key = m_otherKeys.constFind(hash); key != m_otherKeys.constEnd() && key.key() == hash; ++key) {
            if (sameKey(r, m_keyRecords.at(key.value()))) {
                fact.reminderKey = key.value();
                return fact;
            }
        }
    }
    fact.reminderKey = qint32(m_keyRecords.size());
    if (first == m_keys.constEnd())
        m_keys.insert(hash, fact.reminderKey);
    else
        m_otherKeys.insert(hash, fact.reminderKey);
    m_keyRecords.append(r);
    return fact;
}

DueReminders HealthFacts::dueReminders(const QString &today) const
{
    // The due reminders, and a group for each of their keys.
    struct Group
    {
        Fact::Text topDate; // the latest realised date of the key
        const Fact *top = nullptr; // a record of the id that holds it
        Fact::Text otherDate; // the latest date of a record whose id is not the top's
    };
    const auto sameId = [](const Fact &a, const Fact &b) { return a.idHash == b.idHash && a.id == b.id; };
    const ReminderWindow window(today);
    const Fact::Text first = Fact::Text::of(window.first().toByteArray());
    const Fact::Text last = Fact::Text::of(window.last().toByteArray());
    // As ReminderWindow::stateOf, on the texts held side by side.
    const auto stateOf = [&first, &last](const Fact::Text &reminder) {
        if (reminder.size == 0)
            return ReminderState::NotDue;
        if (reminder < first)
            return ReminderState::Overdue;
        return last < reminder ? ReminderState::NotDue : ReminderState::Upcoming;
    };
    DueReminders result;
    std::vector<qint32> groupOfKey(size_t(m_keyRecords.size()), -1);
    std::vector<Group> groups;
    std::vector<qsizetype> due;
    for (qsizetype i = 0; i < qsizetype(m_facts.size()); ++i) {
        const Fact &fact = m_facts[size_t(i)];
        if (fact.status != Fact::Status::Realised || stateOf(fact.reminder) == ReminderState::NotDue)
            continue;
        due.push_back(i);
        qint32 &group = groupOfKey[size_t(fact.reminderKey)];
        if (group < 0) {
            group = qint32(groups.size());
            groups.emplace_back();
        }
    }
    if (due.empty())
        return result;

    // The latest dates of each group, from the realised records of its key.
    for (const Fact &fact : m_facts) {
        if (fact.status != Fact::Status::Realised)
            continue;
        const qint32 at = groupOfKey[size_t(fact.reminderKey)];
        if (at < 0)
            continue;
        Group &group = groups[size_t(at)];
        if (!group.top) {
            group.top = &fact;
            group.topDate = fact.date;
        } else if (sameId(fact, *group.top)) {
            if (group.topDate < fact.date)
                group.topDate = fact.date;
        } else if (group.topDate < fact.date) {
            group.otherDate = group.topDate;
            group.topDate = fact.date;
            group.top = &fact;
        } else if (group.otherDate < fact.date) {
            group.otherDate = fact.date;
        }
    }

    // Sorted on the reminder dates held side by side, then taken from the list.
    std::vector<std::pair<Fact::Text, qsizetype>> kept;
    for (const qsizetype position : due) {
        const Fact &fact = m_facts[size_t(position)];
        const Group &group = groups[size_t(groupOfKey[size_t(fact.reminderKey)])];
        // The latest date among the records of another id than this one.
        const Fact::Text &later = sameId(fact, *group.top) ? group.otherDate : group.topDate;
        if (fact.date < later)
            continue;
        result.overdue += stateOf(fact.reminder) == ReminderState::Overdue;
        kept.emplace_back(fact.reminder, position);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    result.reminders.reserve(qsizetype(kept.size()));
    for (const auto &k : kept)
        result.reminders.append(m_records.at(k.second));
    return result;
}

DueReminders dueReminders(const RecordList &interventions, const QString &today)
{
    return HealthFacts(interventions).dueReminders(today);
}

} // namespace veldra
