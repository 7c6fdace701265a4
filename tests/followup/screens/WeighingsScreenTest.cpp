/*
 * Drives the weighing screen with simulated mouse and keyboard input and checks the outcome in the
 * table, the summary cards, the dialogs, the message line and the stored collection. The fixture
 * fills an in-memory store and fixes the clock; a test must call openScreen() before the helpers
 * that read the table, the cards or the message, because they go through the screen pointer.
 * Weighings enter by the form for one animal or the form for a herd, and the expectations follow
 * them into the store and back to the rows. The store can be told to fail its writes, which shows
 * what each form does with unsaved input.
 */
#include "../WeighingTestData.h"

#include "followup/WeighingDialogs.h"
#include "followup/WeighingRegister.h"
#include "followup/WeighingsScreen.h"
#include "ui/Banner.h"
#include "ui/ConfirmDialog.h"
#include "ui/EntryList.h"
#include "ui/FilterBar.h"
#include "ui/FormDialog.h"
#include "ui/GrowthChartWidget.h"
#include "ui/IndicatorCard.h"
#include "ui/RecordTable.h"
#include "ui/RecordTableModel.h"
#include "ui/RegisterPage.h"
#include "ui/ScreenMessage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace veldra;
using namespace veldra::testing;

namespace {

class WeighingsScreenTest : public ::testing::Test
{
protected:
    // The records are listed newest first, the order the store also has after a save. The tests
    // count on exactly these two, so the next code is PES-0003. The bull's gain is 230 - 200 = 30
    // kg over the 30 days from 1 to 31 March.
    void SetUp() override
    {
        // The bull has gained 1000 g a day in March; the goat and the cow
        // were never weighed.
        fillWeighingStore(store,
                          {storedWeighing(u"0002"_s, u"b1"_s, u"2025-03-31"_s, 230),
                           storedWeighing(u"0001"_s, u"b1"_s, u"2025-03-01"_s, 200)});
        context.store = &store;
        context.clock = &clock;
    }

    // Builds the screen on the prepared context at a fixed size and waits until the window is
    // exposed, so that clicks land on widgets already laid out. As it returns a value, it has to
    // use EXPECT_TRUE: a fatal ASSERT returns nothing and would not compile here.
    WeighingsScreen *openScreen()
    {
        screen = std::make_unique<WeighingsScreen>(context);
        screen->resize(1440, 900);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        return screen.get();
    }

    RecordTable *table() const { return screen->page()->table(); }
    // Accepts null, so a dialog that was never created and one that was closed both count as not
    // shown.
    static bool shown(const QWidget *dialog) { return dialog && dialog->isVisible(); }
    QString message() const { return screen->page()->message()->text(); }
    IndicatorCard *card(const QString &name) const { return screen->findChild<IndicatorCard *>(name); }
    // Joins the ids in the order of the table's records, so one comparison checks both the filter
    // and the order.
    QString rowIds() const
    {
        QStringList ids;
        for (const Record &r : table()->records())
            ids.append(r.text(u"id"));
        return ids.join(u',');
    }
    // Looks the row up by record id, so an expectation holds after a new weighing has moved the
    // rows.
    CellContent cell(const QString &id, int column) const
    {
        const RecordTableModel *model = table()->recordModel();
        return model->data(model->index(model->rowOfId(id), column), RecordTableModel::CellRole)
            .value<CellContent>();
    }
    // Clicks the table's viewport at the centre of the action's rectangle. A missing button fails
    // here, but ASSERT_FALSE leaves only this helper: the calling test goes on.
    void clickAction(RecordTable *on, const QString &id, const QString &action) const
    {
        const QRect button = on->actionButtonRect(id, action);
        ASSERT_FALSE(button.isEmpty()) << qPrintable(action);
        QTest::mouseClick(on->viewport(), Qt::LeftButton, {}, button.center());
    }
    QLineEdit *edit(FormDialog *dialog, const QString &key) const
    {
        return qobject_cast<QLineEdit *>(dialog->fieldWidget(key));
    }
    // Replaces the text instead of adding to it; without the selection and the Delete key, 225
    // typed after a computed 467 would not give 225.
    void type(QLineEdit *field, const QString &text) const
    {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }

    // Declared before the screen on purpose: members are destroyed in reverse order, so the store
    // and the clock outlive the screen whose context points to them.
    MemoryStore store;
    FixedClock clock{weighingNow()};
    ScreenContext context;
    std::unique_ptr<WeighingsScreen> screen;
};

} // namespace

// As a user does: a tape weighing of the bull that shows a loss, a herd
// weighing typed line by line, then the bull's curve and a deletion.
TEST_F(WeighingsScreenTest, WeighingsOfAnAnimalAndOfItsHerd)
{
    openScreen();
    EXPECT_EQ(rowIds(), u"b1,g1,c1"_s);
    EXPECT_EQ(card(u"weighingsCard"_s)->value(), u"2"_s);
    EXPECT_EQ(card(u"weighingsCard"_s)->caption(), u"1 animal(aux) pesé(s)"_s);
    // The thousands separator is U+202F, a narrow no-break space; an ordinary space would not
    // compare equal.
    EXPECT_EQ(card(u"meanGainCard"_s)->value(), u"1\u202F000 g/j"_s);
    EXPECT_EQ(card(u"toWeighCard"_s)->value(), u"2"_s);
    EXPECT_EQ(cell(u"g1"_s, 3).primary, u"Jamais pesé"_s);
    EXPECT_EQ(cell(u"b1"_s, 4).primary, u"230 kg"_s);
    EXPECT_EQ(cell(u"b1"_s, 7).primary, u"3 / 5"_s);
    // clickAction() insists on a non-empty rectangle, so the disabled button must still have its
    // place in the row.
    clickAction(table(), u"g1"_s, u"curve"_s); // disabled: never weighed
    EXPECT_FALSE(shown(screen->curveDialog()));

    clickAction(table(), u"b1"_s, u"weigh"_s);
    FormDialog *dialog = screen->weighingDialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_EQ(dialog->value(u"animalId"_s).toString(), u"b1"_s);
    EXPECT_FALSE(dialog->isFieldVisible(WeighingRegister::girthField()));
    auto *method = qobject_cast<QComboBox *>(dialog->fieldWidget(u"methode"_s));
    method->setCurrentIndex(method->findText(u"Ruban barymétrique"_s));
    ASSERT_TRUE(dialog->isFieldVisible(WeighingRegister::girthField()));
    // 180 cm is 1.80 m, and 80 × 1.80³ = 466.56, rounded to 467 kg.
    QTest::keyClicks(edit(dialog, WeighingRegister::girthField()), u"180"_s);
    EXPECT_EQ(edit(dialog, u"poids"_s)->text(), u"467"_s); // Crevat's formula
    // A typed weight wins over the computed one. It makes 225 - 230 = -5 kg in the 30 days since
    // 31 March: -166.7, shown as -167 g a day.
    type(edit(dialog, u"poids"_s), u"225"_s);
    dialog->setValue(u"date"_s, u"2025-04-30"_s);
    QTest::keyClick(edit(dialog, u"poids"_s), Qt::Key_Return);
    EXPECT_FALSE(shown(screen->weighingDialog()));
    EXPECT_EQ(message(), u"Pesée PES-0003 enregistrée · GMQ -167 g/j."_s);
    EXPECT_EQ(table()->selectedId(), u"b1"_s);
    // The weighing just saved is at index 0. Its girth is kept as an observation although the
    // weight itself was typed over.
    EXPECT_EQ(readCollection(store, Keys::pesees).value(0).text(u"observations"),
              u"Périmètre thoracique : 180 cm"_s);
    EXPECT_EQ(card(u"lossesCard"_s)->value(), u"1"_s);
    EXPECT_TRUE(cell(u"b1"_s, 5).toned); // the loss in red
    // This pointer is read again after the deletion, so the banner has to be hidden, not
    // destroyed, when the loss is gone.
    auto *warning = screen->findChild<Banner *>(u"lossWarning"_s);
    ASSERT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->text(),
              u"⚠️ Perte de poids : NE-0001 · Kaura (-167 g/j). Vérifiez l’alimentation, "
              u"l’abreuvement et l’état sanitaire."_s);

    // The herd weighing: the goat first, then the bull.
    QTest::mouseClick(screen->findChild<QPushButton *>(u"herdWeighingButton"_s), Qt::LeftButton);
    FormDialog *herd = screen->herdDialog();
    ASSERT_TRUE(herd && herd->isVisible());
    EXPECT_EQ(herd->value(u"troupeauId"_s).toString(), u"h1"_s);
    EntryList *entries = herdEntries(herd);
    ASSERT_EQ(entries->lineCount(), 3);
    EXPECT_EQ(entries->entry(u"g1"_s)->accessibleName(), u"Poids de NE-0002"_s);
    EXPECT_EQ(entries->entry(u"b1"_s)->placeholderText(), u"kg"_s);
    // The decimal comma is accepted as typed, stored as 31.5 with a point, and shown with a comma
    // again in the table.
    QTest::keyClicks(entries->entry(u"g1"_s), u"31,5"_s);
    QTest::keyClicks(entries->entry(u"b1"_s), u"250"_s);
    QTest::keyClick(entries->entry(u"b1"_s), Qt::Key_Return);
    EXPECT_FALSE(shown(screen->herdDialog()));
    EXPECT_EQ(message(), u"2 pesée(s) enregistrée(s) pour le troupeau."_s);
    const RecordList stored = readCollection(store, Keys::pesees);
    // The bull was typed last, so he has the later code and stands in front of the goat.
    EXPECT_EQ(stored.at(0).text(u"code"), u"PES-0005"_s);
    EXPECT_EQ(stored.at(0).text(u"animalId"), u"b1"_s);
    EXPECT_EQ(stored.at(1).rawValue(u"poids"), "31.5");
    EXPECT_EQ(rowIds(), u"b1,g1,c1"_s);
    EXPECT_EQ(cell(u"g1"_s, 4).primary, u"31,5 kg"_s);
    // 2 at the start, 1 by tape and 2 for the herd make 5; only the cow remains to be weighed.
    EXPECT_EQ(card(u"weighingsCard"_s)->value(), u"5"_s);
    EXPECT_EQ(card(u"toWeighCard"_s)->value(), u"1"_s);

    // The bull's curve, latest first; the 30 April weighing is deleted.
    clickAction(table(), u"b1"_s, u"curve"_s);
    GrowthCurveDialog *curve = screen->curveDialog();
    ASSERT_TRUE(curve && curve->isVisible());
    EXPECT_EQ(curve->title(), u"NE-0001 · Kaura"_s);
    EXPECT_TRUE(curve->chart()->chart().drawable());
    ASSERT_EQ(curve->table()->recordCount(), 4);
    const QString tapeWeighing = curve->table()->records().at(1).text(u"id");
    EXPECT_EQ(curve->table()->records().at(1).text(u"code"), u"PES-0003"_s);
    clickAction(curve->table(), tapeWeighing, u"delete"_s);
    ConfirmDialog *confirm = screen->deleteDialog();
    ASSERT_TRUE(confirm && confirm->isVisible());
    EXPECT_EQ(confirm->text(), u"Supprimer la pesée PES-0003 du 30/04/2025 (225 kg) ?"_s);
    QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(message(), u"Pesée supprimée."_s);
    // The curve dialog stays open and must reload its table. With the 225 kg gone, the bull's 250
    // kg follows 230 kg, so no loss is left to count or to warn about.
    EXPECT_EQ(curve->table()->recordCount(), 3);
    EXPECT_EQ(card(u"lossesCard"_s)->value(), u"0"_s);
    EXPECT_FALSE(warning->isVisible());
    curve->cancel();

    // The mean gain follows the search; the count of weighings does not.
    screen->page()->filterBar()->setQuery(u"caprin"_s);
    EXPECT_EQ(rowIds(), u"g1"_s);
    // The goat has a single weighing and a gain needs two, hence the dash. The 4 below is the 5
    // from before less the deleted one.
    EXPECT_EQ(card(u"meanGainCard"_s)->value(), u"—"_s);
    EXPECT_EQ(card(u"meanGainCard"_s)->caption(), u"0 animal(aux) avec 2 pesées ou plus"_s);
    EXPECT_EQ(card(u"weighingsCard"_s)->value(), u"4"_s);
}

// A refused batch and a failed write keep the herd dialog open with every
// weight typed; nothing is stored until all pass.
TEST_F(WeighingsScreenTest, HerdDialogKeepsItsEntriesUntilSaved)
{
    openScreen();
    QTest::mouseClick(screen->findChild<QPushButton *>(u"herdWeighingButton"_s), Qt::LeftButton);
    FormDialog *herd = screen->herdDialog();
    ASSERT_TRUE(herd);
    EntryList *entries = herdEntries(herd);
    // 0,04 is above zero and is refused all the same. The goat's 31 is valid, yet the count stays
    // at 2: one bad line holds back the whole batch.
    QTest::keyClicks(entries->entry(u"c1"_s), u"0,04"_s);
    QTest::keyClicks(entries->entry(u"g1"_s), u"31"_s);
    herd->submit();
    EXPECT_TRUE(herd->isVisible());
    const QString refused = u"NE-0003 : poids invalide (0 à 2 000 kg)."_s;
    EXPECT_EQ(herd->error(), refused);
    EXPECT_EQ(message(), refused);
    EXPECT_TRUE(entries->entry(u"c1"_s)->property("invalid").toBool());
    EXPECT_EQ(readCollection(store, Keys::pesees).size(), 2);

    type(entries->entry(u"c1"_s), u"40"_s);
    // Editing the entry removes its mark at once, without waiting for the next submit.
    EXPECT_FALSE(entries->entry(u"c1"_s)->property("invalid").toBool());
    store.failWritesOf({Keys::pesees});
    herd->submit();
    EXPECT_TRUE(herd->isVisible());
    EXPECT_EQ(message(), u"Erreur : impossible de sauvegarder."_s);
    EXPECT_EQ(entries->entry(u"c1"_s)->text(), u"40"_s);
    EXPECT_EQ(entries->entry(u"g1"_s)->text(), u"31"_s);
    EXPECT_EQ(readCollection(store, Keys::pesees).size(), 2);
    // The screen's own data must not run ahead of the store, or the cow would appear weighed after
    // a write that failed.
    EXPECT_EQ(screen->data().weighings().size(), 2);
    EXPECT_EQ(cell(u"c1"_s, 3).primary, u"Jamais pesé"_s);

    store.clearFailures();
    herd->submit();
    EXPECT_FALSE(shown(screen->herdDialog()));
    // The cow was filled first: she has the first code.
    const RecordList stored = readCollection(store, Keys::pesees);
    EXPECT_EQ(stored.at(1).text(u"animalId"), u"c1"_s);
    // The code directly follows the two initial ones: the refused and the failed attempt used up
    // none.
    EXPECT_EQ(stored.at(1).text(u"code"), u"PES-0003"_s);

    // Another herd clears the weights typed.
    screen->openHerdForm();
    // Fetched again, since the save closed the dialog the earlier pointers came from.
    herd = screen->herdDialog();
    entries = herdEntries(herd);
    QTest::keyClicks(entries->entry(u"g1"_s), u"33"_s);
    auto *herds = qobject_cast<QComboBox *>(herd->fieldWidget(u"troupeauId"_s));
    // The first choice lists no animals, so going there and back to h1 builds the lines anew. The
    // null QString() compares equal to an empty text.
    herds->setCurrentIndex(0);
    EXPECT_EQ(entries->lineCount(), 0);
    herds->setCurrentIndex(herds->findData(u"h1"_s));
    EXPECT_EQ(entries->entry(u"g1"_s)->text(), QString());
    herd->cancel();

    // A failed write of a single weighing closes its dialog with the error.
    store.failWritesOf({Keys::pesees});
    screen->openNewForm(u"b1"_s);
    type(edit(screen->weighingDialog(), u"poids"_s), u"250"_s);
    screen->weighingDialog()->submit();
    EXPECT_FALSE(shown(screen->weighingDialog()));
    EXPECT_EQ(message(), u"Erreur : impossible de sauvegarder."_s);
    // 2 initial weighings and 2 from the herd; the 250 kg that failed adds nothing.
    EXPECT_EQ(readCollection(store, Keys::pesees).size(), 4);
}

// The animal weighed last moves to the head of the list, selected; the
// search keeps following the list.
TEST_F(WeighingsScreenTest, AnimalWeighedMovesToTheHead)
{
    openScreen();
    ASSERT_EQ(rowIds(), u"b1,g1,c1"_s);
    screen->openNewForm(u"c1"_s);
    FormDialog *dialog = screen->weighingDialog();
    ASSERT_TRUE(shown(dialog));
    type(edit(dialog, u"poids"_s), u"310"_s);
    dialog->submit();
    EXPECT_FALSE(shown(screen->weighingDialog())) << qPrintable(message());
    // The bull and the goat keep their relative order behind her.
    EXPECT_EQ(rowIds(), u"c1,b1,g1"_s);
    EXPECT_EQ(table()->selectedId(), u"c1"_s);
    EXPECT_EQ(cell(u"c1"_s, 4).primary, u"310 kg"_s);
    screen->page()->filterBar()->setQuery(u"bovin"_s);
    EXPECT_EQ(rowIds(), u"c1,b1"_s);
}
