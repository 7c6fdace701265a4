/*
 * Turns GeoJSON coordinates and pasture records into the positions, rings, areas and pack levels
 * the map works with. Two recursive walks read the nested arrays, one flattening them into
 * positions and the other grouping them into rings; both obey the same depth and count limits.
 * Each geometry starts its walk at depth 0 with a count of its own, so a large one does not use up
 * the allowance of the next. Input that cannot be used gives an empty list, zero or no value
 * rather than an error.
 */
#include "territory/MapGeometry.h"

#include "core/Numbers.h"

#include <QRegularExpression>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace veldra {

// The first point sets all four limits. Otherwise the zeros of a new box would count as a
// position, and a single point at longitude 8, latitude 17 would give a box reaching from 0 to 8
// and from 0 to 17.
void GeoBounds::add(GeoPoint point)
{
    if (empty) {
        minLon = maxLon = point.lon;
        minLat = maxLat = point.lat;
        empty = false;
        return;
    }
    minLon = std::min(minLon, point.lon);
    maxLon = std::max(maxLon, point.lon);
    minLat = std::min(minLat, point.lat);
    maxLat = std::max(maxLat, point.lat);
}

void GeoBounds::add(const GeoBounds &other)
{
    // An empty box still holds zeros, which must not be taken for corners.
    if (other.empty)
        return;
    add(GeoPoint{other.minLon, other.minLat});
    add(GeoPoint{other.maxLon, other.maxLat});
}

namespace MapGeometry {

namespace {

// An array whose first two elements are numbers.
bool isPosition(const QJsonArray &array)
{
    return array.size() >= 2 && array.at(0).isDouble() && array.at(1).isDouble();
}

void walk(const QJsonArray &array, int depth, QList<GeoPoint> &out, qsizetype &added)
{
    if (depth > kMaxDepth || added > kMaxPositions)
        return;
    if (isPosition(array)) {
        const double lon = array.at(0).toDouble();
        const double lat = array.at(1).toDouble();
        // A position out of range is dropped alone: it is not counted and its neighbours are still
        // read.
        if (std::isfinite(lon) && std::isfinite(lat) && std::abs(lon) <= 180 && std::abs(lat) <= 90) {
            out.append({lon, lat});
            ++added;
        }
        return;
    }
    for (const QJsonValue &element : array) {
        if (added > kMaxPositions)
            return;
        if (element.isArray())
            walk(element.toArray(), depth + 1, out, added);
    }
}

// The first element decides: when it is a position, the whole array is one ring and elements that
// are not positions are skipped; otherwise each nested array is walked. The rings of a Polygon are
// thus found at depth 1, those of a MultiPolygon at depth 2.
void walkRings(const QJsonArray &array, int depth, QList<GeoRing> &out, qsizetype &added)
{
    if (depth > kMaxDepth || added > kMaxPositions || array.isEmpty())
        return;
    const QJsonValue first = array.at(0);
    if (first.isArray() && isPosition(first.toArray())) {
        if (depth + 1 > kMaxDepth)
            return; // its positions are too deep
        GeoRing ring;
        ring.reserve(array.size());
        for (const QJsonValue &element : array) {
            const QJsonArray position = element.toArray();
            if (!isPosition(position))
                continue;
            const double lon = position.at(0).toDouble();
            const double lat = position.at(1).toDouble();
            if (std::isfinite(lon) && std::isfinite(lat))
                ring.append({lon, lat});
        }
        added += ring.size();
        if (!ring.isEmpty())
            out.append(std::move(ring));
        return;
    }
    for (const QJsonValue &element : array) {
        if (element.isArray())
            walkRings(element.toArray(), depth + 1, out, added);
    }
}

} // namespace

bool isDrawnType(QStringView type)
{
    return type == u"Point" || type == u"MultiPoint" || type == u"LineString" || type == u"MultiLineString"
        || type == u"Polygon" || type == u"MultiPolygon";
}

void appendPositions(const QJsonObject &geometry, QList<GeoPoint> &out)
{
    if (geometry.value("type"_L1).toString() == u"GeometryCollection")
        return;
    const QJsonValue coordinates = geometry.value("coordinates"_L1);
    if (!coordinates.isArray())
        return;
    qsizetype added = 0;
    walk(coordinates.toArray(), 0, out, added);
}

QList<GeoPoint> positions(const QJsonObject &geometry)
{
    QList<GeoPoint> out;
    appendPositions(geometry, out);
    return out;
}

QList<GeoRing> rings(const QJsonObject &geometry)
{
    QList<GeoRing> out;
    if (geometry.value("type"_L1).toString() == u"GeometryCollection")
        return out;
    const QJsonValue coordinates = geometry.value("coordinates"_L1);
    if (!coordinates.isArray())
        return out;
    qsizetype added = 0;
    walkRings(coordinates.toArray(), 0, out, added);
    return out;
}

double polygonAreaHectares(const GeoRing &ring)
{
    // Fewer than three positions enclose nothing.
    if (ring.size() < 3)
        return 0;
    constexpr double radius = 6'378'137.0;
    constexpr double toRadians = std::numbers::pi / 180.0;
    double latitudeSum = 0;
    for (const GeoPoint &point : ring)
        latitudeSum += point.lat;
    const double meanLatitude = latitudeSum / double(ring.size()) * toRadians;
    const double xScale = toRadians * radius * std::cos(meanLatitude);
    const double yScale = toRadians * radius;
    double twice = 0;
    // No edge is added from the last position to the first, so the ring must repeat its first
    // position at the end. The one-degree square (0,0), (1,0), (1,1), (0,1), (0,0) has a mean
    // latitude of 2 / 5 = 0.4° and gives about 1.24 million hectares; abs() makes the direction of
    // travel irrelevant.
    for (qsizetype i = 0; i + 1 < ring.size(); ++i) {
        const double x0 = ring.at(i).lon * xScale;
        const double y0 = ring.at(i).lat * yScale;
        const double x1 = ring.at(i + 1).lon * xScale;
        const double y1 = ring.at(i + 1).lat * yScale;
        twice += x0 * y1 - x1 * y0;
    }
    return std::abs(twice) / 2.0 / 10'000.0;
}

QString areaText(double hectares)
{
    return formatNumber(hectares, 4);
}

bool showsAsZero(double hectares)
{
    // Written as a negation so that NaN also answers true.
    return !(hectares > 0) || areaText(hectares) == u"0";
}

std::optional<GeoPoint> pastureLocation(const Record &pasture)
{
    static const RecordKey latitudeKey(u"latitude");
    static const RecordKey longitudeKey(u"longitude");
    if (!pasture.isText(latitudeKey) || !pasture.isText(longitudeKey))
        return std::nullopt;
    const QString latitudeText = pasture.text(latitudeKey);
    const QString longitudeText = pasture.text(longitudeKey);
    if (latitudeText.trimmed().isEmpty() || longitudeText.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<double> lat = readNumber(latitudeText);
    const std::optional<double> lon = readNumber(longitudeText);
    if (!lat || !lon || std::abs(*lat) > 90 || std::abs(*lon) > 180)
        return std::nullopt;
    return GeoPoint{*lon, *lat};
}

int adminLevel(const QString &packName)
{
    // The name must stand between separators: "x-ADM2.geojson" gives 2, "ADM20" does not. Level 2
    // is tested first and wins when both names appear. "8_REGIONS" gives 1, but "8REGIONS" gives 0
    // because one character is required after the 8.
    static const QRegularExpression adm2(uR"((?:^|[-_\s])ADM2(?:$|[-_.\s]))"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression adm1(uR"((?:^|[-_\s])ADM1(?:$|[-_.\s])|8[\s\S]REGIONS)"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    if (adm2.match(packName).hasMatch())
        return 2;
    if (adm1.match(packName).hasMatch())
        return 1;
    return 0;
}

} // namespace MapGeometry

} // namespace veldra
