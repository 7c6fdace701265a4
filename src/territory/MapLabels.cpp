/*
 * Chooses which names the map shows: the search list of localities, and the locality and
 * administrative labels of a frame. The two label functions work alike: they filter by distance
 * from the map centre, project what remains, thin it out with keepApart and translate the result
 * back to positions in the caller's list. Earlier entries win, so the order of the input decides
 * which names survive.
 */
#include "territory/MapLabels.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace veldra::MapLabels {

QList<qsizetype> search(const QList<Locality> &localities, const QString &text)
{
    QList<qsizetype> found;
    const QString wanted = text.trimmed().toLower();
    if (wanted.isEmpty())
        return found;
    for (qsizetype i = 0; i < localities.size() && found.size() < kMaxListed; ++i) {
        if (localities.at(i).lowered.contains(wanted))
            found.append(i);
    }
    return found;
}

QList<qsizetype> keepApart(const QList<QPointF> &points, const std::function<double(qsizetype)> &apartX,
                           double maxApartX, double apartY, int limit)
{
    QList<qsizetype> kept;
    if (limit <= 0)
        return kept;
    // Cells as large as the widest distance: a closer candidate is in the
    // same cell or in one of the eight around it.
    const auto cellOf = [&](QPointF p) {
        return std::pair<qint64, qint64>(qint64(std::floor(p.x() / maxApartX)),
                                         qint64(std::floor(p.y() / apartY)));
    };
    QHash<quint64, QList<qsizetype>> grid;
    const auto keyOf = [](qint64 cx, qint64 cy) {
        // Both cell numbers are cut to 32 bits, negative ones included. Should two cells share a
        // key, the only cost is extra comparisons, since the real distances are checked
        // afterwards.
        return (quint64(quint32(cx)) << 32) | quint32(cy);
    };
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QPointF p = points.at(i);
        const double wide = apartX(i);
        const auto [cx, cy] = cellOf(p);
        bool crowded = false;
        for (qint64 dx = -1; dx <= 1 && !crowded; ++dx) {
            for (qint64 dy = -1; dy <= 1 && !crowded; ++dy) {
                const auto it = grid.constFind(keyOf(cx + dx, cy + dy));
                if (it == grid.constEnd())
                    continue;
                for (qsizetype earlier : *it) {
                    const QPointF q = points.at(earlier);
                    if (std::abs(q.x() - p.x()) < wide && std::abs(q.y() - p.y()) < apartY) {
                        crowded = true;
                        break;
                    }
                }
            }
        }
        // Entered even when crowded, so a dropped candidate still blocks later ones. With 50 units
        // asked for on one row, points at x = 0, 40 and 80 leave only the first: 40 is too near 0,
        // and 80 is too near 40.
        grid[keyOf(cx, cy)].append(i);
        if (!crowded) {
            kept.append(i);
            if (kept.size() >= limit)
                break;
        }
    }
    return kept;
}

QList<qsizetype> localityLabels(const QList<Locality> &localities, const MapFrame &frame, QList<QPointF> *at)
{
    QList<qsizetype> inView;
    QList<QPointF> points;
    for (qsizetype i = 0; i < localities.size(); ++i) {
        const GeoPoint p = localities.at(i).at;
        if (std::abs(p.lon - frame.mapCentre.lon) <= 1.12 * frame.lonRange
            && std::abs(p.lat - frame.mapCentre.lat) <= 1.12 * frame.latRange) {
            inView.append(i);
            points.append(frame.project(p));
        }
    }
    // The index counts within inView, not within localities, hence the double lookup. A name of 5
    // characters asks for 48 units, one of 15 for 75 and one of 30 for 110, the bound passed to
    // keepApart.
    const auto apartX = [&](qsizetype i) {
        return std::max(48.0, std::min(110.0, 5.0 * double(localities.at(inView.at(i)).name.size())));
    };
    const QList<qsizetype> kept = keepApart(points, apartX, 110, 19, kMaxLocalityLabels);
    QList<qsizetype> shown;
    shown.reserve(kept.size());
    for (qsizetype k : kept) {
        shown.append(inView.at(k));
        if (at)
            at->append(points.at(k));
    }
    return shown;
}

QList<qsizetype> adminLabels(const QList<AdminLabel> &labels, bool regions, bool departments,
                             const MapFrame &frame, QList<QPointF> *at)
{
    QList<qsizetype> candidates;
    QList<QPointF> points;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const AdminLabel &label = labels.at(i);
        if ((label.level == 1 && !regions) || (label.level == 2 && !departments))
            continue;
        if (std::abs(label.at.lon - frame.mapCentre.lon) < frame.lonRange
            && std::abs(label.at.lat - frame.mapCentre.lat) < frame.latRange) {
            candidates.append(i);
            points.append(frame.project(label.at));
        }
    }
    // The bound passed below must be the larger of these two widths: with narrower cells, a close
    // neighbour could lie outside the nine that are searched.
    const auto apartX = [&](qsizetype i) {
        return labels.at(candidates.at(i)).level == 2 ? 75.0 : 90.0;
    };
    const QList<qsizetype> kept = keepApart(points, apartX, 90, 18, kMaxAdminLabels);
    QList<qsizetype> shown;
    shown.reserve(kept.size());
    for (qsizetype k : kept) {
        shown.append(candidates.at(k));
        if (at)
            at->append(points.at(k));
    }
    return shown;
}

} // namespace veldra::MapLabels
