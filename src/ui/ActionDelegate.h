#pragma once

#include "ui/ActionButtonState.h"

#include <QStyledItemDelegate>

namespace veldra {

// Paints the per-row action buttons of the last register column from the
// model's ActionsRole and reports clicks on enabled buttons. The view may
// carry a "hoverPos" property (QPoint, viewport coordinates) for hover.
class ActionDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where each button of a row is drawn inside the cell rectangle.
    static QList<QRect> buttonRects(const QRect &cell, const ActionButtonStates &buttons);
    // Width of a button showing that label.
    static int buttonWidth(const QString &label);
    static QFont buttonFont();
    static constexpr int Spacing = 6;
    static constexpr int ButtonHeight = 28;

signals:
    void actionClicked(const QModelIndex &index, const QString &actionId);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};

} // namespace veldra
