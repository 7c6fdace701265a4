#include "ui/EmptyState.h"

#include "ui/Theme.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veldra {

EmptyState::EmptyState(QWidget *parent)
    : QFrame(parent)
    , m_icon(new QLabel(this))
    , m_title(Theme::label({}, Theme::Text::SectionTitle, this))
    , m_text(Theme::label({}, Theme::Text::Muted, this))
    , m_button(Theme::button({}, Theme::Button::Primary, this))
{
    setProperty("surface", QStringLiteral("card"));
    setObjectName(QStringLiteral("emptyState"));

    QFont iconFont = Theme::font(Theme::Text::Body);
    iconFont.setPixelSize(34);
    m_icon->setFont(iconFont);
    m_icon->setFixedSize(72, 72);
    m_icon->setAlignment(Qt::AlignCenter);
    m_icon->setStyleSheet(QStringLiteral("background: #e6f2ea; border-radius: 36px;"));
    m_icon->setAccessibleName(QString());
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(Theme::font(Theme::Text::SectionTitle));
    m_text->setAlignment(Qt::AlignCenter);
    m_button->setObjectName(QStringLiteral("emptyStateButton"));
    m_button->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 40, 32, 40);
    layout->setSpacing(Theme::Unit);
    layout->addStretch(1);
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    layout->addSpacing(Theme::Unit);
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    layout->addWidget(m_text, 0, Qt::AlignHCenter);
    layout->addSpacing(Theme::Unit);
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    connect(m_button, &QPushButton::clicked, this, &EmptyState::buttonClicked);
}

void EmptyState::setContent(const QString &icon, const QString &title, const QString &text,
                            const QString &buttonText)
{
    m_icon->setText(icon);
    m_title->setText(title);
    m_text->setText(text);
    // A centred wrapped label needs a width of its own, else the layout
    // gives it the width of its longest word.
    m_text->setFixedWidth(qMin(460, m_text->fontMetrics().horizontalAdvance(text) + 8));
    // An aligned item gets its size hint, whose height is guessed for
    // another width: a text wrapped on two lines would lose its second one.
    m_text->setFixedHeight(std::max(0, m_text->heightForWidth(m_text->width())));
    m_button->setText(buttonText);
    m_button->setAccessibleName(buttonText);
    m_button->setVisible(!buttonText.isEmpty());
    setAccessibleName(title);
    setAccessibleDescription(text);
}

QString EmptyState::title() const
{
    return m_title->text();
}

QString EmptyState::text() const
{
    return m_text->text();
}

} // namespace veldra
