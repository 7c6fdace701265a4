#pragma once

#include "core/PositionChains.h"
#include "core/Record.h"

#include <QHash>
#include <QList>
#include <QString>

namespace veldra {

// The health, reproduction and production records of each animal, grouped
// once per data load so that an animal file and the withdrawal of a row cost
// a few look-ups whatever the size of the registers.
class AnimalLinks
{
public:
    AnimalLinks() = default;
    // production: every production record, with or without id.
    AnimalLinks(const RecordList &interventions, const RecordList &reproductionEvents,
                const RecordList &production);

    // Takes later versions of the lists. Records put in front of a list or
    // changed in place without changing the animal or herd they name cost
    // only their own reading; any other change groups that list again.
    void update(const RecordList &interventions, const RecordList &reproductionEvents,
                const RecordList &production);

    const RecordList &interventions() const { return m_interventions; }
    const RecordList &reproductionEvents() const { return m_events; }
    const RecordList &production() const { return m_production; }

    // Health interventions aimed at the animal or at the herd it is in now
    // (any status), latest date first.
    RecordList interventionsFor(const Record &animal) const;
    // The same in stored order.
    RecordList interventionsAimedAt(const Record &animal) const;
    // Reproduction events where it is the female or the male, latest mating first.
    RecordList reproductionEventsOf(const QString &animalId) const;
    // Production records naming it.
    int productionCount(const QString &animalId) const;

private:
    void groupInterventions();
    void addIntervention(qsizetype position);
    void groupEvents();
    void addEvent(qsizetype position);
    void countProduction();
    QList<qsizetype> interventionPositions(const Record &animal) const;
    // Positions of the serials of a chain, ascending. New records go first in
    // the lists, so they are grouped by their place counted from the end,
    // which an insertion leaves unchanged.
    static QList<qsizetype> positionsOf(const RecordList &records, const QList<qsizetype> &serials);

    RecordList m_interventions;
    RecordList m_events;
    RecordList m_production;
    PositionChains m_interventionsByAnimal; // serials
    PositionChains m_interventionsByHerd;
    PositionChains m_eventsByFemale;
    PositionChains m_eventsByMale;
    QHash<QString, int> m_productionByAnimal;
};

} // namespace veldra
