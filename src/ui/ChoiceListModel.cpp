/*
 * Shows three runs of entries as one list: the fixed ones, the rows read on demand, and those
 * appended later. A list row is matched to its run by taking off the sizes of the runs before it.
 */
#include "ui/ChoiceListModel.h"

namespace veldra {

void ChoiceListModel::setChoices(const QList<FieldChoice> &choices)
{
    setChoices(choices, ChoiceRows());
}

void ChoiceListModel::setChoices(const QList<FieldChoice> &first, const ChoiceRows &rows)
{
    beginResetModel();
    m_choices = first;
    m_rows = rows;
    // One null string per row, the mark of a label not made yet.
    m_labels = QList<QString>(rows.count);
    m_appended.clear();
    endResetModel();
}

void ChoiceListModel::append(const FieldChoice &choice)
{
    // The new row's number is the count before the entry is added.
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    m_appended.append(choice);
    endInsertRows();
}

int ChoiceListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_choices.size() + m_rows.count + m_appended.size());
}

QVariant ChoiceListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const bool label = role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole;
    if (!label && role != Qt::UserRole)
        return {};
    qsizetype row = index.row();
    if (row < m_choices.size())
        return label ? m_choices.at(row).label : m_choices.at(row).value;
    // With 2 fixed entries and 5 rows, list row 4 becomes row 2 of the rows, and list row 7
    // becomes 5, the first appended entry.
    row -= m_choices.size();
    if (row >= m_rows.count) {
        const FieldChoice &choice = m_appended.at(row - m_rows.count);
        return label ? choice.label : choice.value;
    }
    if (!label)
        return m_rows.value(row);
    QString &made = m_labels[row];
    // Tests for null, not empty, so an empty label that is not null is also made just once.
    if (made.isNull())
        made = m_rows.label(row);
    return made;
}

} // namespace veldra
