/*
 * Lays out the top of a screen as one row: the text column first, then tags and secondary buttons,
 * with the main button last. Later additions are placed by looking up the main button in that row,
 * and placeActionsBelow() relies on the text column being item 0. Add tags and buttons before
 * calling it, because it empties the rest of the row.
 */
#include "ui/PageHeader.h"

#include "ui/Badge.h"
#include "ui/FlowLayout.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veldra {

PageHeader::PageHeader(const QString &kicker, const QString &title, const QString &text,
                       const QString &actionText, QWidget *parent)
    : QWidget(parent)
    , m_kicker(Theme::label(kicker, Theme::Text::Kicker))
    , m_title(Theme::label(title, Theme::Text::Title))
    , m_text(Theme::label(text, Theme::Text::Muted))
    , m_action(Theme::button(actionText, Theme::Button::Primary))
{
    m_title->setAccessibleName(title);
    m_title->setObjectName(QStringLiteral("pageTitle"));
    m_action->setObjectName(QStringLiteral("headerActionButton"));
    m_action->setMinimumHeight(40);
    m_action->setVisible(!actionText.isEmpty());

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    texts->addWidget(m_kicker);
    texts->addWidget(m_title);
    texts->addSpacing(2);
    texts->addWidget(m_text);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3 * Theme::Unit);
    // The texts take the spare width, which pushes the buttons to the right edge.
    row->addLayout(texts, 1);
    row->addWidget(m_action, 0, Qt::AlignBottom);

    connect(m_action, &QPushButton::clicked, this, &PageHeader::actionClicked);
}

void PageHeader::setKicker(const QString &kicker)
{
    m_kicker->setText(kicker);
}

void PageHeader::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setAccessibleName(title);
}

void PageHeader::setText(const QString &text)
{
    m_text->setText(text);
}

// The accessible name follows the text, and a later non-empty text brings the hidden button back.
void PageHeader::setActionText(const QString &text)
{
    m_action->setText(text);
    m_action->setAccessibleName(text);
    m_action->setVisible(!text.isEmpty());
}

QPushButton *PageHeader::addSecondaryAction(const QString &text)
{
    QPushButton *button = Theme::button(text, Theme::Button::Secondary);
    button->setAccessibleName(text);
    button->setMinimumHeight(40);
    auto *row = static_cast<QHBoxLayout *>(layout());
    // Inserting at the main button's index keeps several secondary buttons in call order. After
    // placeActionsBelow() the main button has left this row, indexOf() gives -1 and the new button
    // is appended beside the texts instead.
    row->insertWidget(row->indexOf(m_action), button, 0, Qt::AlignBottom);
    return button;
}

// Moves everything right of the texts, tags included, into a wrapping container under them. Meant
// for one call: a second would find only the texts and add an empty container.
void PageHeader::placeActionsBelow()
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    auto *texts = static_cast<QVBoxLayout *>(row->itemAt(0)->layout());
    auto *buttons = new QWidget;
    buttons->setObjectName(QStringLiteral("headerActions"));
    auto *flow = new FlowLayout(buttons, 2 * Theme::Unit, 2 * Theme::Unit);
    flow->setContentsMargins(0, 2 * Theme::Unit, 0, 0);
    // Index 1 is taken each time because the remaining items move up: a row of texts, A, B and
    // main button gives A, B, main.
    while (row->count() > 1) {
        QLayoutItem *item = row->takeAt(1);
        if (QWidget *widget = item->widget())
            flow->addWidget(widget);
        // takeAt() hands over the layout item, so it is deleted here; the widget it pointed to
        // lives on.
        delete item;
    }
    texts->addWidget(buttons);
}

Badge *PageHeader::addTag(const QString &text)
{
    auto *tag = new Badge(text, Tone::Success);
    tag->setObjectName(QStringLiteral("pageTag"));
    tag->setAccessibleName(text);
    auto *row = static_cast<QHBoxLayout *>(layout());
    // Goes directly before the main button, so a tag stands left of the secondary buttons only if
    // they are added after it.
    row->insertWidget(row->indexOf(m_action), tag, 0, Qt::AlignTop);
    return tag;
}

QString PageHeader::title() const
{
    return m_title->text();
}

} // namespace veldra
