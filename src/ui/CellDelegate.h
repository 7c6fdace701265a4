#pragma once

#include <QStyledItemDelegate>

namespace veldra {

struct CellContent;

// Paints the CellContent of register cells (no widget per cell). The view
// may carry a "hoverRow" property (int) to highlight the row under the mouse.
class CellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Row background (hover, selection) and the separator line, shared with
    // the action delegate so a row reads as one band.
    static void paintRowBackground(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index);
    // Natural width of a cell's content.
    static int contentWidth(const CellContent &cell);
    static constexpr int PadX = 10;
    static constexpr int LeadingSize = 34;
};

} // namespace veldra
