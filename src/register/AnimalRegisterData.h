#pragma once

#include "core/Livestock.h"
#include "core/Record.h"
#include "core/RecordStore.h"
#include "core/WeighingsByAnimal.h"
#include "core/WithdrawalIndex.h"
#include "register/AnimalFilter.h"
#include "register/AnimalLinks.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace veldra {

// Everything the animal screen reads when it is shown, grouped once so that
// filtering, the figures of a row and an animal file stay instant on large
// registers. Only the animals change while the screen is open.
class AnimalRegisterData
{
public:
    AnimalRegisterData() = default;
    AnimalRegisterData(const RecordList &animals, const RecordList &herds, const RecordList &farms,
                       const RecordList &weighings, const RecordList &interventions,
                       const RecordList &reproductionEvents, const RecordList &production);

    // Reads the animals, herds, weighings, health interventions, reproduction
    // events and production records; the farms come from the shell.
    static AnimalRegisterData load(const RecordStore &store, const RecordList &farms);

    const RecordList &animals() const { return m_animals; }
    const RecordList &herds() const { return m_herds; }
    const RecordList &farms() const { return m_farms; }
    // Takes the list an operation wrote.
    void setAnimals(const RecordList &animals);

    // Look-ups by id; null when absent or the id is empty.
    const Record *animal(const QString &id) const;
    const Record *herd(const QString &id) const;
    const Record *farm(const QString &id) const;

    // Positions of the animals the filter keeps, in stored order.
    QList<qsizetype> filtered(const AnimalFilter &filter) const;

    // Weighings of one animal, in stored order, and their growth figures.
    RecordList weighingsOf(const QString &animalId) const;
    GrowthSummary growthOf(const QString &animalId) const;
    // withdrawalEndDate of the animal at the reference date.
    QString withdrawalEnd(const Record &animal, const QString &reference) const;
    const AnimalLinks &links() const { return m_links; }

private:
    struct Row
    {
        QString espece;
        QString haystack;
        bool present = false;
    };

    void index();

    RecordList m_animals;
    RecordList m_herds;
    RecordList m_farms;
    QHash<QString, qsizetype> m_animalById;
    QHash<QString, qsizetype> m_herdById;
    QHash<QString, qsizetype> m_farmById;
    std::vector<Row> m_rows;
    WeighingsByAnimal m_weighings;
    WithdrawalIndex m_withdrawals;
    AnimalLinks m_links;
};

} // namespace veldra
