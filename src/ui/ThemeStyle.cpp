#include "ui/ThemeStyle.h"

#include "ui/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

namespace veldra {

ThemeStyle::ThemeStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{ }

void ThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    switch (element) {
    case PE_IndicatorArrowDown:
    case PE_IndicatorArrowUp: {
        const QRectF r = option->rect;
        const qreal w = qMin<qreal>(10, r.width() - 2);
        const qreal h = w / 2;
        const QPointF c = r.center();
        const bool down = element == PE_IndicatorArrowDown;
        QPainterPath path;
        path.moveTo(c.x() - w / 2, c.y() + (down ? -h / 2 : h / 2));
        path.lineTo(c.x(), c.y() + (down ? h / 2 : -h / 2));
        path.lineTo(c.x() + w / 2, c.y() + (down ? -h / 2 : h / 2));
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const bool enabled = option->state & State_Enabled;
        painter->setPen(QPen(enabled ? Theme::color(Theme::Color::MutedText) : QColor(0xb4, 0xbe, 0xb7), 1.8,
                             Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path);
        painter->restore();
        return;
    }
    case PE_IndicatorCheckBox: {
        const QRectF r = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool on = option->state & State_On;
        const bool enabled = option->state & State_Enabled;
        const bool hover = option->state & State_MouseOver;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QColor green = Theme::color(Theme::Color::Primary);
        painter->setPen(
            QPen(on ? green : (hover ? QColor(0x8f, 0xb3, 0x9c) : QColor(0xb3, 0xc4, 0xb8)), 1.2));
        painter->setBrush(on ? (enabled ? green : QColor(0xa9, 0xc6, 0xb3)) : QColor(Qt::white));
        painter->drawRoundedRect(r, 4, 4);
        if (on) {
            QPainterPath tick;
            tick.moveTo(r.left() + r.width() * 0.25, r.top() + r.height() * 0.52);
            tick.lineTo(r.left() + r.width() * 0.43, r.top() + r.height() * 0.70);
            tick.lineTo(r.left() + r.width() * 0.76, r.top() + r.height() * 0.32);
            painter->setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(tick);
        }
        painter->restore();
        return;
    }
    case PE_FrameFocusRect:
        return; // focus shows on borders (style sheet), not as dotted frames
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

int ThemeStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
        return 18;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int ThemeStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                          QStyleHintReturn *returnData) const
{
    // A drop-down list opens below its field rather than over it.
    if (hint == SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace veldra
