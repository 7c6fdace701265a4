#pragma once

#include "core/Record.h"
#include "core/RecordGroups.h"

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
    QList<qsizetype> interventionPositions(const Record &animal) const;

    RecordList m_interventions;
    RecordList m_events;
    RecordList m_production;
    RecordGroups m_interventionsByTarget; // by animal or herd (RecordGroups keys of its own)
    RecordGroups m_eventsByFemale;
    RecordGroups m_eventsByMale;
    RecordGroups m_productionByAnimal;
};

} // namespace veldra
