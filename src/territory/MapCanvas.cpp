/*
 * Draws the offline map and turns mouse, wheel and button input into changes of a MapView it
 * shares with its owner. Drawing is done in a fixed space of kWidth by kHeight units, which
 * unitScale() converts to widget pixels, while geographic paths stay in degrees and pass through
 * geoTransform() first. Packs, contours and labels form the base; the grid and the markers go on
 * top. During a drag the base is a single image that is shifted, and the rest is drawn afresh. The
 * setters for extent, packs, contours and markers do not request a repaint, so viewChanged() has
 * to follow them.
 */
#include "territory/MapCanvas.h"

#include "ui/Theme.h"

#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStaticText>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace veldra {

using namespace MapDrawing;

namespace {

const QColor kBackground(0xed, 0xf4, 0xef);
// In drawing units, not pixels: packs, contours and labels are confined to x 12 to 888 and y 12 to
// 418.
const QRectF kClip(12, 12, 876, 406);

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// A cosmetic pen keeps its width in pixels under any transform. The paths are in degrees, so an
// ordinary pen of width 2 would be two degrees wide.
QPen cosmetic(const QColor &color, double width)
{
    QPen pen(color, width);
    pen.setCosmetic(true);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// The size is in pixels and not points, so text scales with the drawing. It is held at 1 or more
// because QFont rejects a pixel size of zero.
QFont unitFont(double size, bool bold = false)
{
    QFont font(Theme::fontFamilies());
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setBold(bold);
    return font;
}

// Text with a halo of the map's background under it.
void haloText(QPainter &painter, QPointF at, const QString &text, const QFont &font, const QColor &color,
              bool centred)
{
    // The text becomes a path so that its outline can be stroked. The halo goes first and the fill
    // covers its inner half, leaving about 1.25 units showing around the letters. Centring is
    // horizontal only; the y coordinate remains the baseline.
    QPainterPath path;
    QPointF origin = at;
    if (centred) {
        const QFontMetricsF metrics(font);
        origin.rx() -= metrics.horizontalAdvance(text) / 2;
    }
    path.addText(origin, font, text);
    QPen halo(kBackground, 2.5);
    halo.setJoinStyle(Qt::RoundJoin);
    painter.strokePath(path, halo);
    painter.fillPath(path, color);
}

// Latitude is negated because painter coordinates grow downwards: latitude 14.5 becomes y = -14.5.
// With the odd-even rule, a ring inside another cuts a hole in it.
QPainterPath pathOf(const QList<GeoRing> &rings, bool closed)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const GeoRing &ring : rings) {
        if (ring.isEmpty())
            continue;
        path.moveTo(ring.at(0).lon, -ring.at(0).lat);
        for (qsizetype i = 1; i < ring.size(); ++i)
            path.lineTo(ring.at(i).lon, -ring.at(i).lat);
        if (closed)
            path.closeSubpath();
    }
    return path;
}

QPushButton *viewButton(const QString &text, const QString &name, const QString &tip, QWidget *parent)
{
    auto *button = Theme::button(text, Theme::Button::Secondary, parent);
    button->setAccessibleName(name);
    button->setToolTip(tip);
    button->setFixedSize(34, 34);
    button->setStyleSheet(u"QPushButton { padding: 0; font-size: 17px; font-weight: 700; }"_s);
    return button;
}

// The recentring sign, drawn when no font at hand has "⌖".
QIcon crosshairIcon()
{
    QPixmap pixmap(QSize(36, 36));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::color(Theme::Color::Text), 2.4));
    painter.drawEllipse(QPointF(18, 18), 8.5, 8.5);
    for (const auto &[from, to] : {std::pair{QPointF(18, 3), QPointF(18, 12)},
                                   {QPointF(18, 24), QPointF(18, 33)},
                                   {QPointF(3, 18), QPointF(12, 18)},
                                   {QPointF(24, 18), QPointF(33, 18)}})
        painter.drawLine(from, to);
    return QIcon(pixmap);
}

} // namespace

// A real child button gives keyboard focus, an accessible name and clicks to a marker that the
// canvas itself paints.
MapMarker::MapMarker(const QString &pastureId, const QString &name, MapCanvas *canvas)
    : QAbstractButton(canvas)
    , m_id(pastureId)
    , m_canvas(canvas)
{
    setAccessibleName(u"Sélectionner "_s + name);
    setToolTip(name.toHtmlEscaped());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void MapMarker::paintEvent(QPaintEvent *)
{
    // The map paints the marker; the button shows where the keyboard is.
    if (!hasFocus() || m_canvas->isDragging())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen ring(Theme::color(Theme::Color::Text), 2, Qt::DashLine);
    painter.setPen(ring);
    painter.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
}

void MapMarker::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// The view is held by reference and must outlive the canvas.
MapCanvas::MapCanvas(MapView &view, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
{
    setObjectName(u"mapCanvas"_s);
    setAccessibleName(u"Carte géographique hors ligne avec pâturages"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumHeight(200);
    setMouseTracking(false);
    m_zoomIn = viewButton(u"+"_s, u"Agrandir la carte"_s, u"Zoom avant"_s, this);
    m_zoomOut = viewButton(u"−"_s, u"Réduire la carte"_s, u"Zoom arrière"_s, this);
    m_recentre = viewButton(u"⌖"_s, u"Recentrer la carte"_s, u"Recentrer"_s, this);
    if (!QFontMetrics(m_recentre->font()).inFontUcs4(0x2316)) {
        m_recentre->setText({});
        m_recentre->setIcon(crosshairIcon());
        m_recentre->setIconSize(QSize(18, 18));
    }
    m_zoomIn->setObjectName(u"mapZoomIn"_s);
    m_zoomOut->setObjectName(u"mapZoomOut"_s);
    m_recentre->setObjectName(u"mapRecentre"_s);
    connect(m_zoomIn, &QPushButton::clicked, this, [this] { zoomBy(true); });
    connect(m_zoomOut, &QPushButton::clicked, this, [this] { zoomBy(false); });
    connect(m_recentre, &QPushButton::clicked, this, [this] { resetView(); });
}

// unitScale() is one factor for both axes, so the height has to follow the width in the
// proportions of the drawing.
int MapCanvas::heightForWidth(int width) const
{
    return int(std::lround(width * kHeight / kWidth));
}

QSize MapCanvas::sizeHint() const
{
    return {900, 430};
}

void MapCanvas::setExtent(const PastureSpread &pastures, const GeoBounds &combined)
{
    m_spread = pastures;
    m_combined = combined;
}

void MapCanvas::setPacks(const BaseMapPackPtr &active, const QList<BaseMapPackPtr> &overlays,
                         const QList<Locality> &localities, const QList<AdminLabel> &labels)
{
    m_active = active;
    m_overlays = overlays;
    m_localities = localities;
    m_labels = labels;
    // Paths are kept for the packs still drawn only.
    QHash<const BaseMapPack *, std::shared_ptr<const PackPaths>> kept;
    // The cache is keyed by the address of the pack. An entry left behind after its pack is freed
    // could be taken for the paths of a new pack at the same address. The active pack may be null.
    for (const BaseMapPackPtr &pack : QList<BaseMapPackPtr>{active} + overlays) {
        if (pack && m_paths.contains(pack.get()))
            kept.insert(pack.get(), m_paths.value(pack.get()));
    }
    m_paths = std::move(kept);
}

void MapCanvas::setContours(const QList<Contour> &contours)
{
    // Paths are built here once, in degrees, so that zooming and panning change only the transform
    // applied to them.
    m_contours = contours;
    m_contourPaths.clear();
    m_contourPaths.reserve(contours.size());
    for (const Contour &contour : contours)
        m_contourPaths.append(pathOf({contour.ring}, true));
}

void MapCanvas::setMarkers(const QList<Marker> &markers)
{
    m_markers = markers;
    // sprites() notices a change in the number of markers but not in their codes, so without this
    // reset a new list of the same length would keep the old labels.
    m_sprites = {};
    qDeleteAll(m_markerButtons);
    m_markerButtons.clear();
    // Buttons are added in the order of the markers, and placeMarkerButtons() pairs the two lists
    // by index.
    m_markerButtons.reserve(markers.size());
    for (const Marker &marker : markers) {
        auto *button = new MapMarker(marker.id, marker.name, this);
        // The id is captured by value because marker refers to a list that may be gone when the
        // click comes.
        connect(button, &QAbstractButton::clicked, this,
                [this, id = marker.id] { emit markerActivated(id); });
        m_markerButtons.append(button);
    }
    // The view buttons come after the markers in the tab order.
    for (QPushButton *button : {m_zoomIn, m_zoomOut, m_recentre})
        button->raise();
    // This also makes the new buttons appear: a child created under a widget already on screen
    // stays hidden until it is shown explicitly.
    placeMarkerButtons();
}

void MapCanvas::setLayers(const Layers &layers)
{
    m_layers = layers;
    viewChanged();
}

// The common step after any change to what is shown or where: the drag image is dropped, the
// buttons follow the markers and a repaint is requested.
void MapCanvas::viewChanged()
{
    dropCache();
    placeMarkerButtons();
    update();
}

MapFrame MapCanvas::frame() const
{
    return m_view.frame(m_spread, m_combined);
}

void MapCanvas::zoomBy(bool in)
{
    // When the view reports no change, there is neither a repaint nor a signal.
    if (in ? m_view.zoomIn() : m_view.zoomOut()) {
        viewChanged();
        emit viewMoved();
    }
}

void MapCanvas::resetView()
{
    m_view.reset();
    viewChanged();
    emit viewMoved();
}

// Maps the (longitude, negated latitude) points of pathOf() to drawing units. lonRange and
// latRange are half extents: with a centre at longitude 10 and a lonRange of 2, longitude 12 falls
// at kCentreX + kHalfWidth. The result has to agree with MapFrame::project(), which places labels
// and markers over these paths. Neither range may be zero.
QTransform MapCanvas::geoTransform(const MapFrame &frame) const
{
    const double sx = kHalfWidth / frame.lonRange;
    const double sy = kHalfHeight / frame.latRange;
    return QTransform(sx, 0, 0, sy, kCentreX - frame.mapCentre.lon * sx, kCentreY + frame.mapCentre.lat * sy);
}

// Splits the pack by kind because each kind belongs to a different layer. Every polygon or line
// feature keeps a path of its own, so paintPack() can skip those out of sight.
std::shared_ptr<const MapCanvas::PackPaths> MapCanvas::makePaths(const BaseMapPack &pack)
{
    auto paths = std::make_shared<PackPaths>();
    for (const MapFeature &feature : pack.features) {
        switch (feature.kind) {
        case MapFeature::Kind::Polygon:
            paths->polygons.append(pathOf(feature.rings, true));
            break;
        case MapFeature::Kind::Line:
            paths->lines.append(pathOf(feature.rings, false));
            break;
        case MapFeature::Kind::Point:
            for (const GeoPoint &point : feature.points)
                paths->points.append({point.lon, -point.lat});
            break;
        }
    }
    return paths;
}

// Takes paths made ahead with makePaths(), sparing the first paint that work. They survive a later
// setPacks() only if their pack is in the new set.
void MapCanvas::adoptPaths(const BaseMapPackPtr &pack, const std::shared_ptr<const PackPaths> &paths)
{
    if (pack && paths)
        m_paths.insert(pack.get(), paths);
}

// Builds the paths the first time a pack is drawn and keeps them. The pack must not be null, and
// the reference holds only while its entry stays in m_paths.
const MapCanvas::PackPaths &MapCanvas::pathsOf(const BaseMapPackPtr &pack)
{
    auto it = m_paths.find(pack.get());
    if (it != m_paths.end())
        return **it;
    return **m_paths.insert(pack.get(), makePaths(*pack));
}

void MapCanvas::paintPack(QPainter &painter, const BaseMapPackPtr &pack, const QTransform &toUnits,
                          bool overlay)
{
    const PackPaths &paths = pathsOf(pack);
    const QTransform units = painter.transform();
    // Qt applies the left-hand transform first: degrees to units, then units to device. Swapping
    // the operands would misplace everything.
    const QTransform toDevice = toUnits * units;
    // The clip area taken back to degrees, so each path can be tested without transforming it.
    const QRectF visible = toUnits.inverted().mapRect(kClip);
    // A pack of level 2 needs both the regions and the departments layers; other levels need the
    // regions layer alone.
    if (m_layers.regions && (pack->level != 2 || m_layers.departments)) {
        painter.setTransform(toDevice);
        if (overlay) {
            painter.setPen(cosmetic(QColor(0xbc, 0x77, 0x26), 2));
            painter.setBrush(withAlpha(QColor(0xe6, 0xb9, 0x6a), 0.12));
        } else {
            painter.setPen(cosmetic(QColor(0x8a, 0xaa, 0x91), 1));
            painter.setBrush(QColor(0xdc, 0xe9, 0xda));
        }
        // The paths have only straight segments, so the control point rectangle is their exact
        // extent and cheaper to obtain than boundingRect().
        for (const QPainterPath &path : paths.polygons) {
            if (path.controlPointRect().intersects(visible))
                painter.drawPath(path);
        }
    }
    if (m_layers.roads) {
        painter.setTransform(toDevice);
        painter.setPen(cosmetic(QColor(0x9a, 0x87, 0x65), 1.6));
        painter.setBrush(Qt::NoBrush);
        for (const QPainterPath &path : paths.lines) {
            if (path.controlPointRect().intersects(visible))
                painter.drawPath(path);
        }
    }
    // Back to units before the points: under the degree transform, with its separate scales for
    // each axis, the circles could be stretched.
    painter.setTransform(units);
    if (m_layers.villages && !paths.points.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x51, 0x6b, 0x75));
        for (const QPointF &point : paths.points) {
            const QPointF at = toUnits.map(point);
            // The margin of 3 lets a circle of radius 2.4 centred just outside the edge still show
            // its visible part.
            if (kClip.adjusted(-3, -3, 3, 3).contains(at))
                painter.drawEllipse(at, 2.4, 2.4);
        }
    }
}

void MapCanvas::paintContours(QPainter &painter, const MapFrame &frame)
{
    if (!m_layers.contours || m_contours.isEmpty())
        return;
    const QTransform units = painter.transform();
    const QTransform toUnits = geoTransform(frame);
    painter.setTransform(toUnits * units);
    painter.setPen(cosmetic(QColor(0xd4, 0x6b, 0x11), 3));
    painter.setBrush(withAlpha(QColor(0xef, 0xb0, 0x4a), 0.30));
    for (const QPainterPath &path : std::as_const(m_contourPaths))
        painter.drawPath(path);
    painter.setTransform(units);
    painter.setPen(QColor(0xa7, 0x4e, 0x0b));
    painter.setFont(unitFont(14, true));
    for (const Contour &contour : std::as_const(m_contours)) {
        if (contour.ring.isEmpty())
            continue;
        const QPointF at = frame.project(contour.ring.constFirst());
        // The text starts at the ring's first point and runs to the right, so the test reaches 200
        // units beyond the left edge: a point at x = -100 may still have a label that extends into
        // the map.
        if (kClip.adjusted(-200, -20, 20, 40).contains(at))
            painter.drawText(at - QPointF(0, 10), contour.code + u" · contour"_s);
    }
}

void MapCanvas::paintLocalityLabels(QPainter &painter, const MapFrame &frame)
{
    // These areas are what mouseReleaseEvent() tests clicks against. Clearing them before the
    // early return keeps hidden names from being chosen.
    m_drawnLocalities.clear();
    if (!m_layers.localityNames || !m_layers.villages || m_localities.isEmpty())
        return;
    QList<QPointF> at;
    const QList<qsizetype> shown = MapLabels::localityLabels(m_localities, frame, &at);
    const QFont font = unitFont(10);
    const QFontMetricsF metrics(font);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const Locality &locality = m_localities.at(shown.at(i));
        const QPointF point = at.at(i);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x37, 0x5b, 0x74));
        painter.drawEllipse(point, 3, 3);
        const QPointF textAt = point + QPointF(5, -5);
        haloText(painter, textAt, locality.name, font, QColor(0x26, 0x3c, 0x49), false);
        // The baseline less the ascent gives the top of the text. Joined with a square of 8 units
        // around the dot, it makes both the name and the dot clickable. The index saved is the one
        // in m_localities, not the rank among the labels drawn.
        const QRectF textArea(textAt.x(), textAt.y() - metrics.ascent(),
                              metrics.horizontalAdvance(locality.name), metrics.height());
        m_drawnLocalities.append({shown.at(i), textArea.united(QRectF(point - QPointF(4, 4), QSizeF(8, 8)))});
    }
}

void MapCanvas::paintAdminLabels(QPainter &painter, const MapFrame &frame)
{
    m_drawnAdminLabels = 0;
    if (!m_layers.regions || m_labels.isEmpty())
        return;
    const bool regions = m_layers.regionNames;
    // Department names need their own layer, the departments layer and a zoom of at least 3.
    const bool departments = m_layers.departments && m_layers.departmentNames && m_view.zoom() >= 3;
    QList<QPointF> at;
    const QList<qsizetype> shown = MapLabels::adminLabels(m_labels, regions, departments, frame, &at);
    const QFont regionFont = unitFont(12, true);
    const QFont departmentFont = unitFont(10);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const AdminLabel &label = m_labels.at(shown.at(i));
        if (label.level == 1)
            haloText(painter, at.at(i), label.name, regionFont, QColor(0x75, 0x3b, 0x0d), true);
        else
            haloText(painter, at.at(i), label.name, departmentFont, QColor(0x16, 0x3c, 0x55), true);
    }
    m_drawnAdminLabels = int(shown.size());
}

// Expects a painter already scaled to units. Overlays cover the active pack, contours cover both,
// and names come last so that no shape hides them. All that is drawn here ends up in the drag
// image, so anything that must not slide with it belongs in paintFrame().
void MapCanvas::paintBase(QPainter &painter, const MapFrame &frame)
{
    painter.save();
    painter.setClipRect(kClip);
    const QTransform toUnits = geoTransform(frame);
    if (m_active)
        paintPack(painter, m_active, toUnits, false);
    for (const BaseMapPackPtr &overlay : std::as_const(m_overlays))
        paintPack(painter, overlay, toUnits, true);
    paintContours(painter, frame);
    paintLocalityLabels(painter, frame);
    paintAdminLabels(painter, frame);
    painter.restore();
}

// The grid is fixed to the widget and does not follow the map: nine vertical lines from x = 50 to
// 850 and five horizontal ones from y = 35 to 395.
void MapCanvas::paintGrid(QPainter &painter)
{
    painter.setPen(cosmetic(QColor(0xd1, 0xde, 0xd6), 1));
    for (int x = 50; x <= 850; x += 100)
        painter.drawLine(QPointF(x, 20), QPointF(x, 410));
    for (int y = 35; y <= 395; y += 90)
        painter.drawLine(QPointF(20, y), QPointF(880, y));
    painter.setPen(QColor(0x45, 0x66, 0x58));
    painter.setFont(unitFont(13));
    painter.drawText(QPointF(22, 27), u"N ↑"_s);
    painter.setFont(unitFont(12));
    painter.drawText(QPointF(780, 408), u"Longitude →"_s);
}

// A pasture outside the view is held at the border, so a projected x of 1000 becomes 876. Painting
// and button placement both use this point, which keeps the click area on the drawn circle.
QPointF MapCanvas::markerPoint(const MapFrame &frame, GeoPoint at) const
{
    const QPointF projected = frame.project(at);
    return {std::clamp(projected.x(), 24.0, 876.0), std::clamp(projected.y(), 24.0, 406.0)};
}

namespace {

QPixmap markerSprite(const QColor &fill, double radius, double scale, qreal ratio)
{
    // The 2 extra units leave room for the outer half of the white outline, 1.5 wide. For radius
    // 10, scale 1.5 and ratio 2, the side is 36 and the pixmap 72 pixels.
    const double side = (radius + 2) * 2 * scale;
    const int pixels = int(std::ceil(side * ratio));
    QPixmap pixmap(pixels, pixels);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.setPen(QPen(Qt::white, 3));
    painter.setBrush(fill);
    painter.drawEllipse(QPointF(radius + 2, radius + 2), radius, radius);
    return pixmap;
}

} // namespace

const MapCanvas::MarkerSprites &MapCanvas::sprites()
{
    const double scale = unitScale();
    const qreal ratio = devicePixelRatioF();
    // Exact comparison is intended: any change of scale or pixel ratio calls for new images, since
    // they are drawn without rescaling.
    if (m_sprites.scale == scale && m_sprites.ratio == ratio && m_sprites.codes.size() == m_markers.size())
        return m_sprites;
    m_sprites.scale = scale;
    m_sprites.ratio = ratio;
    m_sprites.plain = markerSprite(QColor(0x08, 0x7b, 0x4a), 10, scale, ratio);
    m_sprites.water = markerSprite(QColor(0x2c, 0x6f, 0xb0), 10, scale, ratio);
    m_sprites.selected = markerSprite(QColor(0xd8, 0x75, 0x17), 13, scale, ratio);
    m_sprites.font = unitFont(13 * scale, true);
    m_sprites.ascent = QFontMetricsF(m_sprites.font).ascent();
    m_sprites.codes.clear();
    m_sprites.codes.reserve(m_markers.size());
    for (const Marker &marker : std::as_const(m_markers)) {
        QStaticText code(marker.code);
        code.setTextFormat(Qt::PlainText);
        code.setPerformanceHint(QStaticText::AggressiveCaching);
        // Prepared for the identity transform, because paintMarkers() draws the codes after
        // resetting the painter's transform.
        code.prepare(QTransform(), m_sprites.font);
        m_sprites.codes.append(code);
    }
    return m_sprites;
}

void MapCanvas::paintMarkers(QPainter &painter, const MapFrame &frame)
{
    // Tested before the layer switch, so the message appears even when the pastures layer is off.
    if (m_markers.isEmpty()) {
        painter.setPen(QColor(0x36, 0x5d, 0x48));
        painter.setFont(unitFont(20, true));
        painter.drawText(QRectF(0, 170, kWidth, 34), Qt::AlignHCenter | Qt::AlignBottom,
                         u"Aucun pâturage géolocalisé"_s);
        painter.setPen(QColor(0x52, 0x73, 0x63));
        painter.setFont(unitFont(15));
        painter.drawText(QRectF(0, 205, kWidth, 28), Qt::AlignHCenter | Qt::AlignBottom,
                         u"Renseignez latitude et longitude dans le module Pâturages."_s);
        return;
    }
    if (!m_layers.pastures)
        return;
    const MarkerSprites &drawn = sprites();
    const double s = drawn.scale;
    // Circles and codes are drawn in pixels, from what was made once.
    painter.save();
    // The sprites and the font already include the scale, so the painter's own scaling must go;
    // positions are multiplied by s instead.
    painter.resetTransform();
    painter.setFont(drawn.font);
    painter.setPen(QColor(0x16, 0x3b, 0x29));
    const QString &selected = m_view.selected();
    for (qsizetype i = 0; i < m_markers.size(); ++i) {
        const Marker &marker = m_markers.at(i);
        const bool isSelected = marker.id == selected;
        const QPointF at = markerPoint(frame, marker.at) * s;
        const QPixmap &sprite = isSelected ? drawn.selected : (marker.water ? drawn.water : drawn.plain);
        // The radii 13 and 10 and the margin of 2 must match those given to markerSprite(),
        // otherwise the circles drift off their points.
        const double half = ((isSelected ? 13 : 10) + 2) * s;
        painter.drawPixmap(at - QPointF(half, half), sprite);
        // drawStaticText() takes the top left corner of the text, so the ascent is subtracted to
        // put the baseline 13 units above the marker's centre.
        painter.drawStaticText(at + QPointF(14 * s, -13 * s - drawn.ascent), drawn.codes.at(i));
    }
    painter.restore();
}

void MapCanvas::paintFrame(QPainter &painter, bool fromCache)
{
    painter.fillRect(QRectF(0, 0, width(), height()), kBackground);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double s = unitScale();
    const MapFrame current = frame();
    // The image already has widget pixel size, so it is clipped and drawn before the painter is
    // scaled, with the offset converted from units to pixels. Scaling first would enlarge it
    // twice.
    if (fromCache && !m_cache.isNull()) {
        painter.save();
        painter.setClipRect(QRectF(kClip.topLeft() * s, kClip.size() * s));
        painter.drawImage(m_dragOffset * s, m_cache);
        painter.restore();
        painter.scale(s, s);
    } else {
        painter.scale(s, s);
        paintBase(painter, current);
    }
    paintGrid(painter);
    paintMarkers(painter, current);
}

void MapCanvas::render(QPainter &painter)
{
    paintFrame(painter, m_dragging);
}

void MapCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFrame(painter, m_dragging);
}

void MapCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    dropCache();
    placeViewButtons();
    placeMarkerButtons();
}

void MapCanvas::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        placeViewButtons();
}

void MapCanvas::placeViewButtons()
{
    const int margin = 10;
    // Placed from right to left: at a width of 900, with buttons 34 wide, recentring is at x =
    // 856, zoom out at 816 and zoom in at 776.
    int x = width() - margin - m_recentre->width();
    for (QPushButton *button : {m_recentre, m_zoomOut, m_zoomIn}) {
        button->move(x, margin);
        x -= button->width() + 6;
    }
}

void MapCanvas::placeMarkerButtons()
{
    const double s = unitScale();
    const MapFrame current = frame();
    const QString &selected = m_view.selected();
    for (qsizetype i = 0; i < m_markers.size(); ++i) {
        MapMarker *button = m_markerButtons.at(i);
        const Marker &marker = m_markers.at(i);
        const double radius = (marker.id == selected ? 13 : 10) + 2;
        // A small map would make the targets hard to hit: at scale 0.5 an ordinary marker measures
        // 12 pixels, and its button is kept at 16.
        const int side = std::max(16, int(std::lround(2 * radius * s)));
        const QPointF centre = markerPoint(current, marker.at) * s;
        button->setGeometry(int(std::lround(centre.x() - side / 2.0)),
                            int(std::lround(centre.y() - side / 2.0)), side, side);
        // With the layer off, the buttons are hidden too, so no invisible marker takes a click or
        // the focus.
        button->setVisible(m_layers.pastures);
    }
}

QPointF MapCanvas::unitsAt(QPointF pixels) const
{
    const double s = unitScale();
    return s > 0 ? pixels / s : QPointF();
}

void MapCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_dragging = false;
    m_pressAt = event->position();
    // The frame is frozen at the press because every move passes the total offset since then;
    // measured against the current frame, the movement would add up repeatedly.
    m_dragFrame = frame();
    m_view.startDrag();
    event->accept();
}

void MapCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPointF moved = event->position() - m_pressAt;
    if (!m_dragging) {
        // Small tremors remain a click: 2 pixels across and 1 down make 3, below the threshold of
        // 4.
        if (moved.manhattanLength() < 4)
            return;
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
        // What lies under the grid and the markers, drawn once for the drag.
        const qreal ratio = devicePixelRatioF();
        // Sized in device pixels to stay sharp: a widget of 900 by 430 at ratio 2 gets an image of
        // 1800 by 860.
        m_cache = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        m_cache.setDevicePixelRatio(ratio);
        m_cache.fill(Qt::transparent);
        QPainter painter(&m_cache);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(unitScale(), unitScale());
        // Drawn from the frame of the press, since m_dragOffset is counted from there. The image
        // holds nothing beyond the clip area, so the side uncovered by the drag shows plain
        // background until release.
        paintBase(painter, m_dragFrame);
    }
    m_dragOffset = unitsAt(moved);
    m_view.dragBy(m_dragOffset, m_dragFrame);
    update();
}

void MapCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    if (m_dragging) {
        // Cleared before viewChanged() so that the next paint draws the base in full at its new
        // position. The return below keeps the end of a drag from choosing a locality.
        m_dragging = false;
        unsetCursor();
        m_dragOffset = {};
        viewChanged();
        emit viewMoved();
        return;
    }
    const QPointF at = unitsAt(event->position());
    // Where areas overlap, the first one drawn wins.
    for (const DrawnLocality &drawn : std::as_const(m_drawnLocalities)) {
        if (drawn.area.contains(at)) {
            emit localityChosen(drawn.index);
            return;
        }
    }
}

// Qt sends this event in place of the second press, so m_pressed stays false and the release that
// follows is ignored.
void MapCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        zoomBy(true);
}

void MapCanvas::wheelEvent(QWheelEvent *event)
{
    // The wheel zooms the map and never scrolls the page under it.
    event->accept();
    double delta = 0;
    // Pixel deltas, where the device gives them, are used as they are; otherwise one wheel notch
    // of 120 counts as 100 pixels. The sign is reversed, so a notch of +120 gives -100. A purely
    // horizontal movement gives 0 and leaves the view alone.
    if (!event->pixelDelta().isNull())
        delta = -event->pixelDelta().y();
    else
        delta = -event->angleDelta().y() / 120.0 * 100.0;
    if (delta == 0)
        return;
    // The pointer position goes along in drawing units, the space in which the frame projects.
    if (m_view.wheel(delta, MapView::WheelUnit::Pixels, unitsAt(event->position()), frame())) {
        viewChanged();
        emit viewMoved();
    }
}

} // namespace veldra
