#pragma once

#include "core/Record.h"
#include "ui/CellContent.h"

#include <QString>

#include <functional>

namespace veldra {

// One column of a register table: its header, the content of its cell for a
// record, its alignment and its width. A column with stretch takes the width
// left over (give it to the widest text column).
//
//   TableColumn{u"Code"_s, [](const Record &r) { return CellContent::strong(r[u"code"].toString()); }, 110}
struct TableColumn
{
    QString header;
    std::function<CellContent(const Record &)> cell;
    int width = 140; // width hint in pixels (minimum width when stretching)
    bool stretch = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

} // namespace veldra
