#pragma once

#include "core/Record.h"
#include "core/RecordGroups.h"
#include "core/WithdrawalIndex.h"

#include <QHash>
#include <QString>

#include <future>
#include <memory>
#include <optional>

namespace veldra {

class ShellState;

// What the production register looks up for each production, made once when
// its screen opens: the breeder, farm, herd and animal a production names,
// its stock posting, and its withdrawal date. Names, farms and herds are
// grouped by id and the postings by production when it is made; the animals
// (by id, farm and herd, in one walk) and the withdrawal periods the first
// time they are asked for; the latest withdrawal end of a herd's present
// animals the first time that herd is asked for.
//
// Once made, the name look-ups only read (the search texts are made from them
// on a worker thread); the animal look-ups may be made ahead on a worker
// thread (prepareAnimalsInBackground), from copies of the lists, and are then
// waited for at their first need; setPostings replaces the postings alone.
class ProductionLookups
{
public:
    ProductionLookups() = default;
    ProductionLookups(const RecordList &breeders, const RecordList &farms, const RecordList &herds,
                      const RecordList &animals, const RecordList &interventions, const RecordList &postings);
    // The shell's breeders, farms, herds, animals, health interventions and postings.
    static ProductionLookups fromShell(const ShellState &shell);

    void setPostings(const RecordList &postings);
    // Starts making the animal groups and the withdrawal periods on a worker
    // thread, so that a screen builds its page meanwhile.
    void prepareAnimalsInBackground();

    const RecordList &breeders() const { return m_breeders; }
    const RecordList &farms() const { return m_farms; }
    const RecordList &herds() const { return m_herds; }
    const RecordList &animals() const { return m_animals; }

    // The record named by that id, or none.
    const Record *breeder(const QString &id) const;
    const Record *farm(const QString &id) const;
    const Record *herd(const QString &id) const;
    const Record *animal(const QString &id) const;
    // The posting of the production with that id, or none.
    const Record *posting(const QString &productionId) const;

    // "prénom nom" of the production's breeder; "" when it is not found.
    QString breederName(const Record &production) const;
    // `nom` of its farm, of its herd; "" when not found.
    QString farmName(const Record &production) const;
    QString herdName(const Record &production) const;

    // The farms of a breeder, in stored order; every farm for "".
    QList<qsizetype> farmsOf(const QString &breederId) const;
    // The herds of a farm, in stored order.
    QList<qsizetype> herdsOf(const QString &farmId) const;
    // The animals of a farm (and of the herd when one is given) whose status
    // is "Présent", and the one already linked, in stored order.
    QList<qsizetype> animalsOffered(const QString &farmId, const QString &herdId,
                                    const QString &linkedId) const;

    // The withdrawal date of a production (or of a production form): the
    // same answer as productionWithdrawalDate over the lists it was made from.
    QString withdrawalDate(const Record &production) const;

private:
    static const Record *at(const RecordList &list, const RecordGroups &groups, const QString &id);
    // The animals grouped by id, farm and herd, and the withdrawal periods.
    struct AnimalSide
    {
        RecordGroups byId;
        RecordGroups byFarm;
        RecordGroups byHerd;
        WithdrawalIndex withdrawals;
    };
    static std::shared_ptr<const AnimalSide> makeAnimalSide(const RecordList &animals,
                                                            const RecordList &interventions);
    // Made at the first need, or waited for when it is being made.
    const AnimalSide &animalSide() const;
    QString herdEnd(const QString &herdId) const;

    RecordList m_breeders;
    RecordList m_farms;
    RecordList m_herds;
    RecordList m_animals;
    RecordList m_interventions;
    RecordList m_postings;
    RecordGroups m_breederById;
    RecordGroups m_farmById;
    RecordGroups m_farmByBreeder;
    RecordGroups m_herdById;
    RecordGroups m_herdByFarm;
    RecordGroups m_postingByProduction;
    mutable std::shared_future<std::shared_ptr<const AnimalSide>> m_animalSide;
    // Latest withdrawal end (as text, "" for none) of the present animals of
    // each herd asked for.
    mutable QHash<QString, QString> m_herdEnds;
};

} // namespace veldra
