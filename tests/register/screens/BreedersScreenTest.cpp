/*
 * Drives the breeders screen with simulated clicks and key strokes, then compares what the user
 * sees (cells, cards, notices, dialogs) with what the shell and the store hold. Data goes in
 * first, the screen opens on it, and a header or row button leads to a form or a confirmation
 * whose outcome is read from the last notice. Failures are switched on at a chosen moment: writes
 * once the screen is open, reads before the shell starts.
 */
#include "RegistryScreenFixture.h"

#include "core/Keys.h"
#include "register/BreedersScreen.h"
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

class BreedersScreenTest : public test::RegistryScreenFixture
{
protected:
    // The cast is unchecked, so it holds only while the factory builds a BreedersScreen. The
    // screen is shown before it is returned, so tests can click on it at once.
    BreedersScreen *open()
    {
        auto *screen = static_cast<BreedersScreen *>(createBreedersScreen(context()));
        showScreen(screen);
        return screen;
    }
    // Fills the new-breeder form with a name and submits it; the form stays
    // open when it is refused.
    FormDialog *submitNewBreeder(BreedersScreen *screen, const QString &prenom, const QString &nom)
    {
        // A null return means that the click opened no form; the tests assert on it before they
        // read the form.
        QTest::mouseClick(screen->page()->header()->actionButton(), Qt::LeftButton);
        auto *form = openDialog<FormDialog>();
        if (!form)
            return nullptr;
        type(form, u"prenomEdit"_s, prenom);
        type(form, u"nomEdit"_s, nom);
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        return form;
    }
    // Cards are found by position, so a new order of the indicators changes which figure a test
    // reads.
    QString card(BreedersScreen *screen, int index) const
    {
        return screen->page()->indicators()->card(index)->value();
    }
};

TEST_F(BreedersScreenTest, AddingEditingAndSearchingABreeder)
{
    startWith({});
    // Only the region and the commune of the current profile change. This must come before the
    // form opens, because a new breeder's form takes both as its starting values.
    StructureProfile profile = shell.profile();
    profile.region = u"Maradi"_s;
    profile.commune = u"Dakoro"_s;
    shell.setProfile(profile);
    BreedersScreen *screen = open();
    RegisterPage *page = screen->page();
    ASSERT_TRUE(page->showsEmptyState());
    EXPECT_EQ(page->emptyState()->title(), u"Votre registre est vide"_s);

    QTest::mouseClick(page->header()->actionButton(), Qt::LeftButton);
    auto *form = openDialog<FormDialog>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), u"Nouvel éleveur"_s);
    EXPECT_EQ(form->heading(), u"MODULE ÉLEVEURS"_s);
    EXPECT_EQ(form->submitButton()->text(), u"Créer l’éleveur"_s);
    EXPECT_EQ(form->value(u"region"_s).toString(), u"Maradi"_s);
    EXPECT_EQ(form->value(u"commune"_s).toString(), u"Dakoro"_s);

    type(form, u"prenomEdit"_s, u"Awa"_s);
    type(form, u"nomEdit"_s, u"Diallo"_s);
    // Entry 1 of this combo is the one that shows as "Femme" in the second line of the name cell.
    form->findChild<QComboBox *>(u"sexeCombo"_s)->setCurrentIndex(1);
    type(form, u"telephoneEdit"_s, u"90 11 22 33"_s);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);

    EXPECT_EQ(lastNotice(), u"Éleveur enregistré"_s);
    // An accepted form closes itself, so no open form is left to find; a refused one would still
    // be returned here.
    EXPECT_EQ(openDialog<FormDialog>(), nullptr);
    RecordTable *table = page->table();
    ASSERT_EQ(table->recordCount(), 1);
    EXPECT_EQ(cell(table, 0, 0), u"ELV-0001"_s);
    EXPECT_EQ(cell(table, 0, 1), u"Awa Diallo\nFemme"_s);
    EXPECT_EQ(cell(table, 0, 3), u"Dakoro, Maradi"_s);
    EXPECT_EQ(card(screen, 0), u"1"_s);
    EXPECT_EQ(card(screen, 2), u"1"_s);
    EXPECT_EQ(card(screen, 3), u"1"_s);
    // The shell's list and the stored collection must agree after a save, which a change made in
    // memory alone would not achieve.
    EXPECT_EQ(readCollection(store, Keys::eleveurs), shell.list(Keys::eleveurs));
    // The id is made when the breeder is created, so it has to be read back before a row button
    // can be addressed.
    const QString id = shell.list(Keys::eleveurs).constFirst().value("id"_L1).toString();

    // Edit: the stored values come back, and the first name cannot be emptied.
    clickAction(table, id, u"edit"_s);
    form = openDialog<FormDialog>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), u"Modifier l’éleveur"_s);
    EXPECT_EQ(form->submitButton()->text(), u"Enregistrer les modifications"_s);
    EXPECT_EQ(form->value(u"telephone"_s).toString(), u"90 11 22 33"_s);
    // Typing an empty string clears the field, which is what brings up the required-field error
    // below.
    type(form, u"prenomEdit"_s, QString());
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    EXPECT_EQ(form->fieldError(u"prenom"_s), u"Ce champ est obligatoire."_s);
    // The one notice is still that of the creation: a refused field is reported in the form and
    // adds no notice.
    EXPECT_EQ(notices.size(), 1);
    type(form, u"prenomEdit"_s, u"Aminata"_s);
    // Entry 1 is "Inactif"; it takes the only breeder out of card 1, which drops to 0.
    form->findChild<QComboBox *>(u"statutCombo"_s)->setCurrentIndex(1);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    EXPECT_EQ(lastNotice(), u"Éleveur modifié"_s);
    EXPECT_EQ(cell(table, 0, 1), u"Aminata Diallo\nFemme"_s);
    EXPECT_EQ(cell(table, 0, 5), u"Inactif"_s);
    EXPECT_EQ(card(screen, 1), u"0"_s);

    // Search and status filter, then "Réinitialiser".
    FilterBar *bar = page->filterBar();
    // Part of the telephone number is enough to find the breeder.
    QTest::keyClicks(bar->searchEdit(), u"90 11"_s);
    EXPECT_EQ(table->recordCount(), 1);
    // Query and status apply together: the row still matches "90 11" but is inactive, so nothing
    // is left. The register itself is not empty, hence a title other than the one at the start.
    bar->setFilterValue(u"statut"_s, u"Actif"_s);
    ASSERT_TRUE(page->showsEmptyState());
    EXPECT_EQ(page->emptyState()->title(), u"Aucun résultat"_s);
    EXPECT_EQ(page->emptyState()->text(), u"Modifiez les critères de recherche."_s);
    // The reset clears the query as well as the status, so the inactive breeder is listed again.
    QTest::mouseClick(bar->resetButton(), Qt::LeftButton);
    EXPECT_EQ(table->recordCount(), 1);
    EXPECT_EQ(bar->query(), QString());
}

TEST_F(BreedersScreenTest, ABreederWithFarmsIsKept)
{
    // Only b1 gets farms below; b2 stays free and can be deleted. The order matters too, since the
    // last check takes b1 from position 1.
    const RecordList breeders = {Record{{u"id"_s, u"b2"_s},
                                        {u"code"_s, u"ELV-0002"_s},
                                        {u"prenom"_s, u"Moussa"_s},
                                        {u"nom"_s, u"Garba"_s}},
                                 Record{{u"id"_s, u"b1"_s},
                                        {u"code"_s, u"ELV-0001"_s},
                                        {u"prenom"_s, u"Awa"_s},
                                        {u"nom"_s, u"Diallo"_s}}};
    startWith({{Keys::eleveurs, breeders},
               {Keys::elevages,
                {Record{{u"id"_s, u"f1"_s}, {u"eleveurId"_s, u"b1"_s}},
                 Record{{u"id"_s, u"f2"_s}, {u"eleveurId"_s, u"b1"_s}}}}});
    BreedersScreen *screen = open();
    RecordTable *table = screen->page()->table();

    // The confirmation opens even for a breeder with farms; the refusal comes after it is
    // accepted. Its count of 2 is f1 plus f2, both pointing to b1.
    clickAction(table, u"b1"_s, u"delete"_s);
    auto *confirm = openDialog<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->title(), u"Supprimer cet éleveur ?"_s);
    EXPECT_EQ(confirm->text(), u"La fiche de Awa Diallo sera supprimée de cet ordinateur."_s);
    EXPECT_EQ(confirm->confirmButton()->text(), u"Supprimer définitivement"_s);
    QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(lastNotice(), u"Suppression refusée : 2 élevage(s) rattaché(s) à cet éleveur"_s);
    EXPECT_EQ(openDialog<ConfirmDialog>(), nullptr);
    EXPECT_EQ(shell.list(Keys::eleveurs), breeders);
    EXPECT_EQ(table->recordCount(), 2);

    // No farm names b2, so the same path now goes through to the deletion.
    clickAction(table, u"b2"_s, u"delete"_s);
    QTest::mouseClick(openDialog<ConfirmDialog>()->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(lastNotice(), u"Éleveur supprimé"_s);
    EXPECT_EQ(table->recordCount(), 1);
    EXPECT_EQ(readCollection(store, Keys::eleveurs), RecordList{breeders.at(1)});
}

TEST_F(BreedersScreenTest, AFailedWriteKeepsTheListAndTheTypedForm)
{
    const RecordList breeders = {Record{
        {u"id"_s, u"b1"_s}, {u"code"_s, u"ELV-0001"_s}, {u"prenom"_s, u"Awa"_s}, {u"nom"_s, u"Diallo"_s}}};
    startWith({{Keys::eleveurs, breeders}});
    BreedersScreen *screen = open();
    // The raw text is kept so that the end of the test can prove that not one character was
    // rewritten. It is read before writes start to fail, once the screen is open.
    const QString storedText = *store.get(Keys::eleveurs);
    store.failAllWrites(true);

    FormDialog *form = submitNewBreeder(screen, u"Hawa"_s, u"Souley"_s);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(lastNotice(), u"Erreur : impossible de sauvegarder."_s);
    // The same form object must still be open, so what was typed can be submitted again without
    // retyping.
    ASSERT_EQ(openDialog<FormDialog>(), form);
    EXPECT_EQ(form->error(), u"Erreur : impossible de sauvegarder."_s);
    EXPECT_EQ(form->value(u"prenom"_s).toString(), u"Hawa"_s);
    form->cancel();

    clickAction(screen->page()->table(), u"b1"_s, u"delete"_s);
    QTest::mouseClick(openDialog<ConfirmDialog>()->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(lastNotice(), u"Erreur : impossible de sauvegarder."_s);

    // The whole list of notices is searched, because a success announced just before the error
    // would not show in lastNotice().
    EXPECT_FALSE(notices.contains(u"Éleveur enregistré"_s) || notices.contains(u"Éleveur supprimé"_s));
    EXPECT_EQ(shell.list(Keys::eleveurs), breeders);
    EXPECT_EQ(*store.get(Keys::eleveurs), storedText);
    EXPECT_EQ(screen->page()->table()->recordCount(), 1);
}

} // namespace

// Breeders the store could not read: the screen says so, and a new breeder
// is not written over them.
TEST_F(BreedersScreenTest, BreedersThatCannotBeReadAreNeverWrittenOver)
{
    // The breeder is stored and its text copied while reads still work. The failure is then set
    // before the shell starts, so that its first read already meets it.
    ASSERT_TRUE(
        writeCollection(store, Keys::eleveurs, {Record{{u"id"_s, u"b1"_s}, {u"prenom"_s, u"Awa"_s}}}));
    const QString before = store.get(Keys::eleveurs).value();
    store.failReadsOf({Keys::eleveurs});
    shell.start();
    BreedersScreen *screen = open();
    const QString error = u"Lecture des données impossible : "_s + MemoryStore::readError();
    EXPECT_EQ(lastNotice(), error);

    // The form still opens and can be filled in; the refusal comes on submission, with the same
    // read error as at the opening.
    ASSERT_NE(submitNewBreeder(screen, u"Moussa"_s, u"Garba"_s), nullptr);
    EXPECT_EQ(lastNotice(), error);
    // Reads have to work again before the test can look at the stored text.
    store.clearFailures();
    EXPECT_EQ(store.get(Keys::eleveurs).value(), before);
}
