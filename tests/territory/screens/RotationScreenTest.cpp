/*
 * Drives the rotation screen from a herd's entry to its exit, over a store kept in memory and a
 * clock that stands still. The set-up adds a free meadow to the sample farm, small enough for a
 * single herd to overload it. The tests fire the actions of the current table and of the history,
 * fill in the entry, exit and deletion dialogs, and follow each change through the rows, the
 * cards, the banner and the stored collections. The store has to be ready before the screen is
 * opened.
 */
#include "../TerritoryTestData.h"

#include "ScreenTesting.h"
#include "core/Clock.h"
#include "core/Collections.h"
#include "core/MemoryStore.h"
#include "core/RawCollection.h"
#include "territory/RotationScreen.h"
#include "ui/Banner.h"
#include "ui/DateEdit.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormDialog.h"
#include "ui/HistorySection.h"
#include "ui/IndicatorCard.h"
#include "ui/RecordTable.h"
#include "ui/RecordTableModel.h"
#include "ui/RegisterPage.h"
#include "ui/ScreenMessage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace veldra;
using namespace veldra::territory_test;
using namespace Qt::StringLiterals;

// Failures show the texts.
void PrintTo(const QString &text, std::ostream *os);

namespace {

// Each test gets its own store, so the meadow is added once per test and entries made in one test
// are not seen in another.
class RotationScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A free meadow of 1 UBT first in the register.
        RawCollection pastures = RawCollection::read(store, Keys::paturages);
        // A capacity of 1 UBT makes the herd of 10 UBT an overload, and a minimum rest of 0 days
        // makes the meadow ready again on the day of the exit.
        pastures.prepend(Record::fromJson(
                             uR"({"id":"p5","code":"PAT-0005","nom":"Prairie de Kollo","type":"Prairie","superficie":3,"capaciteUBT":1,"reposMinJours":0,"statut":"Actif"})"_s
                                 .toUtf8())
                             .value());
        // The collection was changed in memory; the screen finds the meadow because it is written
        // back here, before any test opens the screen.
        pastures.write(store);
        context.store = &store;
        context.clock = &clock;
    }

    RotationScreen *openScreen() { return veldra::testing::showScreen(screen, context); }

    RecordTable *table() const { return screen->page()->table(); }
    QString message() const
    {
        ScreenMessage *shown = screen->page()->message();
        return shown->isVisible() ? shown->text() : QString();
    }
    QString card(int i) const { return screen->findChildren<IndicatorCard *>().at(i)->value(); }
    // Takes the table as an argument because the screen has two, the current pastures and the
    // history. Rows are given by position here.
    QString cell(RecordTable *on, int row, int column) const
    {
        return on->recordModel()->data(on->recordModel()->index(row, column)).toString();
    }
    // An occupied pasture is listed under the id of its rotation, a free one under its own id. r2
    // therefore stands for p1 while the herd is there, and the row turns into p1 once the herd has
    // left.
    QStringList rowIds() const
    {
        QStringList ids;
        for (const Record &row : table()->records())
            ids.append(row.text(u"id"));
        return ids;
    }

    // Declared before the screen and so destroyed after it, since the context gives the screen
    // pointers to the store and the clock.
    MemoryStore store{storedFarm()};
    FixedClock clock{noonOfToday()};
    ScreenContext context;
    std::unique_ptr<RotationScreen> screen;
};

} // namespace

// As a user does: "Faire entrer" on the free meadow, the overgrazing warning
// while the herd is chosen, Enter; then the herd's exit.
TEST_F(RotationScreenTest, EntryWithTransferThenExit)
{
    openScreen();
    veldra::testing::screenshots(screen.get(), u"rotation"_s, u"data"_s);
    EXPECT_EQ(card(0), u"3"_s);
    EXPECT_EQ(card(1), u"1"_s);
    EXPECT_EQ(card(2), u"1"_s);
    EXPECT_EQ(card(3), u"1"_s);
    ASSERT_TRUE(screen->overdueBanner()->isVisible());
    // The banner compares the planned exit with the fixed clock, which stands at 15/06/2025, five
    // days after 10/06/2025.
    EXPECT_EQ(screen->overdueBanner()->text(), u"⚠️ Sortie prévue dépassée : Laitières sur Bas-fond de Tagriss "
                                               u"(prévue le 10/06/2025). Risque de surpâturage."_s);
    EXPECT_EQ(rowIds(), (QStringList{u"p5"_s, u"r2"_s, u"p3"_s})); // buildings and inactive ones left out
    EXPECT_EQ(cell(table(), 1, 0), u"PAT-0004 · Bas-fond de Tagriss\nPâturage naturel · 120,5 ha · repos min. 30 j"_s);
    EXPECT_EQ(cell(table(), 1, 2), u"Laitières\n(10 UBT)"_s);
    // From 01/06 to 15/06/2025 makes 14 days.
    EXPECT_EQ(cell(table(), 1, 3), u"01/06/2025\n(14 j)"_s);
    EXPECT_EQ(cell(table(), 1, 5), u"10 / 10 UBT"_s);
    EXPECT_EQ(cell(table(), 2, 2), u"—"_s);
    EXPECT_EQ(screen->history()->table()->recordCount(), 2);

    emit table()->actionTriggered(u"enter"_s, u"p5"_s);
    FormDialog *dialog = screen->entryDialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_EQ(dialog->value(u"paturageId"_s).toString(), u"p5"_s);
    // The form opens with h2 chosen, so the test has to choose the herd that is already on another
    // pasture.
    EXPECT_EQ(dialog->value(u"troupeauId"_s).toString(), u"h2"_s);
    // Seven days after the clock's day: 15/06 gives 22/06.
    EXPECT_EQ(dialog->value(u"dateSortiePrevue"_s).toString(), u"2025-06-22"_s);
    // The meadow is not at rest, so no confirmation is asked; the next test opens the form on a
    // resting pasture and finds the field shown.
    EXPECT_FALSE(dialog->isFieldVisible(u"confirmation"_s));
    veldra::testing::choose(dialog, u"troupeauId"_s,
                            u"TRP-0001 · Laitières (10 UBT) — actuellement sur Bas-fond de Tagriss"_s);
    // The warning is there before the form is submitted and does not block it: 10 UBT for a
    // capacity of 1 is accepted below.
    QLabel *warning = dialog->findChild<QLabel *>(u"dialogWarning"_s);
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->text(), u"Charge prévue 10 UBT pour une capacité de 1 UBT : risque de surpâturage."_s);
    // The key goes to the line edit inside the date field, where a user's typing would arrive.
    QTest::keyClick(qobject_cast<DateEdit *>(dialog->fieldWidget(u"dateEntree"_s))->lineEdit(), Qt::Key_Return);
    veldra::testing::settle();
    EXPECT_FALSE(screen->entryDialog());
    EXPECT_EQ(message(), u"Laitières entre sur Prairie de Kollo (sortie automatique du pâturage précédent) · "
                         u"ATTENTION surpâturage : 10 UBT pour 1 UBT de capacité."_s);
    // The id of the new rotation is not known in advance, so it is read back from the store, where
    // the latest entry comes first.
    const QString entered = readCollection(store, Keys::rotations).first().text(u"id");
    EXPECT_EQ(rowIds(), (QStringList{entered, u"p1"_s, u"p3"_s}));
    EXPECT_EQ(cell(table(), 0, 5), u"10 / 1 UBT\nSurpâturage"_s);
    // The transfer closed the overdue stay on p1, so there is nothing left to warn about.
    EXPECT_FALSE(screen->overdueBanner()->isVisible());
    EXPECT_EQ(screen->history()->table()->recordCount(), 3);

    emit table()->actionTriggered(u"exit"_s, entered);
    FormDialog *exit = screen->exitDialog();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->title(), u"Sortie de Laitières"_s);
    EXPECT_EQ(exit->findChild<QLabel *>(u"exitHint"_s)->text(), u"Pâturage : Prairie de Kollo · entrée le 15/06/2025."_s);
    // Submitted as it opened: the exit falls on the clock's day and the rest of 0 days ends on
    // that same day, 15/06/2025.
    exit->submit();
    veldra::testing::settle();
    EXPECT_EQ(message(), u"Sortie enregistrée · Prairie de Kollo au repos jusqu’au 15/06/2025."_s);
    // The exit also clears the link kept in the herd's own record, not just the rotation.
    EXPECT_EQ(findById(readCollection(store, Keys::troupeaux), u"h1"_s).text(u"paturageId"), u""_s);
    EXPECT_EQ(card(1), u"0"_s);
}

// The resting pasture needs the confirmation; a deletion whose write fails
// changes nothing.
TEST_F(RotationScreenTest, RefusalAndFailedDeletion)
{
    openScreen();
    // p3 is ready on 19/06/2025 and the clock stands at 15/06, so entering now is possible only
    // with the confirmation ticked.
    emit table()->actionTriggered(u"enter"_s, u"p3"_s);
    FormDialog *dialog = screen->entryDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isFieldVisible(u"confirmation"_s));
    dialog->submit();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->fieldError(u"confirmation"_s),
              u"Pâturage en repos (prêt le 19/06/2025) : cochez la confirmation pour l’occuper quand même."_s);
    dialog->cancel();
    veldra::testing::settle();

    // Both collections are kept for comparison: r2 is the current stay of herd h1, whose record
    // names its pasture too, and a deletion applied by half would show in one of them.
    const QString rotations = store.get(Keys::rotations).value_or(QString());
    const QString herds = store.get(Keys::troupeaux).value_or(QString());
    // Switched on after the copies are taken. The dialog still opens; the failure appears when the
    // deletion is confirmed.
    store.failAllWrites(true);
    emit screen->history()->table()->actionTriggered(u"delete"_s, u"r2"_s);
    ConfirmDialog *confirm = screen->deleteDialog();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->text(), u"Supprimer l’occupation ROT-0002 (saisie erronée) ?"_s);
    confirm->confirm();
    EXPECT_EQ(message(), u"Erreur : impossible de sauvegarder."_s);
    EXPECT_EQ(store.get(Keys::rotations).value_or(QString()), rotations);
    EXPECT_EQ(store.get(Keys::troupeaux).value_or(QString()), herds);
    EXPECT_EQ(screen->history()->table()->recordCount(), 2);
    EXPECT_EQ(rowIds(), (QStringList{u"p5"_s, u"r2"_s, u"p3"_s}));
}

TEST_F(RotationScreenTest, NoPastureInRotation)
{
    // This also removes the meadow added by the set-up.
    store.set(Keys::paturages, u"[]"_s);
    // Without rotations the history is empty too and shows its own label.
    store.set(Keys::rotations, u"[]"_s);
    openScreen();
    veldra::testing::screenshots(screen.get(), u"rotation"_s, u"empty"_s);
    EXPECT_TRUE(screen->page()->showsEmptyState());
    EXPECT_FALSE(screen->overdueBanner()->isVisible());
    EXPECT_EQ(screen->history()->emptyLabel()->text(), u"Aucune occupation enregistrée."_s);
}
