#include "ui/RecordTable.h"

#include "ui/ActionDelegate.h"
#include "ui/CellContent.h"
#include "ui/CellDelegate.h"
#include "ui/RecordTableModel.h"
#include "ui/Theme.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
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
    , m_buttonDelegate(new ActionDelegate(this))
{
    m_buttonDelegate->setCellDelegate(m_cellDelegate);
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
    connect(m_buttonDelegate, &ActionDelegate::actionClicked, this,
            [this](const QModelIndex &index, const QString &actionId) {
                emit actionTriggered(actionId, m_model->idAt(index.row()));
            });
    connect(m_actionDelegate, &ActionDelegate::moreClicked, this,
            [this](const QModelIndex &index, const QRect &button) {
                showActionMenu(index.row(), viewport()->mapToGlobal(button.bottomLeft()), true);
            });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.column() != m_model->actionColumn()
            && m_model->columnButtonStates(index.column(), m_model->recordAt(index.row())).isEmpty())
            emit recordActivated(m_model->idAt(index.row()));
    });
}

void RecordTable::setColumns(const QList<TableColumn> &columns)
{
    for (int i = 0; i < int(m_model->columns().size()); ++i)
        setItemDelegateForColumn(i, nullptr);
    m_model->setColumns(columns);
    for (int i = 0; i < int(columns.size()); ++i) {
        if (columns.at(i).button)
            setItemDelegateForColumn(i, m_buttonDelegate);
    }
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

void RecordTable::setRowHeight(int pixels)
{
    verticalHeader()->setMinimumSectionSize(pixels);
    verticalHeader()->setDefaultSectionSize(pixels);
}

void RecordTable::setRowKey(const QString &member)
{
    m_model->setRowKey(member);
}

void RecordTable::setRecords(const RecordList &records)
{
    const QString selected = selectedId();
    m_model->setRecords(records);
    if (!selected.isEmpty())
        selectId(selected);
}

void RecordTable::setRecords(const RecordList &all, const QList<qsizetype> &rows)
{
    const QString selected = selectedId();
    m_model->setRecords(all, rows);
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
    if (row < 0)
        return {};
    // A button of a data column.
    for (int i = 0; i < int(m_model->columns().size()); ++i) {
        const ActionButtonStates button = m_model->columnButtonStates(i, m_model->recordAt(row));
        if (button.isEmpty() || button.first().id != actionId)
            continue;
        const QRect cell = visualRect(m_model->index(row, i));
        if (!cell.isValid() || !viewport()->rect().intersects(cell))
            return {};
        return ActionDelegate::buttonRects(cell, button).value(0);
    }
    const int column = m_model->actionColumn();
    if (column < 0)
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

// The widest labels each action can take, so that every row fits the column.
ActionButtonStates RecordTable::widestActions() const
{
    ActionButtonStates widest;
    for (const RowAction &a : m_model->actions()) {
        QString label = a.label;
        for (const QString &other : a.otherLabels) {
            if (ActionDelegate::buttonWidth(other) > ActionDelegate::buttonWidth(label))
                label = other;
        }
        widest.append({a.id, label, true, a.style});
    }
    return widest;
}

int RecordTable::actionColumnWidth() const
{
    return ActionDelegate::fullWidth(widestActions());
}

// When the table is wide enough, fixed columns keep their width hint and
// stretching columns share what is left. When space is short (a register
// beside the sidebar on a small screen), data columns wider than KeptWidth
// first give up to ComfortableShare of their hints; then the row actions give way (the leading
// buttons stay, the others go behind "⋯"); then data columns shrink further,
// down to MinimumShare; only then does the table scroll sideways.
namespace {

// Narrow columns (codes, badges), right-aligned figures, columns holding a
// button and those declared whole must stay whole.
bool shrinks(const TableColumn &column)
{
    return column.width > RecordTable::KeptWidth && !(column.alignment & Qt::AlignRight) && !column.button
        && !column.widest;
}

// Width of a column's header text with its padding.
int headerWidth(const TableColumn &column)
{
    static const QFont font = [] {
        QFont f = Theme::font(Theme::Text::Body);
        f.setPixelSize(12);
        f.setWeight(QFont::DemiBold);
        return f;
    }();
    return QFontMetrics(font).horizontalAdvance(column.header) + 2 * CellDelegate::PadX + 2;
}

// The width hint of a column, wide enough for its widest cell or its button.
int widthHint(const TableColumn &column)
{
    if (column.widest)
        return std::max({column.width, CellDelegate::contentWidth(*column.widest) + 2, headerWidth(column)});
    if (!column.button)
        return column.width;
    const RowAction &a = *column.button;
    int widest = ActionDelegate::fullWidth({{a.id, a.label, true, a.style}});
    for (const QString &other : a.otherLabels)
        widest = std::max(widest, ActionDelegate::fullWidth({{a.id, other, true, a.style}}));
    return std::max(column.width, widest);
}

} // namespace

void RecordTable::updateColumnWidths()
{
    const QList<TableColumn> &columns = m_model->columns();
    const int actions = m_model->actionColumn();
    int hints = 0;
    int stretchHints = 0;
    int shrinkable = 0; // hints of the columns that may give width
    for (const TableColumn &c : columns) {
        hints += widthHint(c);
        if (c.stretch)
            stretchHints += c.width;
        if (shrinks(c))
            shrinkable += c.width;
    }
    const int available = viewport()->width() > 0 ? viewport()->width() : width();
    int actionWidth = 0;
    if (actions >= 0) {
        const ActionButtonStates widest = widestActions();
        const int full = ActionDelegate::fullWidth(widest);
        const int comfortable = hints - int(shrinkable * (1 - ComfortableShare));
        actionWidth = available - full >= comfortable
            ? full
            : std::clamp(available - comfortable, ActionDelegate::compactWidth(widest), full);
    }
    const int room = available - actionWidth;

    QList<int> widths;
    widths.reserve(columns.size());
    if (room >= hints) {
        const int spare = room - hints;
        for (const TableColumn &c : columns)
            widths.append(widthHint(c) + (c.stretch ? spare * c.width / stretchHints : 0));
        // Without a stretching column the spare width goes to the last data column.
        if (stretchHints == 0 && !widths.isEmpty())
            widths.last() += spare;
    } else {
        // Narrow columns (codes, badges) and figures keep their width; the others shrink alike.
        const double share
            = std::max(MinimumShare, double(room - (hints - shrinkable)) / std::max(1, shrinkable));
        // A shrinking column keeps its header readable.
        for (const TableColumn &c : columns)
            widths.append(shrinks(c) ? std::max(int(c.width * share), std::min(c.width, headerWidth(c)))
                                     : widthHint(c));
    }
    // Rounding leftovers go to the widest column, so that a table that fits
    // never shows a sideways scroll bar for a pixel or two.
    int used = actionWidth;
    for (int w : std::as_const(widths))
        used += w;
    if (!widths.isEmpty() && used < available) {
        *std::max_element(widths.begin(), widths.end()) += available - used;
    } else if (!widths.isEmpty() && used > available && used - available < int(widths.size())) {
        *std::max_element(widths.begin(), widths.end()) -= used - available;
    } else if (actions >= 0 && used > available) {
        // Still too wide: the row's buttons go behind "⋯" too, rather than
        // out of sight at the end of a table that scrolls sideways.
        const int moreOnly = 2 * CellDelegate::PadX + ActionDelegate::MoreWidth;
        actionWidth = std::max(moreOnly, actionWidth - (used - available));
    }
    for (int i = 0; i < int(widths.size()); ++i)
        horizontalHeader()->resizeSection(i, widths.at(i));
    if (actions >= 0)
        horizontalHeader()->resizeSection(actions, actionWidth);
}

bool RecordTable::viewportEvent(QEvent *event)
{
    // The viewport also changes width when the vertical scroll bar comes or
    // goes, without a resize of the table itself.
    if (event->type() == QEvent::Resize)
        updateColumnWidths();
    if (event->type() == QEvent::ToolTip) {
        showCellToolTip(static_cast<QHelpEvent *>(event));
        return true;
    }
    return QTableView::viewportEvent(event);
}

// A cell cut to its column shows its whole text in a tooltip.
void RecordTable::showCellToolTip(QHelpEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    const QVariant data = index.isValid() ? index.data(RecordTableModel::CellRole) : QVariant();
    if (!data.isValid()) {
        QToolTip::hideText();
        return;
    }
    const auto cell = data.value<CellContent>();
    if (CellDelegate::contentWidth(cell) <= columnWidth(index.column())) {
        QToolTip::hideText();
        return;
    }
    QStringList lines;
    for (const QString &line : {cell.primary, cell.secondary, cell.extra})
        if (!line.isEmpty())
            lines.append(line);
    QToolTip::showText(event->globalPos(), lines.join(QLatin1Char('\n')), viewport(), visualRect(index));
}

// Enter opens the current row, Delete asks to delete it where it may be
// deleted (the row's "delete" action, when shown and enabled).
void RecordTable::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            emit recordActivated(m_model->idAt(current.row()));
            return;
        }
        if (event->key() == Qt::Key_Delete) {
            const ActionButtonStates states = m_model->allButtonStates(m_model->recordAt(current.row()));
            const auto deletion = std::find_if(states.cbegin(), states.cend(), [](const ActionButtonState &s) {
                return s.id == QLatin1String("delete");
            });
            if (deletion != states.cend() && deletion->enabled)
                emit actionTriggered(deletion->id, m_model->idAt(current.row()));
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

// The painted buttons cannot take keyboard focus; the context menu (right
// click, or the menu key on the current row) offers the same actions.
void RecordTable::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index
        = event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    if (!index.isValid() || m_model->allButtonStates(m_model->recordAt(index.row())).isEmpty())
        return;
    const QPoint at = event->reason() == QContextMenuEvent::Mouse
        ? event->globalPos()
        : viewport()->mapToGlobal(visualRect(index).bottomLeft());
    showActionMenu(index.row(), at, false);
}

void RecordTable::showActionMenu(int row, const QPoint &globalPos, bool hiddenOnly)
{
    const QString id = m_model->idAt(row);
    const ActionButtonStates buttons = hiddenOnly ? m_model->actionStates(m_model->recordAt(row))
                                                  : m_model->allButtonStates(m_model->recordAt(row));
    QList<QRect> rects;
    if (hiddenOnly) {
        const int column = m_model->actionColumn();
        rects = ActionDelegate::buttonRects(visualRect(m_model->index(row, column)), buttons);
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("rowActionMenu"));
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        if (hiddenOnly && !rects.value(i).isEmpty())
            continue;
        const ActionButtonState &b = buttons.at(i);
        QAction *action = menu.addAction(b.label);
        action->setEnabled(b.enabled);
        connect(action, &QAction::triggered, this,
                [this, id, actionId = b.id] { emit actionTriggered(actionId, id); });
    }
    menu.exec(globalPos);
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
