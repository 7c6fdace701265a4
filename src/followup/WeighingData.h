#pragma once

#include "core/Livestock.h"
#include "core/Record.h"
#include "core/RecordGroups.h"
#include "core/RecordStore.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace veldra {

// What the weighings screen reads when it opens: the weighings, the animals
// and the herds, grouped once. Each animal's weighings and growth figures are
// kept by the animal's place in the register, so that a row, a check of a
// new weighing or a curve only reads that animal's records; a change of the
// weighings updates the animals it touches, not the whole register.
class WeighingData
{
public:
    // One animal's weighings (stored order: newest created first) and their
    // growthSummary.
    struct Growth
    {
        RecordList weighings;
        GrowthSummary summary;
    };

    WeighingData() = default;
    WeighingData(const RecordList &weighings, const RecordList &animals, const RecordList &herds);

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
    // The weighings and growth of an animal of the register; nothing for an
    // id that names no animal.
    const Growth &growthOf(const QString &animalId) const;
    const Growth &growthOf(const Record &animal) const;
    // Distinct animals named by the weighings (whether or not they are
    // still in the register).
    int weighedAnimals() const { return m_weighedAnimals; }
    // The present animals of the herd, in register order.
    RecordList presentIn(const QString &herdId) const;

    // Takes the list an operation wrote: weighings added at its head or one
    // removed update only their animals; any other list is grouped anew.
    void take(const RecordList &weighings);

private:
    qsizetype animalPosition(const QString &id) const;
    // Position in the register of the animal the weighing names, or -1.
    qsizetype positionOfWeighed(const Record &weighing) const;
    void group();
    void add(const Record &weighing, bool atHead);
    bool removeOne(const Record &weighing);
    void summarise(qsizetype position);
    void sortPresent();

    RecordList m_weighings;
    RecordList m_animals;
    RecordList m_herds;
    QString m_readError;
    RecordGroups m_animalsById;
    RecordGroups m_herdsById;
    std::vector<Growth> m_growth; // by position in m_animals
    QHash<QString, int> m_unknownAnimals; // weighings per animal id that names no animal
    int m_weighedAnimals = 0;
    std::vector<qsizetype> m_presentPositions; // register order
    RecordList m_present;
    mutable std::optional<RecordGroups> m_animalsByHerd; // made at the first herd asked for
    Growth m_noGrowth;
};

} // namespace veldra
