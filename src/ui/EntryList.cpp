#include "ui/EntryList.h"

#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace veldra {

namespace {

constexpr int kEntryWidth = 110;
constexpr int kSpacing = 6;
constexpr int kMargin = 10;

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
    m_body->setUpdatesEnabled(false);
    // The rows go with their widgets; the empty text and the stretch stay.
    while (m_layout->count() > 2) {
        QLayoutItem *item = m_layout->takeAt(1);
        delete item->widget();
        delete item;
    }
    m_lines.clear();
    m_rowOf.clear();
    m_firstFilled.clear();
    m_fillings = 0;
    m_lines.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line &line = lines.at(i);
        auto *rowWidget = new QWidget;
        auto *rowLayout = new QHBoxLayout(rowWidget);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(12);
        QLabel *text = Theme::label(line.text, Theme::Text::Body);
        text->setWordWrap(false);
        text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        text->setToolTip(line.text);
        rowLayout->addWidget(text, 1);
        auto *entry = new QLineEdit;
        entry->setObjectName(QStringLiteral("entry_") + line.value);
        entry->setAccessibleName(line.accessibleName);
        entry->setPlaceholderText(m_placeholder);
        entry->setFixedWidth(kEntryWidth);
        entry->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        text->setBuddy(entry);
        rowLayout->addWidget(entry);
        connect(entry, &QLineEdit::textChanged, this, [this, i] { onEdited(i); });
        connect(entry, &QLineEdit::returnPressed, this, &EntryList::submitted);
        m_layout->insertWidget(int(i) + 1, rowWidget);
        rowWidget->show(); // at once, not after the next events: Tab must reach it
        m_lines.append({line.value, entry});
        m_rowOf.insert(line.value, i);
    }
    m_empty->setVisible(lines.isEmpty() && !m_empty->text().isEmpty());
    m_body->setUpdatesEnabled(true);
    chainTabOrder();
    updateGeometry();
}

void EntryList::placeInTabOrder(QWidget *before, QWidget *after)
{
    m_before = before;
    m_after = after;
    chainTabOrder();
}

void EntryList::chainTabOrder()
{
    QWidget *previous = m_before;
    for (const Row &row : std::as_const(m_lines)) {
        if (previous)
            QWidget::setTabOrder(previous, row.entry);
        previous = row.entry;
    }
    if (previous && m_after)
        QWidget::setTabOrder(previous, m_after);
}

QLineEdit *EntryList::entry(const QString &value) const
{
    const auto it = m_rowOf.constFind(value);
    return it == m_rowOf.constEnd() ? nullptr : m_lines.at(it.value()).entry;
}

void EntryList::onEdited(qsizetype row)
{
    QLineEdit *entry = m_lines.at(row).entry;
    if (entry->property("invalid").toBool()) {
        entry->setProperty("invalid", false);
        Theme::repolish(entry);
    }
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
    std::sort(ranked.begin(), ranked.end());
    QList<Filled> entries;
    entries.reserve(qsizetype(ranked.size()));
    for (const auto &[rank, row] : ranked)
        entries.append({m_lines.at(row).value, m_lines.at(row).entry->text()});
    return entries;
}

void EntryList::showError(const QString &value)
{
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
    const int lines = std::clamp(int(m_lines.size()), 1, m_visibleLines);
    const int height = lines * lineHeight() + (lines - 1) * kSpacing + 2 * kMargin + 2 * frameWidth();
    return {QScrollArea::sizeHint().width(), m_lines.isEmpty() ? m_body->sizeHint().height() : height};
}

QSize EntryList::minimumSizeHint() const
{
    return {200, m_lines.isEmpty() ? m_body->sizeHint().height() : sizeHint().height()};
}

} // namespace veldra
