/*
 * Serves a view from a list of records, either whole or through positions in it, with each cell
 * computed when data() is asked for it. Setters swap their part inside a model reset, so a view
 * drops its old indexes. Const look-ups fill two lazy caches, the list behind records() and the
 * hash behind rowOfId(), and a setter that makes one of them stale also clears it. Row reads go
 * through rowRecord(), which hides whether positions are in use.
 */
#include "ui/RecordTableModel.h"

namespace veldra {

RecordTableModel::RecordTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

void RecordTableModel::setColumns(const QList<TableColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void RecordTableModel::setActions(const QList<RowAction> &actions, const QString &header)
{
    beginResetModel();
    m_actions = actions;
    m_actionsHeader = header;
    endResetModel();
}

int RecordTableModel::actionColumn() const
{
    // The buttons sit one past the data columns: three columns put them at index 3. The -1 matches
    // no valid column, so callers can compare without testing for actions first.
    return m_actions.isEmpty() ? -1 : int(m_columns.size());
}

void RecordTableModel::setRowKey(const QString &member)
{
    beginResetModel();
    m_rowKey = member;
    // The hash is keyed by the old member's text, so it goes. The list behind records() stays, as
    // the rows themselves do not change.
    m_rowOfId.clear();
    m_indexed = false;
    m_searchedOnce = false;
    endResetModel();
}

void RecordTableModel::setRecords(const RecordList &records)
{
    beginResetModel();
    m_all = records;
    m_rows.clear();
    m_everyRecord = true;
    m_shown.clear();
    m_shownMade = false;
    m_rowOfId.clear();
    m_indexed = false;
    m_searchedOnce = false;
    endResetModel();
}

void RecordTableModel::setRecords(const RecordList &all, const QList<qsizetype> &rows)
{
    beginResetModel();
    m_all = all;
    // Positions must be valid in the list given with them. Their order is the row order: {4, 1}
    // shows record 4 in row 0.
    m_rows = rows;
    m_everyRecord = false;
    m_shown.clear();
    m_shownMade = false;
    m_rowOfId.clear();
    m_indexed = false;
    m_searchedOnce = false;
    endResetModel();
}

const RecordList &RecordTableModel::records() const
{
    if (m_everyRecord)
        return m_all;
    // A flag, not emptiness, marks the list as made. The reference returned is to a member that
    // the next setRecords() refills.
    if (!m_shownMade) {
        m_shown.reserve(m_rows.size());
        for (const qsizetype position : m_rows)
            m_shown.append(m_all.at(position));
        m_shownMade = true;
    }
    return m_shown;
}

Record RecordTableModel::recordAt(int row) const
{
    // An out-of-range row gives a default Record, which lets recordById() pass on the -1 of a
    // failed look-up.
    return row >= 0 && row < rowCount() ? rowRecord(row) : Record();
}

QString RecordTableModel::idAt(int row) const
{
    return recordAt(row).text(m_rowKey);
}

int RecordTableModel::rowOfId(const QString &id) const
{
    if (id.isEmpty())
        return -1;
    const RecordKey key(m_rowKey);
    // One look-up after new records (a screen selecting what it saved) reads
    // the rows in place; the table of rows by id is made at the next one.
    if (!m_indexed && !m_searchedOnce) {
        // Set before the scan, so a miss counts too and the second look-up builds the hash.
        m_searchedOnce = true;
        for (int row = 0, rows = rowCount(); row < rows; ++row) {
            if (rowRecord(row).textEquals(key, id))
                return row;
        }
        return -1;
    }
    if (!m_indexed) {
        m_rowOfId.reserve(rowCount());
        // Going backwards lets the lowest row overwrite later duplicates: a key on rows 2 and 5
        // gives 2, the same answer as the scan above.
        for (int row = rowCount() - 1; row >= 0; --row)
            m_rowOfId.insert(rowRecord(row).text(key), row);
        m_indexed = true;
    }
    return m_rowOfId.value(id, -1);
}

Record RecordTableModel::recordById(const QString &id) const
{
    return recordAt(rowOfId(id));
}

ActionButtonStates RecordTableModel::actionStates(const Record &record) const
{
    ActionButtonStates states;
    states.reserve(m_actions.size());
    for (const RowAction &a : m_actions) {
        // A callback left unset means the default: the action is shown, keeps its fixed label and
        // is enabled.
        if (a.shownFor && !a.shownFor(record))
            continue;
        states.append({a.id, a.labelFor ? a.labelFor(record) : a.label,
                       a.enabledFor ? a.enabledFor(record) : true, a.style});
    }
    return states;
}

ActionButtonStates RecordTableModel::columnButtonStates(int column, const Record &record) const
{
    // The bounds test also covers the action column, whose index equals the number of data
    // columns.
    if (column < 0 || column >= m_columns.size() || !m_columns.at(column).button)
        return {};
    const RowAction &a = *m_columns.at(column).button;
    if (a.shownFor && !a.shownFor(record))
        return {};
    return {{a.id, a.labelFor ? a.labelFor(record) : a.label, a.enabledFor ? a.enabledFor(record) : true,
             a.style}};
}

ActionButtonStates RecordTableModel::allButtonStates(const Record &record) const
{
    ActionButtonStates states;
    for (int column = 0; column < int(m_columns.size()); ++column)
        states += columnButtonStates(column, record);
    return states + actionStates(record);
}

int RecordTableModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    if (parent.isValid())
        return 0;
    return int(m_everyRecord ? m_all.size() : m_rows.size());
}

int RecordTableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_columns.size()) + (m_actions.isEmpty() ? 0 : 1);
}

QVariant RecordTableModel::data(const QModelIndex &index, int role) const
{
    // From here the row and column are known to be in range, which the unchecked reads below
    // depend on.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Record &record = rowRecord(index.row());
    // Answered before the columns are told apart, so the action column gives the key as well.
    if (role == RecordIdRole)
        return record.text(m_rowKey);

    // Must come before the descriptor is read, because this column has none in m_columns.
    if (index.column() == actionColumn()) {
        switch (role) {
        case ActionsRole:
            return QVariant::fromValue(actionStates(record));
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: {
            QStringList labels;
            for (const ActionButtonState &s : actionStates(record))
                labels.append(s.label);
            return labels.join(QStringLiteral(" · "));
        }
        default:
            return {};
        }
    }

    const TableColumn &column = m_columns.at(index.column());
    // Roles not answered here fall through to the cell, as do the text roles on a row where the
    // button is not shown. A shown button with no hint returns an empty tooltip instead of falling
    // back to the cell's text.
    if (column.button) {
        const ActionButtonStates button = columnButtonStates(index.column(), record);
        if (role == ActionsRole)
            return QVariant::fromValue(button);
        if (!button.isEmpty() && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
            return button.first().label;
        if (!button.isEmpty() && role == Qt::ToolTipRole)
            return column.button->hint.isEmpty() ? QVariant() : QVariant(column.button->hint);
    }
    switch (role) {
    case CellRole:
        return QVariant::fromValue(column.cell ? column.cell(record) : CellContent());
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole: // the whole text of a cell drawn shortened
        return column.cell ? column.cell(record).plainText() : QString();
    case Qt::TextAlignmentRole:
        return int(column.alignment);
    default:
        return {};
    }
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers get Qt's default numbering. The range test also keeps a section of -1 from
    // matching actionColumn() when there are no actions.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const bool actions = section == actionColumn();
    if (role == Qt::DisplayRole)
        return actions ? m_actionsHeader : m_columns.at(section).header;
    if (role == Qt::TextAlignmentRole)
        return int(actions ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                           : m_columns.at(section).alignment);
    return {};
}

Qt::ItemFlags RecordTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without the editable flag, views open no editor on a cell.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace veldra
