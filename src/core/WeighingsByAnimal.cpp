#include "core/WeighingsByAnimal.h"

#include <QJsonValue>

namespace veldra {

WeighingsByAnimal::WeighingsByAnimal(const RecordList &weighings)
    : m_weighings(weighings)
{
    m_byAnimal.reserve(weighings.size());
    for (qsizetype i = 0; i < weighings.size(); ++i) {
        const QJsonValue animalId = weighings.at(i).value(QLatin1String("animalId"));
        if (animalId.isString())
            m_byAnimal.add(animalId.toString(), i);
    }
}

RecordList WeighingsByAnimal::weighingsOf(const QString &animalId) const
{
    RecordList found;
    for (const qsizetype position : m_byAnimal.of(animalId))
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
