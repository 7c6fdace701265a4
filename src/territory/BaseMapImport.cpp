/*
 * Turns an imported GeoJSON file into a list of features fit to be stored, or into one message
 * that refuses it. checkPackFile bounds the size and reads the bytes, then hands them to
 * checkPack, which has parseObject read the JSON and then keeps the usable features. Nothing is
 * kept between calls: each result goes back by value. Progress goes from 10 after the read to 40
 * after the parse and 80 after the filter, which leaves the last part to the caller.
 */
#include "territory/BaseMapImport.h"

#include "territory/MapGeometry.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace veldra::BaseMapImport {

namespace {

QString reason(QJsonParseError::ParseError error)
{
    switch (error) {
    case QJsonParseError::UnterminatedObject:
        return u"objet non terminé"_s;
    case QJsonParseError::MissingNameSeparator:
        return u"« : » manquant après un nom"_s;
    case QJsonParseError::UnterminatedArray:
        return u"tableau non terminé"_s;
    case QJsonParseError::MissingValueSeparator:
        return u"« , » manquante entre deux valeurs"_s;
    case QJsonParseError::IllegalValue:
        return u"valeur non reconnue"_s;
    case QJsonParseError::TerminationByNumber:
        return u"fin du texte au milieu d’un nombre"_s;
    case QJsonParseError::IllegalNumber:
        return u"nombre mal formé"_s;
    case QJsonParseError::IllegalEscapeSequence:
        return u"séquence d’échappement invalide"_s;
    case QJsonParseError::IllegalUTF8String:
        return u"texte UTF-8 invalide"_s;
    case QJsonParseError::UnterminatedString:
        return u"texte non terminé"_s;
    case QJsonParseError::MissingObject:
        return u"objet attendu"_s;
    case QJsonParseError::DeepNesting:
        return u"imbrication trop profonde"_s;
    case QJsonParseError::DocumentTooLarge:
        return u"document trop volumineux"_s;
    case QJsonParseError::GarbageAtEnd:
        return u"texte superflu après la fin"_s;
    // NoError, like a value with no case here, ends at the general text below.
    case QJsonParseError::NoError:
        break;
    }
    return u"texte illisible"_s;
}

} // namespace

Parsed parseObject(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        // Qt reads only an object or an array at the top: a lone number,
        // text or literal is valid JSON, but not GeoJSON.
        QJsonParseError wrappedError;
        // The text 42 parses once wrapped as [42], with one element, so it is well formed but not
        // GeoJSON. The size test keeps "1, 2" (two elements) and an empty text (none) on the
        // syntax message.
        const QJsonDocument wrapped = QJsonDocument::fromJson('[' + text + ']', &wrappedError);
        if (wrappedError.error == QJsonParseError::NoError && wrapped.array().size() == 1)
            return {u"GeoJSON invalide."_s, {}};
        // The error and offset are those of the first parse: in the wrapped text the added bracket
        // shifts positions by one.
        return {u"JSON illisible : "_s + reason(error.error) + u" (caractère "_s
                    + QString::number(error.offset) + u")."_s,
                {}};
    }
    if (!document.isObject())
        return {u"GeoJSON invalide."_s, {}};
    return {{}, document.object()};
}

Checked checkPack(const QByteArray &text, const Progress &progress)
{
    Checked checked;
    const Parsed parsed = parseObject(text);
    if (!parsed.error.isEmpty()) {
        checked.error = parsed.error;
        return checked;
    }
    // The callback may be an empty std::function, and calling one throws, hence the test before
    // each call.
    if (progress)
        progress(40);
    const QJsonObject &root = parsed.object;
    const QString type = root.value("type"_L1).toString();
    QJsonArray features;
    bool known = true;
    if (type == u"FeatureCollection" && root.value("features"_L1).isArray())
        features = root.value("features"_L1).toArray();
    else if (type == u"Feature")
        features.append(root);
    else
        known = false;
    // The count is taken before the filter, so 30 001 entries are refused even if few of them
    // could be drawn. A FeatureCollection whose "features" is not an array is refused here too.
    if (!known || features.size() > kMaxFeatures) {
        checked.error = u"Importer une FeatureCollection GeoJSON de 30 000 objets maximum."_s;
        return checked;
    }
    const qsizetype total = features.size();
    qsizetype done = 0;
    for (const QJsonValue &value : std::as_const(features)) {
        ++done;
        // With 5000 features this reports 56 at the 2000th and 72 at the 4000th. Below 2000
        // features there is no intermediate step.
        if (progress && done % 2000 == 0)
            progress(40 + int(40 * done / total));
        if (!value.isObject())
            continue;
        const QJsonObject feature = value.toObject();
        if (feature.value("type"_L1).toString() != u"Feature")
            continue;
        const QJsonObject geometry = feature.value("geometry"_L1).toObject();
        if (!MapGeometry::isDrawnType(geometry.value("type"_L1).toString()))
            continue;
        QList<GeoPoint> positions;
        MapGeometry::appendPositions(geometry, positions);
        // An unusable entry is skipped without a message; the file is refused only when no entry
        // is left.
        if (positions.isEmpty())
            continue;
        // The feature is kept whole, properties included; the positions served only for the test.
        checked.features.append(feature);
    }
    if (checked.features.isEmpty())
        checked.error = u"Aucun objet géographique valide dans ce fichier."_s;
    if (progress)
        progress(80);
    return checked;
}

Checked checkPackFile(const QString &path, const Progress &progress)
{
    Checked checked;
    const QFileInfo info(path);
    // A missing file has size 0 here and passes, then fails at open().
    if (info.size() > kMaxPackBytes) {
        checked.error = u"Fichier trop volumineux (12 Mo maximum). Utiliser un GeoJSON simplifié."_s;
        return checked;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        checked.error = u"Import impossible."_s;
        return checked;
    }
    // Read no more than the limit, in case the file grew since it was measured.
    const QByteArray text = file.read(kMaxPackBytes + 1);
    // The one byte asked for beyond the limit tells the cases apart: 12 582 912 bytes are
    // accepted, 12 582 913 are refused.
    if (text.size() > kMaxPackBytes) {
        checked.error = u"Fichier trop volumineux (12 Mo maximum). Utiliser un GeoJSON simplifié."_s;
        return checked;
    }
    if (progress)
        progress(10);
    return checkPack(text, progress);
}

} // namespace veldra::BaseMapImport
