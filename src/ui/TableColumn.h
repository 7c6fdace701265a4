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
// A column of codes, identifiers, dates or amounts is never cut: give it the
// widest cell it can hold (see WholeCell) and it is at least that wide and
// never shrinks; the table scrolls sideways when the window is too narrow.
// The other columns share the rest and elide, the full text in a tooltip.
//
//   TableColumn{u"Code"_s, [](const Record &r) { return CellContent::strong(r[u"code"].toString()); }, 110}
//   TableColumn{u"Entrée stock"_s, postingCell, 150, false, Qt::AlignLeft | Qt::AlignVCenter,
//               RowAction(u"enter"_s, u"+ Entrer en stock"_s, RowAction::Primary).shownWhen(enterable)}
//   TableColumn{u"Code"_s, codeCell, 100}.showingWhole(WholeCell::code(u"ANI"))
struct TableColumn
{
    QString header;
    std::function<CellContent(const Record &)> cell;
    int width = 140; // width hint in pixels (minimum width when stretching)
    bool stretch = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::optional<RowAction> button; // drawn in place of the cell where shown
    std::optional<CellContent> widest; // the widest cell the column holds: never cut

    TableColumn showingWhole(const CellContent &widestCell) const
    {
        TableColumn column = *this;
        column.widest = widestCell;
        return column;
    }
};

// The widest cells of the columns that must stay whole, measured from the
// font once rather than from the rows (digits are equally wide).
namespace WholeCell {

// A register code: the prefix, a hyphen and up to six digits, in bold.
inline CellContent code(QStringView prefix)
{
    return CellContent::strong(prefix + QStringLiteral("-000000"));
}
// An identifier (ear tag) of up to 20 characters, in bold.
inline CellContent identifier()
{
    return CellContent::strong(QStringLiteral("NE-0000-0000-0000-00"));
}
inline CellContent date()
{
    return CellContent::text(QStringLiteral("00/00/0000"));
}
// An amount in FCFA of up to that many digits, grouped by three as the
// registers write it, with its sign when it has one.
inline CellContent amount(int digits, bool signed_ = false, bool bold = true)
{
    QString figure;
    for (int i = 0; i < digits; ++i) {
        if (i > 0 && (digits - i) % 3 == 0)
            figure += QChar(0x202F);
        figure += QLatin1Char('0');
    }
    CellContent cell = CellContent::text((signed_ ? QStringLiteral("+ ") : QString()) + figure
                                         + QStringLiteral(" FCFA"));
    cell.bold = bold;
    return cell;
}

} // namespace WholeCell

} // namespace veldra
