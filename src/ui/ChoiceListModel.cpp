#include "ui/ChoiceListModel.h"

namespace veldra {

void ChoiceListModel::setChoices(const QList<FieldChoice> &choices)
{
    beginResetModel();
    m_choices = choices;
    endResetModel();
}

void ChoiceListModel::append(const FieldChoice &choice)
{
    const int row = int(m_choices.size());
    beginInsertRows(QModelIndex(), row, row);
    m_choices.append(choice);
    endInsertRows();
}

int ChoiceListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_choices.size());
}

QVariant ChoiceListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_choices.size())
        return {};
    const FieldChoice &choice = m_choices.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        return choice.label;
    case Qt::UserRole:
        return choice.value;
    default:
        return {};
    }
}

} // namespace veldra
