#include "DemoData.h"
#include "DemoDice.h"

#include "core/Keys.h"

#include <QJsonArray>

#include <cmath>
#include <numbers>

namespace veldra::demo {

namespace {

// A closed outline of about the declared area around a position: a ring of
// 8 to 23 vertices at a radius that wobbles a little, as a GPS walk does.
QJsonArray outline(Dice &dice, double latitude, double longitude, double hectares)
{
    const int vertices = 8 + dice.below(16);
    const double metres = std::sqrt(std::max(hectares, 0.5) * 10'000 / std::numbers::pi);
    const double latitudeRadius = metres / 111'320.0;
    const double longitudeRadius = latitudeRadius / std::cos(latitude * std::numbers::pi / 180);
    QJsonArray ring;
    for (int i = 0; i < vertices; ++i) {
        const double angle = 2 * std::numbers::pi * i / vertices;
        const double wobble = 0.85 + dice.below(31) / 100.0;
        const double lon = std::round((longitude + longitudeRadius * wobble * std::cos(angle)) * 1e6) / 1e6;
        const double lat = std::round((latitude + latitudeRadius * wobble * std::sin(angle)) * 1e6) / 1e6;
        ring.append(QJsonArray{lon, lat});
    }
    ring.append(ring.first());
    return ring;
}

} // namespace

void addContours(const Scale &scale, Collections &data)
{
    Dice dice(scale.seed ^ 0xc07u);
    RecordList contours;
    const RecordList &pastures = data.value(Keys::paturages);
    for (const Record &pasture : pastures) {
        const QString latitude = pasture.text(u"latitude");
        const QString longitude = pasture.text(u"longitude");
        // Three located pastures in five were walked round with a GPS.
        if (latitude.isEmpty() || longitude.isEmpty() || !dice.chance(60))
            continue;
        const QString name = pasture.text(u"nom");
        contours.append(Record{
            {QStringLiteral("code"), pasture.text(u"code")},
            {QStringLiteral("name"), dice.chance(30) ? QStringLiteral("Relevé GPS %1").arg(name) : name},
            {QStringLiteral("ring"),
             outline(dice, latitude.toDouble(), longitude.toDouble(),
                     pasture.number(u"superficie").value_or(10))},
            {QStringLiteral("source"),
             QStringLiteral("GeoJSON importé (KML Google Earth converti, relevé GPS…)")},
        });
    }
    data.insert(Keys::contoursSig, contours);
}

} // namespace veldra::demo
