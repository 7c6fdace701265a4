#pragma once

#include "core/Decimal.h"
#include "core/Record.h"
#include "core/RecordStore.h"
#include "territory/MapView.h"

#include <QList>
#include <QString>

#include <optional>

namespace veldra {

// The pastures as the map reads them: the objects of the collection with a
// text `id` and a text `nom`, in register order, each placed or not, with
// the figures of the four cards and the spread of the placed ones.
class MapPastures
{
public:
    MapPastures() = default;
    explicit MapPastures(const RecordList &objects);
    // Reads the collection; readError() says when the store failed.
    static MapPastures read(const RecordStore &store);

    const RecordList &records() const { return m_records; }
    // The position of the pasture at that index, when it is placed.
    const std::optional<GeoPoint> &location(qsizetype index) const { return m_locations.at(index); }
    // Indexes of the placed pastures, in register order.
    const QList<qsizetype> &placed() const { return m_placed; }
    const PastureSpread &spread() const { return m_spread; }
    qsizetype indexOf(const QString &id) const;
    const QString &readError() const { return m_readError; }

    // Cards: "Pâturages & enclos", "Géolocalisées", "Sans GPS",
    // "Superficie géolocalisée" (sum of `superficie` of the placed ones, a
    // value that is not a number counting 0).
    int count() const { return int(m_records.size()); }
    int placedCount() const { return int(m_placed.size()); }
    int unplacedCount() const { return count() - placedCount(); }
    const Decimal &placedArea() const { return m_placedArea; }

    // The second line of the selection panel: type, area, status, place.
    static QString detailLine(const Record &pasture);

private:
    RecordList m_records;
    QList<std::optional<GeoPoint>> m_locations;
    QList<qsizetype> m_placed;
    PastureSpread m_spread;
    Decimal m_placedArea;
    QString m_readError;
};

} // namespace veldra
