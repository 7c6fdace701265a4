/*
 * Shows weighings as a curve whose geometry is computed apart from the painting. Each change of
 * weighings or height goes through rebuild(), which stores the new geometry in m_chart; the size
 * methods and paintEvent() only read it. Geometry is in drawing units, turned into pixels by one
 * scale factor taken from the widget's width.
 */
#include "ui/GrowthChartWidget.h"

#include "ui/Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace veldra {

namespace {

constexpr int TextHeight = 40; // the "not enough weighings" line

QFont chartFont(double pixelSize, bool bold)
{
    // The pixel size counts in the painter's units, so text set with this font grows and shrinks
    // with the scaled chart. A fractional size is truncated.
    QFont font = Theme::font(Theme::Text::Body);
    font.setPixelSize(int(pixelSize));
    font.setBold(bold);
    return font;
}

// Draws text centred horizontally on a baseline point, as a centred SVG text does.
void drawCentred(QPainter &painter, const QPointF &baseline, const QString &text)
{
    // Measures with the painter's current font, so the font must be set before the call. A text 30
    // wide centred on x = 100 starts at 85.
    const double width = painter.fontMetrics().horizontalAdvance(text);
    painter.drawText(QPointF(baseline.x() - width / 2, baseline.y()), text);
}

} // namespace

GrowthChartWidget::GrowthChartWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("growthChart"));
    setAccessibleName(QStringLiteral("Courbe de croissance"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Computes the geometry for the empty list, so the size methods and painting have a valid
    // state before any weighings arrive.
    rebuild();
}

void GrowthChartWidget::setWeighings(const RecordList &weighings)
{
    m_weighings = weighings;
    rebuild();
}

void GrowthChartWidget::setChartHeight(double height)
{
    m_height = height;
    rebuild();
}

void GrowthChartWidget::rebuild()
{
    // The geometry comes first because the layout, once told by updateGeometry(), asks for sizes
    // that are read from m_chart. update() is still needed, since new weighings may leave the size
    // unchanged.
    m_chart = growthChartGeometry(m_weighings, m_height);
    setAccessibleDescription(m_chart.drawable() ? QString() : GrowthChartGeometry::notEnoughText());
    updateGeometry();
    update();
}

bool GrowthChartWidget::hasHeightForWidth() const
{
    return true;
}

int GrowthChartWidget::heightForWidth(int width) const
{
    if (!m_chart.drawable())
        return TextHeight;
    // Keeps the drawing's proportions and rounds up so that the bottom edge is not cut. With a
    // drawing 640 wide and 220 high, a width of 320 gives 110 and a width of 321 gives 110.34,
    // hence 111.
    return int(std::ceil(m_chart.height * width / GrowthChartGeometry::width));
}

QSize GrowthChartWidget::sizeHint() const
{
    const int width = int(GrowthChartGeometry::width);
    return QSize(width, heightForWidth(width));
}

QSize GrowthChartWidget::minimumSizeHint() const
{
    return QSize(240, m_chart.drawable() ? heightForWidth(240) : TextHeight);
}

void GrowthChartWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    if (!m_chart.drawable()) {
        // The message is drawn before any scaling, so it keeps its normal text size at every
        // widget width.
        painter.setPen(Theme::color(Theme::Color::MutedText));
        painter.setFont(Theme::font(Theme::Text::Body));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                         GrowthChartGeometry::notEnoughText());
        return;
    }

    const double scale = width() / GrowthChartGeometry::width;
    painter.scale(scale, scale);

    // Frame: light green background, 1-unit border, rounded corners.
    QPainterPath frame;
    // The border is centred on its path, so the half-unit inset keeps its outer edge within the
    // drawing: from 0.5, a width reduced by 1 ends half a unit before the right side.
    frame.addRoundedRect(QRectF(0.5, 0.5, GrowthChartGeometry::width - 1, m_chart.height - 1), 12, 12);
    painter.setPen(QPen(QColor(0xdc, 0xe7, 0xdf), 1));
    painter.setBrush(QColor(0xf5, 0xfa, 0xf6));
    painter.drawPath(frame);

    painter.setPen(QPen(QColor(0xcf, 0xdc, 0xd3), 1));
    painter.drawLine(m_chart.baseLine);

    QPolygonF line;
    for (const GrowthChartPoint &point : m_chart.points)
        line.append(point.position);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x0d, 0x65, 0x38), 3, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.drawPolyline(line);

    // Painted after the line, so each dot covers it; the white pen leaves a ring that separates
    // the two.
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(QColor(0xf3, 0xa3, 0x26));
    for (const GrowthChartPoint &point : m_chart.points)
        painter.drawEllipse(point.position, 5, 5);

    painter.setFont(chartFont(11, true));
    painter.setPen(QColor(0x17, 0x23, 0x1c));
    for (const GrowthChartPoint &point : m_chart.points)
        drawCentred(painter, point.weightLabelAnchor, point.weightLabel);
    painter.setFont(chartFont(10, false));
    painter.setPen(QColor(0x66, 0x73, 0x6a));
    for (const GrowthChartPoint &point : m_chart.points)
        drawCentred(painter, point.dateLabelAnchor, point.dateLabel);
}

} // namespace veldra
