/*
 * Builds a scrolling grid of labelled entry fields in stages. setLines() records every line in
 * m_pending, makes the first widgets at once and leaves the others to timers; m_lines holds the
 * rows made so far, a row having the same number in both lists and in the grid. Edits pass through
 * onEdited(), which ranks each row at its first filling, and filled() sorts by that rank. The size
 * hints count the recorded lines rather than the made ones, so the list keeps its height while
 * batches arrive.
 */
#include "ui/EntryList.h"

#include "ui/Theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace veldra {

namespace {

constexpr int kEntryWidth = 110;
constexpr int kSpacing = 6;
constexpr int kMargin = 10;
// Lines made beyond those in view when the lines are set, then per batch.
constexpr int kAhead = 12;
constexpr int kBatch = 40;
// The first batch waits for the dialog to be shown.
constexpr int kFirstBatchDelayMs = 40;
} // namespace

EntryList::EntryList(QWidget *parent)
    : QScrollArea(parent)
    , m_body(new QWidget)
    , m_layout(new QVBoxLayout(m_body))
    , m_empty(Theme::label({}, Theme::Text::Muted))
{
    setObjectName(QStringLiteral("entryList"));
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("QScrollArea#entryList { background: #ffffff; border: 1px solid #dce7df;"
                                 " border-radius: 10px; }"
                                 "QWidget#entryListBody { background: #ffffff; }"));
    m_body->setObjectName(QStringLiteral("entryListBody"));
    m_layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_layout->setSpacing(kSpacing);
    m_empty->setObjectName(QStringLiteral("entryListEmpty"));
    m_layout->addWidget(m_empty);
    m_grid = new QGridLayout;
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(kSpacing);
    m_grid->setColumnStretch(0, 1);
    m_layout->addLayout(m_grid);
    m_layout->addStretch(1);
    setWidget(m_body);
}

void EntryList::setPlaceholder(const QString &text)
{
    m_placeholder = text;
    for (const Row &row : std::as_const(m_lines))
        row.entry->setPlaceholderText(text);
}

void EntryList::setEmptyText(const QString &text)
{
    m_empty->setText(text);
}

void EntryList::setVisibleLines(int lines)
{
    m_visibleLines = std::max(1, lines);
    updateGeometry();
}

void EntryList::setLines(const QList<Line> &lines)
{
    // Timers started for the previous lines hold the old number and stop when they compare it.
    ++m_generation;
    m_body->setUpdatesEnabled(false);
    // Deleting the widgets also takes them out of the grid, so the new lines can use the same row
    // numbers.
    for (const Row &row : std::as_const(m_lines)) {
        delete row.text;
        delete row.entry;
    }
    m_lines.clear();
    m_rowOf.clear();
    m_firstFilled.clear();
    m_fillings = 0;
    m_pending = lines;
    m_lines.reserve(lines.size());
    // If two lines share a value, the later one replaces the earlier in this lookup, and entry()
    // finds only the later.
    for (qsizetype i = 0; i < lines.size(); ++i)
        m_rowOf.insert(lines.at(i).value, i);
    // With 8 visible lines, 20 rows are made here; a list of 100 then grows to 60 and to 100 in
    // two batches.
    makeLines(m_visibleLines + kAhead);
    m_empty->setVisible(lines.isEmpty() && !m_empty->text().isEmpty());
    m_body->setUpdatesEnabled(true);
    updateGeometry();
    if (!isComplete())
        QTimer::singleShot(kFirstBatchDelayMs, this, [this, generation = m_generation] {
            if (generation == m_generation)
                makeNextBatch();
        });
}

void EntryList::makeNextBatch()
{
    makeLines(m_lines.size() + kBatch);
    // A zero delay returns to the event loop between batches, so that typing and painting go on
    // while a long list is completed.
    if (!isComplete())
        QTimer::singleShot(0, this, [this, generation = m_generation] {
            if (generation == m_generation)
                makeNextBatch();
        });
}

// The argument is a total, not a number to add: rows already made are skipped, and a total beyond
// the list is cut to its length.
void EntryList::makeLines(qsizetype until)
{
    const qsizetype from = m_lines.size();
    until = std::min(until, m_pending.size());
    for (qsizetype i = from; i < until; ++i) {
        const Line &line = m_pending.at(i);
        QLabel *text = Theme::label(line.text, Theme::Text::Body);
        text->setWordWrap(false);
        // An ignored width keeps a long text from widening the dialog; the tooltip gives it in
        // full.
        text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        text->setToolTip(line.text);
        auto *entry = new QLineEdit;
        entry->setObjectName(QStringLiteral("entry_") + line.value);
        entry->setAccessibleName(line.accessibleName);
        entry->setPlaceholderText(m_placeholder);
        entry->setFixedWidth(kEntryWidth);
        entry->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        text->setBuddy(entry);
        m_grid->addWidget(text, int(i), 0);
        m_grid->addWidget(entry, int(i), 1);
        // The captured row number stays right because setLines() deletes this entry before the
        // rows are numbered anew.
        connect(entry, &QLineEdit::textChanged, this, [this, i] { onEdited(i); });
        connect(entry, &QLineEdit::returnPressed, this, &EntryList::submitted);
        // Shown at once, not after the next events: Tab must reach it.
        text->show();
        entry->show();
        m_lines.append({line.value, text, entry});
    }
    if (until > from)
        chainTabOrder(from);
}

void EntryList::placeInTabOrder(QWidget *before, QWidget *after)
{
    m_before = before;
    m_after = after;
    chainTabOrder(0);
}

// Chains the entries made from `from` on after the one before them, and the
// last one to the widget after the list.
void EntryList::chainTabOrder(qsizetype from)
{
    // When a batch starts at row 20, the chain resumes from the entry of row 19, then runs to the
    // last new row and on to the widget after the list. Either outer widget may be null or deleted
    // since, and its link is then left out.
    QWidget *previous = from > 0 ? m_lines.at(from - 1).entry : m_before.data();
    for (qsizetype i = from; i < m_lines.size(); ++i) {
        if (previous)
            QWidget::setTabOrder(previous, m_lines.at(i).entry);
        previous = m_lines.at(i).entry;
    }
    if (previous && m_after)
        QWidget::setTabOrder(previous, m_after);
}

QLineEdit *EntryList::entry(const QString &value)
{
    const auto it = m_rowOf.constFind(value);
    if (it == m_rowOf.constEnd())
        return nullptr;
    // Also makes the rows before the one asked for, since m_lines must stay an unbroken beginning
    // of m_pending: with 20 rows made, asking for row 70 makes rows 20 to 70.
    makeLines(it.value() + 1);
    return m_lines.at(it.value()).entry;
}

void EntryList::onEdited(qsizetype row)
{
    QLineEdit *entry = m_lines.at(row).entry;
    if (entry->property("invalid").toBool()) {
        entry->setProperty("invalid", false);
        Theme::repolish(entry);
    }
    // Blank text takes no rank, and a rank once given is kept when the entry is emptied.
    if (!m_firstFilled.contains(row) && !entry->text().trimmed().isEmpty())
        m_firstFilled.insert(row, m_fillings++);
}

QList<EntryList::Filled> EntryList::filled() const
{
    std::vector<std::pair<int, qsizetype>> ranked; // rank of first filling, row
    for (qsizetype row = 0; row < m_lines.size(); ++row) {
        if (!m_lines.at(row).entry->text().trimmed().isEmpty())
            ranked.emplace_back(m_firstFilled.value(row), row);
    }
    // If row 3 was filled first and row 0 next, the pairs (0, 3) and (1, 0) put row 3 ahead. Rows
    // not made yet cannot hold text, so going through m_lines is enough.
    std::sort(ranked.begin(), ranked.end());
    QList<Filled> entries;
    entries.reserve(qsizetype(ranked.size()));
    for (const auto &[rank, row] : ranked)
        entries.append({m_lines.at(row).value, m_lines.at(row).entry->text()});
    return entries;
}

void EntryList::showError(const QString &value)
{
    // entry() makes the row if its batch has not come yet; an unknown value marks nothing.
    QLineEdit *marked = entry(value);
    if (!marked)
        return;
    marked->setProperty("invalid", true);
    Theme::repolish(marked);
    ensureWidgetVisible(marked);
    marked->setFocus(Qt::OtherFocusReason);
}

int EntryList::lineHeight() const
{
    // An entry field sets the height of a line.
    if (!m_lines.isEmpty())
        return m_lines.first().entry->sizeHint().height();
    return QLineEdit().sizeHint().height();
}

QSize EntryList::sizeHint() const
{
    const int lines = std::clamp(int(m_pending.size()), 1, m_visibleLines);
    // With 20 lines, 8 visible and a line height of 30, this gives 240 + 42 for the gaps + 20 for
    // the margins = 302, plus the frame.
    const int height = lines * lineHeight() + (lines - 1) * kSpacing + 2 * kMargin + 2 * frameWidth();
    return {QScrollArea::sizeHint().width(), m_pending.isEmpty() ? m_body->sizeHint().height() : height};
}

QSize EntryList::minimumSizeHint() const
{
    // The minimum height equals the preferred one, so a layout that respects it does not squeeze
    // the list below its visible lines.
    return {200, m_pending.isEmpty() ? m_body->sizeHint().height() : sizeHint().height()};
}

} // namespace veldra
