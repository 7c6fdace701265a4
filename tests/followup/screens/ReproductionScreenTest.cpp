/*
 * Exercises the reproduction screen from mating to outcome: recording a mating, diagnosing it,
 * entering a birth with its young, and deleting an event. The fixture loads two pending events
 * around a fixed date, and each test opens the screen and then uses its tables and dialogs as a
 * user would. Actions change the store first, and the page's lists, cards and message are then
 * compared with it. The tests also pin down a difference in failure handling: the birth form stays
 * open when a write fails, whereas the mating dialog closes.
 */
#include "../ReproductionTestData.h"

#include "followup/ReproductionRegister.h"
#include "followup/ReproductionScreen.h"
#include "ui/ConfirmDialog.h"
#include "ui/FilterBar.h"
#include "ui/FormDialog.h"
#include "ui/IndicatorCard.h"
#include "ui/PageHeader.h"
#include "ui/RecordTable.h"
#include "ui/RecordTableModel.h"
#include "ui/RegisterPage.h"
#include "ui/ScreenMessage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace veldra;
using namespace veldra::testing;

namespace {

// The screen is the last member, so it goes away before the store, clock and context it uses.
class ReproductionScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cow f01 due in 5 days, confirmed; cow f03 mated, not diagnosed.
        fillReproductionStore(
            store,
            {reproductionEvent(u"r01"_s, u"f01"_s, u"2024-09-03"_s,
                               {{u"dateMiseBasPrevue"_s, u"2025-06-20"_s}, {u"diagnostic"_s, u"Gestante"_s}}),
             reproductionEvent(u"r02"_s, u"f03"_s, u"2025-05-01"_s,
                               {{u"dateMiseBasPrevue"_s, u"2026-02-07"_s}})});
        context.store = &store;
        context.clock = &clock;
    }

    // Each test calls this first, because the table, message and card helpers go through the
    // screen created here.
    ReproductionScreen *openScreen()
    {
        screen = std::make_unique<ReproductionScreen>(context);
        screen->resize(1440, 900);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        return screen.get();
    }

    RecordTable *table() const { return screen->page()->table(); }
    QString message() const { return screen->page()->message()->text(); }
    // Accepts null, so it can be asked about a dialog that the screen has already dropped.
    static bool isOpen(const FormDialog *dialog) { return dialog && dialog->isVisible(); }
    QString card(int i) const { return screen->findChildren<IndicatorCard *>().at(i)->value(); }
    // Gives null when the field is not a line edit; type() uses the result unchecked, so it is
    // meant for text and number fields.
    QLineEdit *lineOf(FormDialog *dialog, const QString &key) const
    {
        return qobject_cast<QLineEdit *>(dialog->fieldWidget(key));
    }
    // Selects the present text first so that the typed text replaces it; otherwise "2" typed over
    // a proposed "1" would join it as a longer number.
    void type(FormDialog *dialog, const QString &key, const QString &text) const
    {
        QLineEdit *line = lineOf(dialog, key);
        line->selectAll();
        QTest::keyClicks(line, text);
    }
    // Looks for the button in the main table alone. The action has to be offered for that row, or
    // the assertion names the missing action.
    void clickAction(const QString &id, const QString &action) const
    {
        const QRect button = table()->actionButtonRect(id, action);
        ASSERT_FALSE(button.isEmpty()) << qPrintable(action);
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, button.center());
    }

    MemoryStore store;
    FixedClock clock{healthNow()}; // 15 June 2025
    ScreenContext context;
    std::unique_ptr<ReproductionScreen> screen;
};

} // namespace

// As a user does: the birth due in 5 days is listed; a click on it opens
// the outcome form, where two live young are typed; both get their animal
// record and the event closes.
TEST_F(ReproductionScreenTest, BirthOfTwinsFromTheExpectedBirths)
{
    openScreen();
    // Two events are pending and one birth is near. The last card shows a dash because no event
    // has closed yet and there is nothing to compute a rate from.
    EXPECT_EQ(card(0), u"2"_s);
    EXPECT_EQ(card(1), u"1"_s);
    EXPECT_EQ(card(3), u"—"_s);
    EXPECT_FALSE(screen->page()->filterBar()->searchEdit()->isVisible());
    EXPECT_TRUE(screen->findChild<QLabel *>(u"filterNote"_s)->text().contains(u"camelin 390 j"_s));
    // Pending events, the nearest expected first; diagnosis buttons only
    // while not diagnosed.
    ASSERT_EQ(table()->recordCount(), 2);
    // r01 is expected on 20 June 2025 and r02 on 7 February 2026, hence this order.
    EXPECT_EQ(table()->records().at(0).text(u"id"), u"r01"_s);
    EXPECT_TRUE(table()->actionButtonRect(u"r01"_s, u"pregnant"_s).isEmpty());
    EXPECT_FALSE(table()->actionButtonRect(u"r02"_s, u"pregnant"_s).isEmpty());

    RecordTable *expected = screen->expectedTable();
    ASSERT_TRUE(expected->isVisible());
    // Just r01 is close enough to be listed; r02, almost eight months away, is not.
    ASSERT_EQ(expected->recordCount(), 1);
    // From the clock's 15 June to the expected 20 June is five days.
    EXPECT_EQ(expected->recordModel()->data(expected->recordModel()->index(0, 1)).toString(), u"dans 5 j"_s);
    // The list of expected births has no button to press here: a click on the row itself opens the
    // form for that event.
    QTest::mouseClick(expected->viewport(), Qt::LeftButton, {},
                      expected->visualRect(expected->model()->index(0, 0)).center());
    FormDialog *dialog = screen->birthDialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_EQ(dialog->heading(), u"MISE BAS · REP-0001"_s);
    EXPECT_EQ(dialog->title(), u"F12"_s);
    EXPECT_EQ(dialog->value(u"dateMiseBas"_s).toString(), u"2025-06-15"_s);
    // The proposal joins the mother's identifier, the year of birth and the rank of the young:
    // F12, 2025 and 1.
    EXPECT_EQ(dialog->value(u"petit1Identifiant"_s).toString(), u"F12-2025-1"_s);
    // One young is assumed at first, so the fields of a second stay hidden until the counts are
    // raised.
    EXPECT_FALSE(dialog->isFieldVisible(u"petit2Identifiant"_s));

    // The first young is renamed; two live young keep it and propose the second.
    type(dialog, u"petit1Identifiant"_s, u"F12-25-A"_s);
    type(dialog, u"nbNes"_s, u"2"_s);
    type(dialog, u"nbVivants"_s, u"2"_s);
    ASSERT_TRUE(dialog->fieldWidget(u"petit2Identifiant"_s)->isVisible());
    EXPECT_EQ(dialog->value(u"petit1Identifiant"_s).toString(), u"F12-25-A"_s);
    // The rank continues from the position, not from the renamed first young, so the second is
    // still proposed as F12-2025-2.
    EXPECT_EQ(dialog->value(u"petit2Identifiant"_s).toString(), u"F12-2025-2"_s);
    auto *sex = qobject_cast<QComboBox *>(dialog->fieldWidget(u"petit2Sexe"_s));
    sex->setCurrentIndex(sex->findText(u"Mâle"_s));
    // Tab goes through the young in the order of the form, then the buttons.
    QStringList tabOrder;
    // Walks the focus chain from the first young's field and keeps the widgets that Tab would
    // really stop at. Hidden, disabled and click-only widgets are passed over, since the chain
    // includes them too. It stops after five stops.
    for (QWidget *w = dialog->fieldWidget(u"petit1Identifiant"_s); tabOrder.size() < 5;
         w = w->nextInFocusChain()) {
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            tabOrder.append(w->objectName());
    }
    EXPECT_EQ(tabOrder,
              (QStringList{u"petit1IdentifiantEdit"_s, u"petit1SexeCombo"_s, u"petit2IdentifiantEdit"_s,
                           u"petit2SexeCombo"_s, u"cancelButton"_s}));

    QTest::keyClick(lineOf(dialog, u"petit2Identifiant"_s), Qt::Key_Return);
    EXPECT_FALSE(isOpen(screen->birthDialog()));
    EXPECT_EQ(message(), u"REP-0001 : 2 fiche(s) animal créée(s) (F12-25-A, F12-2025-2)."_s);
    const RecordList animals = readCollection(store, Keys::animaux);
    // Two more than the eight animals of the fixture, one for each live young.
    ASSERT_EQ(animals.size(), 10);
    // The new records are at the front of the collection. Index 0 carries the sex chosen for the
    // second young, and index 1 points to the mother f01.
    EXPECT_EQ(animals.at(0).text(u"sexe"), u"Mâle"_s);
    EXPECT_EQ(animals.at(1).text(u"mereId"), u"f01"_s);
    EXPECT_EQ(card(2), u"1"_s);
    // One event has closed and it ended in a birth, so the rate is 1 of 1.
    EXPECT_EQ(card(3), u"100 %"_s);
    EXPECT_FALSE(expected->isVisible());

    // Closed, the event shows under "Terminés" with its young.
    EXPECT_EQ(table()->recordCount(), 1);
    screen->page()->filterBar()->setFilterValue(u"evenements"_s, u"Terminés"_s);
    ASSERT_EQ(table()->recordCount(), 1);
    // The outcome column has two lines: live young out of those born, then their identifiers.
    EXPECT_EQ(table()->recordModel()->data(table()->recordModel()->index(0, 7)).toString(),
              u"2 vivant(s) / 2\nF12-25-A, F12-2025-2"_s);
    EXPECT_TRUE(table()->actionButtonRect(u"r01"_s, u"delete"_s).isEmpty()); // an event with young stays
}

// A mating: the males follow the female; a refusal stays under its field.
TEST_F(ReproductionScreenTest, MatingWithTheFemalesMales)
{
    openScreen();
    QTest::mouseClick(screen->page()->header()->actionButton(), Qt::LeftButton);
    FormDialog *dialog = screen->matingDialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    auto *female = qobject_cast<QComboBox *>(dialog->fieldWidget(u"femelleId"_s));
    auto *male = qobject_cast<QComboBox *>(dialog->fieldWidget(u"maleId"_s));
    EXPECT_EQ(female->count(), 6); // "Choisir une femelle" and the five present females
    EXPECT_EQ(male->count(), 3); // every present male while no female is chosen
    EXPECT_EQ(male->itemText(0), u"Choisir un mâle"_s);
    EXPECT_EQ(dialog->value(u"prevue"_s).toString(), u"Choisissez la femelle et la date"_s);

    female->setCurrentIndex(female->findData(u"f04"_s));
    // Choosing a female reduces the list from three entries to two: the placeholder and the one
    // male that suits her.
    EXPECT_EQ(male->count(), 2); // the bull only
    // The date is today's 15 June 2025 plus 283 days, which falls on 25 March 2026.
    EXPECT_EQ(dialog->value(u"prevue"_s).toString(), u"25/03/2026 · 283 jours (Bovin)"_s);
    // Sent without a male on purpose: natural mating requires one, and the refusal must appear on
    // that field.
    dialog->submit();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->fieldError(u"maleId"_s),
              u"Pour une saillie naturelle, choisissez un mâle de la même espèce."_s);

    male->setCurrentIndex(male->findData(u"m01"_s));
    // A male is chosen first so that there is something to clear. Keeping him would leave a male
    // picked for another female in the form.
    female->setCurrentIndex(female->findData(u"f05"_s)); // another female clears the male
    EXPECT_EQ(dialog->value(u"maleId"_s).toString(), u""_s);
    auto *method = qobject_cast<QComboBox *>(dialog->fieldWidget(u"methode"_s));
    // With insemination the male becomes optional, and the first entry changes its wording to say
    // so. That is why the next submit succeeds with the male still empty.
    method->setCurrentIndex(method->findText(u"Insémination artificielle"_s));
    EXPECT_EQ(male->itemText(0), u"Semence extérieure (préciser en observation)"_s);
    dialog->submit();
    EXPECT_FALSE(isOpen(screen->matingDialog()));
    // For f05 the period is 390 days: 15 June 2025 plus 390 days is 10 July 2026. The same figure
    // appears in the note checked by the birth test.
    EXPECT_EQ(message(), u"REP-0003 enregistrée · mise bas prévue le 10/07/2026."_s);
    EXPECT_EQ(table()->recordCount(), 3);

    // A mating that cannot be written closes its dialog all the same, with
    // the error, the store and the list as they were.
    const RecordList events = readCollection(store, Keys::reproduction);
    store.failWritesOf({Keys::reproduction});
    QTest::mouseClick(screen->page()->header()->actionButton(), Qt::LeftButton);
    dialog = screen->matingDialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    // The female is set before the male, since changing the female clears the male.
    dialog->setValue(u"femelleId"_s, u"f04"_s);
    dialog->setValue(u"maleId"_s, u"m01"_s);
    dialog->submit();
    EXPECT_FALSE(isOpen(screen->matingDialog()));
    EXPECT_EQ(message(), u"Erreur : impossible de sauvegarder."_s);
    store.clearFailures();
    EXPECT_EQ(readCollection(store, Keys::reproduction), events);
    EXPECT_EQ(table()->recordCount(), 3);
    // The pending count also stays at three, so the failed mating has not been added to the cards
    // either.
    EXPECT_EQ(card(0), u"3"_s);
}

// A failed write keeps the outcome form open with what was typed, the
// store and the list as they were; a duplicate identifiant is refused on
// its field.
TEST_F(ReproductionScreenTest, RefusedAndFailedBirthKeepTheForm)
{
    openScreen();
    clickAction(u"r01"_s, u"birth"_s);
    FormDialog *dialog = screen->birthDialog();
    ASSERT_TRUE(dialog);
    // The name is typed with spaces around it, and they do not get it past the check for
    // identifiers already in use.
    type(dialog, u"petit1Identifiant"_s, u" t1 "_s); // the bull's
    dialog->submit();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->fieldError(u"petit1Identifiant"_s),
              u"Chaque petit vivant doit avoir un identifiant unique et non attribué."_s);

    type(dialog, u"petit1Identifiant"_s, u"VEAU-1"_s);
    // Both collections are kept, because a birth writes animal records and closes the event. The
    // failed animal write must leave the two of them as they were.
    const RecordList animals = readCollection(store, Keys::animaux);
    const RecordList events = readCollection(store, Keys::reproduction);
    store.failWritesOf({Keys::animaux});
    dialog->submit();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->value(u"petit1Identifiant"_s).toString(), u"VEAU-1"_s);
    EXPECT_EQ(message(), u"Enregistrement impossible : aucune fiche créée."_s);
    // The failure is shown in the dialog as well as on the page behind it.
    EXPECT_EQ(dialog->error(), u"Enregistrement impossible : aucune fiche créée."_s);
    EXPECT_EQ(readCollection(store, Keys::animaux), animals);
    EXPECT_EQ(readCollection(store, Keys::reproduction), events);
    EXPECT_EQ(table()->recordCount(), 2);

    // Choosing a stillbirth hides the young and the live count.
    auto *issue = qobject_cast<QComboBox *>(dialog->fieldWidget(u"issue"_s));
    issue->setCurrentIndex(issue->findText(u"Mort-né"_s));
    EXPECT_FALSE(dialog->fieldWidget(u"petit1Identifiant"_s)->isVisible());
    EXPECT_FALSE(dialog->fieldWidget(u"nbVivants"_s)->isVisible());
    issue->setCurrentIndex(issue->findText(u"Avortement"_s));
    EXPECT_FALSE(dialog->fieldWidget(u"nbNes"_s)->isVisible());
    issue->setCurrentIndex(issue->findText(u"Mise bas normale"_s));
    // Going back to a normal birth starts the young afresh: the typed VEAU-1 is not restored, and
    // the form proposes F12-2025-1 with one live young again.
    EXPECT_EQ(dialog->value(u"petit1Identifiant"_s).toString(), u"F12-2025-1"_s);
    EXPECT_EQ(dialog->value(u"nbVivants"_s).toDouble(), 1);

    store.clearFailures();
    dialog->submit();
    EXPECT_FALSE(isOpen(screen->birthDialog()));
    // The eight animals of the fixture plus the one live young; the event itself leaves the
    // pending list, so r02 alone remains.
    EXPECT_EQ(readCollection(store, Keys::animaux).size(), 9);
    EXPECT_EQ(table()->recordCount(), 1);
}

// Follows the two events out of the register: r02 is diagnosed empty and deleted, then r01 is
// deleted while still pending. The steps depend on each other, since the last checks expect
// nothing to be left.
TEST_F(ReproductionScreenTest, DiagnosisDeletionAndEmptyStates)
{
    openScreen();
    // A negative diagnosis closes the event at once, without a form.
    clickAction(u"r02"_s, u"empty"_s);
    EXPECT_EQ(message(), u"REP-0002 clôturée : femelle vide."_s);
    EXPECT_EQ(table()->recordCount(), 1);
    EXPECT_EQ(card(0), u"1"_s);
    // The rate is now 0 of 1: the closed event counts, but it ended without a birth. Before any
    // closure the card shows a dash instead.
    EXPECT_EQ(card(3), u"0 %"_s);

    // The closed event has left the default list, so the filter must change before its delete
    // button can be clicked.
    screen->page()->filterBar()->setFilterValue(u"evenements"_s, u"Terminés"_s);
    clickAction(u"r02"_s, u"delete"_s);
    ConfirmDialog *confirm = screen->deleteDialog();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->text(), u"L’événement de reproduction de F14 sera supprimé de cet ordinateur."_s);
    confirm->confirm();
    EXPECT_EQ(message(), u"Événement supprimé."_s);
    // The empty state follows the chosen filter: it appears here although r01 is still pending.
    EXPECT_TRUE(screen->page()->showsEmptyState());

    screen->page()->filterBar()->setFilterValue(u"evenements"_s, u"En cours"_s);
    clickAction(u"r01"_s, u"delete"_s);
    screen->deleteDialog()->confirm();
    EXPECT_TRUE(screen->page()->showsEmptyState());
    // r01 was the one expected birth, so deleting it also hides that list and brings its card to
    // 0.
    EXPECT_FALSE(screen->expectedTable()->isVisible());
    EXPECT_EQ(card(1), u"0"_s);
}
