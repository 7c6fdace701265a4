/*
 * Builds a fixed panel from a module's catalogue entry: headings first, then a card with the icon.
 * Everything is laid out in the constructor and nothing is updated later, so another module needs
 * a new panel.
 */
#include "app/PlaceholderPanel.h"

#include "core/ModuleCatalogue.h"
#include "ui/Card.h"
#include "ui/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace veldra {

PlaceholderPanel::PlaceholderPanel(const QString &moduleId, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("placeholderPanel"));
    // The entry is null for an id the catalogue does not know; each use below therefore has a
    // fallback, a generic label or an empty string.
    const ModuleEntry *entry = ModuleCatalogue::find(moduleId);
    const QString label = entry ? entry->label : QStringLiteral("Module");

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 28, 32, 28);
    layout->setSpacing(16);
    // The raw id is shown in capitals, so even an unknown module can be told apart.
    layout->addWidget(Theme::label(moduleId.toUpper(), Theme::Text::Kicker));
    auto *title = Theme::label(label, Theme::Text::Title);
    title->setObjectName(QStringLiteral("placeholderTitle"));
    layout->addWidget(title);
    auto *text = Theme::label(
        (entry ? entry->description : QString())
            + QStringLiteral(". Ce module sera intégré sans modifier le moteur Desktop validé."),
        Theme::Text::Muted);
    text->setObjectName(QStringLiteral("placeholderText"));
    layout->addWidget(text);

    auto *card = new Card;
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    auto *icon = new QLabel(entry ? entry->icon : QString());
    QFont iconFont = icon->font();
    iconFont.setPixelSize(34);
    icon->setFont(iconFont);
    icon->setFixedSize(64, 64);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("background: #eef6f0; border-radius: 14px;"));
    row->addWidget(icon);
    auto *lines = new QVBoxLayout;
    lines->addWidget(Theme::label(label, Theme::Text::SectionTitle));
    lines->addWidget(
        Theme::label(QStringLiteral("Prévu dans une prochaine version métier"), Theme::Text::Caption));
    // The stretch gives the texts all the width left beside the fixed 64-pixel icon.
    row->addLayout(lines, 1);
    card->bodyLayout()->addLayout(row);
    layout->addWidget(card);
    // Takes up the spare height, keeping the content at the top.
    layout->addStretch();
}

} // namespace veldra
