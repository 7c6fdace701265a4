#include "followup/WeighingIndicators.h"

#include "core/Dates.h"
#include "core/Livestock.h"
#include "core/Numbers.h"
#include "followup/WeighingData.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

// Animals not weighed for longer than this are due for a weighing.
constexpr int kWeighingInterval = 90;

} // namespace

WeighingTotals WeighingTotals::of(const WeighingData &data, const QString &today)
{
    static const RecordKey date(u"date");
    WeighingTotals totals;
    totals.weighings = data.weighings().size();
    totals.weighedAnimals = data.weighedAnimals();
    const QString due = addDays(today, -kWeighingInterval);
    for (const Record &animal : data.presentAnimals()) {
        const std::optional<Record> &last = data.growthOf(animal).summary.last;
        if (!last || last->text(date) < due)
            ++totals.toWeigh;
    }
    return totals;
}

ListedGrowth ListedGrowth::of(const WeighingData &data, const RecordList &listed)
{
    ListedGrowth growth;
    qint64 sum = 0;
    for (const Record &animal : listed) {
        const std::optional<double> gain = data.growthOf(animal).summary.recentGainGPerDay;
        if (!gain)
            continue;
        ++growth.withRecentGain;
        // Gains are whole numbers of grams a day: their sum is exact.
        sum += qint64(*gain);
        if (*gain < 0)
            growth.losses.append({animal, *gain});
    }
    if (growth.withRecentGain > 0) {
        // round(sum ÷ n), halves going up, in whole numbers: floor((2 sum + n) ÷ 2n).
        const qint64 n = growth.withRecentGain;
        const qint64 twice = 2 * sum + n;
        const qint64 divisor = 2 * n;
        growth.meanRecentGain = twice / divisor - ((twice % divisor != 0 && twice < 0) ? 1 : 0);
    }
    return growth;
}

QString ListedGrowth::lossWarning(qsizetype shown) const
{
    if (losses.isEmpty())
        return {};
    QStringList named;
    for (qsizetype i = 0; i < losses.size() && i < shown; ++i)
        named.append(animalLabel(losses.at(i).animal) + u" ("_s + gainText(losses.at(i).recentGain) + u')');
    QString line = u"⚠️ Perte de poids : "_s + named.join(u" · "_s);
    if (const qsizetype others = losses.size() - named.size(); others > 0)
        line += u" … et %1 autre(s)"_s.arg(others);
    return line + u". Vérifiez l’alimentation, l’abreuvement et l’état sanitaire."_s;
}

QString gainText(const std::optional<double> &gain)
{
    return gain ? formatNumber(*gain, 0) + u" g/j"_s : u"—"_s;
}

} // namespace veldra
