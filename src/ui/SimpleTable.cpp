#include "ui/SimpleTable.h"

#include "ui/Theme.h"

#include <QHeaderView>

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
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setFixedHeight(38);
    setStyleSheet(QStringLiteral("QTableWidget { border-radius: 10px; }"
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
}

void SimpleTable::fitHeight()
{
    setFixedHeight(horizontalHeader()->height() + rowCount() * RowHeight + 2);
}

} // namespace veldra
