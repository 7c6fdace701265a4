#include "ui/ActionDelegate.h"

#include "ui/CellDelegate.h"
#include "ui/RecordTableModel.h"
#include "ui/Theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace veldra {

QFont ActionDelegate::buttonFont()
{
    QFont f = Theme::font(Theme::Text::Caption);
    f.setWeight(QFont::DemiBold);
    return f;
}

int ActionDelegate::buttonWidth(const QString &label)
{
    return QFontMetrics(buttonFont()).horizontalAdvance(label) + 20;
}

QList<QRect> ActionDelegate::buttonRects(const QRect &cell, const ActionButtonStates &buttons)
{
    QList<QRect> rects;
    rects.reserve(buttons.size());
    int x = cell.left() + CellDelegate::PadX;
    const int y = cell.top() + (cell.height() - ButtonHeight) / 2;
    for (const ActionButtonState &b : buttons) {
        const int w = buttonWidth(b.label);
        rects.append(QRect(x, y, w, ButtonHeight));
        x += w + Spacing;
    }
    return rects;
}

void ActionDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    CellDelegate::paintRowBackground(painter, option, index);
    const auto buttons = index.data(RecordTableModel::ActionsRole).value<ActionButtonStates>();
    const QList<QRect> rects = buttonRects(option.rect, buttons);
    const QVariant hover = option.widget ? option.widget->property("hoverPos") : QVariant();

    painter->save();
    painter->setClipRect(option.rect);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(buttonFont());
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const ActionButtonState &b = buttons.at(i);
        const QRectF r = QRectF(rects.at(i)).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool hovered = b.enabled && hover.isValid() && rects.at(i).contains(hover.toPoint());
        QColor fill = Theme::color(Theme::Color::Card);
        QColor border(0xcf, 0xdc, 0xd3);
        QColor text = Theme::color(Theme::Color::Text);
        if (!b.enabled) {
            fill = QColor(0xf5, 0xf7, 0xf6);
            border = QColor(0xe6, 0xec, 0xe8);
            text = QColor(0xab, 0xb5, 0xae);
        } else if (b.style == RowAction::Danger) {
            border = QColor(0xf0, 0xc2, 0xbd);
            text = Theme::color(Theme::Color::Danger);
            if (hovered)
                fill = Theme::toneFill(Tone::Danger);
        } else if (b.style == RowAction::Primary) {
            border = QColor(0xa9, 0xc6, 0xb3);
            text = Theme::color(Theme::Color::Primary);
            if (hovered)
                fill = Theme::color(Theme::Color::PrimarySoft);
        } else if (hovered) {
            fill = Theme::color(Theme::Color::SurfaceAlt);
            border = QColor(0xa9, 0xc6, 0xb3);
        }
        painter->setPen(QPen(border, 1));
        painter->setBrush(fill);
        painter->drawRoundedRect(r, 7, 7);
        painter->setPen(text);
        painter->drawText(rects.at(i), Qt::AlignCenter, b.label);
    }
    painter->restore();
}

QSize ActionDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const auto buttons = index.data(RecordTableModel::ActionsRole).value<ActionButtonStates>();
    int w = 2 * CellDelegate::PadX;
    for (const ActionButtonState &b : buttons)
        w += buttonWidth(b.label) + Spacing;
    return {w, Theme::RowHeight};
}

bool ActionDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    // The press is left to the view (it selects the row and remembers the
    // pressed cell); the release on a button makes the click.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const auto buttons = index.data(RecordTableModel::ActionsRole).value<ActionButtonStates>();
    const QList<QRect> rects = buttonRects(option.rect, buttons);
    for (qsizetype i = 0; i < rects.size(); ++i) {
        if (!rects.at(i).contains(mouse->position().toPoint()))
            continue;
        // A disabled button swallows the click too, so nothing else reacts.
        if (buttons.at(i).enabled)
            emit actionClicked(index, buttons.at(i).id);
        return true;
    }
    return false;
}

} // namespace veldra
