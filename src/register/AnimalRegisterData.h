#pragma once

#include "core/Livestock.h"
#include "core/Record.h"
#include "core/RecordGroups.h"
#include "core/RecordStore.h"
#include "core/WeighingsByAnimal.h"
#include "register/AnimalIndicators.h"
#include "register/AnimalLinks.h"

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

namespace veldra {

// Everything the animal screen reads when it is shown, grouped once so that
// the figures of a row, the form's choices and an animal file stay instant on
// large registers. Each record is read once when the data is made and no text
// is copied per record (groups keep hashes, RecordGroups); the figures of a
// row (growth, withdrawal) are worked out when the row is shown. The screen's
// filters and search are the register's index (AnimalRegister::index).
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
    // Reads those collections without grouping them, so that the store holds
    // them ready for the screen's first opening.
    static void readAhead(const RecordStore &store);

    const RecordList &animals() const { return m_animals; }
    const RecordList &herds() const { return m_herds; }
    const RecordList &farms() const { return m_farms; }
    // "Lecture des données impossible : …" when load() could not read one of
    // the collections: the lists are then incomplete and no change may be
    // written from them.
    const QString &readError() const { return m_readError; }
    // Takes the list an operation wrote.
    void setAnimals(const RecordList &animals);

    // Look-ups by id; null when absent or the id is empty.
    const Record *animal(const QString &id) const;
    const Record *herd(const QString &id) const;
    const Record *farm(const QString &id) const;

    // Position in herds() of the animal's herd; -1 when it has none or the
    // herd is not found.
    qsizetype herdPositionOf(const Record &animal) const;
    const AnimalIndicators &indicators() const { return m_indicators; }
    // The parents the form offers: every animal (any status) of the species
    // and sex ("Femelle" for mothers, "Mâle" for fathers) other than the one
    // being edited, in stored order.
    RecordList parentCandidates(const QString &species, const QString &sex, const QString &editedId) const;
    // Positions of the animals whose mother or father it is, in stored order.
    QList<qsizetype> descendantsOf(const QString &animalId) const;

    // Weighings of one animal, in stored order, and their growth figures.
    RecordList weighingsOf(const QString &animalId) const;
    GrowthSummary growthOf(const QString &animalId) const;
    // withdrawalEndDate of the animal at the reference date, over the
    // interventions aimed at it or at its herd.
    QString withdrawalEnd(const Record &animal, const QString &reference) const;
    const AnimalLinks &links() const { return m_links; }

private:
    // What the cards, the parent choices and the family links need of one
    // animal, read once.
    struct Row
    {
        quint64 mother = 0; // RecordGroups hashes; 0 when not given
        quint64 father = 0;
        qint8 species = -1; // in speciesNames(); -1 for any other text
        qint8 sex = 0; // 1 "Femelle", 2 "Mâle", 0 anything else
        bool present = false;
    };
    void indexAnimals();

    QString m_readError;
    RecordList m_animals;
    RecordList m_herds;
    RecordList m_farms;
    std::vector<Row> m_rows; // one per animal, in stored order
    RecordGroups m_animalById;
    RecordGroups m_herdById;
    RecordGroups m_farmById;
    AnimalIndicators m_indicators;
    WeighingsByAnimal m_weighings;
    AnimalLinks m_links;
    // Withdrawal end of each animal shown so far, by reference date and id.
    mutable QHash<QString, QString> m_withdrawalEnds;
    mutable QString m_withdrawalReference;
};

} // namespace veldra
