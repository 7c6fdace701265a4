#include "core/GrowthChartGeometry.h"

#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// The id joins date and weight, so two weighings of one date stay distinct as long as their
// weights differ. poids is a QJsonValue so that a test can also store a text.
Record w(const QString &date, const QJsonValue &poids)
{
    return Record{{u"id"_s, QString(date + poids.toVariant().toString())},
                  {u"animalId"_s, u"a"_s},
                  {u"date"_s, date},
                  {u"poids"_s, poids}};
}

} // namespace

TEST(GrowthChart, TooFewWeighingsGiveTheText)
{
    // Each list leaves fewer than two usable weighings: the third loses 0, the text "120" and -3,
    // the fourth its undated record.
    const RecordList cases[] = {
        {},
        {w(u"2025-01-01"_s, 100)},
        {w(u"2025-01-01"_s, 100), w(u"2025-02-01"_s, 0), w(u"2025-03-01"_s, u"120"_s),
         w(u"2025-04-01"_s, -3)},
        {w(u"2025-01-01"_s, 100), w(u""_s, 110)},
    };
    for (const RecordList &weighings : cases) {
        const GrowthChartGeometry chart = growthChartGeometry(weighings);
        EXPECT_FALSE(chart.drawable());
        EXPECT_TRUE(chart.points.isEmpty());
    }
    EXPECT_EQ(GrowthChartGeometry::notEnoughText(),
              u"Au moins deux pesées sont nécessaires pour tracer la courbe de croissance."_s);
}

TEST(GrowthChart, PointsLabelsAndBaseLine)
{
    // Given out of order: 1 January 100 kg, 11 January 150 kg, 31 January 200 kg.
    const GrowthChartGeometry chart = growthChartGeometry(
        {w(u"2025-01-31"_s, 200), w(u"2025-01-01"_s, 100), w(u"2025-01-11"_s, 150.25)}, 200);
    ASSERT_TRUE(chart.drawable());
    EXPECT_EQ(chart.height, 200);
    EXPECT_EQ(chart.baseLine, QLineF(38, 172, 602, 172));
    ASSERT_EQ(chart.points.size(), 3);
    // wmin = 90, wmax = 220, range 130, usable height 200 − 53.2 = 146.8.
    const double usable = 200 - 1.4 * 38;
    // Worked for 11 January: it lies 10 days into 30, so x = 38 + 564 / 3 = 226; 150.25 kg is
    // 60.25 above wmin, so y = 172 − 60.25 / 130 × 146.8 ≈ 103.96.
    const struct
    {
        double x;
        double y;
        QString weight;
        QString date;
    } expected[] = {
        {38, 172 - 10.0 / 130 * usable, u"100 kg"_s, u"01/01/2025"_s},
        {38 + 564.0 / 3, 172 - 60.25 / 130 * usable, u"150,25 kg"_s, u"11/01/2025"_s},
        {602, 172 - 110.0 / 130 * usable, u"200 kg"_s, u"31/01/2025"_s},
    };
    for (int i = 0; i < 3; ++i) {
        const GrowthChartPoint &point = chart.points.at(i);
        EXPECT_NEAR(point.position.x(), expected[i].x, 1e-6) << i;
        EXPECT_NEAR(point.position.y(), expected[i].y, 1e-6) << i;
        EXPECT_EQ(point.weightLabel, expected[i].weight);
        EXPECT_EQ(point.weightLabelAnchor, point.position - QPointF(0, 10));
        EXPECT_EQ(point.dateLabel, expected[i].date);
        EXPECT_EQ(point.dateLabelAnchor, QPointF(point.position.x(), 192));
    }
}

TEST(GrowthChart, EdgeCasesOfTheAxes)
{
    // Two weighings on one date share a vertical; the order of that date is kept.
    const GrowthChartGeometry sameDate
        = growthChartGeometry({w(u"2025-01-01"_s, 100), w(u"2025-03-01"_s, 130), w(u"2025-03-01"_s, 120)});
    ASSERT_EQ(sameDate.points.size(), 3);
    EXPECT_EQ(sameDate.points.at(1).position.x(), sameDate.points.at(2).position.x());
    EXPECT_EQ(sameDate.points.at(1).weightLabel, u"130 kg"_s);
    EXPECT_EQ(sameDate.points.at(2).position.x(), 602);

    // Every weighing on one date: all in the middle.
    const GrowthChartGeometry oneDate
        = growthChartGeometry({w(u"2025-01-01"_s, 100), w(u"2025-01-01"_s, 130)});
    for (const GrowthChartPoint &point : oneDate.points)
        EXPECT_EQ(point.position.x(), 320);

    // 1.2 kg and 1.5 kg: 0.9 × 1.2 = 1.08 to 1.1 × 1.5 = 1.65 spans less than 1 kg, so 1 kg is used.
    const GrowthChartGeometry light = growthChartGeometry({w(u"2025-01-01"_s, 1.2), w(u"2025-02-01"_s, 1.5)});
    // No height is passed, and the expected values rest on a default of 170, with the base line at
    // 170 − 28 = 142. Over a range of 1 kg, 1.2 kg lies 0.12 × 116.8 ≈ 14.02 above it.
    const double usable = 170 - 1.4 * 38;
    EXPECT_NEAR(light.points.at(0).position.y(), 142 - (1.2 - 1.08) * usable, 1e-9);
    EXPECT_NEAR(light.points.at(1).position.y(), 142 - (1.5 - 1.08) * usable, 1e-9);
    EXPECT_EQ(light.points.at(0).weightLabel, u"1,2 kg"_s);

    // A month across a clock change still maps by calendar days.
    const GrowthChartGeometry spring
        = growthChartGeometry({w(u"2025-03-01"_s, 10), w(u"2025-03-31"_s, 10), w(u"2025-04-30"_s, 10)});
    // 31 March is 30 days into 60, hence the middle, 38 + 564 / 2 = 320. One day is worth 9.4
    // units, so the tolerance of 0.5 still catches a lost day.
    EXPECT_NEAR(spring.points.at(1).position.x(), 320, 0.5);
}
