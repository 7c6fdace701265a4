#pragma once

#include "core/Livestock.h"
#include "core/PositionChains.h"
#include "core/Record.h"

#include <QHash>
#include <QString>

#include <optional>

namespace veldra {

// The weighings of a register grouped by `animalId`, for screens and checks
// that need the growth of many animals: built once per data load, then each
// animal's summary is computed on first request and kept. Not thread-safe.
class WeighingsByAnimal
{
public:
    WeighingsByAnimal() = default;
    explicit WeighingsByAnimal(const RecordList &weighings);

    // Takes a later version of the list. Weighings put in front of it or
    // replaced in place under the same animal cost only their own reading;
    // any other change groups the whole list again.
    void update(const RecordList &weighings);

    const RecordList &weighings() const { return m_weighings; }
    // The animal's weighings in their stored order.
    RecordList weighingsOf(const QString &animalId) const;
    // Same result as growthSummary(weighingsOf(animalId)).
    GrowthSummary summaryFor(const QString &animalId) const;

private:
    void group();
    // Puts a weighing naming that animal (no value: a non-text animalId) in its group.
    void place(const std::optional<QString> &animalId, qsizetype serial);
    void add(const Record &weighing, qsizetype serial);
    // New weighings go first in the list, so they are grouped by their place
    // counted from the end, which an insertion leaves unchanged.
    qsizetype positionOf(qsizetype serial) const { return m_weighings.size() - 1 - serial; }

    RecordList m_weighings;
    PositionChains m_byAnimal; // serials
    QList<qsizetype> m_emptyId; // serials of the weighings whose animalId is an empty text
    mutable QHash<QString, GrowthSummary> m_summaries;
};

} // namespace veldra
