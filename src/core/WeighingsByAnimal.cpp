#include "core/WeighingsByAnimal.h"

#include <QJsonValue>

namespace veldra {

WeighingsByAnimal::WeighingsByAnimal(const RecordList &weighings)
{
    for (const Record &weighing : weighings) {
        const QJsonValue animalId = weighing.value(QLatin1String("animalId"));
        if (animalId.isString())
            m_byAnimal[animalId.toString()].append(weighing);
    }
}

RecordList WeighingsByAnimal::weighingsOf(const QString &animalId) const
{
    return m_byAnimal.value(animalId);
}

GrowthSummary WeighingsByAnimal::summaryFor(const QString &animalId) const
{
    const auto cached = m_summaries.constFind(animalId);
    if (cached != m_summaries.constEnd())
        return cached.value();
    const GrowthSummary summary = growthSummary(m_byAnimal.value(animalId));
    m_summaries.insert(animalId, summary);
    return summary;
}

} // namespace veldra
