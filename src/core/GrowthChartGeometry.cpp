/*
 * Turns one animal's weighings into drawing coordinates and label texts. The usable weighings
 * first become samples of time and weight, the extremes of both then set the scale, and each
 * sample is finally placed with its two label anchors. With fewer than two samples the result
 * carries just its height, so drawable() is false.
 */
#include "core/GrowthChartGeometry.h"

#include "core/Dates.h"
#include "core/Livestock.h"
#include "core/Numbers.h"

#include <QDateTime>
#include <QTime>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace veldra {

QString GrowthChartGeometry::notEnoughText()
{
    return u"Au moins deux pesées sont nécessaires pour tracer la courbe de croissance."_s;
}

GrowthChartGeometry growthChartGeometry(const RecordList &weighings, double height)
{
    struct Sample
    {
        double time; // milliseconds, noon local time of the date
        double weight;
        QString date;
    };
    QList<Sample> samples;
    // validWeighings sorts by date, same dates in their given order.
    for (const Record &weighing : validWeighings(weighings)) {
        const QString date = weighing.text(u"date"_s);
        const QDate day = parseIsoDate(date);
        // A weighing without a real date has no place on the time axis.
        if (!day.isValid())
            continue;
        // Midnight can be skipped by a clock change in some time zones; noon is not exposed to
        // that.
        samples.append({double(QDateTime(day, QTime(12, 0)).toMSecsSinceEpoch()),
                        weighing.value(u"poids"_s).toDouble(), date});
    }

    GrowthChartGeometry chart;
    chart.height = height;
    if (samples.size() < 2)
        return chart;

    constexpr double m = GrowthChartGeometry::margin;
    constexpr double w = GrowthChartGeometry::width;
    const auto [minTime, maxTime] = std::minmax_element(
        samples.cbegin(), samples.cend(), [](const Sample &a, const Sample &b) { return a.time < b.time; });
    const auto [minWeight, maxWeight]
        = std::minmax_element(samples.cbegin(), samples.cend(),
                              [](const Sample &a, const Sample &b) { return a.weight < b.weight; });
    const double tmin = minTime->time;
    const double tmax = maxTime->time;
    // Weights of 40 and 60 give wmax 66 and wmin 36, so neither extreme touches the edge of the
    // scale.
    const double wmax = 1.1 * maxWeight->weight;
    const double wmin = 0.9 * minWeight->weight;
    // Close weights would stretch tiny differences over the whole height.
    const double range = std::max(1.0, wmax - wmin);
    // y grows downwards: with the default height of 170 the base line lies at 142, which leaves
    // room below it for the dates.
    const double baseY = height - m + 10;

    chart.baseLine = QLineF(m, baseY, w - m, baseY);
    for (const Sample &sample : samples) {
        // Weighings that all share one date would divide by zero here; they are centred instead,
        // at x = 38 + 0.5 × 564 = 320.
        const double f = tmax == tmin ? 0.5 : (sample.time - tmin) / (tmax - tmin);
        const double x = m + f * (w - 2 * m);
        const double y = baseY - (sample.weight - wmin) / range * (height - 1.4 * m);
        chart.points.append({QPointF(x, y), formatNumber(sample.weight) + u" kg"_s, QPointF(x, y - 10),
                             formatDate(sample.date), QPointF(x, height - 8)});
    }
    return chart;
}

} // namespace veldra
