#include "ui/SimpleTable.h"

#include "ui/Theme.h"

#include <QHeaderView>
#include <QScrollBar>

namespace veldra {

static constexpr int RowHeight = 40;

SimpleTable::SimpleTable(const QStringList &headers, QWidget *parent)
    : QTableWidget(0, int(headers.size()), parent)
{
    setHorizontalHeaderLabels(headers);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setShowGrid(false);
    setWordWrap(false);
    setAlternatingRowColors(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(RowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setFixedHeight(38);
    setStyleSheet(
        QStringLiteral("QTableWidget { border-radius: 10px; }"
                       "QTableWidget::item { padding: 0 12px; border-bottom: 1px solid #edf2ee; }"));
    fitHeight();
}

void SimpleTable::setEmptyText(const QString &text)
{
    m_emptyText = text;
    if (m_dataRows == 0)
        setRows({});
}

void SimpleTable::setRows(const QList<QStringList> &rows)
{
    clearSpans();
    m_dataRows = int(rows.size());
    if (rows.isEmpty()) {
        setRowCount(m_emptyText.isEmpty() ? 0 : 1);
        if (!m_emptyText.isEmpty()) {
            auto *item = new QTableWidgetItem(m_emptyText);
            item->setForeground(Theme::color(Theme::Color::MutedText));
            setItem(0, 0, item);
            if (columnCount() > 1)
                setSpan(0, 0, 1, columnCount());
        }
    } else {
        setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < columnCount(); ++c)
                setItem(r, c, new QTableWidgetItem(rows.at(r).value(c)));
    }
    fitHeight();
    fitColumns();
}

// Columns take the width of their content and share the spare width in
// proportion. When the content is too wide, the narrow columns (dates,
// codes) keep their width and the wide ones share what is left equally.
void SimpleTable::fitColumns()
{
    const int n = columnCount();
    const int available = viewport()->width();
    if (n == 0 || available <= 0)
        return;
    QList<int> widths(n);
    int total = 0;
    for (int c = 0; c < n; ++c) {
        int w = horizontalHeader()->sectionSizeHint(c);
        for (int r = 0; r < m_dataRows; ++r)
            if (const QTableWidgetItem *it = item(r, c))
                w = qMax(w, fontMetrics().horizontalAdvance(it->text()) + 32);
        widths[c] = w;
        total += w;
    }
    const bool tooWide = m_scrollsSideways && total > available;
    if (tooWide != m_tooWide) {
        m_tooWide = tooWide;
        setHorizontalScrollBarPolicy(tooWide ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        fitHeight();
    }
    if (tooWide) {
        for (int c = 0; c < n; ++c)
            horizontalHeader()->resizeSection(c, widths.at(c));
        return;
    }
    if (total <= available) {
        for (int c = 0; c < n; ++c)
            widths[c] = widths.at(c) * available / total;
    } else {
        QList<bool> kept(n, false);
        int left = available;
        int open = n;
        for (bool changed = true; changed && open > 0;) {
            changed = false;
            const int share = left / open;
            for (int c = 0; c < n; ++c) {
                if (!kept.at(c) && widths.at(c) <= share) {
                    kept[c] = true;
                    left -= widths.at(c);
                    --open;
                    changed = true;
                }
            }
        }
        for (int c = 0; c < n; ++c)
            if (!kept.at(c))
                widths[c] = left / open;
    }
    int used = 0;
    for (int c = 0; c < n; ++c) {
        const int w = c == n - 1 ? available - used : widths.at(c);
        horizontalHeader()->resizeSection(c, w);
        used += w;
    }
}

void SimpleTable::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    fitColumns();
}

void SimpleTable::setScrollsSideways(bool scrolls)
{
    m_scrollsSideways = scrolls;
    fitColumns();
}

void SimpleTable::fitHeight()
{
    const int bar = m_tooWide ? horizontalScrollBar()->sizeHint().height() : 0;
    setFixedHeight(horizontalHeader()->height() + rowCount() * RowHeight + 2 + bar);
}

} // namespace veldra
