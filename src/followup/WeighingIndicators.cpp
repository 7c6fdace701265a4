/*
 * Works out the summary figures of the weighings: totals over the whole register, and the mean
 * recent gain and the losses over a chosen set of animals. The per-animal values come from
 * WeighingData's Figures; no gain is calculated here. The three ways to build a ListedGrowth
 * differ only in how they reach each animal's position: all call count() per animal with a shared
 * running sum, then average() once at the end.
 */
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
    WeighingTotals totals;
    totals.weighings = data.weighings().size();
    totals.weighedAnimals = data.weighedAnimals();
    // The limit day itself is not yet due: an animal weighed exactly 90 days ago is left out, one
    // weighed 91 days ago is counted.
    const QByteArray due = addDays(today, -kWeighingInterval).toUtf8();
    const quint32 dueKey = WeighingData::dayKey(due);
    for (qsizetype i = 0; i < data.presentAnimals().size(); ++i) {
        const WeighingData::Figures &figures = data.figuresAt(data.presentPosition(i));
        // A negative `last` means never weighed. Otherwise the day keys are compared when both are
        // non-zero; if either is 0, the date texts are compared instead.
        if (figures.last < 0)
            ++totals.toWeigh;
        else if (figures.lastKey != 0 && dueKey != 0 ? figures.lastKey < dueKey
                                                     : WeighingData::lastDateText(figures) < due)
            ++totals.toWeigh;
    }
    return totals;
}

// Animals without a recent gain are skipped entirely, so they do not pull the mean towards 0.
void ListedGrowth::count(const WeighingData &data, qsizetype animalPosition, qint64 &sum)
{
    const std::optional<double> gain = data.figuresAt(animalPosition).recentGain;
    if (!gain)
        return;
    ++withRecentGain;
    // Gains are whole numbers of grams a day: their sum is exact.
    sum += qint64(*gain);
    if (*gain < 0)
        losses.append({data.animals().at(animalPosition), *gain});
}

void ListedGrowth::average(qint64 sum)
{
    if (withRecentGain > 0) {
        // round(sum ÷ n), halves going up, in whole numbers: floor((2 sum + n) ÷ 2n).
        const qint64 n = withRecentGain;
        // C++ division cuts towards zero, so a negative quotient with a remainder needs 1 taken
        // off. For sum -7 and n 3: -11 / 6 gives -1, corrected to -2. For sum -5 and n 2: -8 / 4
        // is exactly -2, so -2.5 goes up.
        const qint64 twice = 2 * sum + n;
        const qint64 divisor = 2 * n;
        meanRecentGain = twice / divisor - ((twice % divisor != 0 && twice < 0) ? 1 : 0);
    }
}

ListedGrowth ListedGrowth::of(const WeighingData &data, const RecordList &listed)
{
    ListedGrowth growth;
    qint64 sum = 0;
    for (const Record &animal : listed) {
        // An animal that the data does not know has a negative position and is left out.
        if (const qsizetype position = data.positionOf(animal); position >= 0)
            growth.count(data, position, sum);
    }
    growth.average(sum);
    return growth;
}

ListedGrowth ListedGrowth::ofPresent(const WeighingData &data, const QList<qsizetype> &listed)
{
    ListedGrowth growth;
    qint64 sum = 0;
    for (const qsizetype i : listed)
        growth.count(data, data.presentPosition(i), sum);
    growth.average(sum);
    return growth;
}

ListedGrowth ListedGrowth::ofAllPresent(const WeighingData &data)
{
    ListedGrowth growth;
    qint64 sum = 0;
    for (qsizetype i = 0; i < data.presentAnimals().size(); ++i)
        growth.count(data, data.presentPosition(i), sum);
    growth.average(sum);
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
    // With 5 losses and `shown` at 3, three are named and the line adds "et 2 autre(s)".
    if (const qsizetype others = losses.size() - named.size(); others > 0)
        line += u" … et %1 autre(s)"_s.arg(formatNumber(double(others), 0));
    return line + u". Vérifiez l’alimentation, l’abreuvement et l’état sanitaire."_s;
}

QString gainText(const std::optional<double> &gain)
{
    return gain ? formatNumber(*gain, 0) + u" g/j"_s : u"—"_s;
}

} // namespace veldra
