#pragma once

#include "core/Livestock.h"
#include "core/Record.h"
#include "core/RecordGroups.h"
#include "core/RecordStore.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <deque>
#include <optional>
#include <vector>

namespace veldra {

// What the weighings screen reads when it opens: the weighings, the animals
// and the herds. Each weighing is read once (its animal, weight and date) and
// the animals' growth figures are worked out from what was read, so that
// neither the opening nor a row, a check of a new weighing or a curve reads
// the whole collection again; a change of the weighings reads only the
// weighings it adds and works out again only the animals it touches.
class WeighingData
{
public:
    // One animal's weighings (stored order: newest created first) and their
    // growthSummary, made when asked for.
    struct Growth
    {
        RecordList weighings;
        GrowthSummary summary;
    };
    // The growth figures of one animal of the register, as growthSummary
    // gives them, kept for every animal.
    struct Figures
    {
        qsizetype count = 0; // its weighings, valid or not
        // The latest valid weighing (by date, then stored order), as a
        // position counted from the end of the list; -1 when none.
        qsizetype last = -1;
        std::optional<double> recentGain; // g/day
        std::optional<double> overallGain; // g/day
        // The last weighing's date as YYYYMMDD when it is a date of that
        // shape (0 otherwise), which orders as the text does; the text
        // itself (UTF-8) when it was worked out by the shared rule.
        quint32 lastKey = 0;
        QByteArrayView lastDate;
    };

    WeighingData();
    WeighingData(const RecordList &weighings, const RecordList &animals, const RecordList &herds);
    WeighingData(const WeighingData &other);
    WeighingData &operator=(const WeighingData &other);
    WeighingData(WeighingData &&other) noexcept = default;
    WeighingData &operator=(WeighingData &&other) noexcept = default;

    // Reads the three collections. When one of them cannot be read,
    // readError() says so and no change may be written from the lists.
    static WeighingData load(const RecordStore &store);

    const RecordList &weighings() const { return m_weighings; }
    const RecordList &animals() const { return m_animals; }
    const RecordList &herds() const { return m_herds; }
    // "Lecture des données impossible : …" when load() failed.
    const QString &readError() const { return m_readError; }

    // Look-ups by id (any status); null when absent or the id is empty.
    const Record *animal(const QString &id) const;
    const Record *herd(const QString &id) const;
    // The `nom` of the animal's herd, "" when it has none or it is gone.
    QString herdName(const Record &animal) const;

    // The animals with `statut` "Présent", as the screen lists them: by the
    // date of their last weighing, most recent first, those never weighed
    // last, equal dates in register order.
    const RecordList &presentAnimals() const { return m_present; }
    // Positions in animals() of the present animals, in register order.
    const std::vector<qsizetype> &presentInRegister() const { return m_presentInRegister; }
    // The position in animals() of presentAnimals().at(i).
    qsizetype presentPosition(qsizetype i) const { return m_presentPositions[size_t(i)]; }
    // The figures of the animal at a position of animals(), or of an animal
    // of the register (null for a record that is not one).
    const Figures &figuresAt(qsizetype position) const { return m_figures[size_t(position)]; }
    const Figures *figuresOf(const Record &animal) const;
    // The position in animals() of an animal of the register, or -1.
    qsizetype positionOf(const Record &animal) const;
    // YYYYMMDD of a text of the YYYY-MM-DD shape, else 0.
    static quint32 dayKey(QByteArrayView date);
    // The date of the figures' last weighing as a text (UTF-8).
    static QByteArray lastDateText(const Figures &figures);
    // The record of the figures' last weighing (none when never weighed).
    std::optional<Record> lastOf(const Figures &figures) const;
    // The weighings and growth of an animal of the register; nothing for an
    // id that names no animal.
    Growth growthOf(const QString &animalId) const;
    Growth growthOf(const Record &animal) const;
    // Whether the animal has a weighing dated `date`.
    bool weighedOn(const QString &animalId, const QString &date) const;
    // nextCode of the weighings with the prefix "PES", worked out once and
    // then kept in step with the lists taken.
    QString nextCode() const;
    // Distinct animals named by the weighings (whether or not they are
    // still in the register).
    int weighedAnimals() const { return m_weighedAnimals; }
    // The present animals of the herd, in register order.
    RecordList presentIn(const QString &herdId) const;

    // Takes the list an operation wrote: weighings added at its head or one
    // removed are read alone and only their animals worked out again; any
    // other list is read anew.
    void take(const RecordList &weighings);

private:
    // What is read of one weighing.
    struct Fact
    {
        qint32 animal = -1; // position in the register, -1 when none
        quint32 key = 0; // date as YYYYMMDD, 0 when not of that shape
        qint32 day = 0; // Julian day of a real date
        bool dated = false; // the date is a real calendar day
        bool valid = false; // poids a finite number above 0
        bool plain = false; // date of the YYYY-MM-DD shape, written without escapes
        double weight = 0;
    };
    // The animals' ids in UTF-8, found by text without reading the records.
    class IdTable
    {
    public:
        void reset(const RecordList &animals);
        qsizetype find(QByteArrayView id) const;
        qsizetype find(QByteArrayView id, quint64 hash) const;
        // Brings the slot of a hash into the cache before it is looked at.
        void prefetch(quint64 hash) const;

    private:
        struct Slot
        {
            quint32 tag = 0;
            qint32 position = -1;
        };
        QByteArrayView idAt(qsizetype position) const;
        std::vector<Slot> m_slots; // a power of two, at most half used
        QByteArray m_bytes;
        std::vector<qint32> m_starts; // by position, and one past the last
    };

    void readAll();
    Fact read(const Record &weighing);
    static Fact readOwn(const Record &weighing);
    void place(Fact &fact, QByteArrayView id, qsizetype position);
    // Groups the facts by animal (positions from the end, stored order).
    void group();
    void work(qsizetype position);
    void workAll();
    void sortPresent();
    bool movePresent(std::vector<qint32> touched);
    qsizetype position(const QString &id) const;
    // Positions from the end of the animal's weighings, in stored order.
    const qint32 *groupBegin(qsizetype position) const;
    const qint32 *groupEnd(qsizetype position) const;
    const Record &weighingAt(qsizetype fromEnd) const;
    void countWeighed();

    RecordList m_weighings;
    RecordList m_animals;
    RecordList m_herds;
    QString m_readError;
    IdTable m_ids;
    RecordGroups m_herdsById;
    std::vector<Fact> m_facts; // by position from the end of m_weighings
    std::vector<qint32> m_grouped; // positions from the end, by animal
    std::vector<Fact> m_groupedFacts; // their facts, in the same order
    std::vector<qint32> m_groupStarts; // by animal, and one past the last
    std::vector<Figures> m_figures; // by position in m_animals
    std::deque<QByteArray> m_decoded; // dates and ids written with escapes
    QHash<QByteArray, int> m_unknownAnimals; // weighings by id naming no animal
    int m_weighedAnimals = 0;
    std::vector<qsizetype> m_presentInRegister; // present animals, register order
    std::vector<qsizetype> m_presentPositions; // the same, in list order
    RecordList m_present;
    mutable QString m_nextCode; // none until asked for
    bool m_keyedOrder = false; // the list is ordered by day numbers
    RecordGroups m_presentByHerd; // present animals by troupeauId
};

} // namespace veldra
