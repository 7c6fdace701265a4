#include "core/WeighingsByAnimal.h"

#include "core/ListDiff.h"
#include "core/Parallel.h"

#include <QJsonValue>

#include <optional>
#include <vector>

namespace veldra {

namespace {

// The animal a weighing names; no value when its animalId is not a text.
std::optional<QString> animalOf(const Record &weighing)
{
    const QJsonValue animalId = weighing.value(QLatin1String("animalId"));
    if (!animalId.isString())
        return std::nullopt;
    return animalId.toString();
}

} // namespace

WeighingsByAnimal::WeighingsByAnimal(const RecordList &weighings)
    : m_weighings(weighings)
{
    group();
}

void WeighingsByAnimal::group()
{
    // Reaching the records is the slow part: their animal ids are read on
    // several threads, then chained in order here.
    const qsizetype count = m_weighings.size();
    std::vector<std::optional<QString>> ids(static_cast<size_t>(count));
    Parallel::forSlices(count, [&](qsizetype from, qsizetype to) {
        for (qsizetype serial = from; serial < to; ++serial)
            ids[size_t(serial)] = animalOf(m_weighings.at(positionOf(serial)));
    });
    m_byAnimal = PositionChains();
    m_emptyId.clear();
    m_summaries.clear();
    m_byAnimal.reserve(count);
    for (qsizetype serial = 0; serial < count; ++serial)
        place(ids[size_t(serial)], serial);
}

void WeighingsByAnimal::place(const std::optional<QString> &animalId, qsizetype serial)
{
    if (!animalId)
        return;
    if (animalId->isEmpty())
        m_emptyId.append(serial);
    else
        m_byAnimal.add(*animalId, serial);
}

void WeighingsByAnimal::add(const Record &weighing, qsizetype serial)
{
    const std::optional<QString> id = animalOf(weighing);
    place(id, serial);
    if (id)
        m_summaries.remove(*id);
}

void WeighingsByAnimal::update(const RecordList &weighings)
{
    const RecordList before = m_weighings;
    m_weighings = weighings;
    const bool followed = followGrouped(
        before, weighings, animalOf,
        [this](qsizetype position) { add(m_weighings.at(position), positionOf(position)); },
        [this](qsizetype position) {
            // Same group: only the figures of its animal change.
            if (const std::optional<QString> id = animalOf(m_weighings.at(position)))
                m_summaries.remove(*id);
        });
    if (!followed)
        group();
}

RecordList WeighingsByAnimal::weighingsOf(const QString &animalId) const
{
    const QList<qsizetype> serials = animalId.isEmpty() ? m_emptyId : m_byAnimal.of(animalId);
    // Ascending serials are the stored order reversed.
    RecordList found;
    found.reserve(serials.size());
    for (auto it = serials.crbegin(); it != serials.crend(); ++it)
        found.append(m_weighings.at(positionOf(*it)));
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
