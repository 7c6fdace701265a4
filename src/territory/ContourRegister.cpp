/*
 * Reads, imports and removes the pasture outlines kept as one stored collection. Both changing
 * operations start from a Read that the caller obtained earlier, build the complete new list from
 * it, write it in a single call and hand the new records back in the outcome. An import is a chain
 * of checks, and the first one that fails returns a refusal before anything is written. Nothing is
 * remembered between calls, so a caller must pass on the new records, or read again, before the
 * next change.
 */
#include "territory/ContourRegister.h"

#include "core/Collections.h"
#include "core/Keys.h"
#include "territory/BaseMapImport.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kCode(u"code");
const RecordKey kName(u"name");
const RecordKey kRing(u"ring");
const RecordKey kNom(u"nom");

// Entries that do not begin with two numbers are skipped, so a damaged stored ring comes out
// shorter or empty and does not fail the read. Longitude comes first, and values after the second
// are ignored.
GeoRing ringOf(const QJsonArray &positions)
{
    GeoRing ring;
    ring.reserve(positions.size());
    for (const QJsonValue &value : positions) {
        const QJsonArray position = value.toArray();
        if (position.size() >= 2 && position.at(0).isDouble() && position.at(1).isDouble())
            ring.append({position.at(0).toDouble(), position.at(1).toDouble()});
    }
    return ring;
}

// The text of a property as the code is read: a text as it is, a number in
// its JSON form.
QString propertyText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // A whole number is written without decimals or exponent, so 12.0 gives "12" and can match a
    // code; the 1e15 bound also keeps the cast to qint64 in range. Other numbers get 17 digits, so
    // 0.1 gives "0.10000000000000001".
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number == std::floor(number) && std::abs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', 17);
    }
    if (value.isBool())
        return value.toBool() ? u"true"_s : u"false"_s;
    // Null, missing, array and object values read as empty, which importText() treats as a
    // property that is not there.
    return {};
}

// Takes each contour's original record, not one rebuilt from its members, so fields that Contour
// does not hold, such as the source, are written back as they were.
RecordList recordsOf(const QList<Contour> &contours)
{
    RecordList records;
    records.reserve(contours.size());
    for (const Contour &contour : contours)
        records.append(contour.record);
    return records;
}

} // namespace

Contour Contour::of(const Record &record)
{
    Contour contour;
    contour.record = record;
    contour.code = record.text(kCode);
    contour.name = record.text(kName);
    contour.ring = ringOf(record.value(kRing).toArray());
    contour.hectares = MapGeometry::polygonAreaHectares(contour.ring);
    return contour;
}

QList<Contour> ContourRegister::contoursOf(const RecordList &records)
{
    // One contour per code: the one imported last.
    QHash<QString, qsizetype> last;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const Record &record = records.at(i);
        if (record.isText(kCode) && record.value(kRing).isArray())
            last.insert(record.text(kCode), i);
    }
    QList<Contour> contours;
    contours.reserve(last.size());
    // The second pass keeps only the index noted for each code, in stored order: codes A, B, A
    // give B, A. The default of -1 matches no index, so a code that never came with a ring array
    // is left out.
    for (qsizetype i = 0; i < records.size(); ++i) {
        const Record &record = records.at(i);
        if (record.isText(kCode) && last.value(record.text(kCode), -1) == i)
            contours.append(Contour::of(record));
    }
    return contours;
}

ContourRegister::Read ContourRegister::read(const RecordStore &store)
{
    Read read;
    const LooseCollection loose = readLooseCollection(store, Keys::contoursSig);
    if (!loose.error.isEmpty()) {
        read.error = loose.error;
        return read;
    }
    // No error is set here, so an import may go on from an empty list, which it may not do after a
    // failed read.
    if (loose.unreadable)
        return read;
    read.contours = contoursOf(loose.records);
    return read;
}

Outcome ContourRegister::importFile(RecordStore &store, const Read &current, const RecordList &pastures,
                                    qint64 size, const std::function<QByteArray()> &readText)
{
    // Tested before readText() is called, so an oversized file is never loaded.
    if (size > kMaxBytes)
        return Outcome::refusal(u"Fichier trop volumineux."_s);
    return importText(store, current, pastures, readText());
}

Outcome ContourRegister::importText(RecordStore &store, const Read &current, const RecordList &pastures,
                                    const QByteArray &text)
{
    // Tested again on the bytes themselves, since importFile() knows only the announced size and
    // this method can be called directly.
    if (text.size() > kMaxBytes)
        return Outcome::refusal(u"Fichier trop volumineux."_s);
    const BaseMapImport::Parsed parsed = BaseMapImport::parseObject(text);
    if (!parsed.error.isEmpty())
        return Outcome::refusal(parsed.error);
    const QJsonObject &root = parsed.object;
    const QJsonValue features = root.value("features"_L1);
    if (root.value("type"_L1).toString() != u"FeatureCollection" || !features.isArray()
        || features.toArray().size() != 1)
        return Outcome::refusal(u"Un seul polygone GeoJSON est attendu."_s);
    const QJsonObject feature = features.toArray().at(0).toObject();
    const QJsonObject geometry = feature.value("geometry"_L1).toObject();
    if (geometry.value("type"_L1).toString() != u"Polygon")
        return Outcome::refusal(u"Le fichier doit contenir un polygone."_s);
    const QJsonValue coordinates = geometry.value("coordinates"_L1);
    // A polygon with a hole has two rings and is refused here.
    if (!coordinates.isArray() || coordinates.toArray().size() != 1)
        return Outcome::refusal(u"Polygone simple requis."_s);
    const QJsonValue ringValue = coordinates.toArray().at(0);
    const QJsonArray positions = ringValue.toArray();
    // Four positions make the smallest closed ring, a triangle with its first point repeated.
    if (!ringValue.isArray() || positions.size() < kMinPositions || positions.size() > kMaxPositions)
        return Outcome::refusal(u"Coordonnées invalides."_s);
    GeoRing ring;
    QJsonArray storedRing;
    for (const QJsonValue &value : positions) {
        const QJsonArray position = value.toArray();
        if (!value.isArray() || position.size() < 2 || !position.at(0).isDouble()
            || !position.at(1).isDouble())
            return Outcome::refusal(u"Coordonnées invalides."_s);
        const double lon = position.at(0).toDouble();
        const double lat = position.at(1).toDouble();
        if (!std::isfinite(lon) || !std::isfinite(lat) || std::abs(lon) > 180 || std::abs(lat) > 90)
            return Outcome::refusal(u"Coordonnées invalides."_s);
        // Only longitude and latitude are kept, in the stored ring too; an altitude is dropped.
        ring.append({lon, lat});
        storedRing.append(QJsonArray{lon, lat});
    }
    if (!(ring.constFirst() == ring.constLast()))
        return Outcome::refusal(u"Le polygone doit être fermé."_s);
    // A ring whose points lie on one line gives a few billionths of a
    // hectare in floating point: what shows as 0 is refused.
    if (MapGeometry::showsAsZero(MapGeometry::polygonAreaHectares(ring)))
        return Outcome::refusal(u"Superficie nulle."_s);
    const QJsonObject properties = feature.value("properties"_L1).toObject();
    QString code = propertyText(properties.value("code"_L1)).trimmed();
    if (code.isEmpty())
        code = propertyText(properties.value("paturageCode"_L1)).trimmed();
    const Record *pasture = nullptr;
    // An empty code matches no pasture and ends in the refusal below.
    for (const Record &candidate : pastures) {
        if (!code.isEmpty() && candidate.textEquals(kCode, code)) {
            pasture = &candidate;
            break;
        }
    }
    if (!pasture)
        return Outcome::refusal(
            u"La propriété « code » du polygone doit correspondre à un pâturage enregistré (ex. PAT-0001)."_s);
    // Going on after a failed read would replace the whole stored collection with this one
    // contour.
    if (!current.error.isEmpty())
        return Outcome::writeFailure(current.error);

    const QJsonValue nameValue = properties.value("name"_L1);
    const QString featureName = propertyText(nameValue);
    const QString name = featureName.isEmpty() ? pasture->text(kNom) : featureName;
    const Record record{
        {u"code"_s, code}, {u"name"_s, name}, {u"ring"_s, storedRing}, {u"source"_s, source()}};
    QList<Contour> next = current.contours;
    // Removing before appending moves a re-imported code to the end: A, B followed by a new A
    // gives B, A.
    next.removeIf([&](const Contour &contour) { return contour.code == code; });
    next.append(Contour::of(record));
    const RecordList records = recordsOf(next);
    if (!writeCollection(store, Keys::contoursSig, records))
        return Outcome::writeFailure(Outcome::saveErrorMessage());
    return Outcome::success(u"Contour importé."_s, records, code);
}

Outcome ContourRegister::remove(RecordStore &store, const Read &current, const QString &code)
{
    if (!current.error.isEmpty())
        return Outcome::writeFailure(current.error);
    QList<Contour> next = current.contours;
    // When no contour has the code, nothing is written.
    if (next.removeIf([&](const Contour &contour) { return contour.code == code; }) == 0)
        return Outcome::refusal(u"Contour introuvable."_s);
    const RecordList records = recordsOf(next);
    if (!writeCollection(store, Keys::contoursSig, records))
        return Outcome::writeFailure(Outcome::saveErrorMessage());
    return Outcome::success(u"Contour retiré."_s, records, code);
}

} // namespace veldra
