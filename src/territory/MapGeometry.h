#pragma once

#include "core/Record.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace veldra {

// A position in decimal degrees.
struct GeoPoint
{
    double lon = 0;
    double lat = 0;
    bool operator==(const GeoPoint &) const = default;
};

// The smallest longitude/latitude box holding some positions.
struct GeoBounds
{
    double minLon = 0;
    double maxLon = 0;
    double minLat = 0;
    double maxLat = 0;
    bool empty = true;

    void add(GeoPoint point);
    void add(const GeoBounds &other);
    GeoPoint middle() const { return {(minLon + maxLon) / 2, (minLat + maxLat) / 2}; }
};

using GeoRing = QList<GeoPoint>;

// Geometry of the map shared by the logic and the drawing: coordinates of
// GeoJSON geometries, the area of a ring, and where a pasture stands.
namespace MapGeometry {

// Arrays nested deeper than this below `coordinates` are not walked.
inline constexpr int kMaxDepth = 8;
// The walk stops adding positions once it holds more than this.
inline constexpr qsizetype kMaxPositions = 300'000;

// The six geometry types a base-map pack may hold.
bool isDrawnType(QStringView type);

// The positions of a geometry: none for a "GeometryCollection"; otherwise
// every array of `coordinates` whose first two elements are numbers, kept
// when both are finite, |longitude| <= 180 and |latitude| <= 90, walked at
// most kMaxDepth levels deep and stopping past kMaxPositions.
QList<GeoPoint> positions(const QJsonObject &geometry);
// The same, appended to `out` (the limit counts this geometry's positions).
void appendPositions(const QJsonObject &geometry, QList<GeoPoint> &out);

// The rings of a geometry as the drawing reads them: every array whose
// elements begin with arrays of two numbers, one ring each (its finite
// positions), walked as deep as positions() walks.
QList<GeoRing> rings(const QJsonObject &geometry);

// The area of a closed ring in hectares: positions projected at the mean
// latitude on a sphere of 6 378 137 m, shoelace formula.
double polygonAreaHectares(const GeoRing &ring);
// French form with at most four decimals ("12,3457").
QString areaText(double hectares);
// True when the area shows as 0 at four decimals (a flat ring gives a few
// billionths of a hectare in floating point).
bool showsAsZero(double hectares);

// Where a pasture stands: both `latitude` and `longitude` texts, not blank,
// finite numbers within ±90 and ±180. None otherwise ("Sans GPS").
std::optional<GeoPoint> pastureLocation(const Record &pasture);

// Administrative level of a pack from its file name: 2 for "ADM2", 1 for
// "ADM1" or "8?REGIONS", 0 otherwise.
int adminLevel(const QString &packName);

} // namespace MapGeometry

} // namespace veldra
