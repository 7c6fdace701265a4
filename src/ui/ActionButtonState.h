#pragma once

#include "ui/RowAction.h"

#include <QList>
#include <QMetaType>
#include <QString>

namespace veldra {

// The state of one action button for one row, as the model hands it to the
// painting delegate (role RecordTableModel::ActionsRole).
struct ActionButtonState
{
    QString id;
    QString label;
    bool enabled = true;
    RowAction::Style style = RowAction::Normal;
};

using ActionButtonStates = QList<ActionButtonState>;

} // namespace veldra

Q_DECLARE_METATYPE(veldra::ActionButtonStates)
