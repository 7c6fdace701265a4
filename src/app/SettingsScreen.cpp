/*
 * Builds the settings page once, as a scrolled column of blocks, and afterwards refreshes only the
 * structure tiles. The constructor creates one tile per label and keeps it in m_tiles;
 * showProfile() fills the tiles from the shell's profile, at the end of construction and again on
 * each profileChanged. The edit button only calls the function handed in, and an edited profile
 * comes back through that signal. The shell is held by reference, so it must outlive the screen.
 */
#include "app/SettingsScreen.h"

#include "core/ShellState.h"
#include "ui/Card.h"
#include "ui/ScrollPage.h"
#include "ui/Theme.h"
#include "ui/Tile.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veldra {

namespace {

// Only an empty text gets the placeholder; one made of spaces is not empty and passes unchanged.
QString orUnset(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("Non renseigné") : value;
}

} // namespace

SettingsScreen::SettingsScreen(ShellState &shell, std::function<void()> openStructureDialog,
                               std::function<QWidget *(QWidget *)> protectionPanel, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("settingsScreen"));
    QVBoxLayout *layout = scrollPage(this, QStringLiteral("settingsContent"), 20);

    // Banner.
    auto *banner = new QFrame;
    banner->setObjectName(QStringLiteral("settingsBanner"));
    banner->setStyleSheet(QStringLiteral(
        "#settingsBanner { border-radius: 14px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
        " stop:0 #176b3a, stop:1 #0d4f2b); }"
        "#settingsBanner QLabel { color: #ffffff; background: transparent; }"));
    auto *bannerLayout = new QVBoxLayout(banner);
    bannerLayout->setContentsMargins(28, 24, 28, 24);
    bannerLayout->setSpacing(6);
    auto *kicker = Theme::label(QStringLiteral("CONFIGURATION · VELDRA ÉLEVAGE PRO"), Theme::Text::Kicker);
    // A widget's own style sheet wins over its ancestors', so this colour replaces the white that
    // the banner gives its labels.
    kicker->setStyleSheet(QStringLiteral("color: #f3c46b;"));
    bannerLayout->addWidget(kicker);
    bannerLayout->addWidget(Theme::label(QStringLiteral("Paramètres"), Theme::Text::Title));
    bannerLayout->addWidget(Theme::label(
        QStringLiteral("Administration de la structure, préférences et configuration de la plateforme."),
        Theme::Text::Body));
    layout->addWidget(banner);

    // 01 · ORGANISATION
    auto *organisation
        = new Card(QStringLiteral("01 · ORGANISATION"), QStringLiteral("🏢 Informations de la structure"));
    QPushButton *edit = organisation->addHeaderButton(QStringLiteral("Modifier ma structure"));
    edit->setObjectName(QStringLiteral("editStructureButton"));
    // Captured by copy, because the click comes after the constructor's parameter is gone. The
    // test matters: calling an empty std::function throws.
    connect(edit, &QPushButton::clicked, this, [openStructureDialog] {
        if (openStructureDialog)
            openStructureDialog();
    });
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    // The order is shared with showProfile(), which pairs values with tiles by index; a label
    // added, removed or moved needs the same change there.
    const QStringList labels
        = {QStringLiteral("Nom de la structure"), QStringLiteral("Type de structure"),
           QStringLiteral("Région"), QStringLiteral("Commune"), QStringLiteral("Responsable principal")};
    for (int i = 0; i < labels.size(); ++i) {
        auto *tile = new Tile(labels.at(i));
        m_tiles.append(tile);
        // Fills rows of three: index 4 lands in row 4 / 3 = 1, column 4 % 3 = 1.
        grid->addWidget(tile, i / 3, i % 3);
    }
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    organisation->bodyLayout()->addLayout(grid);
    layout->addWidget(organisation);

    // 02 · PRÉFÉRENCES
    auto *preferences
        = new Card(QStringLiteral("02 · PRÉFÉRENCES"), QStringLiteral("🌍 Préférences générales"));
    preferences->bodyLayout()->addWidget(Theme::label(
        QStringLiteral("Langue, devise, unités de mesure, saison pastorale et formats régionaux."),
        Theme::Text::Body));
    auto *note = Theme::label(
        QStringLiteral(
            "Configuration prévue pour une prochaine étape. Aucun réglage existant n'est modifié."),
        Theme::Text::Caption);
    note->setObjectName(QStringLiteral("preferencesNote"));
    preferences->bodyLayout()->addWidget(note);
    layout->addWidget(preferences);

    // 03 · PROTECTION
    if (protectionPanel) {
        // The panel gets the scrolled content as parent, not the screen itself, so that it scrolls
        // with the other blocks. A null result adds nothing.
        if (QWidget *panel = protectionPanel(layout->parentWidget()))
            layout->addWidget(panel);
    }

    // 04 · APPLICATION
    auto *application = new Card(QStringLiteral("04 · APPLICATION"));
    auto *appRow = new QGridLayout;
    appRow->setHorizontalSpacing(12);
    appRow->addWidget(new Tile(QStringLiteral("Application"), QStringLiteral("VELDRA Élevage Pro")), 0, 0);
    // Three equal columns again, two of them empty, keep the single tile to about a third of the
    // width.
    for (int c = 0; c < 3; ++c)
        appRow->setColumnStretch(c, 1);
    application->bodyLayout()->addLayout(appRow);
    layout->addWidget(application);
    layout->addStretch();

    // The first fill is done by hand: the connection below only reports later changes.
    showProfile();
    connect(&m_shell, &ShellState::profileChanged, this, &SettingsScreen::showProfile);
}

void SettingsScreen::showProfile()
{
    const StructureProfile &profile = m_shell.profile();
    // Same order as the labels in the constructor; at(i) needs a value for each tile.
    const QStringList values
        = {profile.nom, profile.type, profile.region, profile.commune, profile.responsable};
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles.at(i)->setValue(orUnset(values.at(i)));
}

} // namespace veldra
