/*
 * Exercises the farms screen on top of the collections it depends on: breeders own farms, and
 * animals give the head count and can block a deletion. Each test seeds these lists, opens the
 * screen and works through its form or confirmation, then checks the table, the notices and the
 * stored farms. Two tests also write animals behind the shell's back, to see when the screen and
 * the deletion take in data that changed after the first read.
 */
#include "RegistryScreenFixture.h"

#include "core/Keys.h"
#include "register/FarmsScreen.h"
#include "ui/ConfirmDialog.h"
#include "ui/EmptyState.h"
#include "ui/FilterBar.h"
#include "ui/FormDialog.h"
#include "ui/IndicatorCard.h"
#include "ui/IndicatorRow.h"
#include "ui/PageHeader.h"
#include "ui/RegisterPage.h"

#include <QComboBox>
#include <QPushButton>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// The order is relied on below: in the breeder combo, b2 comes at entry 1 and b1 at entry 2, after
// the prompt at entry 0.
const RecordList breeders = {
    Record{
        {u"id"_s, u"b2"_s}, {u"code"_s, u"ELV-0002"_s}, {u"prenom"_s, u"Moussa"_s}, {u"nom"_s, u"Garba"_s}},
    Record{{u"id"_s, u"b1"_s}, {u"code"_s, u"ELV-0001"_s}, {u"prenom"_s, u"Awa"_s}, {u"nom"_s, u"Diallo"_s}}};

// The farm belongs to b1, and its area is stored as a number, not as text; the table adds the unit
// and shows "40 ha".
const Record tamaya{{u"id"_s, u"f1"_s},        {u"code"_s, u"ELG-0001"_s}, {u"nom"_s, u"Ferme de Tamaya"_s},
                    {u"eleveurId"_s, u"b1"_s}, {u"type"_s, u"Familial"_s}, {u"systeme"_s, u"Transhumant"_s},
                    {u"superficie"_s, 40},     {u"statut"_s, u"Actif"_s},  {u"commune"_s, u"Dakoro"_s}};

// Each animal made here is tied to farm f1, so only the status decides whether it counts as a
// head.
Record animal(const QString &id, const QString &status)
{
    return Record{{u"id"_s, id}, {u"elevageId"_s, u"f1"_s}, {u"statut"_s, status}};
}

class FarmsScreenTest : public test::RegistryScreenFixture
{
protected:
    // The cast is unchecked and relies on the factory building a FarmsScreen.
    FarmsScreen *open()
    {
        auto *screen = static_cast<FarmsScreen *>(createFarmsScreen(context()));
        showScreen(screen);
        return screen;
    }
    QString card(FarmsScreen *screen, int index) const
    {
        return screen->page()->indicators()->card(index)->value();
    }
};

TEST_F(FarmsScreenTest, WithoutBreedersTheScreenSendsToTheBreeders)
{
    startWith({});
    FarmsScreen *screen = open();
    RegisterPage *page = screen->page();
    ASSERT_TRUE(page->showsEmptyState());
    EXPECT_EQ(page->emptyState()->title(), u"Aucun élevage enregistré"_s);
    EXPECT_EQ(page->emptyState()->text(), u"Créez d’abord un éleveur, puis son élevage."_s);
    EXPECT_EQ(page->emptyState()->button()->text(), u"Ouvrir Éleveurs"_s);
    // With no breeder, this button asks for the breeders module and opens no form, unlike the
    // header button tried next.
    QTest::mouseClick(page->emptyState()->button(), Qt::LeftButton);
    EXPECT_EQ(openedModules, QStringList{u"eleveurs"_s});
    EXPECT_EQ(openDialog<FormDialog>(), nullptr);

    QTest::mouseClick(page->header()->actionButton(), Qt::LeftButton);
    auto *form = openDialog<FormDialog>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->warning(), u"Créez au moins un éleveur avant d’enregistrer un élevage."_s);
    EXPECT_FALSE(form->submitButton()->isEnabled());
    // The name is filled in so that the missing breeder is what blocks the form. A click on a
    // disabled button does nothing in Qt, so neither a notice nor a farm may appear.
    type(form, u"nomEdit"_s, u"Campement de Dakoro"_s);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(shell.list(Keys::elevages).isEmpty());
}

TEST_F(FarmsScreenTest, AddingAFarmWithItsAreaStep)
{
    startWith({{Keys::eleveurs, breeders},
               {Keys::elevages, {tamaya}},
               {Keys::animaux,
                {animal(u"a1"_s, u"Présent"_s), animal(u"a2"_s, u"Présent"_s), animal(u"a3"_s, u"Mort"_s)}}});
    FarmsScreen *screen = open();
    RecordTable *table = screen->page()->table();
    ASSERT_EQ(table->recordCount(), 1);
    EXPECT_EQ(cell(table, 0, 1), u"Ferme de Tamaya\nDakoro"_s);
    EXPECT_EQ(cell(table, 0, 2), u"Awa Diallo"_s);
    EXPECT_EQ(cell(table, 0, 3), u"Familial\nTranshumant"_s);
    EXPECT_EQ(cell(table, 0, 5), u"40 ha"_s);
    // Three animals point to the farm, but the dead one is not a head: 3 - 1 = 2.
    EXPECT_EQ(cell(table, 0, 7), u"2 tête(s)"_s);

    QTest::mouseClick(screen->page()->header()->actionButton(), Qt::LeftButton);
    auto *form = openDialog<FormDialog>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), u"Nouvel élevage"_s);
    EXPECT_EQ(form->submitButton()->text(), u"Créer l’élevage"_s);
    EXPECT_TRUE(form->warning().isEmpty());
    auto *breederCombo = form->findChild<QComboBox *>(u"eleveurIdCombo"_s);
    // The three entries are the prompt and the two breeders. The first breeder, not the prompt, is
    // selected when the form opens.
    ASSERT_EQ(breederCombo->count(), 3);
    EXPECT_EQ(breederCombo->itemText(0), u"Sélectionner un éleveur"_s);
    EXPECT_EQ(breederCombo->currentText(), u"ELV-0002 · Moussa Garba"_s);

    type(form, u"nomEdit"_s, u"Campement de Dakoro"_s);
    // The decimal comma is accepted, but 12,345 has a third decimal and so falls between two steps
    // of 0,01; 12,34 below fits.
    type(form, u"superficieEdit"_s, u"12,345"_s);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    EXPECT_EQ(form->fieldError(u"superficie"_s), u"Saisissez un multiple de 0,01."_s);
    EXPECT_TRUE(notices.isEmpty());
    // Going back to the prompt leaves the farm without a breeder, so the corrected area alone does
    // not let the form through.
    breederCombo->setCurrentIndex(0);
    type(form, u"superficieEdit"_s, u"12,34"_s);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    EXPECT_EQ(form->fieldError(u"eleveurId"_s), u"Ce champ est obligatoire."_s);
    // Entry 2 is Awa Diallo, who already owns the first farm; the search at the end depends on
    // this choice.
    breederCombo->setCurrentIndex(2);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);

    EXPECT_EQ(lastNotice(), u"Élevage enregistré"_s);
    EXPECT_EQ(openDialog<FormDialog>(), nullptr);
    ASSERT_EQ(table->recordCount(), 2);
    // The new farm takes the number after ELG-0001 and goes to the top of the list, which is why
    // row 0 and constFirst() both give it.
    EXPECT_EQ(cell(table, 0, 0), u"ELG-0002"_s);
    // No commune was entered for this farm, so the second line holds a reminder in place of the
    // name of a place.
    EXPECT_EQ(cell(table, 0, 1), u"Campement de Dakoro\nLocalisation à préciser"_s);
    EXPECT_EQ(cell(table, 0, 5), u"12,34 ha"_s);
    EXPECT_EQ(cell(table, 0, 7), u"0 tête(s)"_s);
    // The text typed with a comma ends up as the number 12.34.
    EXPECT_EQ(shell.list(Keys::elevages).constFirst().value("superficie"_L1).toDouble(), 12.34);
    EXPECT_EQ(card(screen, 0), u"2"_s);
    // The areas of both farms are added: 40 + 12,34 = 52,34.
    EXPECT_EQ(card(screen, 2), u"52,34 ha"_s);
    EXPECT_EQ(card(screen, 3), u"2"_s);

    // The breeder's name finds both farms of Awa Diallo's register.
    QTest::keyClicks(screen->page()->filterBar()->searchEdit(), u"diallo"_s);
    EXPECT_EQ(table->recordCount(), 2);
    // setQuery replaces the earlier text, and "tamaya" occurs in only one of the two farms.
    screen->page()->filterBar()->setQuery(u"tamaya"_s);
    EXPECT_EQ(table->recordCount(), 1);
}

TEST_F(FarmsScreenTest, AFarmWithADeadAnimalIsKept)
{
    startWith({{Keys::eleveurs, breeders}, {Keys::elevages, {tamaya}}});
    // Written by the animals screen after the shell read its lists.
    ASSERT_TRUE(writeCollection(store, Keys::animaux, {animal(u"a3"_s, u"Mort"_s)}));
    // The dead animal gives a head count of 0, yet it still blocks the deletion: the refusal
    // counts linked animals whatever their status. As it was written after the shell's first read,
    // the 1 in that message must come from a later one.
    FarmsScreen *screen = open();
    EXPECT_EQ(cell(screen->page()->table(), 0, 7), u"0 tête(s)"_s);

    clickAction(screen->page()->table(), u"f1"_s, u"delete"_s);
    auto *confirm = openDialog<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->title(), u"Supprimer cet élevage ?"_s);
    EXPECT_EQ(
        confirm->text(),
        u"L’élevage Ferme de Tamaya sera supprimé de cet ordinateur. L’éleveur rattaché restera conservé."_s);
    QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(lastNotice(),
              u"Suppression refusée : 1 animal(aux), 0 troupeau(x) et 0 pâturage(s) rattachés"_s);
    EXPECT_EQ(shell.list(Keys::elevages), RecordList{tamaya});
    EXPECT_EQ(screen->page()->table()->recordCount(), 1);
}

// An animal added on the animals screen counts once the shell re-reads the
// animals at the switch back to the farms.
TEST_F(FarmsScreenTest, HeadCountFollowsTheAnimalsReadAtTheSwitch)
{
    startWith({{Keys::eleveurs, breeders},
               {Keys::elevages, {tamaya}},
               {Keys::animaux, {animal(u"a1"_s, u"Présent"_s)}}});
    FarmsScreen *screen = open();
    EXPECT_EQ(cell(screen->page()->table(), 0, 7), u"1 tête(s)"_s);

    // The switch is played in its order: the screen is hidden, the animals change in the store,
    // the shell reads again, and only then is the screen shown. The count goes from 1 to 2 with no
    // new screen being built.
    screen->hide();
    ASSERT_TRUE(writeCollection(store, Keys::animaux,
                                {animal(u"a2"_s, u"Présent"_s), animal(u"a1"_s, u"Présent"_s)}));
    shell.reloadForSwitch();
    screen->show();
    EXPECT_EQ(cell(screen->page()->table(), 0, 7), u"2 tête(s)"_s);
}

TEST_F(FarmsScreenTest, AFailedWriteKeepsTheList)
{
    startWith({{Keys::eleveurs, breeders}, {Keys::elevages, {tamaya}}});
    FarmsScreen *screen = open();
    // Both the raw text and the failure are set up after the opening, so only the edit and the
    // deletion meet refused writes.
    const QString storedText = *store.get(Keys::elevages);
    store.failAllWrites(true);

    clickAction(screen->page()->table(), u"f1"_s, u"edit"_s);
    auto *form = openDialog<FormDialog>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), u"Modifier l’élevage"_s);
    type(form, u"nomEdit"_s, u"Ferme du fleuve"_s);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    EXPECT_EQ(lastNotice(), u"Erreur : impossible de sauvegarder."_s);
    EXPECT_EQ(form->error(), u"Erreur : impossible de sauvegarder."_s);
    // The failed form stays open with its error, so it has to be dismissed before the next action.
    form->cancel();

    clickAction(screen->page()->table(), u"f1"_s, u"delete"_s);
    QTest::mouseClick(openDialog<ConfirmDialog>()->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(lastNotice(), u"Erreur : impossible de sauvegarder."_s);

    // One notice for each failed action and no more, which also rules out a success message before
    // either error.
    EXPECT_EQ(notices.size(), 2);
    EXPECT_EQ(shell.list(Keys::elevages), RecordList{tamaya});
    EXPECT_EQ(*store.get(Keys::elevages), storedText);
    // The row must show the old name again or still; a table changed ahead of the write would read
    // "Ferme du fleuve".
    EXPECT_EQ(cell(screen->page()->table(), 0, 1), u"Ferme de Tamaya\nDakoro"_s);
}

} // namespace
