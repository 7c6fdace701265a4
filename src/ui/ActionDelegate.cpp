/*
 * Lays out, paints and hit-tests the action buttons of a table cell. No geometry is stored:
 * painting and mouse handling both recompute it from the cell rectangle and the labels, through
 * buttonRects and moreRect. These two rely on the same count of visible buttons, so a click lands
 * on what was drawn. A change to widths or spacing must therefore go through the shared helpers
 * and not into paint alone.
 */
#include "ui/ActionDelegate.h"

#include "ui/Badge.h"
#include "ui/CellDelegate.h"
#include "ui/RecordTableModel.h"
#include "ui/Theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace veldra {

QFont ActionDelegate::buttonFont()
{
    // Labels are painted in this font and measured by Badge::textWidth, so both sides of the
    // layout depend on Badge.
    return Badge::font();
}

int ActionDelegate::buttonWidth(const QString &label)
{
    return Badge::textWidth(label) + 20;
}

namespace {

// How many leading buttons are drawn in a cell of that width.
qsizetype visibleCount(const QRect &cell, const ActionButtonStates &buttons)
{
    // The padding is taken off here because the loop below adds up button widths alone, while
    // fullWidth already includes it.
    const int room = cell.width() - 2 * CellDelegate::PadX;
    // Tested first, since no room has to be kept for "⋯" when everything fits. Three buttons of 60
    // need 3 × 66 = 198: with a room of 198 all are drawn, though the loop would have stopped at
    // two.
    if (ActionDelegate::fullWidth(buttons) <= cell.width())
        return buttons.size();
    // The width of "⋯" is reserved from the start. With a room of 170 and three buttons of 60, the
    // sum goes 34, 100, 166; the third would make 232, so two are drawn. In a very narrow cell the
    // count is 0 and "⋯" stands alone.
    int used = ActionDelegate::MoreWidth;
    qsizetype count = 0;
    for (const ActionButtonState &b : buttons) {
        const int w = ActionDelegate::buttonWidth(b.label) + ActionDelegate::Spacing;
        if (used + w > room)
            break;
        used += w;
        ++count;
    }
    return count;
}

} // namespace

int ActionDelegate::fullWidth(const ActionButtonStates &buttons)
{
    int w = 2 * CellDelegate::PadX;
    // The spacing is counted after the last button as well, as in visibleCount. Buttons of 60 and
    // 80 give 66 + 86 = 152 plus the padding.
    for (const ActionButtonState &b : buttons)
        w += buttonWidth(b.label) + Spacing;
    return w;
}

int ActionDelegate::compactWidth(const ActionButtonStates &buttons)
{
    // With one button or none there is nothing to put behind "⋯", so the full width is also the
    // least. Otherwise the result is exactly what visibleCount needs to accept the first button.
    if (buttons.size() <= 1)
        return fullWidth(buttons);
    return 2 * CellDelegate::PadX + buttonWidth(buttons.first().label) + Spacing + MoreWidth;
}

QList<QRect> ActionDelegate::buttonRects(const QRect &cell, const ActionButtonStates &buttons)
{
    QList<QRect> rects;
    rects.reserve(buttons.size());
    const qsizetype visible = visibleCount(cell, buttons);
    int x = cell.left() + CellDelegate::PadX;
    const int y = cell.top() + (cell.height() - ButtonHeight) / 2;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        if (i >= visible) {
            // Hidden buttons keep a place in the list, so an index means the same button in the
            // rectangles and in the states.
            rects.append(QRect());
            continue;
        }
        const int w = buttonWidth(buttons.at(i).label);
        rects.append(QRect(x, y, w, ButtonHeight));
        x += w + Spacing;
    }
    return rects;
}

QRect ActionDelegate::moreRect(const QRect &cell, const ActionButtonStates &buttons)
{
    const qsizetype visible = visibleCount(cell, buttons);
    if (visible >= buttons.size())
        return {};
    // Walks over the visible buttons with the same steps as buttonRects, which puts "⋯" one
    // spacing after the last of them.
    int x = cell.left() + CellDelegate::PadX;
    for (qsizetype i = 0; i < visible; ++i)
        x += buttonWidth(buttons.at(i).label) + Spacing;
    return QRect(x, cell.top() + (cell.height() - ButtonHeight) / 2, MoreWidth, ButtonHeight);
}

void ActionDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    const auto buttons = index.data(RecordTableModel::ActionsRole).value<ActionButtonStates>();
    // A row without buttons is handed to the data delegate when one is set. Without it, just the
    // row background is painted, as the loops below find nothing to draw.
    if (buttons.isEmpty() && m_cells) {
        m_cells->paint(painter, option, index);
        return;
    }
    CellDelegate::paintRowBackground(painter, option, index);
    const QList<QRect> rects = buttonRects(option.rect, buttons);
    const QVariant hover = option.widget ? option.widget->property("hoverPos") : QVariant();

    painter->save();
    // In a cell narrower than its padding and "⋯", the drawing would spill into the next column
    // without this clip.
    painter->setClipRect(option.rect);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(buttonFont());
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const ActionButtonState &b = buttons.at(i);
        if (rects.at(i).isEmpty())
            continue;
        // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps it sharp
        // under antialiasing.
        const QRectF r = QRectF(rects.at(i)).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool hovered = b.enabled && hover.isValid() && rects.at(i).contains(hover.toPoint());
        QColor fill = Theme::color(Theme::Color::Card);
        QColor border(0xcf, 0xdc, 0xd3);
        QColor text = Theme::color(Theme::Color::Text);
        // The disabled state is tested before the style, so a disabled danger button is grey and
        // does not react to hover.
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
    const QRect more = moreRect(option.rect, buttons);
    if (!more.isEmpty()) {
        const bool hovered = hover.isValid() && more.contains(hover.toPoint());
        painter->setPen(QPen(QColor(0xcf, 0xdc, 0xd3), 1));
        painter->setBrush(hovered ? Theme::color(Theme::Color::SurfaceAlt)
                                  : Theme::color(Theme::Color::Card));
        painter->drawRoundedRect(QRectF(more).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        painter->setPen(Theme::color(Theme::Color::Text));
        painter->drawText(more, Qt::AlignCenter, QStringLiteral("⋯"));
    }
    painter->restore();
}

QSize ActionDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto buttons = index.data(RecordTableModel::ActionsRole).value<ActionButtonStates>();
    if (buttons.isEmpty() && m_cells)
        return m_cells->sizeHint(option, index);
    // Asks for room for every button; a column made narrower than this falls back to "⋯".
    return {fullWidth(buttons), Theme::RowHeight};
}

bool ActionDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    // The press is left to the view (it selects the row and remembers the
    // pressed cell); the release on a button makes the click.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    // The event type was checked above, which is what makes this cast valid.
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const auto buttons = index.data(RecordTableModel::ActionsRole).value<ActionButtonStates>();
    const QList<QRect> rects = buttonRects(option.rect, buttons);
    const QRect more = moreRect(option.rect, buttons);
    // An empty rectangle contains no point, so this test fails by itself when "⋯" is not drawn,
    // and so does the one below for hidden buttons.
    if (more.contains(mouse->position().toPoint())) {
        emit moreClicked(index, more);
        return true;
    }
    for (qsizetype i = 0; i < rects.size(); ++i) {
        if (!rects.at(i).contains(mouse->position().toPoint()))
            continue;
        // A disabled button swallows the click too, so nothing else reacts.
        if (buttons.at(i).enabled)
            emit actionClicked(index, buttons.at(i).id);
        return true;
    }
    // A release in the padding or between two buttons is reported as not handled.
    return false;
}

} // namespace veldra
