#pragma once

#include "core/Record.h"
#include "ui/CellContent.h"
#include "ui/RowAction.h"

#include <QString>

#include <functional>
#include <optional>

namespace veldra {

// One column of a register table: its header, the content of its cell for a
// record, its alignment and its width. A column with stretch takes the width
// left over (give it to the widest text column). A column may hold a row
// action's button, drawn in place of the cell on the rows where the action
// is shown ("+ Entrer en stock" where a production may still enter the stock);
// a click on it is reported as the table's other actions are, and the row's
// menu offers it too.
//
//   TableColumn{u"Code"_s, [](const Record &r) { return CellContent::strong(r[u"code"].toString()); }, 110}
//   TableColumn{u"Entrée stock"_s, postingCell, 150, false, Qt::AlignLeft | Qt::AlignVCenter,
//               RowAction(u"enter"_s, u"+ Entrer en stock"_s, RowAction::Primary).shownWhen(enterable)}
struct TableColumn
{
    QString header;
    std::function<CellContent(const Record &)> cell;
    int width = 140; // width hint in pixels (minimum width when stretching)
    bool stretch = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::optional<RowAction> button; // drawn in place of the cell where shown
};

} // namespace veldra
