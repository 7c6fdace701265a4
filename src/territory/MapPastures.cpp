/*
 * Reads the pasture records into parallel lists of records and positions, and totals the placed
 * ones for the cards and the map's spread. The constructor computes everything; read() adds the
 * store's error to the result. An index from indexOf() or placed() is valid for both lists.
 */
#include "territory/MapPastures.h"

#include "core/Collections.h"
#include "core/Keys.h"
#include "core/Numbers.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kId(u"id");
const RecordKey kNom(u"nom");
const RecordKey kType(u"type");
const RecordKey kSuperficie(u"superficie");
const RecordKey kStatut(u"statut");
const RecordKey kVillage(u"village");
const RecordKey kCommune(u"commune");
const RecordKey kRegion(u"region");

} // namespace

MapPastures::MapPastures(const RecordList &objects)
{
    QList<GeoPoint> placedPoints;
    for (const Record &record : objects) {
        if (!record.isText(kId) || !record.isText(kNom))
            continue;
        const std::optional<GeoPoint> at = MapGeometry::pastureLocation(record);
        if (at) {
            // Taken before the record is appended, so the size is the index the record is about to
            // get.
            m_placed.append(m_records.size());
            placedPoints.append(*at);
            if (const std::optional<Decimal> area = Decimal::fromRecord(record, kSuperficie))
                m_placedArea = m_placedArea.plus(*area).value_or(m_placedArea);
        }
        m_records.append(record);
        m_locations.append(at);
    }
    m_spread = PastureSpread::of(placedPoints);
}

MapPastures MapPastures::read(const RecordStore &store)
{
    const CollectionRead read = readCollectionChecked(store, Keys::paturages);
    MapPastures pastures(read.records);
    pastures.m_readError = read.error;
    return pastures;
}

qsizetype MapPastures::indexOf(const QString &id) const
{
    return indexOfId(m_records, id);
}

QString MapPastures::detailLine(const Record &pasture)
{
    QString line;
    const QString type = pasture.text(kType);
    if (!type.isEmpty())
        line += type + u" · "_s;
    line += formatNumber(pasture, kSuperficie) + u" ha · "_s + pasture.text(kStatut) + u" · "_s;
    QStringList places;
    // Empty places are left out before joining: with no village, commune "A" and region "B" give
    // "A, B" without a stray comma.
    for (const RecordKey *key : {&kVillage, &kCommune, &kRegion}) {
        if (const QString part = pasture.text(*key); !part.isEmpty())
            places.append(part);
    }
    line += places.isEmpty() ? u"Localisation non précisée"_s : places.join(u", "_s);
    return line;
}

} // namespace veldra
