#pragma once

#include "territory/MapGeometry.h"

#include <QPointF>
#include <QString>

#include <optional>

namespace veldra {

// The drawing area: 900 × 430 units, scaled to the width of the map.
namespace MapDrawing {
inline constexpr double kWidth = 900;
inline constexpr double kHeight = 430;
inline constexpr double kCentreX = 450;
inline constexpr double kCentreY = 215;
inline constexpr double kHalfWidth = 360; // units per longitude range
inline constexpr double kHalfHeight = 165; // units per latitude range
} // namespace MapDrawing

// The spread of the placed pastures: their mean position and the half-ranges
// of the pasture view.
struct PastureSpread
{
    int placed = 0;
    GeoPoint mean;
    double latHalfRange = 0.1;
    double lonHalfRange = 0.1;

    static PastureSpread of(const QList<GeoPoint> &placed);
};

// What places coordinates on the drawing for one state of the view.
struct MapFrame
{
    GeoPoint centre; // before the pan
    GeoPoint mapCentre; // centre + pan
    double latRange = 0.1; // effective ranges, zoom included
    double lonRange = 0.1;
    bool baseView = false; // "fond du Niger"

    QPointF project(GeoPoint point) const;
    // The geographic point under a point of the drawing.
    GeoPoint unproject(QPointF drawing) const;
};

// The state of the map's view: zoom, pan, mode, focuses and selection, and
// the view commands. Lives while the screen is open.
class MapView
{
public:
    enum class Mode { Fond, Paturages };
    struct ContourFocus
    {
        GeoPoint centre;
        double radius = 0;
    };

    static constexpr double kMinZoom = 0.75;
    static constexpr double kMaxZoom = 64;
    static constexpr double kStep = 1.2;

    double zoom() const { return m_zoom; }
    GeoPoint pan() const { return m_pan; }
    Mode mode() const { return m_mode; }
    const std::optional<GeoPoint> &placeFocus() const { return m_place; }
    const std::optional<ContourFocus> &contourFocus() const { return m_contour; }
    const QString &selected() const { return m_selected; }

    // Pan 0, zoom 1, nothing else changed.
    void reset();
    // Clears both focuses, sets the mode and resets.
    void show(Mode mode);
    void focusPlace(GeoPoint place);
    void focusContour(const GeoRing &ring);
    void clearContourFocus() { m_contour.reset(); }
    void select(const QString &pastureId);
    void clearSelection() { m_selected.clear(); }

    // The frame for the placed pastures and the combined bounds of the
    // packs drawn (empty when none).
    MapFrame frame(const PastureSpread &pastures, const GeoBounds &combined) const;

    // Zoom × or ÷ 1.2, within the limits; false when it did not change.
    bool zoomIn();
    bool zoomOut();
    // The wheel: the delta in the wheel's own unit (pixels, lines or pages),
    // the pointer in drawing units; keeps the point under the pointer.
    enum class WheelUnit { Pixels, Lines, Pages };
    bool wheel(double delta, WheelUnit unit, QPointF pointer, const MapFrame &frame);
    // Dragging: the pan at the start, then the displacement in drawing units.
    void startDrag();
    void dragBy(QPointF displacement, const MapFrame &frame);

private:
    double m_zoom = 1;
    GeoPoint m_pan; // lon and lat offsets in degrees
    GeoPoint m_dragStart;
    Mode m_mode = Mode::Fond;
    std::optional<GeoPoint> m_place;
    std::optional<ContourFocus> m_contour;
    QString m_selected;
};

} // namespace veldra
