#pragma once

#include "core/Record.h"
#include "ui/ActionButtonState.h"
#include "ui/RowAction.h"
#include "ui/TableColumn.h"

#include <QAbstractTableModel>
#include <QHash>

namespace veldra {

// The one table model of every register: rows are records (set as a whole,
// already filtered by the screen), columns are TableColumn descriptors, and
// when actions are given a last column holds the row's action buttons.
// Cells are computed on demand, so a list of 100 000 records costs nothing
// until rows are painted. Records are addressed by the text of one member,
// their "id" unless another is set (equipment by its "code"); a record whose
// member is not a non-empty text cannot be addressed.
class RecordTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role {
        CellRole = Qt::UserRole + 1, // CellContent of a data column
        ActionsRole, // ActionButtonStates of the action column
        RecordIdRole, // the record's key, its "id" by default (every column)
    };

    explicit RecordTableModel(QObject *parent = nullptr);

    void setColumns(const QList<TableColumn> &columns);
    void setActions(const QList<RowAction> &actions, const QString &header = QStringLiteral("Actions"));
    const QList<TableColumn> &columns() const { return m_columns; }
    const QList<RowAction> &actions() const { return m_actions; }
    // Column of the action buttons, or -1 when there are none.
    int actionColumn() const;

    // The member that addresses rows ("id" by default).
    void setRowKey(const QString &member);
    const QString &rowKey() const { return m_rowKey; }

    void setRecords(const RecordList &records);
    // Rows that are some of a list's records, in the order of their
    // positions; the list is shared, never copied record by record.
    void setRecords(const RecordList &all, const QList<qsizetype> &rows);
    // The records of the rows, in row order (made when first asked for
    // rows given by positions).
    const RecordList &records() const;
    // Whether the rows are every record of the list given, in its order;
    // else the positions of the rows in that list.
    bool showsEveryRecord() const { return m_everyRecord; }
    const QList<qsizetype> &rowPositions() const { return m_rows; }
    Record recordAt(int row) const;
    // The row's key ("" when it has none).
    QString idAt(int row) const;
    // Row of the record with that key, or -1 (also for "").
    int rowOfId(const QString &id) const;
    Record recordById(const QString &id) const;
    // The buttons of one row's action column.
    ActionButtonStates actionStates(const Record &record) const;
    // The button a data column draws on that row, when the column has one
    // and its action is shown there; else none.
    ActionButtonStates columnButtonStates(int column, const Record &record) const;
    // Every button of the row, those of the data columns first (the row's menu).
    ActionButtonStates allButtonStates(const Record &record) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<TableColumn> m_columns;
    QList<RowAction> m_actions;
    QString m_actionsHeader;
    const Record &rowRecord(int row) const
    {
        return m_all.at(m_everyRecord ? row : m_rows.at(row));
    }

    RecordList m_all;
    QList<qsizetype> m_rows; // positions in m_all, unless m_everyRecord
    bool m_everyRecord = true;
    mutable RecordList m_shown; // records(), for rows given by positions
    mutable bool m_shownMade = false;
    QString m_rowKey = QStringLiteral("id");
    mutable QHash<QString, int> m_rowOfId; // built on first lookup
    mutable bool m_indexed = false;
    mutable bool m_searchedOnce = false; // one look-up made since the records came
};

} // namespace veldra
