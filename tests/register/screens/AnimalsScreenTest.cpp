/*
 * Drives the animals screen as a user does, with clicks and typing, and checks the message, the
 * table and the stored text after each action. The fixture fills a memory store with a farm, a
 * herd, a mother and her calf, then starts the shell on it; each test opens the screen itself, so
 * it can first change the data or make the store fail. The tests cover creating, editing, exit,
 * re-entry and deletion, and what remains when input is refused or the store cannot be read or
 * written.
 */
#include "../AnimalTestData.h"

#include "core/ShellState.h"
#include "register/AnimalFileDialog.h"
#include "register/AnimalFormDialog.h"
#include "register/AnimalsScreen.h"
#include "ui/FilterBar.h"
#include "ui/GrowthChartWidget.h"
#include "ui/IndicatorCard.h"
#include "ui/IndicatorRow.h"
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

// Pointers run from the screen through the context to the shell, store and clock. The helpers that
// use the screen need openScreen() to have been called first.
class AnimalsScreenTest : public ::testing::Test
{
protected:
    // The collections are written before the shell starts, because a list stored later is picked
    // up only by another start. The calf comes first and links to "mum", who is in herd-1; the
    // calf has no herd and no father, and only the calf has weighings.
    void SetUp() override
    {
        writeCollection(store, Keys::elevages, {farm(u"farm-1"_s, u"Élevage Maïga 1"_s)});
        writeCollection(store, Keys::troupeaux, {herd(u"herd-1"_s, u"Laitières"_s, u"Bovin"_s, u"Actif"_s)});
        writeCollection(
            store, Keys::animaux,
            {animal(u"calf"_s, u"NE-0002"_s, u"Bovin"_s, u"Mâle"_s,
                    {{u"code"_s, u"ANI-0002"_s}, {u"mereId"_s, u"mum"_s}, {u"nom"_s, u"Gorko"_s}}),
             animal(u"mum"_s, u"NE-0001"_s, u"Bovin"_s, u"Femelle"_s,
                    {{u"code"_s, u"ANI-0001"_s}, {u"nom"_s, u"Baaba"_s}, {u"troupeauId"_s, u"herd-1"_s}})});
        writeCollection(store, Keys::pesees,
                        {weighing(u"w1"_s, u"calf"_s, u"2025-03-01"_s, 60),
                         weighing(u"w2"_s, u"calf"_s, u"2025-05-01"_s, 92)});
        shell = std::make_unique<ShellState>(store, clock);
        shell->start();
        context.store = &store;
        context.clock = &clock;
        context.shell = shell.get();
    }

    AnimalsScreen *openScreen()
    {
        screen = std::make_unique<AnimalsScreen>(context);
        screen->resize(1600, 900); // wide enough for every row button
        screen->show();
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns a pointer. The fixture keeps ownership of the screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        return screen.get();
    }

    RecordTable *table() const { return screen->page()->table(); }
    QString message() const { return screen->page()->message()->text(); }

    // Finds the first visible dialog of the type T or of a class derived from it, at any depth, so
    // asking for OverlayDialog covers every kind of overlay. Visibility is tested because a closed
    // dialog may still be a child of the screen. Returns null if none is showing.
    template <class T> T *visibleDialog() const
    {
        for (T *dialog : screen->findChildren<T *>()) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    // Row buttons are areas of the table and not widgets, so the click goes to the viewport at the
    // button's centre. An empty rectangle means the button is not shown. The assertion leaves only
    // this helper, and the calling test goes on.
    void clickAction(const QString &animalId, const QString &actionId) const
    {
        const QRect button = table()->actionButtonRect(animalId, actionId);
        ASSERT_FALSE(button.isEmpty()) << qPrintable(actionId);
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, button.center());
    }

    // Returns null when the click opened no form, so callers assert the result before using it.
    AnimalFormDialog *openNewForm() const
    {
        QTest::mouseClick(screen->page()->header()->actionButton(), Qt::LeftButton);
        return visibleDialog<AnimalFormDialog>();
    }

    static void choose(FormDialog *form, const QString &comboName, const QString &value)
    {
        auto *combo = form->findChild<QComboBox *>(comboName);
        ASSERT_TRUE(combo) << qPrintable(comboName);
        // Looks up the entry by its stored value, such as an id, and not by the text shown.
        // Setting an index of -1 would clear the combo, hence the check before it.
        const int index = combo->findData(value);
        ASSERT_GE(index, 0) << qPrintable(value);
        combo->setCurrentIndex(index);
    }

    static void submit(FormDialog *form)
    {
        QTest::mouseClick(form->findChild<QPushButton *>(u"submitButton"_s), Qt::LeftButton);
        // Lets queued events run, so that callers see the state after the form has been handled.
        QCoreApplication::processEvents();
    }

    // The order matters at destruction: the screen goes first, then the shell, and the store and
    // clock they point to go last.
    MemoryStore store;
    FixedClock clock{testNow()};
    std::unique_ptr<ShellState> shell;
    ScreenContext context;
    std::unique_ptr<AnimalsScreen> screen;
};

} // namespace

// Follows one new animal through the form, the message, the table and the store. The mother and
// herd can be chosen at once because the form starts on "Bovin", the species of both.
TEST_F(AnimalsScreenTest, CreatesAnAnimalAndShowsItsRow)
{
    openScreen();
    EXPECT_EQ(table()->recordCount(), 2);
    EXPECT_EQ(screen->page()->indicators()->card(0)->value(), u"2"_s);
    EXPECT_EQ(screen->page()->indicators()->card(0)->caption(), u"1 espèce(s)"_s);

    AnimalFormDialog *form = openNewForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), u"Nouvel animal"_s);
    EXPECT_EQ(form->submitButton()->text(), u"Créer la fiche"_s);
    QTest::keyClicks(form->findChild<QLineEdit *>(u"identifiantEdit"_s), u"NE-0452-1187"_s);
    QTest::keyClicks(form->findChild<QLineEdit *>(u"nomEdit"_s), u"Daneeji"_s);
    // The breed combo is editable, so the text is typed into its line edit and need not be picked
    // from the list.
    QTest::keyClicks(form->findChild<QComboBox *>(u"raceCombo"_s)->lineEdit(), u"Azawak"_s);
    choose(form, u"mereIdCombo"_s, u"mum"_s);
    choose(form, u"troupeauIdCombo"_s, u"herd-1"_s);
    submit(form);

    // The code follows the two already stored, ANI-0001 and ANI-0002.
    EXPECT_EQ(message(), u"Animal ANI-0003 enregistré."_s);
    EXPECT_FALSE(visibleDialog<AnimalFormDialog>());
    ASSERT_EQ(table()->recordCount(), 3);
    // A new animal goes to the front of the list, both in the table and in the store, and its row
    // becomes the selected one.
    const Record row = table()->records().first();
    EXPECT_EQ(row.value(u"identifiant"_s).toString(), u"NE-0452-1187"_s);
    EXPECT_EQ(row.value(u"mereId"_s).toString(), u"mum"_s);
    EXPECT_EQ(table()->selectedId(), row.value(u"id"_s).toString());
    EXPECT_EQ(readCollection(store, Keys::animaux).first(), row);
    // The parents share one cell on two lines: the mother by her identifier, the unknown father as
    // a dash. The next column shows the herd's name, not its id.
    const QString parents = table()->model()->index(0, 4).data().toString();
    EXPECT_EQ(parents, u"♀ NE-0001\n♂ —"_s);
    EXPECT_EQ(table()->model()->index(0, 5).data().toString(), u"Laitières"_s);
}

// Breed, parents and herd depend on the species, so values chosen for cattle must not survive a
// switch to sheep.
TEST_F(AnimalsScreenTest, SpeciesChangeEmptiesBreedParentsAndHerd)
{
    openScreen();
    AnimalFormDialog *form = openNewForm();
    ASSERT_TRUE(form);
    auto *race = form->findChild<QComboBox *>(u"raceCombo"_s);
    EXPECT_EQ(race->count(), 8); // the Bovin breeds
    QTest::keyClicks(race->lineEdit(), u"Azawak"_s);
    choose(form, u"mereIdCombo"_s, u"mum"_s);
    choose(form, u"troupeauIdCombo"_s, u"herd-1"_s);
    choose(form, u"especeCombo"_s, u"Ovin"_s);
    const AnimalForm entered = form->form();
    EXPECT_EQ(entered.espece, u"Ovin"_s);
    EXPECT_TRUE(entered.race.isEmpty());
    EXPECT_TRUE(entered.mereId.isEmpty());
    EXPECT_TRUE(entered.troupeauId.isEmpty());
    EXPECT_EQ(race->itemText(0), u"Oudah (Bali-Bali)"_s);
    // Only the placeholder entry is left in each combo: the stored female and the stored herd are
    // both cattle.
    EXPECT_EQ(form->findChild<QComboBox *>(u"mereIdCombo"_s)->count(), 1); // "Inconnue / extérieure"
    EXPECT_EQ(form->findChild<QComboBox *>(u"troupeauIdCombo"_s)->count(), 1); // "Sans troupeau"
}

TEST_F(AnimalsScreenTest, RefusalKeepsTheFormOpen)
{
    openScreen();
    const QString before = store.values().value(Keys::animaux);
    AnimalFormDialog *form = openNewForm();
    ASSERT_TRUE(form);
    // Equals the mother's NE-0001 once spaces are trimmed and case is ignored, so the duplicate is
    // caught although the typed text differs.
    QTest::keyClicks(form->findChild<QLineEdit *>(u"identifiantEdit"_s), u" ne-0001 "_s);
    submit(form);
    EXPECT_EQ(message(), u"Cet identifiant est déjà attribué à un autre animal."_s);
    EXPECT_EQ(form->error(), u"Cet identifiant est déjà attribué à un autre animal."_s);
    // The very same form is still showing, so the user's entries are not lost. The message appears
    // both in the form and on the screen.
    EXPECT_EQ(visibleDialog<AnimalFormDialog>(), form);
    EXPECT_EQ(table()->recordCount(), 2);
    EXPECT_EQ(store.values().value(Keys::animaux), before);
}

TEST_F(AnimalsScreenTest, FailedWriteClosesTheFormAndKeepsTheList)
{
    openScreen();
    const QString before = store.values().value(Keys::animaux);
    // Switched on only after the screen is open, so that the failure hits the save and not the
    // opening.
    store.failAllWrites(true);
    AnimalFormDialog *form = openNewForm();
    ASSERT_TRUE(form);
    QTest::keyClicks(form->findChild<QLineEdit *>(u"identifiantEdit"_s), u"NE-0099"_s);
    submit(form);
    EXPECT_EQ(message(),
              u"Erreur : impossible de sauvegarder. Les modifications n’ont pas été appliquées."_s);
    // Unlike a refusal, a failed write closes the form. The table, the screen's data and the
    // stored text all stay at the two earlier animals.
    EXPECT_FALSE(visibleDialog<AnimalFormDialog>());
    EXPECT_EQ(table()->recordCount(), 2);
    EXPECT_EQ(screen->data().animals().size(), 2);
    EXPECT_EQ(store.values().value(Keys::animaux), before);
}

TEST_F(AnimalsScreenTest, NoFarmDisablesTheForm)
{
    writeCollection(store, Keys::elevages, {});
    // The fixture has already loaded a farm, so the shell must start again to take in the empty
    // list.
    shell->start();
    openScreen();
    AnimalFormDialog *form = openNewForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->warning(), u"Créez d’abord un élevage dans le module Élevages."_s);
    EXPECT_FALSE(form->submitButton()->isEnabled());
}

// Walks from the calf's file to the mother's and on to her edit form. Each step checks that the
// dialog belongs to the expected animal.
TEST_F(AnimalsScreenTest, FileOpensTheMotherFile)
{
    openScreen();
    clickAction(u"calf"_s, u"file"_s);
    AnimalFileDialog *file = visibleDialog<AnimalFileDialog>();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->heading(), u"FICHE ANIMAL · ANI-0002"_s);
    EXPECT_EQ(file->title(), u"🐄 NE-0002 · Gorko"_s);
    auto *chart = file->findChild<GrowthChartWidget *>();
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->chart().points.size(), 2);
    // The calf has no father recorded, so there is no button for him, while the mother's button
    // carries her identifier and name.
    EXPECT_FALSE(file->findChild<QPushButton *>(u"fatherButton"_s));

    auto *mother = file->findChild<QPushButton *>(u"motherButton"_s);
    ASSERT_TRUE(mother);
    EXPECT_EQ(mother->text(), u"NE-0001 · Baaba"_s);
    QTest::mouseClick(mother, Qt::LeftButton);
    QCoreApplication::processEvents();
    AnimalFileDialog *motherFile = visibleDialog<AnimalFileDialog>();
    ASSERT_TRUE(motherFile);
    EXPECT_EQ(motherFile->animalId(), u"mum"_s);
    EXPECT_EQ(motherFile->title(), u"🐄 NE-0001 · Baaba"_s);
    // The chart widget exists in her file as well, but with no weighings there is nothing to draw.
    EXPECT_FALSE(motherFile->findChild<GrowthChartWidget *>()->chart().drawable());
    // The link also works the other way: the calf names her as its mother and so appears among her
    // descendants.
    auto *descendant = motherFile->findChild<QPushButton *>(u"descendantButton"_s);
    ASSERT_TRUE(descendant);
    EXPECT_EQ(descendant->text(), u"NE-0002 · Gorko"_s);

    // "Modifier la fiche" closes the file and opens her edit form.
    QTest::mouseClick(motherFile->findChild<QPushButton *>(u"editFileButton"_s), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(visibleDialog<AnimalFileDialog>());
    AnimalFormDialog *form = visibleDialog<AnimalFormDialog>();
    ASSERT_TRUE(form);
    // The edit form is for the mother and is filled from her record, not from the calf whose file
    // was opened first.
    EXPECT_EQ(form->editedId(), u"mum"_s);
    EXPECT_EQ(form->title(), u"Modifier la fiche animal"_s);
    EXPECT_EQ(form->form().identifiant, u"NE-0001"_s);
    EXPECT_EQ(form->form().troupeauId, u"herd-1"_s);
}

TEST_F(AnimalsScreenTest, ExitReentryAndDeletionFromTheRows)
{
    openScreen();
    // The mother has a descendant: deletion refused without confirmation.
    clickAction(u"mum"_s, u"delete"_s);
    EXPECT_EQ(message(),
              u"Suppression refusée : 1 enregistrement(s) liés (santé, pesées, reproduction, "
              u"descendance, ventes). Déclarez plutôt une sortie."_s);
    EXPECT_FALSE(visibleDialog<OverlayDialog>());

    clickAction(u"mum"_s, u"exit"_s);
    FormDialog *exit = visibleDialog<FormDialog>();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->objectName(), u"animalExitDialog"_s);
    // The exit form comes filled in with "Mort" and the clock's date, so it can be submitted as it
    // is.
    EXPECT_EQ(exit->value(u"statut"_s).toString(), u"Mort"_s);
    EXPECT_EQ(exit->value(u"date"_s).toString(), u"2025-06-15"_s);
    submit(exit);
    EXPECT_EQ(message(), u"Sortie enregistrée : NE-0001 · Baaba (Mort)."_s);
    EXPECT_EQ(table()->recordCount(), 1); // "Présents" only
    // One dead out of the two animals gives 50 %.
    EXPECT_EQ(screen->page()->indicators()->card(3)->caption(), u"dont 1 mort(s) · mortalité 50 %"_s);

    // She has left the default view, so the filter must be changed before her row can be clicked
    // again.
    screen->page()->filterBar()->setFilterValue(u"statut"_s, u"Sortis"_s);
    ASSERT_EQ(table()->recordCount(), 1);
    clickAction(u"mum"_s, u"exit"_s); // now "Réintégrer"
    // For an animal that has left, the same action brings her back at once, with no form. The list
    // of exits is then empty.
    EXPECT_EQ(message(), u"Animal réintégré au cheptel."_s);
    EXPECT_EQ(table()->recordCount(), 0);
    EXPECT_TRUE(screen->page()->showsEmptyState());

    // The search looks into the herd's name too.
    screen->page()->filterBar()->reset();
    // After the reset she is listed as present again, and she is still found by the name of her
    // herd, so exit and re-entry kept that link. The calf has no herd and does not match.
    screen->page()->filterBar()->setQuery(u"laitières"_s);
    ASSERT_EQ(table()->recordCount(), 1);
    EXPECT_EQ(table()->records().first().value(u"id"_s).toString(), u"mum"_s);
}

// Shown without its stored animals, the screen says why and writes nothing
// over them.
TEST_F(AnimalsScreenTest, AnimalsThatCannotBeReadAreNeverWrittenOver)
{
    // A snapshot of the whole store, so a write to any collection would show at the end, not only
    // one to the animals.
    const QMap<QString, QString> before = store.values();
    // Set before the screen opens but after the shell has started, so the failure is met when the
    // screen loads its animals.
    store.failReadsOf({Keys::animaux});
    openScreen();
    const QString error = u"Lecture des données impossible : "_s + MemoryStore::readError();
    EXPECT_EQ(message(), error);

    AnimalFormDialog *form = openNewForm();
    ASSERT_TRUE(form);
    QTest::keyClicks(form->findChild<QLineEdit *>(u"identifiantEdit"_s), u"NE-0452-1187"_s);
    // The entry is valid, so the only reason to refuse it is the failed read. Saving would
    // otherwise replace the stored animals with a list holding just the new one.
    submit(form);
    EXPECT_EQ(message(), error);
    store.clearFailures();
    EXPECT_EQ(store.values(), before);
}

// The identifiant is the form's one required field: marked so, and an empty
// one refused with the register's own text under the field and in the
// screen message, the form staying open.
TEST_F(AnimalsScreenTest, EmptyIdentifiantIsRefusedUnderItsField)
{
    openScreen();
    const QString before = store.values().value(Keys::animaux);
    AnimalFormDialog *form = openNewForm();
    ASSERT_TRUE(form);
    // Each comparison adds 1 or 0, so this counts the labels whose accessible name marks a
    // required field.
    int marked = 0;
    for (const QLabel *label : form->findChildren<QLabel *>())
        marked += label->accessibleName() == u"obligatoire"_s;
    EXPECT_EQ(marked, 1);
    const QString refusal = u"L’identifiant (numéro de boucle, marque ou puce) est obligatoire."_s;
    // Spaces alone count as empty. The same form is used for both attempts, since a refusal leaves
    // it open.
    for (const QString &typed : {u""_s, u"   "_s}) {
        form->setValue(u"identifiant"_s, typed);
        submit(form);
        EXPECT_EQ(form->fieldError(u"identifiant"_s), refusal);
        EXPECT_EQ(message(), refusal);
        EXPECT_EQ(screen->page()->message()->tone(), Tone::Warning);
        EXPECT_EQ(visibleDialog<AnimalFormDialog>(), form);
    }
    EXPECT_EQ(store.values().value(Keys::animaux), before);
}

// The dates of the animal form and of the exit form are refused with the
// register's texts, under the date concerned.
TEST_F(AnimalsScreenTest, DatesAreRefusedWithTheRegistersTexts)
{
    const QString exitRefusal = u"Date de sortie invalide."_s;
    // The clock stands at 2025-06-15, so 2025-06-16 is tomorrow. The first case clears the entry
    // date, which leaves only the birth date to be refused; the second puts the entry one day
    // before the birth.
    const struct
    {
        const char *name;
        bool exitForm;
        Record typed;
        QString field;
        QString expected;
    } cases[] = {
        {"birth tomorrow", false, Record{{u"dateNaissance"_s, u"2025-06-16"_s}, {u"dateEntree"_s, u""_s}},
         u"dateNaissance"_s, u"La date de naissance ne peut pas être dans le futur."_s},
        {"entry before birth", false,
         Record{{u"dateNaissance"_s, u"2025-03-01"_s}, {u"dateEntree"_s, u"2025-02-28"_s}}, u"dateEntree"_s,
         u"La date d’entrée doit suivre la date de naissance."_s},
        {"exit without date", true, Record{{u"date"_s, u""_s}}, u"date"_s, exitRefusal},
        {"exit tomorrow", true, Record{{u"date"_s, u"2025-06-16"_s}}, u"date"_s, exitRefusal},
        {"exit before entry", true, Record{{u"date"_s, u"2023-12-31"_s}}, u"date"_s, exitRefusal},
    };
    openScreen();
    const QString before = store.values().value(Keys::animaux);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FormDialog *form = nullptr;
        // The two kinds of form share the checks below, so only their opening differs. The new
        // animal needs a valid identifier, or the missing identifier would be refused too.
        if (c.exitForm) {
            screen->openExitForm(u"calf"_s);
            form = visibleDialog<FormDialog>();
        } else {
            form = openNewForm();
            // A missing form is reported by the assertion below, so it must not be used before
            // that.
            if (form)
                form->setValue(u"identifiant"_s, u"NE-0452-1187"_s);
        }
        ASSERT_TRUE(form);
        form->setValues(c.typed);
        submit(form);
        EXPECT_EQ(form->fieldError(c.field), c.expected);
        EXPECT_EQ(message(), c.expected);
        EXPECT_TRUE(form->isVisible());
        // Closed before the next case, because the search for a visible dialog could otherwise
        // return this one again.
        form->close();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(store.values().value(Keys::animaux), before);
}
