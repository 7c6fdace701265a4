#pragma once

#include "ui/ActionButtonState.h"

#include <QStyledItemDelegate>

namespace veldra {

// Paints the per-row action buttons of the last register column from the
// model's ActionsRole and reports clicks on enabled buttons. When the column
// is too narrow for every button, the leading ones are drawn and the others
// go behind a "⋯" button that asks the view for a menu. The view may carry a
// "hoverPos" property (QPoint, viewport coordinates) for hover.
class ActionDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // For a data column holding a button: the delegate that draws the cell
    // on the rows where the button is not shown.
    void setCellDelegate(QStyledItemDelegate *cells) { m_cells = cells; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where each button of a row is drawn inside the cell rectangle; an empty
    // rectangle for a button that does not fit (it is behind "⋯").
    static QList<QRect> buttonRects(const QRect &cell, const ActionButtonStates &buttons);
    // Where "⋯" is drawn; empty when every button fits.
    static QRect moreRect(const QRect &cell, const ActionButtonStates &buttons);
    // Width of a column showing every button; and the least width, showing the
    // first button and "⋯".
    static int fullWidth(const ActionButtonStates &buttons);
    static int compactWidth(const ActionButtonStates &buttons);
    // Width of a button showing that label.
    static int buttonWidth(const QString &label);
    static QFont buttonFont();
    static constexpr int Spacing = 6;
    static constexpr int ButtonHeight = 28;
    static constexpr int MoreWidth = 34;

signals:
    void actionClicked(const QModelIndex &index, const QString &actionId);
    // "⋯" was clicked: the view offers the buttons that did not fit.
    void moreClicked(const QModelIndex &index, const QRect &buttonRect);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    QStyledItemDelegate *m_cells = nullptr;
};

} // namespace veldra
