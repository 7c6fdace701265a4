/*
 * A check list split into a model, which holds the entries, the ticks and a running count, and a
 * view that forwards to it. A tick from the user arrives through setData and one from code through
 * setChecked; both end in setRowChecked, which updates the count, has the row repainted and
 * triggers checkedChanged. Replacing the entries clears the ticks and the unavailable marks, so
 * marks must be set after the entries.
 */
#include "ui/CheckList.h"

#include "ui/Theme.h"

#include <QAbstractListModel>

namespace veldra {

// Entries come from a plain list or from functions called by row, and the accessors below hide
// which. The checked list has one flag per row and checkedCount is the number of true ones, so
// flags change only through setRowChecked or reset.
class CheckListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    QList<FieldChoice> entries;
    CheckRows rows; // used instead of the entries when it has a label function
    QList<bool> checked;
    QList<bool> unavailable; // empty when every entry may be ticked
    int checkedCount = 0;
    std::function<void()> onChange;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : size();
    }

    // The label function alone selects this mode. A value function must then be given too, as
    // calling an empty std::function throws.
    bool lazy() const { return bool(rows.label); }
    int size() const { return int(lazy() ? rows.count : entries.size()); }
    QString labelAt(int row) const { return lazy() ? rows.label(row) : entries.at(row).label; }
    QString valueAt(int row) const { return lazy() ? rows.value(row) : entries.at(row).value; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= size())
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return labelAt(index.row());
        case Qt::CheckStateRole:
            return checked.at(index.row()) ? Qt::Checked : Qt::Unchecked;
        case Qt::UserRole:
            return valueAt(index.row());
        case Qt::ForegroundRole:
            if (isUnavailable(index.row()))
                return Theme::toneText(Tone::Warning);
            return {};
        default:
            return {};
        }
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || role != Qt::CheckStateRole || isUnavailable(index.row()))
            return false;
        setRowChecked(index.row(), value.toInt() == Qt::Checked);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // Without the enabled and checkable flags the view offers no toggle; setData refuses it as
        // well.
        if (isUnavailable(index.row()))
            return Qt::ItemIsSelectable;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    }

    bool isUnavailable(int row) const
    {
        // When the rows bring their own test, it alone decides and the list of marks is not read.
        if (lazy() && rows.available)
            return row >= 0 && row < rows.count && !rows.available(row);
        return row < unavailable.size() && unavailable.at(row);
    }

    void setRowChecked(int row, bool on)
    {
        // Setting the same state again must not move the count or signal a change.
        if (checked.at(row) == on)
            return;
        checked[row] = on;
        checkedCount += on ? 1 : -1;
        const QModelIndex at = index(row);
        emit dataChanged(at, at, {Qt::CheckStateRole});
        // Called last, so a listener that reads the list back finds the new tick and count.
        if (onChange)
            onChange();
    }

    void reset(const QList<FieldChoice> &newEntries, const CheckRows &newRows = {})
    {
        beginResetModel();
        entries = newEntries;
        rows = newRows;
        // Sized after the entries and rows are replaced, because size() reads them.
        checked = QList<bool>(size(), false);
        unavailable.clear();
        checkedCount = 0;
        endResetModel();
    }

    // Scans from the top and returns the first match, so of two entries with one value only the
    // upper is found. The cost grows with the list, and lazy rows make each value on the way.
    int rowOf(const QString &value) const
    {
        for (int row = 0; row < size(); ++row) {
            if (valueAt(row) == value)
                return row;
        }
        return -1;
    }
};

CheckList::CheckList(QWidget *parent)
    : QListView(parent)
    , m_model(new CheckListModel(this))
{
    m_model->onChange = [this] {
        emit checkedChanged(m_model->checkedCount);
    };
    setModel(m_model);
    // Lets the view measure one row for all of them, which keeps long lists quick to lay out.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    setSpacing(2);
    setMinimumHeight(220);
    setStyleSheet(QStringLiteral("QListView { border: 1px solid #dce7df; border-radius: 10px; padding: 4px; }"
                                 "QListView::item { padding: 6px 8px; border-radius: 6px; }"
                                 "QListView::item:hover { background: #f5faf6; }"
                                 "QListView::item:selected { background: #e4f1e8; color: #17231c; }"));
}

void CheckList::setEntries(const QList<FieldChoice> &entries)
{
    // Read before the reset, which sets the count to 0. Listeners get a single signal, and none if
    // nothing was ticked.
    const bool hadChecked = m_model->checkedCount > 0;
    m_model->reset(entries);
    if (hadChecked)
        emit checkedChanged(0);
}

void CheckList::setEntries(const CheckRows &rows)
{
    const bool hadChecked = m_model->checkedCount > 0;
    m_model->reset({}, rows);
    if (hadChecked)
        emit checkedChanged(0);
}

void CheckList::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // Only a change naming the check state and nothing else skips QListView's own handling.
    if (roles.size() == 1 && roles.first() == Qt::CheckStateRole)
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    else
        QListView::dataChanged(topLeft, bottomRight, roles);
}

int CheckList::entryCount() const
{
    return m_model->size();
}

void CheckList::setUnavailableRows(const QList<int> &rows)
{
    // Starts from a fresh list, so marks from an earlier call are dropped.
    m_model->unavailable = QList<bool>(m_model->size(), false);
    for (const int row : rows) {
        if (row >= 0 && row < m_model->size()) {
            m_model->unavailable[row] = true;
            // An unavailable row may not stay ticked. Each tick removed signals on its own: two
            // such rows send two counts.
            m_model->setRowChecked(row, false);
        }
    }
    // Names no roles, so it goes through QListView's full handling. An empty list has no last row
    // to name.
    if (m_model->size() > 0)
        emit m_model->dataChanged(m_model->index(0), m_model->index(m_model->size() - 1));
}

bool CheckList::isAvailable(int row) const
{
    return row >= 0 && row < m_model->size() && !m_model->isUnavailable(row);
}

void CheckList::setChecked(const QString &value, bool checked)
{
    const int row = m_model->rowOf(value);
    // Unticking is allowed on an unavailable row, ticking is not; an unknown value is ignored.
    if (row >= 0 && (!checked || !m_model->isUnavailable(row)))
        m_model->setRowChecked(row, checked);
}

bool CheckList::isChecked(const QString &value) const
{
    const int row = m_model->rowOf(value);
    return row >= 0 && m_model->checked.at(row);
}

QStringList CheckList::checkedValues() const
{
    QStringList values;
    // Walks the rows, so the order is the list's and not that of the clicks, and values are read
    // for ticked rows only.
    for (int row = 0; row < m_model->size(); ++row) {
        if (m_model->checked.at(row))
            values.append(m_model->valueAt(row));
    }
    return values;
}

int CheckList::checkedCount() const
{
    return m_model->checkedCount;
}

} // namespace veldra
