/*
 * Turns the placed pastures, the pack bounds and the user's zoom, pan and focuses into a frame
 * that maps degrees to drawing units and back. frame() reads the state without changing it; the
 * wheel and drag commands take such a frame and rewrite the pan from it, so it must come from the
 * current state. A contour focus and a place focus exclude each other: setting one clears the
 * other. Every change of target also resets zoom and pan, so they never carry over.
 */
#include "territory/MapView.h"

#include <algorithm>
#include <cmath>

namespace veldra {

using namespace MapDrawing;

PastureSpread PastureSpread::of(const QList<GeoPoint> &placed)
{
    PastureSpread spread;
    spread.placed = int(placed.size());
    if (placed.isEmpty())
        return spread;
    double latSum = 0;
    double lonSum = 0;
    for (const GeoPoint &point : placed) {
        latSum += point.lat;
        lonSum += point.lon;
    }
    spread.mean = {lonSum / double(placed.size()), latSum / double(placed.size())};
    // A single point has no spread, so it keeps the default half-ranges of 0.1 degree.
    if (placed.size() > 1) {
        double latFar = 0;
        double lonFar = 0;
        for (const GeoPoint &point : placed) {
            latFar = std::max(latFar, std::abs(point.lat - spread.mean.lat));
            lonFar = std::max(lonFar, std::abs(point.lon - spread.mean.lon));
        }
        // Latitudes 13.0 and 13.2 have their mean at 13.1, the farthest 0.1 away, so the
        // half-range is 0.25 and both stay well inside. The floor of 0.02 covers pastures at the
        // same spot, as project() divides by these ranges.
        spread.latHalfRange = std::max(0.02, 2.5 * latFar);
        spread.lonHalfRange = std::max(0.02, 2.5 * lonFar);
    }
    return spread;
}

QPointF MapFrame::project(GeoPoint point) const
{
    // Latitude is subtracted because y grows downwards on the drawing. A point one lonRange east
    // of mapCentre lands at x = 450 + 360 = 810.
    return {kCentreX + (point.lon - mapCentre.lon) / lonRange * kHalfWidth,
            kCentreY - (point.lat - mapCentre.lat) / latRange * kHalfHeight};
}

GeoPoint MapFrame::unproject(QPointF drawing) const
{
    return {mapCentre.lon + (drawing.x() - kCentreX) / kHalfWidth * lonRange,
            mapCentre.lat - (drawing.y() - kCentreY) / kHalfHeight * latRange};
}

void MapView::reset()
{
    m_pan = {};
    m_zoom = 1;
}

void MapView::show(Mode mode)
{
    m_place.reset();
    m_contour.reset();
    m_mode = mode;
    reset();
}

void MapView::focusPlace(GeoPoint place)
{
    // A chosen locality takes the place of a centred contour, or the view
    // would stay on the contour.
    m_contour.reset();
    m_place = place;
    m_mode = Mode::Fond;
    reset();
}

void MapView::focusContour(const GeoRing &ring)
{
    GeoBounds bounds;
    for (const GeoPoint &point : ring)
        bounds.add(point);
    // The floor keeps a one-point ring from giving a radius of 0. A contour of 0.01 by 0.004
    // degrees gets a radius of 0.018 on both axes.
    const double span = std::max({0.001, bounds.maxLat - bounds.minLat, bounds.maxLon - bounds.minLon});
    m_contour = ContourFocus{bounds.middle(), 1.8 * span};
    m_place.reset();
    m_mode = Mode::Paturages;
    reset();
}

void MapView::select(const QString &pastureId)
{
    m_contour.reset();
    m_place.reset();
    // Only the id is kept: frame() does not read it and centres on the mean of the pastures, not
    // on the selected one.
    m_selected = pastureId;
    m_mode = Mode::Paturages;
    reset();
}

MapFrame MapView::frame(const PastureSpread &pastures, const GeoBounds &combined) const
{
    MapFrame frame;
    // Without any pack bounds the Fond mode falls back to the pasture view.
    frame.baseView = m_mode == Mode::Fond && !combined.empty && !m_place && !m_contour;
    if (m_contour)
        frame.centre = m_contour->centre;
    else if (m_place)
        frame.centre = *m_place;
    else if (frame.baseView)
        frame.centre = combined.middle();
    else
        frame.centre = pastures.mean;

    double latHalf = pastures.latHalfRange;
    double lonHalf = pastures.lonHalfRange;
    if (m_contour) {
        latHalf = lonHalf = m_contour->radius;
    } else if (m_place) {
        latHalf = lonHalf = 0.075;
    } else if (frame.baseView) {
        latHalf = std::max(0.1, 1.12 * (combined.maxLat - combined.minLat) / 2);
        lonHalf = std::max(0.1, 1.12 * (combined.maxLon - combined.minLon) / 2);
    }
    if (frame.baseView) {
        // One scale serves both axes, the larger, so that the whole base fits. Half-ranges of 3.3
        // (lat) and 3.6 (lon) give 0.02 and 0.01 degree per unit; 0.02 wins and lonRange widens to
        // 7.2.
        const double perUnit = std::max(latHalf / kHalfHeight, lonHalf / kHalfWidth);
        frame.latRange = perUnit * kHalfHeight / m_zoom;
        frame.lonRange = perUnit * kHalfWidth / m_zoom;
    } else {
        frame.latRange = latHalf / m_zoom;
        frame.lonRange = lonHalf / m_zoom;
    }
    frame.mapCentre = {frame.centre.lon + m_pan.lon, frame.centre.lat + m_pan.lat};
    return frame;
}

bool MapView::zoomIn()
{
    // A step past the limit is cut to it and still counts as a change: 60 goes to 64, and the next
    // call returns false.
    const double next = std::clamp(m_zoom * kStep, kMinZoom, kMaxZoom);
    if (next == m_zoom)
        return false;
    m_zoom = next;
    return true;
}

bool MapView::zoomOut()
{
    const double next = std::clamp(m_zoom / kStep, kMinZoom, kMaxZoom);
    if (next == m_zoom)
        return false;
    m_zoom = next;
    return true;
}

bool MapView::wheel(double delta, WheelUnit unit, QPointF pointer, const MapFrame &frame)
{
    if (unit == WheelUnit::Lines)
        delta *= 16;
    else if (unit == WheelUnit::Pages)
        delta *= 160;
    // One event changes the zoom by a factor of at most exp(0.12), about 1.13; a negative delta
    // zooms in.
    delta = std::clamp(delta, -100.0, 100.0);
    const double next = std::clamp(m_zoom * std::exp(-0.0012 * delta), kMinZoom, kMaxZoom);
    if (next == m_zoom)
        return false;
    const GeoPoint under = frame.unproject(pointer);
    const double ratio = m_zoom / next;
    // This is project() solved for the pan, with the range after the zoom (lonRange * ratio). With
    // pan 0, lonRange 0.1, pointer x 810 and ratio 0.9, the pan becomes 0.1 - 0.09 = 0.01.
    m_pan.lon = under.lon - (pointer.x() - kCentreX) / kHalfWidth * frame.lonRange * ratio - frame.centre.lon;
    m_pan.lat
        = under.lat + (pointer.y() - kCentreY) / kHalfHeight * frame.latRange * ratio - frame.centre.lat;
    m_zoom = next;
    return true;
}

void MapView::startDrag()
{
    m_dragStart = m_pan;
}

void MapView::dragBy(QPointF displacement, const MapFrame &frame)
{
    // The displacement counts from the start of the drag, not from the last move, hence
    // m_dragStart rather than m_pan.
    m_pan.lon = m_dragStart.lon - displacement.x() / kHalfWidth * frame.lonRange;
    m_pan.lat = m_dragStart.lat + displacement.y() / kHalfHeight * frame.latRange;
}

} // namespace veldra
