#pragma once

#include "core/Record.h"

#include <QHash>
#include <QList>
#include <QString>

namespace veldra {

// What points to each animal, grouped once per data load so that an animal
// file costs a few look-ups whatever the size of the registers.
class AnimalLinks
{
public:
    AnimalLinks() = default;
    // production: every production record, with or without id.
    AnimalLinks(const RecordList &interventions, const RecordList &reproductionEvents,
                const RecordList &production);

    // Descendants follow the animals: set again whenever the animal list changes.
    void setAnimals(const RecordList &animals);

    // Positions in the animal list of the animals whose mother or father it is, in stored order.
    QList<qsizetype> descendantsOf(const QString &animalId) const;
    // Health interventions aimed at the animal or at the herd it is in now
    // (any status), latest date first.
    RecordList interventionsFor(const Record &animal) const;
    // Reproduction events where it is the female or the male, latest mating first.
    RecordList reproductionEventsOf(const QString &animalId) const;
    // Production records naming it.
    int productionCount(const QString &animalId) const;

private:
    RecordList m_interventions;
    RecordList m_events;
    QHash<QString, QList<qsizetype>> m_interventionsByAnimal;
    QHash<QString, QList<qsizetype>> m_interventionsByHerd;
    QHash<QString, QList<qsizetype>> m_eventsByAnimal;
    QHash<QString, int> m_productionByAnimal;
    QHash<QString, QList<qsizetype>> m_descendants;
};

} // namespace veldra
