#pragma once

#include "core/Outcome.h"
#include "core/Record.h"
#include "core/RecordStore.h"
#include "territory/MapGeometry.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace veldra {

// A pasture outline as the map uses it.
struct Contour
{
    Record record; // as stored
    QString code;
    QString name;
    GeoRing ring;
    double hectares = 0; // computed from the ring, indicative

    static Contour of(const Record &record);
};

// The contours of the map ("veldra-elevage-sig-contours-v1"): one GeoJSON
// polygon per pasture code, in import order, imported from a file with ten
// checks, and removed.
class ContourRegister
{
public:
    static constexpr qint64 kMaxBytes = 100'000;
    static constexpr qsizetype kMinPositions = 4;
    static constexpr qsizetype kMaxPositions = 201;
    static QString source()
    {
        return QStringLiteral("GeoJSON importé (KML Google Earth converti, relevé GPS…)");
    }

    struct Read
    {
        QList<Contour> contours;
        // "Lecture des données impossible : …" when the store failed to read
        // the collection: nothing may then be written over it.
        QString error;
    };
    // The objects with a text `code` and an array `ring`, in order, one per
    // code (the last imported); a value that does not parse or is not an
    // array reads as empty.
    static Read read(const RecordStore &store);

    // Imports a contour file of `size` bytes (its text read only when the
    // size passes): the checks in order, then the new list written with the
    // contour of that code last. The outcome's records are the new list.
    static Outcome importFile(RecordStore &store, const Read &current, const RecordList &pastures,
                              qint64 size, const std::function<QByteArray()> &readText);
    // The same from the text itself.
    static Outcome importText(RecordStore &store, const Read &current, const RecordList &pastures,
                              const QByteArray &text);
    // Removes the contour of that code.
    static Outcome remove(RecordStore &store, const Read &current, const QString &code);

    static QList<Contour> contoursOf(const RecordList &records);
};

} // namespace veldra
