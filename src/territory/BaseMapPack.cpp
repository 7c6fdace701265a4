/*
 * Converts the JSON features of a pack into the shapes, bounds, localities and labels that the map
 * uses, in a single pass. Each drawn feature gives one MapFeature, and may also give a locality or
 * an administrative label. The result is handed out as a pointer to const, so its holders can
 * share it without copying.
 */
#include "territory/BaseMapPack.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

MapFeature::Kind kindOf(QStringView type)
{
    if (type == u"Point" || type == u"MultiPoint")
        return MapFeature::Kind::Point;
    if (type == u"LineString" || type == u"MultiLineString")
        return MapFeature::Kind::Line;
    // Whatever is not named above counts as a polygon, so isDrawnType must have filtered the type
    // first, as prepare does.
    return MapFeature::Kind::Polygon;
}

} // namespace

BaseMapPackPtr BaseMapPack::prepare(const QString &key, const QString &name, const QJsonArray &features)
{
    auto pack = std::make_shared<BaseMapPack>();
    pack->key = key;
    pack->name = name;
    // Counts the features received, including those skipped below, so it can exceed
    // features.size().
    pack->featureCount = int(features.size());
    pack->level = MapGeometry::adminLevel(name);
    pack->features.reserve(features.size());
    for (const QJsonValue &value : features) {
        const QJsonObject feature = value.toObject();
        const QJsonObject geometry = feature.value("geometry"_L1).toObject();
        const QString type = geometry.value("type"_L1).toString();
        if (!MapGeometry::isDrawnType(type))
            continue;
        MapFeature drawn;
        drawn.kind = kindOf(type);
        const QList<GeoPoint> positions = MapGeometry::positions(geometry);
        // Kept apart from the pack's bounds because the label is placed at the middle of this
        // feature alone.
        GeoBounds featureBounds;
        for (const GeoPoint &p : positions)
            featureBounds.add(p);
        pack->bounds.add(featureBounds);
        if (drawn.kind == MapFeature::Kind::Point)
            drawn.points = positions;
        else
            drawn.rings = MapGeometry::rings(geometry);

        const QJsonObject properties = feature.value("properties"_L1).toObject();
        // A MultiPoint is drawn but gives no locality. The coordinates keep GeoJSON's order,
        // longitude then latitude.
        if (type == u"Point") {
            const QJsonValue nameValue = properties.value("name"_L1);
            const QJsonValue place = properties.value("place"_L1);
            const QJsonArray coordinates = geometry.value("coordinates"_L1).toArray();
            const QString localityName = nameValue.toString().trimmed();
            if (nameValue.isString() && !localityName.isEmpty() && place.isString() && coordinates.size() >= 2
                && coordinates.at(0).isDouble() && coordinates.at(1).isDouble()) {
                pack->localities.append({localityName, place.toString(),
                                         GeoPoint{coordinates.at(0).toDouble(), coordinates.at(1).toDouble()},
                                         localityName.toLower()});
            }
        }
        // "shapeName" is looked up only when the "name" key is absent: a null "name" beside a
        // "shapeName" gives no label.
        if (pack->level > 0 && drawn.kind == MapFeature::Kind::Polygon && !featureBounds.empty) {
            const QJsonValue labelValue = properties.contains("name"_L1) ? properties.value("name"_L1)
                                                                         : properties.value("shapeName"_L1);
            if (labelValue.isString() && !labelValue.toString().isEmpty())
                pack->labels.append({labelValue.toString(), pack->level, featureBounds.middle()});
        }
        pack->features.append(std::move(drawn));
    }
    return pack;
}

} // namespace veldra
