#include "ui/RecordTable.h"

#include "ui/ActionDelegate.h"
#include "ui/CellDelegate.h"
#include "ui/RecordTableModel.h"
#include "ui/Theme.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

namespace veldra {

RecordTable::RecordTable(QWidget *parent)
    : QTableView(parent)
    , m_model(new RecordTableModel(this))
    , m_cellDelegate(new CellDelegate(this))
    , m_actionDelegate(new ActionDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_cellDelegate);
    setAccessibleName(QStringLiteral("Tableau"));
    setShowGrid(false);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    setCornerButtonEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setProperty("hoverRow", -1);

    // Uniform fixed rows: the view never measures rows, which keeps 100 000
    // records instant.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(Theme::RowHeight);
    verticalHeader()->setMinimumSectionSize(Theme::RowHeight);

    QHeaderView *header = horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setFixedHeight(42);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(48);

    connect(m_actionDelegate, &ActionDelegate::actionClicked, this,
            [this](const QModelIndex &index, const QString &actionId) {
                emit actionTriggered(actionId, m_model->idAt(index.row()));
            });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.column() != m_model->actionColumn())
            emit recordActivated(m_model->idAt(index.row()));
    });
}

void RecordTable::setColumns(const QList<TableColumn> &columns)
{
    m_model->setColumns(columns);
    updateColumnWidths();
}

void RecordTable::setActions(const QList<RowAction> &actions, const QString &header)
{
    const int old = m_model->actionColumn();
    if (old >= 0)
        setItemDelegateForColumn(old, nullptr);
    m_model->setActions(actions, header);
    if (m_model->actionColumn() >= 0)
        setItemDelegateForColumn(m_model->actionColumn(), m_actionDelegate);
    updateColumnWidths();
}

void RecordTable::setRecords(const RecordList &records)
{
    const QString selected = selectedId();
    m_model->setRecords(records);
    if (!selected.isEmpty())
        selectId(selected);
}

const RecordList &RecordTable::records() const
{
    return m_model->records();
}

int RecordTable::recordCount() const
{
    return m_model->rowCount();
}

QString RecordTable::selectedId() const
{
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? QString() : m_model->idAt(rows.first().row());
}

void RecordTable::selectId(const QString &id)
{
    const int row = m_model->rowOfId(id);
    if (row < 0) {
        clearSelection();
        return;
    }
    selectRow(row);
}

void RecordTable::scrollToId(const QString &id)
{
    const int row = m_model->rowOfId(id);
    if (row >= 0)
        scrollTo(m_model->index(row, 0));
}

QRect RecordTable::actionButtonRect(const QString &recordId, const QString &actionId) const
{
    const int row = m_model->rowOfId(recordId);
    const int column = m_model->actionColumn();
    if (row < 0 || column < 0)
        return {};
    const QModelIndex index = m_model->index(row, column);
    const QRect cell = visualRect(index);
    if (!cell.isValid() || !viewport()->rect().intersects(cell))
        return {};
    const ActionButtonStates buttons = m_model->actionStates(m_model->recordAt(row));
    const QList<QRect> rects = ActionDelegate::buttonRects(cell, buttons);
    for (qsizetype i = 0; i < buttons.size(); ++i)
        if (buttons.at(i).id == actionId)
            return rects.at(i);
    return {};
}

int RecordTable::actionColumnWidth() const
{
    int w = 2 * CellDelegate::PadX;
    for (const RowAction &a : m_model->actions()) {
        int bw = ActionDelegate::buttonWidth(a.label);
        for (const QString &other : a.otherLabels)
            bw = qMax(bw, ActionDelegate::buttonWidth(other));
        w += bw + ActionDelegate::Spacing;
    }
    return w;
}

// Fixed columns keep their width hint. Stretching columns share what is
// left, and when space is short they give up to a third of their hint before
// the table starts to scroll sideways.
void RecordTable::updateColumnWidths()
{
    const QList<TableColumn> &columns = m_model->columns();
    const int actions = m_model->actionColumn();
    int fixed = actions >= 0 ? actionColumnWidth() : 0;
    int stretchHints = 0;
    for (const TableColumn &c : columns)
        (c.stretch ? stretchHints : fixed) += c.width;
    const int available = viewport()->width() > 0 ? viewport()->width() : width();
    const int spare = available - fixed - stretchHints;
    // Without a stretching column the spare width goes to the last data column.
    const bool spareToLast = stretchHints == 0;
    int lastStretch = -1;
    int used = fixed;
    for (int i = 0; i < int(columns.size()); ++i) {
        const TableColumn &c = columns.at(i);
        int w = c.width;
        if (c.stretch) {
            w = qMax(c.width * 2 / 3, c.width + spare * c.width / qMax(1, stretchHints));
            lastStretch = i;
            used += w;
        } else if (spareToLast && i == int(columns.size()) - 1) {
            w += qMax(0, spare);
            used += qMax(0, spare);
        }
        horizontalHeader()->resizeSection(i, w);
    }
    // Rounding leftovers go to the last stretching column, so that a table
    // that fits never shows a sideways scroll bar for a pixel or two.
    if (lastStretch >= 0 && used != available) {
        const int w = horizontalHeader()->sectionSize(lastStretch) + available - used;
        horizontalHeader()->resizeSection(lastStretch, qMax(columns.at(lastStretch).width * 2 / 3, w));
    }
    if (actions >= 0)
        horizontalHeader()->resizeSection(actions, actionColumnWidth());
}

bool RecordTable::viewportEvent(QEvent *event)
{
    // The viewport also changes width when the vertical scroll bar comes or
    // goes, without a resize of the table itself.
    if (event->type() == QEvent::Resize)
        updateColumnWidths();
    return QTableView::viewportEvent(event);
}

// The painted buttons cannot take keyboard focus; the context menu (right
// click, or the menu key on the current row) offers the same actions.
void RecordTable::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index
        = event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    if (!index.isValid() || m_model->actions().isEmpty())
        return;
    const QString id = m_model->idAt(index.row());
    QMenu menu(this);
    for (const ActionButtonState &b : m_model->actionStates(m_model->recordAt(index.row()))) {
        QAction *action = menu.addAction(b.label);
        action->setEnabled(b.enabled);
        connect(action, &QAction::triggered, this,
                [this, id, actionId = b.id] { emit actionTriggered(actionId, id); });
    }
    const QPoint at = event->reason() == QContextMenuEvent::Mouse
        ? event->globalPos()
        : viewport()->mapToGlobal(visualRect(index).bottomLeft());
    menu.exec(at);
}

void RecordTable::setHover(int row, QPoint pos)
{
    setProperty("hoverPos", row >= 0 ? QVariant(pos) : QVariant());
    if (row == m_hoverRow && row < 0)
        return;
    const int old = m_hoverRow;
    m_hoverRow = row;
    setProperty("hoverRow", row);
    const int w = viewport()->width();
    for (int r : {old, row})
        if (r >= 0)
            viewport()->update(QRect(0, rowViewportPosition(r), w, rowHeight(r)));
}

void RecordTable::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    setHover(rowAt(pos.y()), pos);
    QTableView::mouseMoveEvent(event);
}

void RecordTable::leaveEvent(QEvent *event)
{
    setHover(-1, {});
    QTableView::leaveEvent(event);
}

} // namespace veldra
