#pragma once

#include "core/Livestock.h"
#include "core/PositionChains.h"
#include "core/Record.h"
#include "core/RecordStore.h"
#include "core/WeighingsByAnimal.h"
#include "register/AnimalFilter.h"
#include "register/AnimalIndicators.h"
#include "register/AnimalLinks.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace veldra {

// Everything the animal screen reads when it is shown, grouped once so that
// filtering, the figures of a row and an animal file stay instant on large
// registers. Each collection is walked once: on large registers the time
// goes into reaching the records, not into reading their fields. Only the
// animals change while the screen is open, one record per operation, and
// the groups follow that record instead of being made again.
class AnimalRegisterData
{
public:
    AnimalRegisterData();
    AnimalRegisterData(const RecordList &animals, const RecordList &herds, const RecordList &farms,
                       const RecordList &weighings, const RecordList &interventions,
                       const RecordList &reproductionEvents, const RecordList &production);

    // Reads the animals, herds, weighings, health interventions, reproduction
    // events and production records; the farms come from the shell.
    static AnimalRegisterData load(const RecordStore &store, const RecordList &farms);
    // The same for a screen being opened. The data of the screen opened
    // before is kept while the collections it was made from are still the
    // store's own (the farms are taken anew); otherwise only what was made
    // from the collections written since is made again. Shared with that
    // screen: only the interface's thread may use it.
    static std::shared_ptr<AnimalRegisterData> open(const RecordStore &store, const RecordList &farms);

    const RecordList &animals() const { return m_index->animals; }
    const RecordList &herds() const { return m_herds->herds; }
    const RecordList &farms() const { return m_farms; }
    // Takes the list an operation wrote: animals put first or changed in
    // place cost only their own reading, any other change reads them all.
    void setAnimals(const RecordList &animals);

    // Look-ups by id; null when absent or the id is empty.
    const Record *animal(const QString &id) const;
    const Record *herd(const QString &id) const;
    const Record *farm(const QString &id) const;

    // Positions of the animals the filter keeps, in stored order.
    QList<qsizetype> filtered(const AnimalFilter &filter) const;
    // Starts making the search texts on a thread of their own, for a search
    // likely to come; a search that comes first helps finish them.
    void prepareSearch() const;
    const AnimalIndicators &indicators() const { return m_index->indicators; }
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
    const AnimalLinks &links() const { return *m_links; }

private:
    // The collections the data is made from.
    struct Sources
    {
        RecordList animals;
        RecordList herds;
        RecordList weighings;
        RecordList interventions;
        RecordList events;
        RecordList production;

        static Sources read(const RecordStore &store);
    };
    // What the register needs of one animal, read once.
    struct Row
    {
        QString id;
        QString espece;
        QString statut;
        QString sexe;
        QString mereId;
        QString pereId;
    };
    // Everything made from the animals alone.
    struct AnimalIndex
    {
        RecordList animals;
        std::vector<Row> rows; // by serial
        QHash<QString, qsizetype> serialById;
        PositionChains byMother; // serials
        PositionChains byFather;
        AnimalIndicators indicators;

        explicit AnimalIndex(const RecordList &list);
        // Takes a later version of the list; answers the serials of the rows
        // read again, or no value when every row was.
        std::optional<QList<qsizetype>> update(const RecordList &list);
        // New records go first in the list, so rows are kept by their place
        // counted from the end, which an insertion leaves unchanged.
        qsizetype serialOf(qsizetype position) const { return animals.size() - 1 - position; }
        qsizetype positionOf(qsizetype serial) const { return animals.size() - 1 - serial; }
        void readRows();
        void index(qsizetype serial);
        void chainParents(qsizetype serial);
        void indexParents();
        void countIndicators();
    };
    struct HerdIndex
    {
        RecordList herds;
        QHash<QString, qsizetype> byId;
        QStringList names;

        explicit HerdIndex(const RecordList &list);
    };
    // Makes the data from the sources, taking from `previous` (if any) each
    // part made from lists that have not changed since, and bringing up to
    // date the others (taken over when nothing else holds them, else copied).
    AnimalRegisterData(const Sources &sources, const RecordList &farms,
                       std::shared_ptr<AnimalRegisterData> previous);
    // Whether every list this data was made from is, object for object, the
    // one in the sources.
    bool madeFrom(const Sources &sources) const;
    void setFarms(const RecordList &farms);
    // Brings the search texts and the withdrawal ends up to date after the
    // animal index changed: `changed` as AnimalIndex::update answers it.
    void followAnimals(const std::optional<QList<qsizetype>> &changed);

    static Row readRow(const Record &animal);
    // The register's search text of an animal, lower-cased.
    static QString haystackOf(const HerdIndex &herds, const Record &animal);
    class SearchTexts;
    // Made for the first search, or ahead by prepareSearch: the search texts
    // cost as much to make as the rows.
    void ensureHaystacks() const;
    // Finishes the search texts being made, before anything they are made
    // from changes.
    void settleSearch() const;

    // Parts made from one or a few collections each, shared with the data
    // they were taken from until one of them changes; a change copies a
    // part that is still shared.
    std::shared_ptr<AnimalIndex> m_index;
    std::shared_ptr<const HerdIndex> m_herds;
    std::shared_ptr<WeighingsByAnimal> m_weighings;
    std::shared_ptr<AnimalLinks> m_links;
    // Search texts by serial; null until the first search.
    mutable std::shared_ptr<std::vector<QString>> m_haystacks;
    RecordList m_farms;
    QHash<QString, qsizetype> m_farmById;
    // Withdrawal end of each animal shown so far, by reference date and id.
    mutable QHash<QString, QString> m_withdrawalEnds;
    mutable QString m_withdrawalReference;
    // Search texts being made; last, so that its thread has stopped before
    // anything else is let go.
    mutable std::shared_ptr<SearchTexts> m_searchTexts;
};

} // namespace veldra
