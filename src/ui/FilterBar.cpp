/*
 * Lines up a search field, drop-down filters found by key, optional notes and a reset button, and
 * reports edits to the search or the filters through a single changed() signal. The signal carries
 * no data: listeners read query(), filterValue() or filterIndex() when it comes. Setters that
 * alter a widget raise it through the same connections as the user does. reset() and
 * setFilterEntries() hold back the signals of their inner steps and emit at most once at the end.
 */
#include "ui/FilterBar.h"

#include "ui/Theme.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace veldra {

namespace {

// A drawn magnifier: crisp at any scale and independent of emoji fonts.
QIcon searchIcon()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::color(Theme::Color::MutedText), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QRectF(7, 7, 13, 13));
    p.drawLine(QPointF(18.5, 18.5), QPointF(25, 25));
    return QIcon(pm);
}

} // namespace

FilterBar::FilterBar(QWidget *parent)
    : QFrame(parent)
    , m_layout(new QHBoxLayout(this))
    , m_search(new QLineEdit(this))
    , m_reset(Theme::button(QStringLiteral("Réinitialiser"), Theme::Button::Secondary, this))
{
    setProperty("surface", QStringLiteral("card"));
    m_layout->setContentsMargins(12, 12, 12, 12);
    m_layout->setSpacing(Theme::Unit + 2);

    m_search->setObjectName(QStringLiteral("searchEdit"));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(searchIcon(), QLineEdit::LeadingPosition);
    m_search->setMinimumWidth(240);
    m_search->setMinimumHeight(38);
    m_reset->setObjectName(QStringLiteral("resetButton"));
    m_reset->setMinimumHeight(38);

    m_layout->addWidget(m_search, 1);
    m_layout->addWidget(m_reset);

    connect(m_search, &QLineEdit::textChanged, this, [this] {
        // Silent while reset() clears the widgets one by one, since it reports the whole change
        // itself.
        if (!m_resetting)
            emit changed();
    });
    connect(m_reset, &QPushButton::clicked, this, &FilterBar::reset);
}

void FilterBar::setSearchPlaceholder(const QString &text)
{
    m_search->setPlaceholderText(text);
    // The placeholder serves as accessible name only while there is none, so a name given by
    // setSearchLabel() is kept whichever of the two is called first.
    if (m_search->accessibleName().isEmpty())
        m_search->setAccessibleName(text);
}

void FilterBar::setSearchLabel(const QString &accessibleName)
{
    m_search->setAccessibleName(accessibleName);
    m_search->setToolTip(accessibleName);
}

void FilterBar::setSearchVisible(bool visible)
{
    m_search->setVisible(visible);
}

QLabel *FilterBar::addNote(const QString &text)
{
    QLabel *note = Theme::label(text, Theme::Text::Caption);
    note->setObjectName(QStringLiteral("filterNote"));
    note->setWordWrap(true);
    note->setMinimumWidth(160);
    note->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Inserted just before the reset button, which stays last while notes and filters line up in
    // the order they were added.
    m_layout->insertWidget(m_layout->indexOf(m_reset), note, 1);
    return note;
}

QComboBox *FilterBar::addFilter(const QString &key, const QString &label, const QStringList &entries)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(key + QStringLiteral("Combo"));
    combo->setAccessibleName(label);
    combo->setToolTip(label);
    combo->addItems(entries);
    combo->setMinimumWidth(150);
    combo->setMinimumHeight(38);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_layout->insertWidget(m_layout->indexOf(m_reset), combo);
    m_filters.insert(key, combo);
    // Connected after the entries are added, so filling the new combo does not emit changed().
    connect(combo, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_resetting)
            emit changed();
    });
    return combo;
}

void FilterBar::setFilterEntries(const QString &key, const QStringList &entries)
{
    QComboBox *combo = m_filters.value(key);
    if (!combo)
        return;
    const QString current = combo->currentText();
    // Clearing and refilling would move the index several times; blocking the combo hides these
    // steps. The bar itself is not blocked, so it can still emit below.
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(entries);
    const int index = combo->findText(current);
    combo->setCurrentIndex(index >= 0 ? index : 0);
    // With "B" chosen, a new list without "B" falls back to its first entry and changed() is
    // emitted. If "B" is still there it stays selected, even at another index, and nothing is
    // emitted.
    if (index < 0 && !current.isEmpty())
        emit changed();
}

QString FilterBar::query() const
{
    return m_search->text();
}

void FilterBar::setQuery(const QString &text)
{
    m_search->setText(text);
}

QString FilterBar::filterValue(const QString &key) const
{
    const QComboBox *combo = m_filters.value(key);
    return combo ? combo->currentText() : QString();
}

int FilterBar::filterIndex(const QString &key) const
{
    const QComboBox *combo = m_filters.value(key);
    // The result is -1 for an unknown key as well as for a combo with nothing selected.
    return combo ? combo->currentIndex() : -1;
}

void FilterBar::setFilterValue(const QString &key, const QString &entry)
{
    if (QComboBox *combo = m_filters.value(key)) {
        const int index = combo->findText(entry);
        // An entry that is not in the list leaves the selection as it was.
        if (index >= 0)
            combo->setCurrentIndex(index);
    }
}

void FilterBar::reset()
{
    // Noted before clearing, as the old text and indexes are gone afterwards; resetting a bar
    // already at its defaults then causes no needless refresh.
    bool differs = !m_search->text().isEmpty();
    m_resetting = true;
    m_search->clear();
    for (QComboBox *combo : std::as_const(m_filters)) {
        differs = differs || combo->currentIndex() != 0;
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    }
    m_resetting = false;
    if (differs)
        emit changed();
}

} // namespace veldra
