#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

namespace veldra {

// The checks of an imported GeoJSON file, base-map pack or contour, before
// anything is stored. Read with Qt's JSON reader.
namespace BaseMapImport {

inline constexpr qint64 kMaxPackBytes = 12 * 1024 * 1024;
inline constexpr qsizetype kMaxFeatures = 30'000;

// What a pack file gives: the features kept, or the one refusal.
struct Checked
{
    QString error;
    QJsonArray features;
    bool ok() const { return error.isEmpty(); }
};

// Progress, 0 to 100, for the interface to show (called from the thread
// doing the work).
using Progress = std::function<void(int)>;

// Reads a file's text as a JSON object: the parse failure's text, or
// "GeoJSON invalide." when it is not an object.
struct Parsed
{
    QString error;
    QJsonObject object;
};
Parsed parseObject(const QByteArray &text);

// The checks of a pack file's text, in order: JSON, an object, a
// FeatureCollection of at most 30 000 features or a single Feature, and the
// features that are drawn and hold a position.
Checked checkPack(const QByteArray &text, const Progress &progress = {});

// The same from a file: its size is checked before it is read.
Checked checkPackFile(const QString &path, const Progress &progress = {});

} // namespace BaseMapImport

} // namespace veldra
