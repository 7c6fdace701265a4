/*
 * Runs the health screen in a shown window over a small register and follows an intervention from
 * reminder or plan to saving, refusal or deletion. Every test starts from the same two records and
 * a fixed clock, opens the screen itself and then acts through buttons, fields or table signals.
 * Results are checked twice where it matters: in what the page displays and in what the store
 * holds. Write failures are switched on in the store to prove that neither side changes.
 */
#include "../HealthTestData.h"

#include "followup/HealthRegister.h"
#include "followup/HealthScreen.h"
#include "ui/ConfirmDialog.h"
#include "ui/FilterBar.h"
#include "ui/FormDialog.h"
#include "ui/IndicatorCard.h"
#include "ui/RecordTable.h"
#include "ui/RecordTableModel.h"
#include "ui/RegisterPage.h"
#include "ui/ScreenMessage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace veldra;
using namespace veldra::testing;

namespace {

// The screen is declared last so that it is destroyed before the store, clock and context it was
// built from.
class HealthScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock stands at 15 June 2025. The vaccination's reminder of 10 June is thus five
        // days overdue, while the deworming planned for 20 June is still to come.
        fillHealthStore(
            store,
            {intervention(u"v1"_s, u"2025-03-01"_s, u"Vaccination"_s,
                          {{u"prochainRappel"_s, u"2025-06-10"_s}, {u"motif"_s, u"Pasteurellose"_s}}),
             intervention(u"p1"_s, u"2025-06-20"_s, u"Déparasitage"_s, {{u"statut"_s, u"Planifié"_s}})});
        // Just the store and the clock are supplied; the other context members keep their
        // defaults. The tests read messages from the page itself.
        context.store = &store;
        context.clock = &clock;
    }

    // Kept apart from SetUp so that each test decides when the screen loads the store. The
    // accessors below need it to have run. The exposure check is an EXPECT because an ASSERT
    // cannot be used in a function that returns a value.
    HealthScreen *openScreen()
    {
        screen = std::make_unique<HealthScreen>(context);
        screen->resize(1600, 900); // wide enough for every row button
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        return screen.get();
    }

    RecordTable *table() const { return screen->page()->table(); }
    QString message() const { return screen->page()->message()->text(); }
    // A dialog that was never created and one that is hidden both count as closed.
    bool formOpen() const { return screen->formDialog() && screen->formDialog()->isVisible(); }
    // Cards are picked by their position among the screen's children, so adding or moving a card
    // shifts these indexes.
    QString card(int i) const { return screen->findChildren<IndicatorCard *>().at(i)->value(); }

    // Works on any record table, so it serves both the register and the calendar. Its assertion
    // reports a missing button by action name and ends the helper, not the calling test.
    void clickAction(RecordTable *on, const QString &id, const QString &action) const
    {
        QCoreApplication::processEvents(); // the page laid out as shown
        const QRect button = on->actionButtonRect(id, action);
        ASSERT_FALSE(button.isEmpty()) << qPrintable(action);
        QTest::mouseClick(on->viewport(), Qt::LeftButton, {}, button.center());
    }

    MemoryStore store;
    FixedClock clock{healthNow()};
    ScreenContext context;
    std::unique_ptr<HealthScreen> screen;
};

} // namespace

// As a user does: the overdue reminder is in the calendar; recording the
// booster with its cost posts the expense and clears the reminder.
TEST_F(HealthScreenTest, BoosterOfAnOverdueReminder)
{
    openScreen();
    EXPECT_EQ(card(0), u"1"_s);
    EXPECT_EQ(card(1), u"1"_s);
    EXPECT_EQ(table()->recordCount(), 2);
    EXPECT_EQ(table()->records().at(0).text(u"id"), u"p1"_s); // date descending
    // "Réalisée" only on the planned row.
    EXPECT_FALSE(table()->actionButtonRect(u"p1"_s, u"done"_s).isEmpty());
    EXPECT_TRUE(table()->actionButtonRect(u"v1"_s, u"done"_s).isEmpty());

    RecordTable *calendar = screen->calendar();
    ASSERT_TRUE(calendar->isVisible());
    // The two rows are the reminder of v1 and the planned p1. The earlier date comes first, so row
    // 0 is the overdue reminder.
    ASSERT_EQ(calendar->recordCount(), 2);
    EXPECT_EQ(calendar->recordModel()->data(calendar->recordModel()->index(0, 3)).toString(), u"En retard"_s);
    clickAction(calendar, u"v1"_s, u"calendar"_s);
    FormDialog *dialog = screen->formDialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_EQ(dialog->title(), u"Nouvelle intervention"_s);
    // The form mixes two sources: the date is today's by the clock, not the reminder's 10 June,
    // while the reason is copied from the vaccination.
    EXPECT_EQ(dialog->value(u"date"_s).toString(), u"2025-06-15"_s);
    EXPECT_EQ(dialog->value(u"motif"_s).toString(), u"Pasteurellose"_s);
    // The herd field is shown and the animal field hidden, since the care being followed up was
    // given to a herd.
    EXPECT_TRUE(dialog->fieldWidget(u"troupeauId"_s)->isVisible());
    EXPECT_FALSE(dialog->fieldWidget(u"animalId"_s)->isVisible());

    auto *cost = qobject_cast<QLineEdit *>(dialog->fieldWidget(u"cout"_s));
    // Typed digits are inserted into existing text, so the field is emptied first to leave exactly
    // 12500.
    cost->clear();
    QTest::keyClicks(cost, u"12500"_s);
    QTest::keyClick(cost, Qt::Key_Return);
    EXPECT_FALSE(formOpen());
    // The codes so far end in 1: the next is SAN-0002.
    EXPECT_EQ(message(), u"Intervention SAN-0002 enregistrée et dépense ajoutée dans Finances."_s);
    EXPECT_EQ(readCollection(store, Keys::finances).size(), 1);
    // Down from two rows: the new vaccination replaces the reminder of v1, and the planned p1 is
    // what stays.
    EXPECT_EQ(calendar->recordCount(), 1); // the reminder is superseded
    EXPECT_EQ(card(1), u"0"_s);
    EXPECT_EQ(table()->recordCount(), 3);

    // The posted care cannot be deleted.
    const QString posted = readCollection(store, Keys::sante).at(0).text(u"id");
    clickAction(table(), posted, u"delete"_s);
    // The refusal comes before any confirmation is asked, so no delete dialog exists.
    EXPECT_FALSE(screen->deleteDialog());
    EXPECT_EQ(
        message(),
        u"Intervention comptabilisée dans Finances : suppression refusée pour préserver la traçabilité."_s);
}

// Covers the two ways saving can fail, a rule broken by the input and a store that rejects the
// write, and then a successful retry from the same open dialog.
TEST_F(HealthScreenTest, RefusalAndFailedWriteKeepTheDialogAndTheList)
{
    openScreen();
    QTest::mouseClick(screen->findChild<QPushButton *>(u"planButton"_s), Qt::LeftButton);
    FormDialog *dialog = screen->formDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->title(), u"Planifier une intervention"_s);
    // A planned intervention has not taken place yet, so the form offers no expense to post.
    EXPECT_FALSE(dialog->fieldWidget(HealthRegister::postExpenseField())->isVisible());

    // A target with no animal chosen.
    auto *target = qobject_cast<QComboBox *>(dialog->fieldWidget(u"cible"_s));
    // Changing the target through the combo, as a user does, is what makes the animal field
    // appear.
    target->setCurrentIndex(target->findText(u"Animal"_s));
    EXPECT_TRUE(dialog->fieldWidget(u"animalId"_s)->isVisible());
    dialog->submit();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->fieldError(u"animalId"_s), u"Choisissez l’animal soigné."_s);
    EXPECT_EQ(message(), u"Choisissez l’animal soigné."_s);

    auto *animal = qobject_cast<QComboBox *>(dialog->fieldWidget(u"animalId"_s));
    EXPECT_EQ(animal->count(), 8); // "Choisir un animal" and the 7 present ones
    animal->setCurrentIndex(1);
    // The input is valid from here on, so the next refusal can come from the store alone.
    store.failWritesOf({Keys::sante});
    dialog->submit();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->value(u"animalId"_s).toString(), u"a1"_s); // what was typed stays
    EXPECT_EQ(message(), u"Erreur : impossible de sauvegarder."_s);
    EXPECT_EQ(table()->recordCount(), 2);
    EXPECT_EQ(readCollection(store, Keys::sante).size(), 2);

    store.clearFailures();
    // Sent again without touching a field. The calendar then has three rows: the reminder of v1,
    // p1 and the new plan.
    dialog->submit();
    EXPECT_FALSE(formOpen());
    EXPECT_EQ(table()->recordCount(), 3);
    EXPECT_EQ(screen->calendar()->recordCount(), 3);
}

TEST_F(HealthScreenTest, SearchFilterAndEmptyStates)
{
    openScreen();
    FilterBar *bar = screen->page()->filterBar();
    // The search text matches both interventions, so the emptiness that follows comes from the
    // type filter, which is applied on top of the search.
    bar->setQuery(u"laitières"_s);
    EXPECT_EQ(table()->recordCount(), 2);
    bar->setFilterValue(u"type"_s, u"Traitement"_s);
    EXPECT_TRUE(screen->page()->showsEmptyState());
    // One reset clears both the search and the type filter, which the return to two rows shows.
    bar->reset();
    EXPECT_EQ(table()->recordCount(), 2);

    // Deleting both (from the row's menu when the buttons do not fit) leaves the empty register.
    for (const QString &id : {u"v1"_s, u"p1"_s}) {
        // The signal is emitted directly, so this step does not depend on whether the row has room
        // for its delete button.
        emit table()->actionTriggered(u"delete"_s, id);
        ConfirmDialog *confirm = screen->deleteDialog();
        ASSERT_TRUE(confirm);
        // The text names the type and date of the intervention, which proves that the dialog is
        // about the row asked for and not the other one.
        EXPECT_EQ(confirm->text(),
                  id == u"v1"
                      ? u"L’intervention Vaccination du 01/03/2025 sera supprimée de cet ordinateur."_s
                      : u"L’intervention Déparasitage du 20/06/2025 sera supprimée de cet ordinateur."_s);
        confirm->confirm();
        EXPECT_EQ(message(), u"Intervention supprimée."_s);
    }
    EXPECT_TRUE(screen->page()->showsEmptyState());
    // With no reminder and no plan left, the calendar is hidden rather than shown empty.
    EXPECT_FALSE(screen->calendar()->isVisible());
}
