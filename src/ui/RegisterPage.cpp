/*
 * Lays out a register screen and switches its stack between the table and the empty state. Both
 * setRecords() overloads fill the table first, then let showTableOrEmptyState() count its rows and
 * pick the page and wording. That step also records whether the whole collection is empty, which
 * later decides the signal sent by the empty state's button.
 */
#include "ui/RegisterPage.h"

#include "ui/EmptyState.h"
#include "ui/FilterBar.h"
#include "ui/HintLine.h"
#include "ui/IndicatorRow.h"
#include "ui/PageHeader.h"
#include "ui/RecordTable.h"
#include "ui/ScreenMessage.h"
#include "ui/Theme.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace veldra {

RegisterPage::RegisterPage(QWidget *parent)
    : QWidget(parent)
    , m_header(new PageHeader)
    , m_message(new ScreenMessage)
    , m_indicators(new IndicatorRow)
    , m_filterBar(new FilterBar)
    , m_stack(new QStackedWidget)
    , m_table(new RecordTable)
    , m_empty(new EmptyState)
    , m_hint(new HintLine)
{
    // The first widget added becomes the current one, so the page starts on the table until
    // records are set.
    m_stack->addWidget(m_table);
    m_stack->addWidget(m_empty);
    m_stack->setMinimumHeight(220);
    m_hint->hide();

    // The parts are created without a parent; adding them to this layout makes the page their
    // owner, while the stack owns the table and the empty state.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 28, 32, 24);
    layout->setSpacing(20);
    layout->addWidget(m_header);
    layout->addWidget(m_message);
    layout->addWidget(m_indicators);
    layout->addWidget(m_filterBar);
    layout->addWidget(m_stack, 1);
    layout->addWidget(m_hint);

    connect(m_header, &PageHeader::actionClicked, this, &RegisterPage::createRequested);
    connect(m_empty, &EmptyState::buttonClicked, this, [this] {
        // Read at click time, so one connection serves both wordings.
        if (m_collectionEmpty)
            emit createRequested();
        else
            emit emptyActionRequested();
    });
    connect(m_table, &RecordTable::actionTriggered, this, &RegisterPage::actionTriggered);
}

void RegisterPage::setHeader(const QString &kicker, const QString &title, const QString &text,
                             const QString &actionText)
{
    m_header->setKicker(kicker);
    m_header->setTitle(title);
    m_header->setText(text);
    m_header->setActionText(actionText);
}

IndicatorCard *RegisterPage::addIndicator(const QString &label, const QString &caption)
{
    return m_indicators->addCard(label, caption);
}

void RegisterPage::setEmptyWordings(const EmptyWording &emptyCollection, const EmptyWording &noMatch)
{
    m_emptyCollection = emptyCollection;
    m_noMatch = noMatch;
    // A wording already on screen must be replaced now; otherwise it is picked up the next time
    // the empty state is shown.
    if (showsEmptyState()) {
        const EmptyWording &w = m_collectionEmpty ? m_emptyCollection : m_noMatch;
        m_empty->setContent(w.icon, w.title, w.text, w.buttonText);
    }
}

void RegisterPage::setHint(const QString &text)
{
    m_hint->setText(text);
    m_hint->setVisible(!text.isEmpty());
}

void RegisterPage::setRecords(const RecordList &shown, qsizetype collectionSize)
{
    m_table->setRecords(shown);
    showTableOrEmptyState(collectionSize);
}

void RegisterPage::setRecords(const RecordList &all, const QList<qsizetype> &rows, qsizetype collectionSize)
{
    m_table->setRecords(all, rows);
    showTableOrEmptyState(collectionSize);
}

void RegisterPage::showTableOrEmptyState(qsizetype collectionSize)
{
    // No rows out of 40 records gives the "no match" wording, no rows out of 0 the "empty
    // collection" one. When there are rows, the table shows whatever this size is.
    m_collectionEmpty = collectionSize == 0;
    if (m_table->recordCount() == 0) {
        const EmptyWording &w = m_collectionEmpty ? m_emptyCollection : m_noMatch;
        m_empty->setContent(w.icon, w.title, w.text, w.buttonText);
        m_stack->setCurrentWidget(m_empty);
    } else {
        m_stack->setCurrentWidget(m_table);
    }
}

// Small windows (1000 × 700) keep more rows of the table in view.
void RegisterPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Either dimension is enough: a page of 1000 × 800 is compact, one of 1100 × 760 is not.
    const bool compact = height() < 760 || width() < 1100;
    // The cast relies on the constructor having installed a QVBoxLayout; another layout type would
    // break it here and in the two insert methods.
    auto *l = static_cast<QVBoxLayout *>(layout());
    if (compact)
        l->setContentsMargins(24, 20, 24, 16);
    else
        l->setContentsMargins(32, 28, 32, 24);
    l->setSpacing(compact ? 14 : 20);
}

void RegisterPage::insertAboveFilters(QWidget *block)
{
    auto *l = static_cast<QVBoxLayout *>(layout());
    // The index is looked up on each call, so blocks keep their call order: the first takes index
    // 3 and pushes the filter bar to 4, where the next one goes.
    l->insertWidget(l->indexOf(m_filterBar), block);
}

void RegisterPage::addBelowTable(QWidget *block)
{
    auto *l = static_cast<QVBoxLayout *>(layout());
    // A hidden hint line still has its place in the layout, so this works without a hint text.
    l->insertWidget(l->indexOf(m_hint), block);
}

bool RegisterPage::showsEmptyState() const
{
    return m_stack->currentWidget() == m_empty;
}

} // namespace veldra
