/*
 * Shows the greeting, the structure's line and a help button above the screen. The two texts are
 * created empty and stay so until setProfile() is called; the bar keeps no copy of the profile, so
 * it must be called again after each change. A click on the button is only passed on as
 * helpRequested.
 */
#include "app/TopBar.h"

#include "core/StructureProfile.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace veldra {

TopBar::TopBar(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("topBar"));
    // The #topBar selector keeps the background and the bottom border to the frame itself; without
    // it the labels inside would get them too.
    setStyleSheet(QStringLiteral("#topBar { background: #ffffff; border-bottom: 1px solid #dce7df; }"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(32, 14, 24, 14);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        Theme::label(QStringLiteral("APPLICATION DESKTOP PROFESSIONNELLE"), Theme::Text::Kicker));
    m_greeting = Theme::label(QString(), Theme::Text::DialogTitle);
    m_greeting->setObjectName(QStringLiteral("greeting"));
    m_line = Theme::label(QString(), Theme::Text::Muted);
    m_line->setObjectName(QStringLiteral("welcomeLine"));
    m_line->setWordWrap(false);
    texts->addWidget(m_greeting);
    texts->addWidget(m_line);
    // The stretch gives the spare width to the texts and so pushes the help button to the right
    // edge.
    layout->addLayout(texts, 1);

    auto *help = new QPushButton(QStringLiteral("?"));
    help->setObjectName(QStringLiteral("helpButton"));
    help->setToolTip(QStringLiteral("Aide"));
    help->setAccessibleName(QStringLiteral("Aide"));
    help->setFixedSize(38, 38);
    help->setCursor(Qt::PointingHandCursor);
    help->setStyleSheet(QStringLiteral(
        "QPushButton#helpButton { border-radius: 19px; padding: 0; font-size: 16px; font-weight: 700;"
        " color: #176b3a; background: #eef6f0; border: 1px solid #cfe3d6; }"
        "QPushButton#helpButton:hover { background: #e0efe5; }"));
    connect(help, &QPushButton::clicked, this, &TopBar::helpRequested);
    layout->addWidget(help, 0, Qt::AlignVCenter);
}

void TopBar::setProfile(const StructureProfile &profile)
{
    m_greeting->setText(profile.greeting());
    m_line->setText(profile.nom + QStringLiteral(" · votre espace VELDRA Élevage est prêt."));
}

QString TopBar::greeting() const
{
    return m_greeting->text();
}

// Returns the whole sentence as displayed, not the structure's name alone.
QString TopBar::line() const
{
    return m_line->text();
}

} // namespace veldra
