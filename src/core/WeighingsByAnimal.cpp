/*
 * Groups a register's weighings by animal id once, then serves each animal from that grouping:
 * positions are turned back into records, and a growth summary computed from them is kept for the
 * next request.
 */
#include "core/WeighingsByAnimal.h"

namespace veldra {

WeighingsByAnimal::WeighingsByAnimal(const RecordList &weighings)
    : m_weighings(weighings)
    , m_byAnimal(weighings, u"animalId")
{ }

RecordList WeighingsByAnimal::weighingsOf(const QString &animalId) const
{
    // The empty id has its own call in RecordGroups instead of positionsOf.
    const QList<qsizetype> positions
        = animalId.isEmpty() ? m_byAnimal.emptyPositions() : m_byAnimal.positionsOf(animalId);
    RecordList found;
    found.reserve(positions.size());
    for (qsizetype position : positions)
        found.append(m_weighings.at(position));
    return found;
}

GrowthSummary WeighingsByAnimal::summaryFor(const QString &animalId) const
{
    const auto cached = m_summaries.constFind(animalId);
    if (cached != m_summaries.constEnd())
        return cached.value();
    const GrowthSummary summary = growthSummary(weighingsOf(animalId));
    m_summaries.insert(animalId, summary);
    return summary;
}

} // namespace veldra
