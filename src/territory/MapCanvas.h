#pragma once

#include "territory/BaseMapPack.h"
#include "territory/ContourRegister.h"
#include "territory/MapView.h"

#include <QAbstractButton>
#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QStaticText>
#include <QWidget>

class QPushButton;

namespace veldra {

class MapCanvas;

// A pasture marker: a button the size of the circle, placed over it, so that
// it takes the keyboard (Enter, space) and has a name for screen readers. The
// map paints the circle; the button paints only its focus ring.
class MapMarker : public QAbstractButton
{
    Q_OBJECT
public:
    MapMarker(const QString &pastureId, const QString &name, MapCanvas *canvas);
    const QString &pastureId() const { return m_id; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_id;
    MapCanvas *m_canvas;
};

// The map of the map screen: the drawing area of 900 × 430 units scaled to
// its width. Packs, contours and labels are drawn through the view's
// transform from paths made once per feature; while the map is dragged what
// lies under the grid and the markers is drawn from an image made at the
// start of the drag. The three view buttons sit in its top-right corner.
class MapCanvas : public QWidget
{
    Q_OBJECT
public:
    struct Layers
    {
        bool regions = true; // "Régions et limites"
        bool regionNames = true; // "Noms des régions"
        bool departments = true; // "Départements (ADM2)"
        bool departmentNames = true; // "Noms des départements (zoom)"
        bool roads = true; // "Routes"
        bool villages = true; // "Villages"
        bool pastures = true; // "Pâturages"
        bool contours = true; // "Afficher les contours"
        bool localityNames = true; // "Afficher les noms sur la carte"
    };
    struct Marker
    {
        QString id;
        QString code;
        QString name;
        GeoPoint at;
        bool water = false; // type "Point d'eau"
    };

    MapCanvas(MapView &view, QWidget *parent = nullptr);

    // The paths of a pack's features, made once: on the worker thread that
    // read the pack, then handed to the map (adoptPaths), or at its first
    // drawing.
    struct PackPaths
    {
        QList<QPainterPath> polygons; // one per feature, even-odd
        QList<QPainterPath> lines;
        QList<QPointF> points; // (longitude, −latitude)
    };
    static std::shared_ptr<const PackPaths> makePaths(const BaseMapPack &pack);
    void adoptPaths(const BaseMapPackPtr &pack, const std::shared_ptr<const PackPaths> &paths);

    // What the view is worked out from.
    void setExtent(const PastureSpread &pastures, const GeoBounds &combined);
    void setPacks(const BaseMapPackPtr &active, const QList<BaseMapPackPtr> &overlays,
                  const QList<Locality> &localities, const QList<AdminLabel> &labels);
    void setContours(const QList<Contour> &contours);
    void setMarkers(const QList<Marker> &markers);
    void setLayers(const Layers &layers);
    const Layers &layers() const { return m_layers; }
    // After a change of the view from outside (buttons of the panel).
    void viewChanged();

    MapFrame frame() const;
    bool isDragging() const { return m_dragging; }
    const QList<MapMarker *> &markerButtons() const { return m_markerButtons; }
    QPushButton *zoomInButton() const { return m_zoomIn; }
    QPushButton *zoomOutButton() const { return m_zoomOut; }
    QPushButton *recentreButton() const { return m_recentre; }
    // The localities and administrative labels drawn at the last paint.
    int drawnLocalityLabels() const { return int(m_drawnLocalities.size()); }
    int drawnAdminLabels() const { return m_drawnAdminLabels; }

    // Paints the map at the widget's size as a paint event does, from the
    // image of the drag while dragging (benchmarks, pictures).
    void render(QPainter &painter);
    // The view commands of the map itself.
    void zoomBy(bool in);
    void resetView();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void markerActivated(const QString &pastureId);
    void localityChosen(qsizetype index);
    // The view moved or zoomed from the map itself.
    void viewMoved();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct DrawnLocality
    {
        qsizetype index;
        QRectF area; // in drawing units
    };

    double unitScale() const { return width() / MapDrawing::kWidth; }
    QTransform geoTransform(const MapFrame &frame) const;
    const PackPaths &pathsOf(const BaseMapPackPtr &pack);
    void paintBase(QPainter &painter, const MapFrame &frame);
    void paintPack(QPainter &painter, const BaseMapPackPtr &pack, const QTransform &toUnits, bool overlay);
    void paintContours(QPainter &painter, const MapFrame &frame);
    void paintLocalityLabels(QPainter &painter, const MapFrame &frame);
    void paintAdminLabels(QPainter &painter, const MapFrame &frame);
    void paintGrid(QPainter &painter);
    void paintMarkers(QPainter &painter, const MapFrame &frame);
    void paintFrame(QPainter &painter, bool fromCache);
    void placeMarkerButtons();
    void placeViewButtons();
    QPointF unitsAt(QPointF pixels) const;
    QPointF markerPoint(const MapFrame &frame, GeoPoint at) const;
    void dropCache() { m_cache = QImage(); }

    MapView &m_view;
    PastureSpread m_spread;
    GeoBounds m_combined;
    BaseMapPackPtr m_active;
    QList<BaseMapPackPtr> m_overlays;
    QHash<const BaseMapPack *, std::shared_ptr<const PackPaths>> m_paths;
    QList<Locality> m_localities;
    QList<AdminLabel> m_labels;
    QList<Contour> m_contours;
    QList<QPainterPath> m_contourPaths;
    QList<Marker> m_markers;
    // The markers' circles and codes made once for the current scale, so
    // that a frame of a drag draws them without laying out any text.
    struct MarkerSprites
    {
        double scale = 0;
        qreal ratio = 0;
        QPixmap plain, water, selected;
        QFont font;
        double ascent = 0;
        QList<QStaticText> codes;
    };
    const MarkerSprites &sprites();
    MarkerSprites m_sprites;
    QList<MapMarker *> m_markerButtons;
    Layers m_layers;

    QList<DrawnLocality> m_drawnLocalities;
    int m_drawnAdminLabels = 0;

    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressAt; // pixels
    QPointF m_dragOffset; // drawing units since the start
    MapFrame m_dragFrame;
    QImage m_cache; // the base layers at the start of the drag

    QPushButton *m_zoomIn;
    QPushButton *m_zoomOut;
    QPushButton *m_recentre;
};

} // namespace veldra
