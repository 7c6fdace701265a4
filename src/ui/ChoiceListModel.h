#pragma once

#include "ui/FieldChoice.h"

#include <QAbstractListModel>

namespace veldra {

// The entries of a drop-down field as one list, rather than an item object
// per entry: the parents offered for an animal run to tens of thousands.
// Each entry shows its label and holds its value under Qt::UserRole.
class ChoiceListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setChoices(const QList<FieldChoice> &choices);
    void append(const FieldChoice &choice);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<FieldChoice> m_choices;
};

} // namespace veldra
