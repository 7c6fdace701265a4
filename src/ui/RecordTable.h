#pragma once

#include "core/Record.h"
#include "ui/ActionButtonState.h"
#include "ui/RowAction.h"
#include "ui/TableColumn.h"

#include <QTableView>

class QHelpEvent;

namespace veldra {

class ActionDelegate;
class CellDelegate;
class RecordTableModel;

// The register table: a QTableView over a RecordTableModel with painted
// cells and painted per-row action buttons, fixed row height, and records
// addressed by id, or by the member given to setRowKey (selection, scrolling
// and the record identity of the signals). The screen filters and hands over the rows to show.
// The row's actions are also offered by its context menu (right click or
// the menu key), so they stay reachable from the keyboard.
//
//   auto *table = new RecordTable;
//   table->setColumns({
//       {u"Code"_s, [](const Record &r) { return CellContent::strong(r[u"code"].toString()); }, 110},
//       {u"Éleveur"_s, eleveurCell, 240, true},
//       {u"Statut"_s, [](const Record &r) { return CellContent::badge(r[u"statut"].toString(),
//       Tone::Success); }, 120},
//   });
//   table->setActions({RowAction(u"edit"_s, u"Modifier"_s), RowAction(u"delete"_s, u"Supprimer"_s,
//   RowAction::Danger)}); connect(table, &RecordTable::actionTriggered, this, [](const QString &action, const
//   QString &id) { ... }); table->setRecords(filtered);
class RecordTable : public QTableView
{
    Q_OBJECT
public:
    // Below this share of their width hints, free-text columns stop
    // shrinking and the table scrolls sideways instead.
    static constexpr double MinimumShare = 0.45;
    // Columns shrink this far before row actions go behind "⋯".
    static constexpr double ComfortableShare = 0.85;
    // Columns this narrow (codes, badges) never shrink, nor do right-aligned figures.
    static constexpr int KeptWidth = 110;

    explicit RecordTable(QWidget *parent = nullptr);

    void setColumns(const QList<TableColumn> &columns);
    void setActions(const QList<RowAction> &actions, const QString &header = QStringLiteral("Actions"));
    // Replaces the rows; the selected record stays selected when still shown.
    void setRecords(const RecordList &records);
    // Rows that are the records of `all` at those positions, in that order.
    void setRecords(const RecordList &all, const QList<qsizetype> &rows);
    const RecordList &records() const;
    int recordCount() const;
    RecordTableModel *recordModel() const { return m_model; }
    // The member that addresses records, "id" by default: u"code"_s for
    // equipment. Set it before the records.
    void setRowKey(const QString &member);
    // Rows of one line of text (a history) may be lower than the register's
    // two-line rows (Theme::RowHeight).
    void setRowHeight(int pixels);

    QString selectedId() const;
    void selectId(const QString &id);
    void scrollToId(const QString &id);
    // Where the button of that action is drawn for that record, in viewport
    // coordinates; empty when the row or the action is not shown.
    QRect actionButtonRect(const QString &recordId, const QString &actionId) const;

signals:
    void actionTriggered(const QString &actionId, const QString &recordId);
    void recordActivated(const QString &recordId); // double click, or Enter on the current row

protected:
    bool viewportEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateColumnWidths();
    int actionColumnWidth() const;
    ActionButtonStates widestActions() const;
    void showActionMenu(int row, const QPoint &globalPos, bool hiddenOnly);
    void setHover(int row, QPoint pos);
    void showCellToolTip(QHelpEvent *event);

    RecordTableModel *m_model;
    CellDelegate *m_cellDelegate;
    ActionDelegate *m_actionDelegate;
    ActionDelegate *m_buttonDelegate; // data columns holding a button
    int m_hoverRow = -1;
};

} // namespace veldra
