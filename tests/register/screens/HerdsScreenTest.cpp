/*
 * Tests the herds screen with its dialogs for editing, assignment, composition and deletion, in a
 * real window over a memory store. Data is written to the store first, then open() starts a shell
 * on it and builds the screen; from there the tests click by object name or by painted row button
 * and read the message box, the cards and the stored text. A fixed clock keeps dates predictable.
 * The last part can also save pictures of the screen, and checks that unreadable herds are left as
 * they are.
 */
#include "DemoData.h"

#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/ShellState.h"
#include "register/HerdAssignmentDialog.h"
#include "register/HerdCompositionDialog.h"
#include "register/HerdDialog.h"
#include "register/HerdsScreen.h"
#include "ui/CheckList.h"
#include "ui/ConfirmDialog.h"
#include "ui/EmptyState.h"
#include "ui/FilterBar.h"
#include "ui/IndicatorCard.h"
#include "ui/RecordTable.h"
#include "ui/RecordTableModel.h"
#include "ui/RegisterPage.h"
#include "ui/ScreenMessage.h"
#include "ui/SimpleTable.h"
#include "ui/Theme.h"
#include "ui/Tile.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// A farm with just the fields the herd tests need: an id to point to, and a code and a name to
// show.
Record farm(const QString &id, const QString &code, const QString &nom)
{
    return Record{{u"id"_s, id}, {u"code"_s, code}, {u"nom"_s, nom}};
}

// The animal starts on farm f2, while the tests that store a farm store f1. A change of elevageId
// to f1 therefore proves that an assignment moved it. With no third argument the animal belongs to
// no herd.
Record animal(const QString &id, const QString &espece, const QString &troupeauId = {})
{
    return Record{{u"id"_s, id},
                  {u"code"_s, QString(u"ANI-"_s + id)},
                  {u"identifiant"_s, QString(u"NE-"_s + id)},
                  {u"espece"_s, espece},
                  {u"sexe"_s, u"Femelle"_s},
                  {u"dateNaissance"_s, u"2024-01-10"_s},
                  {u"statut"_s, u"Présent"_s},
                  {u"troupeauId"_s, troupeauId},
                  {u"elevageId"_s, u"f2"_s}};
}

// One screen in a window, over a memory store whose writes a test can refuse.
class HerdsScreenTest : public ::testing::Test
{
protected:
    // The theme is applied to the whole application, so a QApplication must exist before a test
    // starts.
    void SetUp() override { Theme::apply(*qobject_cast<QApplication *>(QCoreApplication::instance())); }
    // Deleting the window deletes the screen and the dialogs under it. This happens before the
    // fixture's members are destroyed, so the shell, clock and store outlive the widgets that
    // point to them.
    void TearDown() override { delete window; }

    // Data must be in the store before this call, since the shell is started here. A second call
    // replaces the shell, so the earlier window has to be deleted first: its screen still points
    // to the old one. Inside, ASSERT_TRUE leaves only this function, not the test that called it.
    void open(QSize size = {1600, 900}) // wide enough for every row button
    {
        shell = std::make_unique<ShellState>(store, clock);
        shell->start();
        // The context carries plain pointers and owns nothing; the fixture keeps all three objects
        // alive.
        ScreenContext context;
        context.store = &store;
        context.clock = &clock;
        context.shell = shell.get();
        window = new QWidget;
        window->resize(size);
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new HerdsScreen(context, window);
        layout->addWidget(screen);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        settle();
    }
    static void settle()
    {
        // Handling one event can post others, so a single pass may leave a repaint or a layout
        // waiting; three passes give such follow-ups time to run.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    RecordTable *table() const { return screen->page()->table(); }
    // A hidden box reads as an empty string, so text left from an earlier message is not taken for
    // a current one.
    QString message() const
    {
        ScreenMessage *box = screen->page()->message();
        return box->isVisible() ? box->text() : QString();
    }
    // Cards are found by object name here, so their order does not matter, but the name must exist
    // in the screen.
    QString card(const char *name) const
    {
        return screen->findChild<IndicatorCard *>(QLatin1String(name))->value();
    }
    template <class Dialog> Dialog *dialog(const QString &name) const
    {
        // A closed dialog can remain a child of the window for a while, and a second one may bear
        // the same name. Only the visible one is returned, or null if there is none.
        for (Dialog *d : window->findChildren<Dialog *>(name)) {
            if (d->isVisible())
                return d;
        }
        return nullptr;
    }
    void clickAction(const QString &herdId, const QString &action)
    {
        // Row buttons are areas of the table and not widgets of their own, so the click goes to
        // the viewport at the centre of the button's rectangle. An empty rectangle means that the
        // button is not on show, for instance in a window too narrow for it.
        const QRect button = table()->actionButtonRect(herdId, action);
        ASSERT_FALSE(button.isEmpty()) << action.toStdString();
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, button.center());
        settle();
    }
    static void click(QWidget *owner, const QString &buttonName)
    {
        // The search covers the children of the given owner only, so two dialogs may use the same
        // button name. Events are processed before returning, so the result of the click can be
        // checked at once.
        auto *button = owner->findChild<QPushButton *>(buttonName);
        ASSERT_NE(button, nullptr) << buttonName.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    QString firstHerdId() const
    {
        // With no herd stored, value(0) gives an empty record and the id comes back empty instead
        // of failing.
        return readCollection(store, Keys::troupeaux).value(0).value(u"id"_s).toString();
    }

    // Declared before the shell and therefore destroyed after it, as the shell works on both the
    // store and the clock.
    MemoryStore store;
    FixedClock clock{QDateTime(QDate(2026, 6, 15), QTime(10, 0))};
    std::unique_ptr<ShellState> shell;
    QWidget *window = nullptr;
    HerdsScreen *screen = nullptr;
};

} // namespace

TEST_F(HerdsScreenTest, CreateAssignAndLookAtAHerdThenMeetTheRefusals)
{
    // One farm, four living animals without a herd and one employee: this gives the 4 on the card,
    // the farm chosen in advance and the single name in the combo below.
    writeCollection(store, Keys::elevages, {farm(u"f1"_s, u"ELG-0001"_s, u"Campement de Dakoro"_s)});
    writeCollection(store, Keys::animaux,
                    {animal(u"a1"_s, u"Bovin"_s), animal(u"a2"_s, u"Bovin"_s), animal(u"a3"_s, u"Bovin"_s),
                     animal(u"s1"_s, u"Ovin"_s)});
    writeCollection(store, Keys::personnel, {Record{{u"matricule"_s, u"E1"_s}, {u"nom"_s, u"Issa Maïga"_s}}});
    open();
    EXPECT_TRUE(screen->page()->showsEmptyState());
    EXPECT_EQ(screen->page()->emptyState()->title(), u"Aucun troupeau"_s);
    EXPECT_EQ(card("unassignedCard"), u"4"_s);

    // New herd: the first farm is chosen, the employees are suggested.
    QTest::mouseClick(screen->findChild<QPushButton *>(u"headerActionButton"_s), Qt::LeftButton);
    auto *form = dialog<HerdDialog>(u"herdDialog"_s);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), u"Nouveau troupeau"_s);
    EXPECT_EQ(form->value(u"elevageId"_s).toString(), u"f1"_s);
    EXPECT_EQ(form->value(u"dateConstitution"_s).toString(), u"2026-06-15"_s);
    auto *herders = form->findChild<QComboBox *>(u"responsableCombo"_s);
    ASSERT_EQ(herders->count(), 1);
    EXPECT_EQ(herders->itemText(0), u"Issa Maïga"_s);
    // The spaces around the name are typed on purpose: the stored name checked below has lost
    // them.
    QTest::keyClicks(form->findChild<QLineEdit *>(u"nomEdit"_s), u"  Vaches du Sahel "_s);
    click(form, u"submitButton"_s);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(message(), u"Troupeau enregistré."_s);
    ASSERT_EQ(table()->recordCount(), 1);
    // The id is made on saving, so it is read back from the store for the row buttons.
    const QString herdId = firstHerdId();
    EXPECT_EQ(table()->records().first().value(u"code"_s).toString(), u"TRP-0001"_s);
    EXPECT_EQ(readCollection(store, Keys::troupeaux).first().value(u"nom"_s).toString(),
              u"Vaches du Sahel"_s);
    EXPECT_EQ(card("herdCountCard"), u"1"_s);

    // Assignment: three bovines offered; one of the ticked ones dies before
    // the confirmation and is skipped, but still counted in the message.
    clickAction(herdId, u"assign"_s);
    auto *assignment = dialog<HerdAssignmentDialog>(u"assignmentDialog"_s);
    ASSERT_NE(assignment, nullptr);
    CheckList *candidates = assignment->candidateList();
    // The sheep s1 is left out, as the herd is of cattle: 4 - 1 = 3. With nothing ticked, the
    // button stays disabled.
    ASSERT_EQ(candidates->entryCount(), 3);
    EXPECT_FALSE(assignment->assignButton()->isEnabled());
    candidates->setChecked(u"a1"_s, true);
    candidates->setChecked(u"a2"_s, true);
    EXPECT_EQ(assignment->assignButton()->text(), u"Affecter 2 animal(aux)"_s);
    RecordList animals = readCollection(store, Keys::animaux);
    // The death is written straight to the store while the dialog is open, so the dialog still
    // shows a2 as a living candidate.
    animals[indexOfId(animals, u"a2"_s)].insert(u"statut"_s, u"Mort"_s);
    writeCollection(store, Keys::animaux, animals);
    QTest::mouseClick(assignment->assignButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(assignment->isVisible());
    EXPECT_EQ(message(), u"2 animal(aux) affecté(s) à TRP-0001."_s);
    animals = readCollection(store, Keys::animaux);
    // Joining a herd also moves the animal to the herd's farm: a1 goes from f2 to f1. The dead a2
    // gets no herd at all.
    EXPECT_EQ(findById(animals, u"a1"_s).value(u"troupeauId"_s).toString(), herdId);
    EXPECT_EQ(findById(animals, u"a1"_s).value(u"elevageId"_s).toString(), u"f1"_s);
    EXPECT_EQ(findById(animals, u"a2"_s).value(u"troupeauId"_s).toString(), QString());
    EXPECT_EQ(card("headcountCard"), u"1"_s);
    EXPECT_EQ(card("loadCard"), u"0,8 UBT"_s);
    // Of the four animals, a1 now has a herd and a2 is dead, which leaves a3 and s1.
    EXPECT_EQ(card("unassignedCard"), u"2"_s);

    // Composition of the herd.
    clickAction(herdId, u"composition"_s);
    auto *composition = dialog<HerdCompositionDialog>(u"compositionDialog"_s);
    ASSERT_NE(composition, nullptr);
    EXPECT_EQ(composition->title(), u"TRP-0001 · Vaches du Sahel"_s);
    EXPECT_EQ(composition->findChild<Tile *>(u"presentTile"_s)->value(), u"1"_s);
    // Only a1 is a member, so the table holds one row.
    EXPECT_EQ(composition->findChild<SimpleTable *>(u"membersTable"_s)->dataRowCount(), 1);
    click(composition, u"closeCompositionButton"_s);
    EXPECT_FALSE(composition->isVisible());

    // Refusal: dissolving the herd while an animal is present.
    const QString storedHerds = store.get(Keys::troupeaux).value();
    clickAction(herdId, u"edit"_s);
    form = dialog<HerdDialog>(u"herdDialog"_s);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), u"Modifier le troupeau"_s);
    form->setValue(u"statut"_s, u"Dissous"_s);
    click(form, u"submitButton"_s);
    const QString refusal = u"Dissolution refusée : 1 animal(aux) présent(s). Réaffectez-les d’abord."_s;
    EXPECT_TRUE(form->isVisible());
    // The refusal appears in the form, which stays open, and in the screen's message. Its tone is
    // a warning, whereas a failed write is shown with the danger tone.
    EXPECT_EQ(form->error(), refusal);
    EXPECT_EQ(message(), refusal);
    EXPECT_EQ(screen->page()->message()->tone(), Tone::Warning);
    EXPECT_EQ(store.get(Keys::troupeaux).value(), storedHerds);
    click(form, u"cancelButton"_s);

    // Refusal: deleting it. The confirmation ignores a press on its backdrop.
    clickAction(herdId, u"delete"_s);
    auto *confirm = dialog<ConfirmDialog>(u"deleteHerdDialog"_s);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->title(), u"Supprimer TRP-0001 ?"_s);
    EXPECT_EQ(confirm->text(), u"Le troupeau Vaches du Sahel sera supprimé de cet ordinateur."_s);
    // A point close to the corner lies outside the confirmation's panel.
    QTest::mouseClick(confirm, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(confirm->isVisible());
    // Unlike the refused form, the confirmation closes, and the reason is given in the screen's
    // message alone. The single animal counted is a1.
    click(confirm, u"confirmButton"_s);
    EXPECT_FALSE(confirm->isVisible());
    EXPECT_EQ(message(),
              u"Suppression refusée : 1 animal(aux), 0 rotation(s), 0 soin(s) et 0 ration(s) liés. "
              u"Passez le troupeau en « Dissous »."_s);
    EXPECT_EQ(store.get(Keys::troupeaux).value(), storedHerds);

    // Search and status filter.
    FilterBar *bar = screen->page()->filterBar();
    // The word is not part of the herd's own name or code; it is found through the name of the
    // farm.
    bar->searchEdit()->setText(u"dakoro"_s);
    EXPECT_EQ(table()->recordCount(), 1);
    // The dissolution was refused, so no herd has this status and the list is empty until the
    // reset clears both criteria.
    bar->setFilterValue(u"statut"_s, u"Dissous"_s);
    EXPECT_TRUE(screen->page()->showsEmptyState());
    QTest::mouseClick(bar->resetButton(), Qt::LeftButton);
    EXPECT_EQ(table()->recordCount(), 1);
}

TEST_F(HerdsScreenTest, FailedWritesShowTheirErrorAndKeepEverything)
{
    writeCollection(store, Keys::elevages, {farm(u"f1"_s, u"ELG-0001"_s, u"Campement de Dakoro"_s)});
    Record herd{{u"id"_s, u"h1"_s},        {u"code"_s, u"TRP-0001"_s}, {u"nom"_s, u"Zébus"_s},
                {u"espece"_s, u"Bovin"_s}, {u"statut"_s, u"Actif"_s},  {u"elevageId"_s, u"f1"_s}};
    writeCollection(store, Keys::troupeaux, {herd});
    writeCollection(store, Keys::animaux, {animal(u"a1"_s, u"Bovin"_s)});
    open();
    // Both texts are taken after the opening and before writes fail, so any difference at the end
    // would come from the actions in between.
    const QString herdsBefore = store.get(Keys::troupeaux).value();
    const QString animalsBefore = store.get(Keys::animaux).value();
    store.failAllWrites(true);

    // Herds: the dialog closes, the list stays as it was.
    QTest::mouseClick(screen->findChild<QPushButton *>(u"headerActionButton"_s), Qt::LeftButton);
    auto *form = dialog<HerdDialog>(u"herdDialog"_s);
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(form->findChild<QLineEdit *>(u"nomEdit"_s), u"Moutons"_s);
    click(form, u"submitButton"_s);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(message(), u"Erreur : impossible de sauvegarder."_s);
    EXPECT_EQ(screen->page()->message()->tone(), Tone::Danger);
    // The screen's own records and the table are both checked, since a herd added to either before
    // the write would show up here.
    EXPECT_EQ(screen->records().size(), 1);
    EXPECT_EQ(table()->recordCount(), 1);

    // Deletion (nothing points to the herd): same message, the row stays.
    clickAction(u"h1"_s, u"delete"_s);
    click(dialog<ConfirmDialog>(u"deleteHerdDialog"_s), u"confirmButton"_s);
    EXPECT_EQ(message(), u"Erreur : impossible de sauvegarder."_s);
    EXPECT_EQ(table()->recordCount(), 1);

    // Assignment: the dialog stays open and nothing moves.
    clickAction(u"h1"_s, u"assign"_s);
    auto *assignment = dialog<HerdAssignmentDialog>(u"assignmentDialog"_s);
    ASSERT_NE(assignment, nullptr);
    // a1 is the only animal and has no herd, so ticking it is enough to enable the button.
    assignment->candidateList()->setChecked(u"a1"_s, true);
    QTest::mouseClick(assignment->assignButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(assignment->isVisible());
    EXPECT_EQ(assignment->error(), u"Erreur : affectation non enregistrée."_s);
    EXPECT_EQ(message(), u"Erreur : affectation non enregistrée."_s);
    // The headcount stays at 0: the cards follow what was stored, not what was ticked.
    EXPECT_EQ(card("headcountCard"), u"0"_s);

    // After a failed creation, deletion and assignment, both collections must still hold the very
    // same text.
    EXPECT_EQ(store.get(Keys::troupeaux).value(), herdsBefore);
    EXPECT_EQ(store.get(Keys::animaux).value(), animalsBefore);
}

TEST_F(HerdsScreenTest, WithoutAFarmTheDialogWarnsAndCannotSave)
{
    // Nothing is written first, so there is no farm for a herd to belong to.
    open();
    screen->openNewHerd();
    auto *form = dialog<HerdDialog>(u"herdDialog"_s);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->warning(), u"Créez d’abord un élevage dans le module Élevages."_s);
    EXPECT_FALSE(form->submitButton()->isEnabled());
    // A dissolved herd offers no assignment.
    writeCollection(store, Keys::troupeaux,
                    {Record{{u"id"_s, u"h1"_s},
                            {u"code"_s, u"TRP-0001"_s},
                            {u"nom"_s, u"Ancien lot"_s},
                            {u"statut"_s, u"Dissous"_s}}});
    // The herd was written after the screen had opened, so only reload() brings it into the table.
    // The dialog is closed beforehand.
    form->close();
    screen->reload();
    settle();
    EXPECT_EQ(table()->recordCount(), 1);
    // One comparison covers both directions: the assign button must be disabled and the other
    // buttons of the row enabled.
    for (const ActionButtonState &button : table()->recordModel()->actionStates(table()->records().first()))
        EXPECT_EQ(button.enabled, button.id != u"assign"_s) << button.id.toStdString();
}

// Restored data may hold two herds with one id: a search shows exactly the
// one whose fields it names.
TEST_F(HerdsScreenTest, SearchFindsTheRightOneOfTwoHerdsSharingAnId)
{
    // The shared id cannot tell these herds apart. If matches were looked up again by id, a search
    // for either name could show both rows or the wrong one.
    writeCollection(store, Keys::troupeaux,
                    {Record{{u"id"_s, u"h1"_s}, {u"code"_s, u"TRP-0001"_s}, {u"nom"_s, u"Zébus"_s}},
                     Record{{u"id"_s, u"h1"_s}, {u"code"_s, u"TRP-0002"_s}, {u"nom"_s, u"Moutons"_s}}});
    open();
    ASSERT_EQ(table()->recordCount(), 2);
    QLineEdit *search = screen->page()->filterBar()->searchEdit();
    for (const QString &name : {u"Zébus"_s, u"Moutons"_s}) {
        SCOPED_TRACE(name.toStdString());
        // setText replaces the previous name, so the second round does not search for both words
        // at once.
        search->setText(name);
        ASSERT_EQ(table()->recordCount(), 1);
        EXPECT_EQ(table()->records().first().value(u"nom"_s).toString(), name);
    }
}

// A dialog left open when the screen goes closes with it, so that none of
// its buttons acts on a screen that is no more.
TEST_F(HerdsScreenTest, DialogsCloseWhenTheScreenGoes)
{
    writeCollection(store, Keys::elevages, {farm(u"f1"_s, u"ELG-0001"_s, u"Campement de Dakoro"_s)});
    writeCollection(store, Keys::troupeaux,
                    {Record{{u"id"_s, u"h1"_s}, {u"code"_s, u"TRP-0001"_s}, {u"nom"_s, u"Zébus"_s}}});
    open();
    screen->openNewHerd();
    // A QPointer turns null when its widget is deleted, so it can be tested after the screen has
    // gone, where a plain pointer could not.
    const QPointer<QWidget> form = dialog<HerdDialog>(u"herdDialog"_s);
    // The confirmation opens while the form is still there, so the test covers two open dialogs at
    // once.
    screen->confirmDelete(u"h1"_s);
    const QPointer<QWidget> confirm = dialog<ConfirmDialog>(u"deleteHerdDialog"_s);
    ASSERT_TRUE(form && confirm);
    // Only the screen is deleted; the window stays, as it would when another screen takes its
    // place. The member is cleared so that nothing reaches the old screen.
    delete screen;
    screen = nullptr;
    settle();
    // Either end is accepted: the dialog may be deleted already or merely hidden.
    for (const QPointer<QWidget> &left : {form, confirm})
        EXPECT_TRUE(!left || !left->isVisible());
}

// Writes the screen to PNG files when VELDRA_SCREENSHOT_DIR names a folder.
TEST_F(HerdsScreenTest, Screenshots)
{
    // Without the variable the test is reported as skipped, so ordinary runs write no files.
    const QString folder = qEnvironmentVariable("VELDRA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "VELDRA_SCREENSHOT_DIR not set";
    QDir().mkpath(folder);
    // Events are processed before the grab so that the picture shows the finished state. A file
    // that cannot be saved fails the check but does not stop the others.
    const auto save = [&](const QString &name) {
        settle();
        EXPECT_TRUE(window->grab().save(QDir(folder).filePath(name)));
    };
    for (const QSize size : {QSize(1440, 900), QSize(1000, 700)}) {
        // The size goes into the file name, for example "_1440x900.png", so the second pass does
        // not overwrite the pictures of the first.
        const QString suffix = u"_%1x%2.png"_s.arg(size.width()).arg(size.height());
        // The second pass would otherwise find the demo data of the first, and the pictures of the
        // empty screen need an empty store.
        store = MemoryStore();
        // On the first pass the pointer is null and this does nothing; on the second it removes
        // the window with the demo herds.
        delete window;
        open(size);
        save(u"troupeaux_vide"_s + suffix);
        // The store has no farm yet, so this picture shows the dialog with its warning.
        screen->openNewHerd();
        save(u"troupeaux_dialogue_sans_elevage"_s + suffix);
        delete window;
        window = nullptr;

        // The demo records are dated up to 1 December 2026.
        clock.set(QDateTime(QDate(2026, 12, 1), QTime(10, 0)));
        demo::Scale scale;
        scale.animals = 1000;
        // The demo data is written between two windows, so the next open() starts a new shell that
        // reads it.
        demo::writeAll(store, demo::generate(scale));
        writeCollection(store, Keys::personnel,
                        {Record{{u"matricule"_s, u"E1"_s}, {u"nom"_s, u"Issa Maïga"_s}},
                         Record{{u"matricule"_s, u"E2"_s}, {u"nom"_s, u"Hawa Bello"_s}}});
        open(size);
        // Nothing was saved here; the message is put up by hand so that the picture includes it.
        screen->page()->message()->showMessage(u"Troupeau enregistré."_s);
        save(u"troupeaux_demo"_s + suffix);
        const QString herdId = screen->records().first().value(u"id"_s).toString();
        screen->openEdit(herdId);
        save(u"troupeaux_dialogue"_s + suffix);
        // Each dialog is closed before the next one opens, so that it does not appear in the
        // following picture.
        dialog<HerdDialog>(u"herdDialog"_s)->close();
        screen->openComposition(herdId);
        save(u"troupeaux_composition"_s + suffix);
        dialog<HerdCompositionDialog>(u"compositionDialog"_s)->close();
        screen->openAssignment(herdId);
        auto *assignment = dialog<HerdAssignmentDialog>(u"assignmentDialog"_s);
        // The picture is taken even if there is no list of candidates; in that case nothing is
        // ticked.
        if (assignment && assignment->candidateList()) {
            const QString first
                = assignment->candidateList()->model()->index(0, 0).data(Qt::UserRole).toString();
            // The first row's user data is the id that setChecked expects; ticking it shows the
            // button with a count.
            assignment->candidateList()->setChecked(first, true);
        }
        save(u"troupeaux_affectation"_s + suffix);
        if (assignment)
            assignment->close();
        // This dialog is left open, as it goes with the window on the next pass or in TearDown.
        screen->confirmDelete(herdId);
        save(u"troupeaux_confirmation"_s + suffix);
    }
}

// Herds that cannot be read are shown as an error, and neither a new herd nor
// a deletion is written over them.
TEST_F(HerdsScreenTest, HerdsThatCannotBeReadAreNeverWrittenOver)
{
    writeCollection(store, Keys::elevages, {farm(u"f1"_s, u"ELG-0001"_s, u"Campement de Dakoro"_s)});
    writeCollection(store, Keys::troupeaux,
                    {Record{{u"id"_s, u"h1"_s},
                            {u"code"_s, u"TRP-0001"_s},
                            {u"nom"_s, u"Zébus"_s},
                            {u"espece"_s, u"Bovin"_s},
                            {u"statut"_s, u"Actif"_s},
                            {u"elevageId"_s, u"f1"_s}}});
    // The text is copied while reads still work, and the failure is set before open(), whose shell
    // then meets it at the start. Farms stay readable, so the form below can still be submitted.
    const QString before = store.get(Keys::troupeaux).value();
    store.failReadsOf({Keys::troupeaux});
    open();
    const QString error = u"Lecture des données impossible : "_s + MemoryStore::readError();
    EXPECT_EQ(message(), error);
    EXPECT_EQ(screen->page()->message()->tone(), Tone::Danger);

    QTest::mouseClick(screen->findChild<QPushButton *>(u"headerActionButton"_s), Qt::LeftButton);
    auto *form = dialog<HerdDialog>(u"herdDialog"_s);
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(form->findChild<QLineEdit *>(u"nomEdit"_s), u"Moutons"_s);
    click(form, u"submitButton"_s);
    // Submitting repeats the read error instead of announcing a saved herd.
    EXPECT_EQ(message(), error);
    // The failure is lifted so that the test itself can read the stored text and compare it.
    store.clearFailures();
    EXPECT_EQ(store.get(Keys::troupeaux).value(), before);
}
