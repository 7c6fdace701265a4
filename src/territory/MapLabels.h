#pragma once

#include "territory/MapView.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <functional>

namespace veldra {

// A named locality of a pack: a "Point" feature with a `name` and a `place`.
struct Locality
{
    QString name;
    QString kind; // the `place` property
    GeoPoint at;
    QString lowered; // the name lower-cased, for the search
};

// A region (level 1) or department (level 2) name, at the middle of its
// polygon's box.
struct AdminLabel
{
    QString name;
    int level = 1;
    GeoPoint at;
};

namespace MapLabels {

inline constexpr int kMaxListed = 30;
inline constexpr int kMaxLocalityLabels = 90;
inline constexpr int kMaxAdminLabels = 85;

// The localities whose name contains the trimmed text, case ignored, in
// order; at most kMaxListed. None for a blank text.
QList<qsizetype> search(const QList<Locality> &localities, const QString &text);

// Keeps, in order, the candidates that no earlier candidate (kept or not)
// comes closer to than `apartX(i)` horizontally and `apartY` vertically, at
// most `limit` of them. The candidates are placed in a grid, so each one
// is compared with its neighbours only. `maxApartX` bounds apartX.
QList<qsizetype> keepApart(const QList<QPointF> &points, const std::function<double(qsizetype)> &apartX,
                           double maxApartX, double apartY, int limit);

// The localities drawn as labels: those within 1.12 × each range of the map
// centre, apart by max(48, min(110, 5 × name length)) × 19 units, at most 90.
// Answers positions in `localities`; `at` receives their drawing points.
QList<qsizetype> localityLabels(const QList<Locality> &localities, const MapFrame &frame,
                                QList<QPointF> *at = nullptr);

// The administrative labels drawn, of the levels asked for: strictly within
// one range of the map centre on both axes, a label apart from every earlier
// candidate by 90 (region) or 75 (department) units horizontally and 18
// vertically, at most 85.
QList<qsizetype> adminLabels(const QList<AdminLabel> &labels, bool regions, bool departments,
                             const MapFrame &frame, QList<QPointF> *at = nullptr);

} // namespace MapLabels

} // namespace veldra
