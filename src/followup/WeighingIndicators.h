#pragma once

#include "core/Record.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace veldra {

class WeighingData;

// The cards of the weighings screen that do not follow the search: over all
// the weighings and all the present animals, at the given day.
struct WeighingTotals
{
    qsizetype weighings = 0; // every weighing, any animal, any status
    int weighedAnimals = 0; // distinct animals named by the weighings
    // Present animals never weighed, or last weighed more than 90 days
    // before the day.
    int toWeigh = 0;

    static WeighingTotals of(const WeighingData &data, const QString &today);
};

// The figures that follow the search: over the animals listed.
struct ListedGrowth
{
    struct Loss
    {
        Record animal;
        double recentGain; // g/day, below 0
    };

    int withRecentGain = 0; // animals with a recent gain
    // Their gains averaged and rounded (halves up); none without any.
    std::optional<qint64> meanRecentGain;
    // Animals whose recent gain is below 0, in list order.
    QList<Loss> losses;

    static ListedGrowth of(const WeighingData &data, const RecordList &listed);
    // The same over positions in data.presentAnimals() (a register index's
    // matching positions).
    static ListedGrowth ofPresent(const WeighingData &data, const QList<qsizetype> &listed);
    // Over every present animal.
    static ListedGrowth ofAllPresent(const WeighingData &data);

    // "⚠️ Perte de poids : {label} ({gain} g/j) · … . Vérifiez l’alimentation,
    // l’abreuvement et l’état sanitaire.", or "" without a loss. At most
    // `shown` animals are named; the others are counted.
    QString lossWarning(qsizetype shown) const;

private:
    void count(const WeighingData &data, qsizetype animalPosition, qint64 &sum);
    void average(qint64 sum);
};

// "{gain} g/j" for a daily gain, "—" for none.
QString gainText(const std::optional<double> &gain);

} // namespace veldra
