#include "core/WeighingsByAnimal.h"

#include <QJsonValue>

namespace veldra {

WeighingsByAnimal::WeighingsByAnimal(const RecordList &weighings)
    : m_weighings(weighings)
{
    m_byAnimal.reserve(weighings.size());
    for (qsizetype i = 0; i < weighings.size(); ++i) {
        const QJsonValue animalId = weighings.at(i).value(QLatin1String("animalId"));
        if (!animalId.isString())
            continue;
        const QString id = animalId.toString();
        if (id.isEmpty())
            m_emptyId.append(i);
        else
            m_byAnimal.add(id, i);
    }
}

RecordList WeighingsByAnimal::weighingsOf(const QString &animalId) const
{
    RecordList found;
    const QList<qsizetype> positions = animalId.isEmpty() ? m_emptyId : m_byAnimal.of(animalId);
    for (const qsizetype position : positions)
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
