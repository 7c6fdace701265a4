#pragma once

#include "core/Decimal.h"
#include "core/Record.h"
#include "followup/HealthReminders.h"

#include <QByteArray>
#include <QHash>

#include <optional>
#include <deque>
#include <vector>

namespace veldra {

// What the health figures read of each intervention, read once per record
// and kept side by side, so that the figures are worked out again from these
// facts without reading the records, and a change reads the records it
// added or replaced only.
class HealthFacts
{
public:
    struct Fact
    {
        enum class Status : quint8 { Other, Realised, Planned };
        Status status = Status::Other;
        qint32 reminderKey = -1; // (type, cible, target) of a realised record, interned
        qint64 withdrawalEnd = 0; // Julian day of the last day of a running period, 0 for none
        std::optional<Decimal> cost; // `cout` exactly; none for a non-number
        double costValue = 0; // the same as a double, for a sum that leaves the exact range
        // Texts compared without reaching into the records: the first 16
        // bytes of the UTF-8 text side by side (an ISO date whole), the
        // whole text only when longer.
        struct Text
        {
            quint64 high = 0;
            quint64 low = 0;
            qsizetype size = 0;
            QByteArray bytes; // the whole text, only when longer than 16 bytes

            static Text of(const QByteArray &text);
            QByteArrayView view() const;
            friend bool operator<(const Text &a, const Text &b);
            friend bool operator==(const Text &a, const Text &b);
        };
        Text date;
        Text reminder; // `prochainRappel`
        quint64 idHash = 0; // `id`, compared whole when the hashes are equal
        QByteArray id;
    };

    HealthFacts() = default;
    explicit HealthFacts(const RecordList &interventions);

    // The list after an operation added, replaced or removed some records
    // (the others shared with the list held): only those are read. Answers
    // whether a record with a withdrawal period came or went, the only
    // change that moves the animals under withdrawal.
    bool update(const RecordList &interventions);

    const RecordList &records() const { return m_records; }
    const std::deque<Fact> &facts() const { return m_facts; }

    // The booster reminders due at the day (see dueReminders).
    DueReminders dueReminders(const QString &today) const;

private:
    Fact factOf(const Record &intervention);

    RecordList m_records;
    // A deque: a record added at the head of the list adds its fact
    // without moving the 200 000 others.
    std::deque<Fact> m_facts;
    // Reminder keys met so far: by the hash of their texts, and a record of
    // each key to tell keys apart should two hashes be equal.
    QHash<quint64, qint32> m_keys;
    QMultiHash<quint64, qint32> m_otherKeys; // keys whose hash another one had first
    RecordList m_keyRecords;
};

} // namespace veldra
