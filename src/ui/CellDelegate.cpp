/*
 * Paints a register cell directly from its CellContent: the row background, then the optional
 * round badge, then up to three lines stacked as one block centred in the height. Painting and
 * width measurement pick their fonts through the same helpers and count the same padding, so a
 * column given the measured width shows its text whole. A change to the spacing in one must be
 * made in the other.
 */
#include "ui/CellDelegate.h"

#include "ui/Badge.h"
#include "ui/CellContent.h"
#include "ui/RecordTableModel.h"
#include "ui/Theme.h"

#include <QAbstractItemView>
#include <QPainter>

namespace veldra {

namespace {

QFont primaryFont(bool bold)
{
    return Theme::font(bold ? Theme::Text::Strong : Theme::Text::Body);
}

QFont secondaryFont()
{
    return Theme::font(Theme::Text::Caption);
}

QFont extraFont()
{
    return Badge::font();
}

// Neutral extra lines take the same muted colour as the secondary line.
QColor extraColor(Tone tone)
{
    switch (tone) {
    case Tone::Warning:
        return Theme::color(Theme::Color::Warning);
    case Tone::Neutral:
        return Theme::color(Theme::Color::MutedText);
    default:
        return Theme::toneText(tone);
    }
}

// Counted once before each further line in the total height, and added to y after each line drawn,
// so both sums agree.
constexpr int LineGap = 2;

// Whether the text surely fits the width, from the advances of its
// characters taken one by one (no shaping) with a margin for kerning; false
// when unsure (characters beyond the basic plane, combining marks).
bool surelyFits(const QFontMetrics &fm, const QString &text, int width)
{
    // A quick bound for short texts: 5 characters of at most 20 pixels fit in 100. The product is
    // taken in 64 bits so a long text cannot overflow it.
    if (text.size() * qint64(fm.maxWidth()) <= width)
        return true;
    int sum = 0;
    for (const QChar c : text) {
        if (c.isSurrogate() || c.isMark())
            return false;
        sum += fm.horizontalAdvance(c);
        if (sum > width)
            return false;
    }
    // Adds 2% and 2 pixels: a sum of 100 needs a width of 104.
    return sum + sum / 50 + 2 <= width;
}

} // namespace

void CellDelegate::paintRowBackground(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    const QVariant hoverRow = option.widget ? option.widget->property("hoverRow") : QVariant();
    // The validity test matters: a missing property converts to 0 and would highlight the first
    // row.
    const bool hovered = hoverRow.isValid() && hoverRow.toInt() == index.row();
    QColor fill = Theme::color(Theme::Color::Card);
    if (option.state & QStyle::State_Selected)
        fill = QColor(0xee, 0xf6, 0xf0);
    else if (hovered)
        fill = Theme::color(Theme::Color::SurfaceAlt);
    painter->fillRect(option.rect, fill);
    // The separator lies inside the cell's last pixel row, so it must be drawn after the fill.
    painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1),
                      QColor(0xed, 0xf2, 0xee));
}

void CellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    paintRowBackground(painter, option, index);
    const CellContent cell = index.data(RecordTableModel::CellRole).value<CellContent>();
    const Qt::Alignment align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());

    painter->save();
    painter->setClipRect(option.rect);
    QRect area = option.rect.adjusted(PadX, 0, -PadX, 0);

    if (!cell.leading.isEmpty()) {
        // In a 52-pixel row starting at 0 the centre is 25, so the circle starts at 9 and leaves 9
        // pixels above and below.
        const QRect round(area.left(), area.center().y() - LeadingSize / 2 + 1, LeadingSize, LeadingSize);
        Badge::paintRound(painter, round, cell.leading, cell.leadingTone);
        // QRect::right() is the last pixel inside, hence the 1; the 10 is the gap to the text.
        // From a left edge of 10 the text starts at 54, the same 44 pixels that contentWidth adds.
        area.setLeft(round.right() + 1 + 10);
    }

    const QFontMetrics pfm(primaryFont(cell.bold));
    const QFontMetrics sfm(secondaryFont());
    const QFontMetrics efm(extraFont());
    const int primaryHeight = cell.pill ? Badge::Height : pfm.height();
    int total = primaryHeight;
    if (!cell.secondary.isEmpty())
        total += LineGap + sfm.height();
    if (!cell.extra.isEmpty())
        total += LineGap + efm.height();
    // A pill of 22 with an extra line of 14 totals 38, so in a 52-pixel row it starts 7 down.
    int y = area.top() + (area.height() - total) / 2;
    const Qt::Alignment h = align & Qt::AlignHorizontal_Mask;

    // Draws at the current y and moves it down, so the calls must follow the order of the lines
    // from top to bottom.
    auto drawLine = [&](const QString &text, const QFont &font, const QColor &color, int height) {
        painter->setFont(font);
        painter->setPen(color);
        const QFontMetrics fm(font);
        const QRect line(area.left(), y, area.width(), height);
        // Eliding shapes the text once more than drawing does: skipped for
        // the texts that surely fit.
        painter->drawText(line, int(h | Qt::AlignVCenter),
                          surelyFits(fm, text, area.width()) ? text
                                                             : fm.elidedText(text, Qt::ElideRight, area.width()));
        y += height + LineGap;
    };

    if (cell.pill) {
        const QSize s = Badge::pillSize(cell.primary);
        int x = area.left();
        // The pill is placed by hand because Badge::paint takes a corner, not an alignment.
        // Without a right or centre flag it stays on the left.
        if (h & Qt::AlignRight)
            x = area.right() + 1 - s.width();
        else if (h & Qt::AlignHCenter)
            x = area.left() + (area.width() - s.width()) / 2;
        Badge::paint(painter, QPoint(x, y), cell.primary, cell.pillTone);
        y += primaryHeight + LineGap;
    } else {
        const QColor color
            = cell.toned ? Theme::toneText(cell.primaryTone) : Theme::color(Theme::Color::Text);
        drawLine(cell.primary, primaryFont(cell.bold), color, primaryHeight);
    }
    if (!cell.secondary.isEmpty())
        drawLine(cell.secondary, secondaryFont(), Theme::color(Theme::Color::MutedText), sfm.height());
    if (!cell.extra.isEmpty())
        drawLine(cell.extra, extraFont(), extraColor(cell.extraTone), efm.height());
    // Also drops the clip, which would otherwise cut off the next cell.
    painter->restore();
}

int CellDelegate::contentWidth(const CellContent &cell)
{
    int w = cell.pill ? Badge::pillSize(cell.primary).width()
                      : QFontMetrics(primaryFont(cell.bold)).horizontalAdvance(cell.primary);
    // Empty lines measure 0, so they need no test here.
    w = qMax(w, QFontMetrics(secondaryFont()).horizontalAdvance(cell.secondary));
    w = qMax(w, QFontMetrics(extraFont()).horizontalAdvance(cell.extra));
    if (!cell.leading.isEmpty())
        w += LeadingSize + 10;
    // A widest line of 80 with a leading badge gives 80 + 44 + 20 = 144.
    return w + 2 * PadX;
}

QSize CellDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    return {contentWidth(index.data(RecordTableModel::CellRole).value<CellContent>()), Theme::RowHeight};
}

} // namespace veldra
