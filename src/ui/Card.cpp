/*
 * Builds a panel from nested layouts: a header row, with the headings on the left and buttons on
 * the right, above a body that callers fill. A heading with an empty text is hidden, so it takes
 * no room in the header.
 */
#include "ui/Card.h"

#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veldra {

Card::Card(const QString &kicker, const QString &title, QWidget *parent)
    : QFrame(parent)
    , m_kicker(Theme::label(kicker, Theme::Text::Kicker))
    , m_title(Theme::label(title, Theme::Text::SectionTitle))
    , m_headerButtons(new QHBoxLayout)
    , m_body(new QVBoxLayout)
{
    setProperty("surface", QStringLiteral("card"));
    m_title->setWordWrap(true);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(m_kicker);
    titles->addWidget(m_title);
    m_headerButtons->setSpacing(Theme::Unit);
    auto *header = new QHBoxLayout;
    header->setSpacing(2 * Theme::Unit);
    // The stretch gives spare width to the headings and keeps the buttons at the right edge.
    header->addLayout(titles, 1);
    header->addLayout(m_headerButtons);

    m_body->setSpacing(12);
    // Installed on the card, so adding the inner layouts also makes the card the parent of their
    // labels.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 22);
    layout->setSpacing(16);
    layout->addLayout(header);
    layout->addLayout(m_body);
    // Shown or hidden once they are the card's: a label without a parent
    // made visible would open as a window of its own.
    m_kicker->setVisible(!kicker.isEmpty());
    m_title->setVisible(!title.isEmpty());
}

void Card::setKicker(const QString &kicker)
{
    m_kicker->setText(kicker);
    m_kicker->setVisible(!kicker.isEmpty());
}

void Card::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
}

QPushButton *Card::addHeaderButton(const QString &text)
{
    QPushButton *b = Theme::button(text, Theme::Button::Secondary);
    // Aligned to the top so the button stays level with the first line when the title wraps. The
    // layout gives the button to the card; the caller only connects it.
    m_headerButtons->addWidget(b, 0, Qt::AlignTop);
    return b;
}

} // namespace veldra
