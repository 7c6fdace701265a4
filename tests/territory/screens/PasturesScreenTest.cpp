/*
 * Drives the pasture register through its widgets, over a store kept in memory and a clock that
 * stands still. The tests act by way of the filter bar, the forms and the table's actions, then
 * read the result from the cards, the cells and the message, and for writes also from the raw text
 * in the store. A test prepares the store first and opens the screen second, so opening is a step
 * of each test and not of the set-up.
 */
#include "../TerritoryTestData.h"

#include "ScreenTesting.h"
#include "core/Clock.h"
#include "core/Collections.h"
#include "core/MemoryStore.h"
#include "territory/PasturesScreen.h"
#include "ui/ConfirmDialog.h"
#include "ui/FilterBar.h"
#include "ui/FormDialog.h"
#include "ui/IndicatorCard.h"
#include "ui/RecordTable.h"
#include "ui/RecordTableModel.h"
#include "ui/RegisterPage.h"
#include "ui/ScreenMessage.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace veldra;
using namespace veldra::territory_test;
using namespace Qt::StringLiterals;

// Failures show the texts.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << text.toStdString();
}

namespace {

// gtest builds a new fixture for each test, so a pasture added or a write failure switched on in
// one test does not reach the next.
class PasturesScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The context takes plain addresses and must be filled before openScreen() hands it to the
        // screen.
        context.store = &store;
        context.clock = &clock;
    }

    PasturesScreen *openScreen() { return veldra::testing::showScreen(screen, context); }

    RecordTable *table() const { return screen->page()->table(); }
    QString message() const
    {
        // A hidden message reads as an empty text, so one comparison covers both the wording and
        // the absence of a message.
        ScreenMessage *shown = screen->page()->message();
        return shown->isVisible() ? shown->text() : QString();
    }
    // The index follows the order in which the cards are found among the screen's children; a card
    // inserted before the others shifts the numbers used in the tests.
    QString card(int i) const { return screen->findChildren<IndicatorCard *>().at(i)->value(); }
    // The cell of the pasture's row, its lines joined by line breaks.
    QString cell(const QString &id, int column) const
    {
        // The row is looked up by id, so the checks do not depend on where the register places a
        // pasture. An id that is not listed gives an empty text, which fails against any expected
        // wording.
        const RecordList &rows = table()->records();
        for (int row = 0; row < rows.size(); ++row) {
            if (rows.at(row).textEquals(u"id", id))
                return table()->recordModel()->data(table()->recordModel()->index(row, column)).toString();
        }
        return {};
    }
    QString stored() const { return store.get(Keys::paturages).value_or(QString()); }

    // Members are destroyed in reverse order: the screen goes first, while the store and the clock
    // its context points to still exist.
    MemoryStore store{storedFarm()};
    FixedClock clock{noonOfToday()};
    ScreenContext context;
    std::unique_ptr<PasturesScreen> screen;
};

} // namespace

// As a user does: the register with its load and occupancy, a search by the
// farm's name, a new pasture typed in the form and submitted with Enter, a
// free building deleted after the confirmation.
TEST_F(PasturesScreenTest, RegisterFormAndDeletion)
{
    openScreen();
    veldra::testing::screenshots(screen.get(), u"paturages"_s, u"data"_s);
    EXPECT_EQ(card(0), u"4"_s);
    // p1 alone has 120,5 ha, which leaves 3,25 ha for the three others.
    EXPECT_EQ(card(1), u"123,75 ha"_s);
    EXPECT_EQ(card(2), u"10 UBT"_s);
    EXPECT_EQ(card(3), u"1"_s);
    EXPECT_EQ(table()->recordCount(), 4);
    EXPECT_EQ(cell(u"p1"_s, 1), u"Bas-fond de Tagriss\nPâturage naturel"_s);
    EXPECT_EQ(cell(u"p1"_s, 2), u"Campement de Dakoro"_s);
    EXPECT_EQ(cell(u"p1"_s, 3), u"120,5 ha"_s);
    EXPECT_EQ(cell(u"p1"_s, 4), u"10 / 10 UBT"_s); // exactly at capacity: no overgrazing
    EXPECT_EQ(cell(u"p1"_s, 5), u"Tagriss, Dakoro, Maradi"_s);
    EXPECT_EQ(cell(u"p1"_s, 6), u"14.5, 6.75"_s);
    EXPECT_EQ(cell(u"p1"_s, 7), u"Occupé\ndepuis le 01/06/2025"_s);
    EXPECT_EQ(cell(u"p2"_s, 7), u"Inactif\nHors rotation"_s);
    EXPECT_EQ(cell(u"p3"_s, 1), u"Forage de Bermo\nPoint d'eau · point d’eau"_s);
    EXPECT_EQ(cell(u"p3"_s, 6), u"—"_s);
    // The fixed clock stands before 19/06/2025, so p3 is still at rest; with the real date this
    // text would change.
    EXPECT_EQ(cell(u"p3"_s, 7), u"En repos\nprêt le 19/06/2025"_s);
    EXPECT_EQ(cell(u"p4"_s, 7), u"Disponible\nJamais occupé"_s);

    FilterBar *bar = screen->page()->filterBar();
    EXPECT_EQ(bar->searchEdit()->accessibleName(), u"Rechercher un pâturage"_s);
    bar->setQuery(u"kollo"_s);
    EXPECT_EQ(table()->recordCount(), 2);
    // Nothing matches, so the empty state appears although the store still holds its pastures.
    bar->setQuery(u"introuvable"_s);
    EXPECT_TRUE(screen->page()->showsEmptyState());
    // The counts further down are those of the whole register, so the search has to be gone before
    // the form is used.
    bar->reset();

    QTest::mouseClick(screen->page()->findChild<QPushButton *>(u"headerActionButton"_s), Qt::LeftButton);
    FormDialog *dialog = screen->formDialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_EQ(dialog->title(), u"Nouveau pâturage"_s);
    EXPECT_EQ(dialog->value(u"reposMinJours"_s).toDouble(), 30);
    veldra::testing::type(dialog, u"nom"_s, u"Mare de Guidan"_s);
    // The area is typed with a decimal comma and the coordinates below with a point; the total
    // checked after the save shows that the comma was read as a decimal.
    veldra::testing::type(dialog, u"superficie"_s, u"12,5"_s);
    veldra::testing::choose(dialog, u"elevageId"_s, u"ELV-0002 · Ferme de Kollo"_s);
    veldra::testing::type(dialog, u"latitude"_s, u"13.5"_s);
    veldra::testing::type(dialog, u"longitude"_s, u"2.1"_s);
    // Return in the last field typed submits the form, without a click on its button.
    QTest::keyClick(dialog->fieldWidget(u"longitude"_s), Qt::Key_Return);
    veldra::testing::settle();
    EXPECT_FALSE(screen->formDialog());
    EXPECT_EQ(message(), u"Enregistrement effectué."_s);
    EXPECT_EQ(table()->recordCount(), 5);
    EXPECT_EQ(table()->records().first().text(u"code"), u"PAT-0010"_s);
    // 123,75 + 12,5 = 136,25 ha: the card follows the save without the screen being opened again.
    EXPECT_EQ(card(1), u"136,25 ha"_s);
    EXPECT_TRUE(stored().contains(uR"("nom":7)"_s)); // what the screen skips stays stored

    // Emitting the table's signal takes the place of a click on the row's action, with the
    // pasture's id as argument.
    emit table()->actionTriggered(u"delete"_s, u"p4"_s);
    ConfirmDialog *confirm = screen->deleteDialog();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->text(), u"Supprimer définitivement le pâturage PAT-0001 ?"_s);
    confirm->confirm();
    EXPECT_EQ(message(), u"Pâturage supprimé."_s);
    EXPECT_EQ(table()->recordCount(), 4);
}

// A refused deletion, a refused inactivation and a failed write: nothing
// stored changes and the list stays as it was.
TEST_F(PasturesScreenTest, RefusalsAndFailedWrite)
{
    openScreen();
    // p3 has one rotation linked to it, so the refusal comes at once and no confirmation is asked.
    emit table()->actionTriggered(u"delete"_s, u"p3"_s);
    EXPECT_FALSE(screen->deleteDialog());
    EXPECT_EQ(message(), u"Suppression refusée : 0 troupeau(x) et 1 rotation(s) liés."_s);

    emit table()->actionTriggered(u"edit"_s, u"p1"_s);
    FormDialog *dialog = screen->formDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->title(), u"Modifier le pâturage"_s);
    EXPECT_EQ(message(), QString()); // opening the form clears the message
    // p1 is occupied, so the form refuses this status and stays open with the error on the field.
    veldra::testing::choose(dialog, u"statut"_s, u"Inactif"_s);
    dialog->submit();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->fieldError(u"statut"_s),
              u"Pâturage occupé par un troupeau : enregistrez d’abord sa sortie dans Rotation des pâturages."_s);

    // Taken before the writes start to fail, as the reference for the comparison at the end;
    // reading still works afterwards.
    const QString before = stored();
    store.failAllWrites(true);
    // Back to an accepted status: with the refused one the form would stop at its own check and
    // the write would not be tried.
    veldra::testing::choose(dialog, u"statut"_s, u"Actif"_s);
    // The new name gives the save something to change; the old one must still be in the cell at
    // the end.
    veldra::testing::type(dialog, u"nom"_s, u"Autre nom"_s);
    dialog->submit();
    veldra::testing::settle();
    EXPECT_FALSE(screen->formDialog()); // the form closes on a failed write
    EXPECT_EQ(message(), u"Erreur : impossible de sauvegarder. Les modifications n’ont pas été appliquées."_s);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(cell(u"p1"_s, 1), u"Bas-fond de Tagriss\nPâturage naturel"_s);
}

TEST_F(PasturesScreenTest, EmptyRegister)
{
    // Replaces the fixture's pastures before the screen reads them.
    store.set(Keys::paturages, u"[]"_s);
    openScreen();
    veldra::testing::screenshots(screen.get(), u"paturages"_s, u"empty"_s);
    EXPECT_TRUE(screen->page()->showsEmptyState());
    EXPECT_EQ(card(1), u"0 ha"_s);
}
