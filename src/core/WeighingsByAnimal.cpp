#include "core/WeighingsByAnimal.h"

#include "core/Parallel.h"

#include <QJsonValue>

#include <vector>

namespace veldra {

WeighingsByAnimal::WeighingsByAnimal(const RecordList &weighings)
    : m_weighings(weighings)
{
    // Reaching the records is the slow part: their animal ids are read on
    // several threads, then chained in order here.
    const qsizetype count = weighings.size();
    std::vector<QString> ids(static_cast<size_t>(count));
    std::vector<char> isText(static_cast<size_t>(count), 0);
    Parallel::forSlices(count, [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            const QJsonValue animalId = weighings.at(i).value(QLatin1String("animalId"));
            if (animalId.isString()) {
                ids[size_t(i)] = animalId.toString();
                isText[size_t(i)] = 1;
            }
        }
    });
    m_byAnimal.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        if (!isText[size_t(i)])
            continue;
        if (ids[size_t(i)].isEmpty())
            m_emptyId.append(i);
        else
            m_byAnimal.add(ids[size_t(i)], i);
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
