#pragma once

#include "ui/FieldChoice.h"

#include <QAbstractListModel>

namespace veldra {

// The entries of a drop-down field as one list, rather than an item object
// per entry: the parents offered for an animal run to tens of thousands.
// Each entry shows its label and holds its value under Qt::UserRole; the
// rows of a ChoiceRows are read only when shown or searched.
class ChoiceListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setChoices(const QList<FieldChoice> &choices);
    // The given entries, then rows whose labels are made when first asked
    // for (and kept).
    void setChoices(const QList<FieldChoice> &first, const ChoiceRows &rows);
    // An entry after all the others.
    void append(const FieldChoice &choice);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<FieldChoice> m_choices; // before the rows
    ChoiceRows m_rows;
    mutable QList<QString> m_labels; // of the rows, null until asked for
    QList<FieldChoice> m_appended; // after the rows
};

} // namespace veldra
