#pragma once

#include "core/Livestock.h"
#include "core/Record.h"
#include "core/RecordGroups.h"

#include <QHash>
#include <QString>

namespace veldra {

// The weighings of a register grouped by `animalId`, for screens and checks
// that need the growth of many animals: grouped once, then each animal's
// summary is computed on first request and kept. Not thread-safe.
class WeighingsByAnimal
{
public:
    WeighingsByAnimal() = default;
    explicit WeighingsByAnimal(const RecordList &weighings);

    const RecordList &weighings() const { return m_weighings; }
    // The animal's weighings in their stored order.
    RecordList weighingsOf(const QString &animalId) const;
    // Same result as growthSummary(weighingsOf(animalId)).
    GrowthSummary summaryFor(const QString &animalId) const;

private:
    RecordList m_weighings;
    RecordGroups m_byAnimal;
    mutable QHash<QString, GrowthSummary> m_summaries;
};

} // namespace veldra
