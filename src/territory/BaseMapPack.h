#pragma once

#include "territory/MapLabels.h"

#include <QJsonArray>
#include <QList>
#include <QString>

#include <memory>

namespace veldra {

// One feature of a pack as the map draws it, read once.
struct MapFeature
{
    enum class Kind { Point, Line, Polygon };
    Kind kind = Kind::Point;
    QList<GeoRing> rings; // lines and polygons
    QList<GeoPoint> points; // points: the positions of the geometry
};

// A base-map pack read for drawing: its features' rings and points, its
// bounds, administrative level, named localities and administrative
// labels, made once when the pack is read.
struct BaseMapPack
{
    QString key;
    QString name;
    int featureCount = 0;
    int level = 0; // administrative level from the name
    GeoBounds bounds; // of every position of its features
    QList<MapFeature> features;
    QList<Locality> localities;
    QList<AdminLabel> labels;

    // Reads a pack record's features.
    static std::shared_ptr<const BaseMapPack> prepare(const QString &key, const QString &name,
                                                      const QJsonArray &features);
};

using BaseMapPackPtr = std::shared_ptr<const BaseMapPack>;

} // namespace veldra
