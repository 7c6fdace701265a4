/*
 * Builds a read-only view of one herd: figures on top, members below. Both come from a single
 * composition computed in the constructor, so they agree with each other, but a later change to
 * the animals shows only in a newly built dialog.
 */
#include "register/HerdCompositionDialog.h"

#include "core/Numbers.h"
#include "register/HerdComposition.h"
#include "register/HerdDisplay.h"
#include "ui/SimpleTable.h"
#include "ui/Tile.h"

#include <QGridLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace veldra {

HerdCompositionDialog::HerdCompositionDialog(QWidget *host, const Record &herd, const RecordList &animals,
                                             const QString &today)
    : OverlayDialog(host)
{
    setObjectName(u"compositionDialog"_s);
    setHeading(u"COMPOSITION"_s);
    setTitle(HerdDisplay::codeAndName(herd));
    setPanelWidth(760);

    // Takes the whole animal list; the selection by herd and by presence happens in
    // HerdComposition::of.
    const HerdComposition composition = HerdComposition::of(valueText(herd, "id"_L1), animals, today);
    struct Figure
    {
        QString name;
        QString label;
        int value;
        QString caption;
    };
    // The array order is the order of the tiles from left to right. The figures overlap and are
    // not meant to be added up: a present female of 200 days counts in "Effectif", "Femelles" and
    // "Jeunes".
    const Figure figures[] = {
        {u"presentTile"_s, u"Effectif"_s, composition.present(), u"présents"_s},
        {u"femalesTile"_s, u"Femelles"_s, composition.females, u"reproductrices potentielles"_s},
        {u"malesTile"_s, u"Mâles"_s, composition.males, u"géniteurs et jeunes"_s},
        {u"youngTile"_s, u"Jeunes"_s, composition.young, u"moins d’un an"_s},
    };
    auto *tiles = new QGridLayout;
    tiles->setSpacing(12);
    int column = 0;
    for (const Figure &figure : figures) {
        auto *tile = new Tile(figure.label, formatNumber(figure.value, 0));
        tile->setDetail(figure.caption);
        tile->setObjectName(figure.name);
        tiles->addWidget(tile, 0, column++);
    }
    // The grid has no parent until this call, which hands it and its tiles to the dialog's body.
    bodyLayout()->addLayout(tiles);

    auto *table = new SimpleTable({u"Identifiant"_s, u"Race"_s, u"Sexe"_s, u"Âge"_s, u"Entrée"_s});
    table->setObjectName(u"membersTable"_s);
    table->setAccessibleName(u"Animaux présents du troupeau"_s);
    table->setEmptyText(u"Aucun animal présent dans ce troupeau."_s);
    QList<QStringList> rows;
    rows.reserve(composition.members.size());
    // memberCells() returns five cells in the order of the five headings above; a column added or
    // moved in one place must be changed in the other too.
    for (const Record &member : composition.members)
        rows.append(HerdComposition::memberCells(member, today));
    table->setRows(rows);
    bodyLayout()->addWidget(table);

    addButton(u"Fermer"_s, Theme::Button::Primary, true)->setObjectName(u"closeCompositionButton"_s);
}

} // namespace veldra
