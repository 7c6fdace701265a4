/*
 * Paints the application mark into a transparent square pixmap and returns it. Positions, stroke
 * widths and radii are fractions of the requested side, so the drawing scales as a whole. Later
 * shapes cover earlier ones, which makes the order of the drawing calls part of the result.
 */
#include "app/Logo.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace veldra {

QPixmap veldraLogo(int size, qreal devicePixelRatio)
{
    // Size 64 at ratio 2 allocates 128 by 128 device pixels; with the ratio set before the painter
    // opens, the code below still draws in 64 logical units.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);

    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;

    QLinearGradient fill(0, 0, s, s);
    fill.setColorAt(0, QColor(0x1f, 0x8a, 0x4c));
    fill.setColorAt(1, QColor(0x0d, 0x4f, 0x2b));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.24, s * 0.24);

    // Horns: two curved strokes rising from the head.
    QPen horn(QColor(0xf3, 0xa3, 0x26), s * 0.07, Qt::SolidLine, Qt::RoundCap);
    p.setPen(horn);
    p.setBrush(Qt::NoBrush);
    QPainterPath left;
    left.moveTo(s * 0.40, s * 0.40);
    left.cubicTo(s * 0.26, s * 0.36, s * 0.20, s * 0.24, s * 0.24, s * 0.14);
    QPainterPath right;
    right.moveTo(s * 0.60, s * 0.40);
    right.cubicTo(s * 0.74, s * 0.36, s * 0.80, s * 0.24, s * 0.76, s * 0.14);
    p.drawPath(left);
    p.drawPath(right);

    // Head as a leaf: the herd and the pasture.
    QPainterPath leaf;
    // The horns start just inside this outline, so the leaf has to be painted after them to cover
    // their lower ends.
    leaf.moveTo(s * 0.50, s * 0.30);
    leaf.cubicTo(s * 0.68, s * 0.36, s * 0.66, s * 0.56, s * 0.50, s * 0.66);
    leaf.cubicTo(s * 0.34, s * 0.56, s * 0.32, s * 0.36, s * 0.50, s * 0.30);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xff, 0xff));
    p.drawPath(leaf);
    p.setPen(QPen(QColor(0x17, 0x6b, 0x3a), s * 0.025, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.50, s * 0.36), QPointF(s * 0.50, s * 0.60));

    // The name, under the mark.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // Side 64 gives 9.6, cut to 9; side 16 gives 2, raised to 5.
    font.setPixelSize(qMax(5, int(s * 0.15)));
    font.setLetterSpacing(QFont::PercentageSpacing, 108);
    p.setFont(font);
    p.setPen(QColor(0xff, 0xff, 0xff));
    p.drawText(QRectF(0, s * 0.70, s, s * 0.22), Qt::AlignCenter, QStringLiteral("VELDRA"));
    return pixmap;
}

} // namespace veldra
