/*
 * Checks the map code with small inputs whose results can be worked out by hand: positions and
 * rings read from GeoJSON, areas, file names, the view's frame, zoom and drag, label placement and
 * pasture cards. Geometry tests parse JSON text into objects; view tests feed a spread of pastures
 * and a bounding box to MapView and inspect the MapFrame that comes back. Points are longitude
 * first, then latitude, and a frame's ranges are the degrees covered by 360 units sideways and 165
 * units up or down from the centre.
 */
#include "territory/MapGeometry.h"
#include "territory/MapLabels.h"
#include "territory/MapPastures.h"
#include "territory/MapView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// Malformed JSON gives an empty object without an error, so a typo in a literal shows up as zero
// positions.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A geometry whose only position is nested `levels` arrays below `coordinates`.
QJsonObject nested(int levels)
{
    QJsonArray value{2.0, 13.5};
    for (int i = 0; i < levels; ++i)
        value = QJsonArray{value};
    return QJsonObject{{u"type"_s, u"MultiPolygon"_s}, {u"coordinates"_s, value}};
}

TEST(MapGeometryTest, CoordinateWalkKeepsFinitePositionsInRange)
{
    struct Case
    {
        const char *geometry;
        qsizetype positions;
    };
    // Rejected positions are dropped one by one while their neighbours stay. In the out-of-range
    // row, longitude 181 and latitude 91 go, but -180, -90 and 180, 90 sit on the limits and
    // count, which gives 2. A GeometryCollection gives nothing, with or without its own
    // coordinates.
    const Case cases[] = {
        {R"({"type":"Point","coordinates":[2.1,13.5]})", 1},
        {R"({"type":"Point","coordinates":[2.1,13.5,250]})", 1}, // altitude ignored
        {R"({"type":"LineString","coordinates":[[2,13],[2.5,13.5],[3,14]]})", 3},
        {R"({"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,0]],[[0.2,0.2],[0.3,0.2],[0.2,0.3],[0.2,0.2]]]})",
         8},
        {R"({"type":"MultiPoint","coordinates":[[181,10],[10,91],[-180,-90],[180,90]]})",
         2}, // out of range dropped
        {R"({"type":"MultiPoint","coordinates":[["2",13],[2,null],[2],[3,14]]})", 1}, // not two numbers
        {R"({"type":"GeometryCollection","coordinates":[[2,13]]})", 0},
        {R"({"type":"GeometryCollection","geometries":[{"type":"Point","coordinates":[2,13]}]})", 0},
        {R"({"type":"Point"})", 0},
        {R"({"type":"Point","coordinates":"2,13"})", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MapGeometry::positions(object(c.geometry)).size(), c.positions) << c.geometry;

    const QList<GeoPoint> kept
        = MapGeometry::positions(object(R"({"type":"LineString","coordinates":[[2,13],[3,14]]})"));
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept.at(1), (GeoPoint{3, 14}));
}

TEST(MapGeometryTest, CoordinateWalkStopsBelowEightLevelsAndPastThreeHundredThousandPositions)
{
    // Eight arrays around the position are still walked, nine are not. rings() has the same limit,
    // and counts an array holding a single position as a ring.
    EXPECT_EQ(MapGeometry::positions(nested(8)).size(), 1);
    EXPECT_EQ(MapGeometry::positions(nested(9)).size(), 0);
    EXPECT_EQ(MapGeometry::rings(nested(8)).size(), 1);
    EXPECT_EQ(MapGeometry::rings(nested(9)).size(), 0);

    // Longitudes cycle from -179.5 to 179.5, so no position is dropped for its range and the limit
    // alone decides the size.
    QJsonArray many;
    for (int i = 0; i < 300'010; ++i)
        many.append(QJsonArray{double(i % 360) - 179.5, 13.0});
    const QJsonObject line{{u"type"_s, u"LineString"_s}, {u"coordinates"_s, many}};
    // Adding stops once more than the limit is held.
    EXPECT_EQ(MapGeometry::positions(line).size(), MapGeometry::kMaxPositions + 1);
}

TEST(MapGeometryTest, RingsAreTheArraysOfPositions)
{
    // The first polygon has one ring, the second an outer ring and a hole: three in one flat list.
    // A ring keeps its closing position, hence the size of 4.
    const QList<GeoRing> polygon = MapGeometry::rings(object(
        R"({"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1],[0,0]]],[[[5,5],[6,5],[6,6],[5,5]],[[5.1,5.1],[5.2,5.1],[5.1,5.2],[5.1,5.1]]]]})"));
    ASSERT_EQ(polygon.size(), 3);
    EXPECT_EQ(polygon.at(1).size(), 4);
    EXPECT_EQ(MapGeometry::rings(object(R"({"type":"LineString","coordinates":[[2,13],[3,14]]})")).size(), 1);
}

TEST(MapGeometryTest, AreaFollowsTheProjectionAtTheMeanLatitude)
{
    constexpr double side = 6'378'137.0 * 0.01 * M_PI / 180; // metres per 0.01° on the sphere
    struct Case
    {
        GeoRing ring;
        double hectares;
    };
    // The mean takes every listed position, the closing one included: (0 + 0 + 0.01 + 0.01 + 0) /
    // 5 = 0.004° for the square, and 0.01 / 4 = 0.0025° for the triangle.
    const double meanLat = (0.0 + 0.01 + 0.01 + 0 + 0) / 5 * M_PI / 180;
    const Case cases[] = {
        {{{0, 0}, {0.01, 0}, {0.01, 0.01}, {0, 0.01}, {0, 0}}, side * side * std::cos(meanLat) / 10'000},
        // The same square walked the other way round.
        {{{0, 0}, {0, 0.01}, {0.01, 0.01}, {0.01, 0}, {0, 0}}, side * side * std::cos(meanLat) / 10'000},
        // A closed triangle of four positions: half the square.
        {{{0, 0}, {0.01, 0}, {0.01, 0.01}, {0, 0}},
         side * side * std::cos(0.01 / 4 * M_PI / 180) / 2 / 10'000},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(MapGeometry::polygonAreaHectares(c.ring), c.hectares, 1e-9);

    // At 60° north a degree of longitude is half as long.
    const GeoRing north{{0, 60}, {0.01, 60}, {0.01, 60}, {0, 60}, {0, 60}};
    // Twice as wide in degrees as the square near the equator but at half the scale, so the area
    // is again about 1113.2 m × 1113.2 m, or 123.9 ha.
    const GeoRing farNorth{{0, 60}, {0.02, 60}, {0.02, 60.01}, {0, 60.01}, {0, 60}};
    EXPECT_NEAR(MapGeometry::polygonAreaHectares(farNorth) / 123.9, 1.0, 0.01);
    EXPECT_EQ(MapGeometry::polygonAreaHectares(north), 0);
}

TEST(MapGeometryTest, AreaShowsWithFourDecimalsAndAFlatRingShowsAsZero)
{
    // Rounded to four decimals with a comma; trailing zeros are left out and thousands are split
    // by a narrow no-break space.
    EXPECT_EQ(MapGeometry::areaText(123.456789), u"123,4568"_s);
    EXPECT_EQ(MapGeometry::areaText(1234.5), u"1\u202F234,5"_s);
    // Points on one line: a few billionths of a hectare in floating point.
    const GeoRing flat{{2.1, 13.1}, {2.2, 13.2}, {2.3, 13.3}, {2.1, 13.1}};
    const double flatArea = MapGeometry::polygonAreaHectares(flat);
    EXPECT_LT(flatArea, 5e-5);
    EXPECT_TRUE(MapGeometry::showsAsZero(flatArea));
    // The limit is half of the last shown decimal: 0.00004 rounds to 0.0000, while 0.00005 rounds
    // up to 0.0001.
    EXPECT_TRUE(MapGeometry::showsAsZero(0.00004));
    EXPECT_FALSE(MapGeometry::showsAsZero(0.00005));
    EXPECT_FALSE(MapGeometry::showsAsZero(0.0001));
}

TEST(MapGeometryTest, PastureIsPlacedWhenBothTextsAreFiniteNumbersInRange)
{
    struct Case
    {
        QJsonValue latitude;
        QJsonValue longitude;
        bool placed;
    };
    // Spaces around the number are accepted and the limits 90 and 180 are included. "1e400" is too
    // large for a double, so it fails like "Infinity".
    const Case cases[] = {
        {u"14.5"_s, u"6.75"_s, true},  {u" 14.5 "_s, u"-6.75"_s, true},
        {u"90"_s, u"180"_s, true},     {u"-90"_s, u"-180"_s, true},
        {u"90.01"_s, u"2"_s, false},   {u"13"_s, u"180.5"_s, false},
        {u""_s, u"2"_s, false},        {u"  "_s, u"2"_s, false},
        {u"13,5"_s, u"2"_s, false}, // a comma is not a number
        {u"abc"_s, u"2"_s, false},     {u"Infinity"_s, u"2"_s, false},
        {u"1e400"_s, u"2"_s, false},   {13.5, u"2"_s, false}, // a number, not a text
        {QJsonValue(), u"2"_s, false},
    };
    for (const Case &c : cases) {
        Record pasture{{u"id"_s, u"p"_s}, {u"nom"_s, u"P"_s}};
        // A null latitude in the table stands for a record that lacks the key altogether.
        if (!c.latitude.isUndefined() && !c.latitude.isNull())
            pasture.insert(RecordKey(u"latitude"), c.latitude);
        pasture.insert(RecordKey(u"longitude"), c.longitude);
        EXPECT_EQ(MapGeometry::pastureLocation(pasture).has_value(), c.placed)
            << c.latitude.toVariant().toString().toStdString();
    }
}

TEST(MapGeometryTest, AdministrativeLevelComesFromTheFileName)
{
    struct Case
    {
        const char16_t *name;
        int level;
    };
    // Case does not matter, but the mark must stand alone: an underscore, hyphen, space, dot or
    // the end of the name may follow ADM2, a letter or digit may not. The 8 needs a separator
    // before "regions", and with both levels in one name ADM2 wins.
    const Case cases[] = {
        {u"geoBoundaries-NER-ADM2.geojson", 2},
        {u"ner_adm2.json", 2},
        {u"ADM2", 2},
        {u"niger adm2 simplifié.geojson", 2},
        {u"NER-ADM2_simplified.geojson", 2},
        {u"XADM2.geojson", 0},
        {u"NER-ADM20.geojson", 0},
        {u"NER-ADM2x.geojson", 0},
        {u"geoBoundaries-NER-ADM1.geojson", 1},
        {u"niger_8_regions.geojson", 1},
        {u"Niger 8-Régions.geojson", 0}, // "RÉGIONS" is not "REGIONS"
        {u"niger-8 regions.json", 1},
        {u"8REGIONS", 0},
        {u"routes_niger.geojson", 0},
        {u"NER-ADM1-ADM2.geojson", 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MapGeometry::adminLevel(QString::fromUtf16(c.name)), c.level)
            << QString::fromUtf16(c.name).toStdString();
}

GeoBounds bounds(double minLon, double maxLon, double minLat, double maxLat)
{
    GeoBounds b;
    b.add(GeoPoint{minLon, minLat});
    b.add(GeoPoint{maxLon, maxLat});
    return b;
}

TEST(MapViewTest, BaseMapViewKeepsOneScaleOnBothAxes)
{
    MapView view;
    const PastureSpread none = PastureSpread::of({});
    const GeoBounds niger = bounds(0.16, 15.99, 11.69, 23.52);
    // Half spans are 7.915° and 5.915°. With the margin they become 8.865° and 6.625°, and 6.625 ×
    // 360 / 165 is 14.45, so latitude decides and the longitude range widens to match.
    const MapFrame frame = view.frame(none, niger);
    ASSERT_TRUE(frame.baseView);
    EXPECT_DOUBLE_EQ(frame.lonRange / 360, frame.latRange / 165);
    EXPECT_NEAR(frame.centre.lon, 8.075, 1e-12);
    EXPECT_NEAR(frame.centre.lat, 17.605, 1e-12);
    // The wider half-range wins: 1.12 × half the span.
    EXPECT_NEAR(std::max(frame.lonRange, frame.latRange * 360 / 165),
                std::max(1.12 * 15.83 / 2, 1.12 * 11.83 / 2 * 360 / 165), 1e-9);

    // Every corner of the bounds is inside the drawing.
    for (const GeoPoint corner : {GeoPoint{0.16, 11.69}, GeoPoint{15.99, 23.52}}) {
        const QPointF at = frame.project(corner);
        EXPECT_GE(at.x(), 0);
        EXPECT_LE(at.x(), 900);
        EXPECT_GE(at.y(), 0);
        EXPECT_LE(at.y(), 430);
    }

    // The pasture view scales each axis on its own.
    view.show(MapView::Mode::Paturages);
    // The mean is 2.1, 13.05, and the farthest pasture lies 0.1° and 0.05° from it; each axis gets
    // 2.5 times its own distance, 0.25° and 0.125°.
    const PastureSpread two = PastureSpread::of({{2.0, 13.0}, {2.2, 13.1}});
    const MapFrame pastures = view.frame(two, niger);
    EXPECT_FALSE(pastures.baseView);
    EXPECT_NEAR(pastures.lonRange, 2.5 * 0.1, 1e-12);
    EXPECT_NEAR(pastures.latRange, 2.5 * 0.05, 1e-12);
}

TEST(MapViewTest, CentreAndRangesFollowFocusesAndPastures)
{
    const GeoBounds niger = bounds(0, 16, 11, 24);
    const PastureSpread one = PastureSpread::of({{2.1, 13.5}});
    // These two lie only 0.00005° from their mean, and 2.5 times that would be 0.000125°, far
    // below the 0.02° floor.
    const PastureSpread close = PastureSpread::of({{2.1, 13.5}, {2.1001, 13.5001}});

    MapView view;
    // No pack: the mean of the pastures, 0.1 degree each way around one.
    MapFrame frame = view.frame(one, GeoBounds{});
    // An empty bounding box makes the frame follow the pastures although the mode has not been
    // changed.
    EXPECT_FALSE(frame.baseView);
    EXPECT_EQ(frame.centre, (GeoPoint{2.1, 13.5}));
    EXPECT_DOUBLE_EQ(frame.latRange, 0.1);
    EXPECT_DOUBLE_EQ(frame.lonRange, 0.1);
    // Two pastures very close: at least 0.02.
    frame = view.frame(close, GeoBounds{});
    EXPECT_DOUBLE_EQ(frame.latRange, 0.02);
    // No pasture and no pack: centred on 0, 0.
    EXPECT_EQ(view.frame(PastureSpread::of({}), GeoBounds{}).centre, (GeoPoint{0, 0}));

    // A focused place overrides the base view while the mode is still Fond, so baseView is false
    // even with a pack.
    view.focusPlace({3.0, 14.0});
    frame = view.frame(one, niger);
    EXPECT_FALSE(frame.baseView);
    EXPECT_EQ(frame.centre, (GeoPoint{3.0, 14.0}));
    EXPECT_DOUBLE_EQ(frame.latRange, 0.075);
    EXPECT_EQ(view.mode(), MapView::Mode::Fond);

    // The newer focus replaces the older one and switches the mode. The centre is the middle of
    // the contour's box, and the larger side, 0.02°, times 1.8 gives 0.036° on both axes.
    view.focusContour({{2.0, 13.0}, {2.02, 13.0}, {2.02, 13.01}, {2.0, 13.0}});
    frame = view.frame(one, niger);
    EXPECT_FALSE(view.placeFocus().has_value());
    EXPECT_EQ(view.mode(), MapView::Mode::Paturages);
    EXPECT_NEAR(frame.centre.lon, 2.01, 1e-12);
    EXPECT_NEAR(frame.centre.lat, 13.005, 1e-12);
    EXPECT_NEAR(frame.latRange, 1.8 * 0.02, 1e-12);
    EXPECT_NEAR(frame.lonRange, 1.8 * 0.02, 1e-12);

    // A point contour still gets a radius.
    view.focusContour({{2.0, 13.0}, {2.0, 13.0}, {2.0, 13.0}, {2.0, 13.0}});
    // Both sides are zero here, so a smallest size of 0.001° is used, which gives 0.0018°.
    EXPECT_NEAR(view.frame(one, niger).latRange, 1.8 * 0.001, 1e-12);

    // Selecting a pasture drops the contour, and the frame falls back to the mean of the pastures.
    view.select(u"p1"_s);
    EXPECT_FALSE(view.contourFocus().has_value());
    EXPECT_EQ(view.selected(), u"p1"_s);
    EXPECT_EQ(view.frame(one, niger).centre, (GeoPoint{2.1, 13.5}));

    view.show(MapView::Mode::Fond);
    EXPECT_TRUE(view.frame(one, niger).baseView);
}

TEST(MapViewTest, WheelZoomKeepsThePointUnderThePointer)
{
    const GeoBounds niger = bounds(0, 16, 11, 24);
    const PastureSpread spread = PastureSpread::of({{2.1, 13.5}, {3.0, 14.0}});
    struct Case
    {
        MapView::Mode mode;
        double delta;
        MapView::WheelUnit unit;
        QPointF pointer;
    };
    const Case cases[] = {
        {MapView::Mode::Fond, -100, MapView::WheelUnit::Pixels, {100, 80}},
        {MapView::Mode::Fond, 53, MapView::WheelUnit::Pixels, {812, 400}},
        {MapView::Mode::Paturages, -3, MapView::WheelUnit::Lines, {450, 215}},
        {MapView::Mode::Paturages, 1, MapView::WheelUnit::Pages, {20, 410}},
    };
    for (const Case &c : cases) {
        MapView view;
        view.show(c.mode);
        view.startDrag();
        MapFrame before = view.frame(spread, niger);
        view.dragBy({35, -20}, before); // some pan first
        // The frame is taken again because the drag has shifted the pan; the wheel must work from
        // the current view.
        before = view.frame(spread, niger);
        // The place under the pointer is remembered, the view zooms, and the new frame must
        // project that place onto the same spot.
        const GeoPoint under = before.unproject(c.pointer);
        const double zoom = view.zoom();
        ASSERT_TRUE(view.wheel(c.delta, c.unit, c.pointer, before));
        EXPECT_NE(view.zoom(), zoom);
        const MapFrame after = view.frame(spread, niger);
        const QPointF again = after.project(under);
        EXPECT_NEAR(again.x(), c.pointer.x(), 1e-6);
        EXPECT_NEAR(again.y(), c.pointer.y(), 1e-6);
    }

    // Lines and pages count 16 and 160 times, clamped to 100.
    MapView lines;
    // Two lines make -32 pixels, so the zoom is multiplied by exp(0.0012 × 32), about 1.039. Two
    // pages make -320, cut to -100, which gives exp(0.12), about 1.13.
    lines.wheel(-2, MapView::WheelUnit::Lines, {450, 215}, lines.frame(spread, niger));
    EXPECT_NEAR(lines.zoom(), std::exp(0.0012 * 32), 1e-12);
    MapView pages;
    pages.wheel(-2, MapView::WheelUnit::Pages, {450, 215}, pages.frame(spread, niger));
    EXPECT_NEAR(pages.zoom(), std::exp(0.12), 1e-12);
}

TEST(MapViewTest, ZoomStaysWithinItsLimits)
{
    MapView view;
    int steps = 0;
    // zoomIn() answers false once the zoom can go no further, which ends the loop; wheel() does
    // the same at either limit.
    while (view.zoomIn())
        ++steps;
    EXPECT_EQ(view.zoom(), 64);
    EXPECT_EQ(steps, 23); // 1.2^23 < 64 <= 1.2^24
    EXPECT_FALSE(view.wheel(-100, MapView::WheelUnit::Pixels, {450, 215}, view.frame({}, {})));
    EXPECT_EQ(view.zoom(), 64);
    while (view.zoomOut()) { }
    EXPECT_EQ(view.zoom(), 0.75);
    EXPECT_FALSE(view.wheel(100, MapView::WheelUnit::Pixels, {450, 215}, view.frame({}, {})));
    view.reset();
    EXPECT_EQ(view.zoom(), 1);
    EXPECT_EQ(view.pan(), (GeoPoint{0, 0}));
}

TEST(MapViewTest, DragMovesThePanFromItsStart)
{
    MapView view;
    const PastureSpread spread = PastureSpread::of({{2.1, 13.5}});
    const MapFrame frame = view.frame(spread, {});
    view.startDrag();
    view.dragBy({36, 0}, frame);
    view.dragBy({72, 33}, frame); // from the start, not the last move
    // Moving right by 72 of the 360 units that cover 0.1° shifts the centre 0.02° west; moving
    // down by 33 of 165 shifts it 0.02° north.
    EXPECT_NEAR(view.pan().lon, -72.0 / 360 * 0.1, 1e-12);
    EXPECT_NEAR(view.pan().lat, 33.0 / 165 * 0.1, 1e-12);
    // The point under the pointer at the start follows it.
    const MapFrame moved = view.frame(spread, {});
    const QPointF at = moved.project(frame.unproject({400, 200}));
    EXPECT_NEAR(at.x(), 472, 1e-9);
    EXPECT_NEAR(at.y(), 233, 1e-9);
}

// The filter compared with every earlier candidate, to check the grid.
QList<qsizetype> keepApartSlowly(const QList<QPointF> &points, const std::function<double(qsizetype)> &apartX,
                                 double apartY, int limit)
{
    QList<qsizetype> kept;
    for (qsizetype i = 0; i < points.size() && kept.size() < limit; ++i) {
        // Every earlier point counts, kept or not, and the width used is that of the later point
        // i, so the order of the list decides the result. Both distances must be too small for a
        // point to be crowded.
        bool crowded = false;
        for (qsizetype j = 0; j < i && !crowded; ++j)
            crowded = std::abs(points.at(j).x() - points.at(i).x()) < apartX(i)
                && std::abs(points.at(j).y() - points.at(i).y()) < apartY;
        if (!crowded)
            kept.append(i);
    }
    return kept;
}

TEST(MapLabelsTest, GridFilterKeepsWhatComparingWithEveryEarlierCandidateKeeps)
{
    std::mt19937 random(7);
    for (const int count : {10, 200, 3000}) {
        std::uniform_real_distribution<double> x(-50, 950);
        std::uniform_real_distribution<double> y(-30, 460);
        QList<QPointF> points;
        QList<double> widths;
        for (int i = 0; i < count; ++i) {
            points.append({x(random), y(random)});
            // Widths go from 48 to 48 + 62 = 110, and 110 is the largest distance passed to
            // keepApart() below.
            widths.append(48 + double(i % 63));
        }
        const auto apart = [&](qsizetype i) {
            return widths.at(i);
        };
        // A limit of 90 checks the early stop; 100000 is above every count, so the second
        // comparison covers the whole list.
        EXPECT_EQ(MapLabels::keepApart(points, apart, 110, 19, 90), keepApartSlowly(points, apart, 19, 90))
            << count;
        EXPECT_EQ(MapLabels::keepApart(points, apart, 110, 19, 100000),
                  keepApartSlowly(points, apart, 19, 100000))
            << count;
    }
    // A dropped candidate still pushes later ones away; exactly the distance is not closer.
    const QList<QPointF> chain{{0, 0}, {40, 0}, {80, 0}, {129, 18.9}, {180, 19}};
    // Point 1 is 40 from point 0 and drops out, point 2 is 40 from point 1, and point 3 is 49
    // across and 18.9 down from point 2. Point 4 is 51 across from point 3, so it stays.
    EXPECT_EQ(MapLabels::keepApart(
                  chain, [](qsizetype) { return 50.0; }, 50, 19, 90),
              (QList<qsizetype>{0, 4}));
}

TEST(MapLabelsTest, LocalitySearchAndLabels)
{
    QList<Locality> localities;
    for (int i = 0; i < 40; ++i) {
        const QString name = u"Tahoua "_s + QString::number(i);
        localities.append({name, u"village"_s, {5.0 + i * 0.01, 14.9}, name.toLower()});
    }
    localities.append({u"Ingall"_s, u"town"_s, {6.9, 16.8}, u"ingall"_s});
    // Forty names match but only 30 come back. Case and outer spaces are ignored, part of a word
    // is enough, and a blank search finds nothing rather than everything.
    EXPECT_EQ(MapLabels::search(localities, u"  TAHOUA "_s).size(), 30);
    EXPECT_EQ(MapLabels::search(localities, u"gal"_s), (QList<qsizetype>{40}));
    EXPECT_TRUE(MapLabels::search(localities, u"   "_s).isEmpty());
    EXPECT_TRUE(MapLabels::search(localities, u"Agadez"_s).isEmpty());

    // Around Tahoua, one label per 48+ units of width: the names are 9 or
    // 10 characters long (45 or 50 units → 48 or 50).
    MapView view;
    view.focusPlace({5.2, 14.9});
    const MapFrame frame = view.frame({}, bounds(0, 16, 11, 24));
    QList<QPointF> at;
    const QList<qsizetype> shown = MapLabels::localityLabels(localities, frame, &at);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.size(), at.size());
    // All the Tahoua entries share latitude 14.9, so their labels can only be kept apart sideways.
    for (qsizetype i = 1; i < at.size(); ++i)
        EXPECT_GE(std::abs(at.at(i).x() - at.at(i - 1).x()), 48);
    EXPECT_FALSE(shown.contains(40)); // Ingall is far outside the view
}

TEST(MapLabelsTest, AdministrativeLabelsFollowTheirSwitchesAndTheView)
{
    const QList<AdminLabel> labels{
        {u"Tahoua"_s, 1, {5.3, 16.0}},    {u"Agadez"_s, 1, {10.0, 19.0}}, {u"Konni"_s, 2, {5.25, 13.8}},
        {u"Illéla"_s, 2, {5.26, 14.9}},   {u"Bouza"_s, 2, {5.27, 14.95}}, // too close under Illéla
        {u"Lointain"_s, 1, {40.0, 19.0}}, // outside the view
    };
    MapView view;
    // This frame shows about 22.7 units per degree. Illéla and Bouza are 0.05° apart, roughly 1
    // unit, so the later one gives way; Konni lies 1.1° south of Illéla, about 25 units, and
    // stays.
    const MapFrame frame = view.frame({}, bounds(0, 16, 11, 24));
    // Results are indexes into the list, with each level kept or left out by its own switch. Index
    // 5 is missing although level 1 is on, because longitude 40 is off the drawing.
    EXPECT_EQ(MapLabels::adminLabels(labels, true, false, frame), (QList<qsizetype>{0, 1}));
    EXPECT_EQ(MapLabels::adminLabels(labels, false, true, frame), (QList<qsizetype>{2, 3}));
    EXPECT_EQ(MapLabels::adminLabels(labels, true, true, frame), (QList<qsizetype>{0, 1, 2, 3}));
    EXPECT_TRUE(MapLabels::adminLabels(labels, false, false, frame).isEmpty());
}

TEST(MapPasturesTest, CardsCountPlacedPasturesAndTheirDeclaredArea)
{
    const QByteArray json = R"([
        {"id":"p1","code":"PAT-0001","nom":"Bas-fond","superficie":120.5,"latitude":"14.5","longitude":"6.75"},
        {"id":"p2","code":"PAT-0002","nom":"Enclos","superficie":"2.25","latitude":"13.1","longitude":"2.1"},
        {"id":"p3","code":"PAT-0003","nom":"Mare","superficie":"beaucoup","latitude":"13.2","longitude":"2.2"},
        {"id":"p4","code":"PAT-0004","nom":"Sans point","superficie":40,"latitude":"","longitude":""},
        {"id":"p5","code":"PAT-0005","nom":7,"latitude":"13","longitude":"2"},
        {"code":"PAT-0006","nom":"Sans id","latitude":"13","longitude":"2"}
    ])";
    RecordList objects;
    for (const QJsonValue &value : QJsonDocument::fromJson(json).array())
        objects.append(Record::fromJsonObject(value.toObject()));
    const MapPastures pastures(objects);
    // p5 has a number for a name and the last entry has no id, so both are left out and 4 remain.
    // p4 stays in the list but has no position.
    EXPECT_EQ(pastures.count(), 4);
    EXPECT_EQ(pastures.placedCount(), 3);
    EXPECT_EQ(pastures.unplacedCount(), 1);
    // 120.5 + 2.25, the second given as text; "beaucoup" adds nothing, and the 40 ha of p4 are not
    // counted because it is not placed.
    EXPECT_EQ(pastures.placedArea().toFrench(), u"122,75"_s);
    EXPECT_EQ(pastures.placed(), (QList<qsizetype>{0, 1, 2}));
    EXPECT_EQ(pastures.indexOf(u"p4"_s), 3);

    // This record has no type, status, village or region: the type is skipped, the status leaves
    // an empty part between two separators, and the place gets a fallback text.
    EXPECT_EQ(MapPastures::detailLine(objects.at(0)), u"120,5 ha ·  · Localisation non précisée"_s);
    const Record full{{u"type"_s, u"Point d'eau"_s},
                      {u"superficie"_s, 3},
                      {u"statut"_s, u"Actif"_s},
                      {u"village"_s, u"Bermo"_s},
                      {u"region"_s, u"Maradi"_s}};
    EXPECT_EQ(MapPastures::detailLine(full), u"Point d'eau · 3 ha · Actif · Bermo, Maradi"_s);
}

} // namespace
