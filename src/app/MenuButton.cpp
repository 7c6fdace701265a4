/*
 * Draws one row of the menu by hand and keeps its accessible name in step with what it shows. The
 * setters and the hover events only store state and request a repaint; paintEvent then derives the
 * whole look from that state, the keyboard focus and the theme. A new visual state therefore needs
 * both a stored value and an update() call.
 */
#include "app/MenuButton.h"

#include "ui/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace veldra {

MenuButton::MenuButton(const ModuleEntry &entry, QWidget *parent)
    : QAbstractButton(parent)
    , m_entry(entry)
{
    setObjectName(entry.id + QStringLiteral("MenuButton"));
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button, but a mouse click does not move the keyboard focus to it.
    setFocusPolicy(Qt::TabFocus);
    setToolTip(entry.description);
    updateAccessibleName();
}

void MenuButton::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    updateAccessibleName();
    update();
}

void MenuButton::setBadge(int count, const QString &accessibleText)
{
    m_badge = count;
    m_badgeText = accessibleText;
    updateAccessibleName();
    update();
}

void MenuButton::updateAccessibleName()
{
    QString name = m_entry.label;
    // A count without a text still draws the badge, but the accessible name then stays the bare
    // label.
    if (m_badge > 0 && !m_badgeText.isEmpty())
        name += QStringLiteral(" — ") + m_badgeText;
    setAccessibleName(name);
    setAccessibleDescription(m_entry.description);
}

QSize MenuButton::sizeHint() const
{
    return {240, 48};
}

void MenuButton::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MenuButton::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void MenuButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // All later positions derive from this inset box: at the hinted 240 by 48 it spans x 8 to 232
    // and y 2 to 46.
    const QRectF r = QRectF(rect()).adjusted(8, 2, -8, -2);

    // Nothing else here marks the keyboard focus, so it shares the faint hover background.
    if (m_active || m_hover || hasFocus()) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_active ? QColor(255, 255, 255, 34) : QColor(255, 255, 255, 14));
        p.drawRoundedRect(r, 9, 9);
    }
    if (m_active) {
        // No pen is set here because the block above, which also runs when active, has already
        // removed it.
        p.setBrush(Theme::color(Theme::Color::Accent));
        p.drawRoundedRect(QRectF(r.left(), r.top() + 10, 3, r.height() - 20), 1.5, 1.5);
    }

    // Icon in a soft square.
    const QRectF iconBox(r.left() + 10, r.center().y() - 15, 30, 30);
    p.setPen(Qt::NoPen);
    p.setBrush(m_active ? QColor(255, 255, 255, 40) : QColor(255, 255, 255, 20));
    p.drawRoundedRect(iconBox, 8, 8);
    QFont iconFont = font();
    iconFont.setPixelSize(15);
    p.setFont(iconFont);
    p.setPen(Qt::white);
    p.drawText(iconBox, Qt::AlignCenter, m_entry.icon);

    const qreal textLeft = iconBox.right() + 10;
    const qreal badgeWidth = m_badge > 0 ? 28 : 0;
    // At a width of 240 the text starts at x 58 and gets 166 pixels, or 138 once 28 are kept for a
    // badge; longer texts are elided to fit.
    const qreal textWidth = r.right() - 8 - badgeWidth - textLeft;
    QFont labelFont = Theme::font(Theme::Text::Strong);
    labelFont.setPixelSize(13);
    p.setFont(labelFont);
    p.setPen(QColor(255, 255, 255, m_active ? 255 : 235));
    const QFontMetricsF labelMetrics(labelFont);
    p.drawText(QRectF(textLeft, r.top() + 6, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
               labelMetrics.elidedText(m_entry.label, Qt::ElideRight, textWidth));
    QFont descriptionFont = Theme::font(Theme::Text::Caption);
    descriptionFont.setPixelSize(11);
    p.setFont(descriptionFont);
    p.setPen(QColor(255, 255, 255, m_active ? 200 : 150));
    const QFontMetricsF descriptionMetrics(descriptionFont);
    p.drawText(QRectF(textLeft, r.top() + 24, textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter,
               descriptionMetrics.elidedText(m_entry.description, Qt::ElideRight, textWidth));

    if (m_badge > 0) {
        const QString text = m_badge > 99 ? QStringLiteral("99+") : QString::number(m_badge);
        QFont badgeFont = labelFont;
        badgeFont.setPixelSize(11);
        // The pill widens with its text but stays at least 22 wide, slightly more than its height
        // of 20. Counts above 99 share one text, which bounds the width.
        const qreal w = std::max<qreal>(22, QFontMetricsF(badgeFont).horizontalAdvance(text) + 12);
        const QRectF badge(r.right() - 8 - w, r.center().y() - 10, w, 20);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::color(Theme::Color::Accent));
        p.drawRoundedRect(badge, 10, 10);
        p.setFont(badgeFont);
        p.setPen(QColor(0x3a, 0x25, 0x00));
        p.drawText(badge, Qt::AlignCenter, text);
    }
}

} // namespace veldra
