/*
 * Lays out a prepared AnimalFile as a column of widgets: optional warning, tiles, identification
 * beside genealogy, growth chart, health and reproduction tables, optional production line, then
 * the buttons. The content is set in the constructor and only the animal's id is kept, so showing
 * another animal or newer data takes a new dialog. Requests for another file or for the edit form
 * leave as signals carrying an id; the dialog itself does not read the register.
 */
#include "register/AnimalFileDialog.h"

#include "ui/Card.h"
#include "ui/FlowLayout.h"
#include "ui/GrowthChartWidget.h"
#include "ui/RichLabel.h"
#include "ui/Section.h"
#include "ui/SimpleTable.h"
#include "ui/Theme.h"
#include "ui/Tile.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

// "Label : value" with the label muted and the value in the body colour.
QLabel *lineLabel(const QString &label, const QString &value, bool strong)
{
    // The label starts empty and gets two segments: the caption muted, the value strong only when
    // asked.
    QLabel *line = Theme::label({}, Theme::Text::Body);
    setRichText(line, {{label, false, true}, {value, strong}});
    return line;
}

// A genealogy row: its label, then what follows it (buttons or text).
QHBoxLayout *genealogyRow(const QString &label, Qt::Alignment alignment = Qt::AlignVCenter)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    QLabel *caption = Theme::label(label, Theme::Text::Muted);
    // Fixing the caption at the width of its text stops the row from stretching it, so the button
    // or text that follows starts right after it.
    caption->setFixedWidth(caption->sizeHint().width());
    row->addWidget(caption, 0, alignment);
    return row;
}

} // namespace

AnimalFileDialog::AnimalFileDialog(QWidget *host, const AnimalFile &file)
    : OverlayDialog(host)
    , m_animalId(file.animalId)
{
    setObjectName(u"animalFileDialog"_s);
    setPanelWidth(OverlayDialog::WideWidth);
    setHeading(file.heading);
    setTitle(file.badge + u" "_s + file.title);

    // The warning is empty when no withdrawal period runs; then no widget is added and the tiles
    // come first.
    if (!file.withdrawalWarning.isEmpty()) {
        QLabel *warning = Theme::label(file.withdrawalWarning, Theme::Text::Body);
        warning->setObjectName(u"withdrawalWarning"_s);
        warning->setProperty("surface", u"warning"_s);
        warning->setContentsMargins(12, 10, 12, 10);
        warning->setWordWrap(true);
        bodyLayout()->addWidget(warning);
    }

    auto *tiles = new QGridLayout;
    tiles->setSpacing(12);
    // One row with one column per card, each with stretch 1 so that extra width is shared evenly.
    // The object names run from fileCard0 in card order.
    for (int i = 0; i < file.cards.size(); ++i) {
        const AnimalFile::Card &card = file.cards.at(i);
        auto *tile = new Tile(card.label, card.value);
        tile->setDetail(card.caption);
        tile->setObjectName(u"fileCard%1"_s.arg(i));
        tiles->addWidget(tile, 0, i);
        tiles->setColumnStretch(i, 1);
    }
    bodyLayout()->addLayout(tiles);

    auto *boxes = new QHBoxLayout;
    boxes->setSpacing(12);
    boxes->addWidget(identificationBox(file), 1);
    boxes->addWidget(genealogyBox(file), 1);
    bodyLayout()->addLayout(boxes);

    auto *growth = new Section(file.growthHeading);
    auto *chart = new GrowthChartWidget;
    chart->setWeighings(file.weighings);
    growth->bodyLayout()->addWidget(chart);
    bodyLayout()->addWidget(growth);

    auto *health = new Section(file.healthHeading);
    auto *healthTable = new SimpleTable(file.healthColumns);
    healthTable->setObjectName(u"healthTable"_s);
    // The heading with its count doubles as the accessible name, so assistive tools can announce,
    // say, "Santé (3)" for the table.
    healthTable->setAccessibleName(file.healthHeading);
    healthTable->setEmptyText(AnimalFile::noHealthText());
    healthTable->setRows(file.healthRows);
    health->bodyLayout()->addWidget(healthTable);
    bodyLayout()->addWidget(health);

    auto *reproduction = new Section(file.reproductionHeading);
    auto *reproductionTable = new SimpleTable(file.reproductionColumns);
    reproductionTable->setObjectName(u"reproductionTable"_s);
    reproductionTable->setAccessibleName(file.reproductionHeading);
    reproductionTable->setEmptyText(AnimalFile::noReproductionText());
    reproductionTable->setRows(file.reproductionRows);
    reproduction->bodyLayout()->addWidget(reproductionTable);
    bodyLayout()->addWidget(reproduction);

    if (!file.productionLine.isEmpty()) {
        QLabel *production = Theme::label(file.productionLine, Theme::Text::Muted);
        production->setObjectName(u"productionLine"_s);
        bodyLayout()->addWidget(production);
    }

    QPushButton *edit = addButton(u"Modifier la fiche"_s, Theme::Button::Secondary);
    edit->setObjectName(u"editFileButton"_s);
    connect(edit, &QPushButton::clicked, this, [this] {
        // The id is copied to a local first, so the signal's argument does not depend on the
        // dialog's member while slots run. Closing before emitting lets the receiver open the edit
        // form after this dialog has been asked to close.
        const QString id = m_animalId;
        close();
        emit editRequested(id);
    });
    addButton(u"Fermer"_s, Theme::Button::Primary, true)->setObjectName(u"closeFileButton"_s);
}

QWidget *AnimalFileDialog::identificationBox(const AnimalFile &file)
{
    auto *card = new Card({}, u"Identification"_s);
    card->setObjectName(u"identificationBox"_s);
    for (const AnimalFile::Line &line : file.identification)
        card->bodyLayout()->addWidget(lineLabel(line.label, line.value, line.strong));
    // The stretch takes the spare height, so the lines stay at the top when the genealogy box
    // beside this one is taller.
    card->bodyLayout()->addStretch(1);
    return card;
}

QWidget *AnimalFileDialog::linkButton(const AnimalFile::Link &link, const QString &objectName)
{
    QPushButton *button = Theme::button(link.label, Theme::Button::Small);
    button->setObjectName(objectName);
    button->setAccessibleName(link.label);
    button->setToolTip(u"Ouvrir la fiche"_s);
    button->setCursor(Qt::PointingHandCursor);
    // The id is captured by value because link refers to the caller's AnimalFile, which may be
    // gone by the time of the click. Nothing is closed here, unlike with the edit button.
    connect(button, &QPushButton::clicked, this, [this, id = link.animalId] { emit animalRequested(id); });
    return button;
}

QWidget *AnimalFileDialog::genealogyBox(const AnimalFile &file)
{
    auto *card = new Card({}, u"Généalogie"_s);
    card->setObjectName(u"genealogyBox"_s);
    QVBoxLayout *body = card->bodyLayout();

    const struct
    {
        QString label;
        // A reference avoids copying the link; it stays valid because the array lives only inside
        // this function, during which file exists too.
        const std::optional<AnimalFile::Link> &link;
        QString unknown;
        QString objectName;
    } parents[] = {
        {u"Mère : "_s, file.mother, AnimalFile::unknownMotherText(), u"motherButton"_s},
        {u"Père : "_s, file.father, AnimalFile::unknownFatherText(), u"fatherButton"_s},
    };
    for (const auto &parent : parents) {
        QHBoxLayout *row = genealogyRow(parent.label);
        if (parent.link)
            row->addWidget(linkButton(*parent.link, parent.objectName));
        else
            row->addWidget(Theme::label(parent.unknown, Theme::Text::Body));
        row->addStretch(1);
        body->addLayout(row);
    }

    body->addWidget(lineLabel(u"Grands-parents connus : "_s, file.grandparents, false));

    // Many descendants wrap onto several lines under the top of the caption.
    QHBoxLayout *row
        = genealogyRow(u"Descendants : "_s, file.descendants.isEmpty() ? Qt::AlignVCenter : Qt::AlignTop);
    if (file.descendants.isEmpty()) {
        row->addWidget(Theme::label(AnimalFile::noDescendantText(), Theme::Text::Body), 1);
    } else {
        auto *list = new QWidget;
        list->setObjectName(u"descendants"_s);
        auto *flow = new FlowLayout(list, 6, 6);
        // The descendant buttons share one object name, so findChildren returns them as a group;
        // the label and the captured id tell them apart.
        for (const AnimalFile::Link &link : file.descendants)
            flow->addWidget(linkButton(link, u"descendantButton"_s));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The container's height depends on its width: the narrower it is, the more lines the
        // buttons wrap onto.
        policy.setHeightForWidth(true);
        list->setSizePolicy(policy);
        row->addWidget(list, 1);
    }
    body->addLayout(row);
    body->addStretch(1);
    return card;
}

} // namespace veldra
