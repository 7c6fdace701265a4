/*
 * Keeps a table and an empty-state label in one section and shows one of them, depending on the
 * records. The title is rebuilt from the stored base title, so counts never pile up.
 */
#include "ui/HistorySection.h"

#include "ui/RecordTable.h"
#include "ui/Theme.h"

#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace veldra {

HistorySection::HistorySection(const QString &title, const QString &emptyText, QWidget *parent)
    : Section(title, parent)
    , m_title(title)
    , m_table(new RecordTable)
    , m_empty(Theme::label(emptyText, Theme::Text::Muted))
{
    m_table->setAccessibleName(title);
    m_table->setRowHeight(RowHeight);
    // Six rows of 40 make 240 pixels, plus the header and 4 more; further rows scroll.
    m_table->setFixedHeight(RowsInView * RowHeight + m_table->horizontalHeader()->sizeHint().height() + 4);
    bodyLayout()->addWidget(m_table);
    bodyLayout()->addWidget(m_empty);
    // Starts in the empty state, with a count of 0.
    setRecords({});
}

void HistorySection::setRecords(const RecordList &records)
{
    setTitle(m_countShown ? m_title + QStringLiteral(" (") + QString::number(records.size()) + u')' : m_title);
    m_table->setRecords(records);
    m_table->setVisible(!records.isEmpty());
    m_empty->setVisible(records.isEmpty());
}

void HistorySection::setCountShown(bool shown)
{
    m_countShown = shown;
    // The count comes from the table, as the records are not stored here.
    setTitle(shown ? m_title + QStringLiteral(" (") + QString::number(m_table->recordCount()) + u')' : m_title);
}

} // namespace veldra
