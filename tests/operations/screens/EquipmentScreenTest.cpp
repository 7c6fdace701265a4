/*
 * Drives the real EquipmentScreen through its widgets, with typed text, key presses and mouse
 * clicks, over an in-memory store. Each action is followed from the form to the stored JSON and
 * back to what the screen shows: message, cards, table, section titles and history. The fixture
 * puts the store into the context before the screen is built, and openScreen() must run before any
 * other helper. The first test is one long session whose steps build on each other, so their order
 * matters; the second covers blank input and failing writes.
 */
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "operations/EquipmentScreen.h"
#include "ui/DateEdit.h"
#include "ui/FilterBar.h"
#include "ui/FormFields.h"
#include "ui/HistorySection.h"
#include "ui/IndicatorCard.h"
#include "ui/IndicatorRow.h"
#include "ui/PageForm.h"
#include "ui/RecordTable.h"
#include "ui/RecordTableModel.h"
#include "ui/RegisterPage.h"
#include "ui/ScreenMessage.h"
#include "ui/Section.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace veldra;
using namespace Qt::StringLiterals;

// Failures show the texts.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << text.toStdString();
}

namespace {

// Two records around a null, so the counts on the screen must say 2. The second one has no
// assignment, for the dash in the table.
const QString kEquipment
    = uR"([{"code":"EQP-0001","nom":"Pompe solaire","categorie":"Abreuvement","etat":"En service","affectation":"Forage nord"},)"
      uR"(null,{"code":"EQP-0002","nom":"Couloir de contention","categorie":"Contention","etat":"Hors service"}])"_s;
// One maintenance is finished and one planned. The planned one names a code without equipment, and
// the 7 must survive a later write.
const QString kLog
    = uR"([{"code":"MNT-0001","equipementCode":"EQP-0001","date":"2025-03-02","description":"Vidange","statut":"Terminée"},)"
      uR"(7,{"code":"MNT-0002","equipementCode":"EQP-0404","date":"2025-04-10","description":"Courroie","statut":"Prévue"}])"_s;

class EquipmentScreenTest : public ::testing::Test
{
protected:
    // The screen is not built here but in openScreen(), after the context has its store.
    void SetUp() override { context.store = &store; }

    // Clicks and scroll positions need a window that is shown and laid out, hence the wait and the
    // event pass. The fixed size leaves the page taller than the window, which the scrolling step
    // relies on.
    void openScreen()
    {
        screen = std::make_unique<EquipmentScreen>(context);
        screen->resize(1000, 700);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        QCoreApplication::processEvents();
    }

    RecordTable *table() const { return screen->page()->table(); }
    // A hidden message reads as empty, so comparing with QString() means that nothing is shown,
    // whatever text the widget still holds.
    QString message() const
    {
        ScreenMessage *shown = screen->page()->message();
        return shown->isVisible() ? shown->text() : QString();
    }
    // The cards come in the order of the widget tree: all equipment, available, in service,
    // broken, open maintenances. Moving a card on the screen shifts these numbers.
    QString card(int i) const { return screen->findChildren<IndicatorCard *>().at(i)->value(); }
    // Reads the text from the model with its default display role, so a row need not be scrolled
    // into view.
    QString cell(RecordTable *on, int row, int column) const
    {
        return on->recordModel()->data(on->recordModel()->index(row, column)).toString();
    }
    QWidget *field(PageForm *form, const QString &key) const { return form->fields()->fieldWidget(key); }
    // Replaces the content of a line, date or multi-line field. Clearing first keeps the new text
    // from being added to the old.
    void type(PageForm *form, const QString &key, const QString &text) const
    {
        QWidget *input = field(form, key);
        // A date field is typed into through the line edit inside it.
        if (auto *date = qobject_cast<DateEdit *>(input))
            input = date->lineEdit();
        input->setFocus();
        if (auto *line = qobject_cast<QLineEdit *>(input)) {
            line->clear();
            line->insert(text);
        } else if (auto *lines = qobject_cast<QPlainTextEdit *>(input)) {
            lines->clear();
            lines->insertPlainText(text);
        }
    }
    void choose(PageForm *form, const QString &key, const QString &entry) const
    {
        auto *combo = qobject_cast<QComboBox *>(field(form, key));
        const int at = combo->findText(entry);
        // findText gives -1 for an entry that is not offered, and setCurrentIndex(-1) would just
        // clear the selection; the check stops before that.
        ASSERT_GE(at, 0) << qPrintable(entry);
        combo->setCurrentIndex(at);
    }
    int scrolled() const { return screen->findChild<QScrollArea *>()->verticalScrollBar()->value(); }

    // Declared before the screen on purpose: members are destroyed in reverse order, so the screen
    // goes first, while the store and the context it uses still exist.
    MemoryStore store{{{Keys::equipements, kEquipment}, {Keys::maintenances, kLog}}};
    ScreenContext context;
    std::unique_ptr<EquipmentScreen> screen;
};

} // namespace

// As a user does: adds an equipment, edits one from its row, filters and
// searches the register, then records a maintenance.
TEST_F(EquipmentScreenTest, AddEditFilterAndRecordAMaintenance)
{
    openScreen();
    EXPECT_EQ(screen->page()->indicators()->accessibleName(), u"Indicateurs du parc"_s);
    // Two pieces of equipment, none available, one in service, none broken, and one open
    // maintenance, the planned one.
    EXPECT_EQ((QStringList{card(0), card(1), card(2), card(3), card(4)}),
              (QStringList{u"2"_s, u"0"_s, u"1"_s, u"0"_s, u"1"_s}));
    EXPECT_EQ(screen->registerSection()->title(), u"Registre du matériel (2)"_s);
    EXPECT_EQ(screen->registerSection()->subtitle(), u"2 résultat(s)"_s);
    EXPECT_EQ(cell(table(), 1, 4), u"—"_s); // no assignment
    EXPECT_EQ(screen->history()->title(), u"Historique des maintenances (2)"_s);
    // This pointer, like those to the forms, is used to the end of the test: the screen refreshes
    // its widgets in place instead of building new ones.
    RecordTable *history = screen->history()->table();
    EXPECT_EQ(cell(history, 0, 1), u"Pompe solaire"_s);
    EXPECT_EQ(cell(history, 1, 1), u"EQP-0404"_s); // no equipment has that code
    EXPECT_EQ(cell(history, 1, 2), u"2025-04-10"_s);

    // A new equipment, Enter in the assignment field.
    PageForm *form = screen->equipmentForm();
    EXPECT_EQ(form->title(), u"Enregistrer un équipement"_s);
    EXPECT_EQ(form->submitButton()->text(), u"+ Ajouter l'équipement"_s);
    type(form, u"nom"_s, u" Trayeuse mobile "_s);
    type(form, u"categorie"_s, u"Traite"_s);
    choose(form, u"etat"_s, u"En panne"_s);
    type(form, u"affectation"_s, u"Troupeau laitier"_s);
    // Return in the last field submits the form as a click on its button would.
    QTest::keyClick(field(form, u"affectation"_s), Qt::Key_Return);
    EXPECT_EQ(message(), u"Équipement enregistré."_s);
    EXPECT_TRUE(store.get(Keys::equipements)
                    ->endsWith(uR"(,{"code":"EQP-0003","nom":"Trayeuse mobile","categorie":"Traite","etat":"En panne","affectation":"Troupeau laitier"}])"_s));
    // After an addition the texts are emptied but the chosen condition stays, unlike after Escape
    // further down.
    EXPECT_EQ(form->fields()->values(),
              (Record{{u"nom"_s, u""_s}, {u"categorie"_s, u""_s}, {u"etat"_s, u"En panne"_s}, {u"affectation"_s, u""_s}}));
    EXPECT_EQ(table()->recordCount(), 3);
    EXPECT_EQ(card(3), u"1"_s);
    EXPECT_EQ(screen->registerSection()->title(), u"Registre du matériel (3)"_s);

    // "Modifier" on a row, from the bottom of the page.
    screen->findChild<QScrollArea *>()->verticalScrollBar()->setValue(10000);
    // Shows that the page really scrolled; without this the later check for 0 would prove nothing.
    EXPECT_GT(scrolled(), 0);
    QCoreApplication::processEvents();
    // The rectangle is in the coordinates of the table's viewport, so the click goes to the
    // viewport and not to the table.
    const QRect edit = table()->actionButtonRect(u"EQP-0002"_s, u"edit"_s);
    // An empty rectangle means that there is no such button, and a click at its centre would hit
    // something else.
    ASSERT_FALSE(edit.isEmpty());
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, edit.center());
    // Starting an edit brings the page back to the top.
    EXPECT_EQ(scrolled(), 0);
    EXPECT_EQ(screen->editedCode(), u"EQP-0002"_s);
    EXPECT_EQ(form->title(), u"Modifier l'équipement EQP-0002"_s);
    EXPECT_EQ(form->submitButton()->text(), u"Enregistrer les modifications"_s);
    EXPECT_EQ(form->fields()->value(u"etat"_s).toString(), u"Hors service"_s);
    // The message of the earlier addition is taken away when an edit starts.
    EXPECT_EQ(message(), QString());
    choose(form, u"etat"_s, u"Disponible"_s);
    type(form, u"affectation"_s, u"Parc de vaccination"_s);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    EXPECT_EQ(message(), u"Équipement modifié."_s);
    EXPECT_TRUE(screen->editedCode().isEmpty());
    EXPECT_EQ(form->title(), u"Enregistrer un équipement"_s);
    // The edited record keeps its place as the second row.
    EXPECT_EQ(cell(table(), 1, 4), u"Parc de vaccination"_s);
    EXPECT_EQ(card(1), u"1"_s);

    // Escape leaves an edit: the form empties and the condition is "Disponible" again.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {},
                      table()->actionButtonRect(u"EQP-0003"_s, u"edit"_s).center());
    EXPECT_EQ(form->fields()->value(u"nom"_s).toString(), u"Trayeuse mobile"_s);
    QTest::keyClick(field(form, u"nom"_s), Qt::Key_Escape);
    EXPECT_TRUE(screen->editedCode().isEmpty());
    EXPECT_EQ(form->fields()->values(), (Record{{u"nom"_s, u""_s}, {u"categorie"_s, u""_s},
                                                {u"etat"_s, u"Disponible"_s}, {u"affectation"_s, u""_s}}));

    // Filter and search, the count following them.
    FilterBar *bar = screen->page()->filterBar();
    bar->setFilterValue(u"etat"_s, u"En panne"_s);
    EXPECT_EQ(table()->recordCount(), 1);
    EXPECT_EQ(screen->registerSection()->subtitle(), u"1 résultat(s)"_s);
    bar->setFilterValue(u"etat"_s, u"Tous les états"_s);
    // "pompe " still matches, since one blank stands between "Pompe" and "solaire" in the searched
    // text; a second blank no longer does.
    QTest::keyClicks(bar->searchEdit(), u"pompe "_s);
    EXPECT_EQ(table()->recordCount(), 1);
    QTest::keyClicks(bar->searchEdit(), u" "_s); // the typed spaces count
    EXPECT_EQ(table()->recordCount(), 0);
    EXPECT_EQ(screen->registerSection()->subtitle(), u"0 résultat(s)"_s);
    EXPECT_TRUE(screen->page()->showsEmptyState());
    bar->reset();

    // A maintenance: the equipment offered as "code — nom".
    PageForm *maintenance = screen->maintenanceForm();
    // The entry exists only because the equipment added above also reached this list.
    choose(maintenance, u"equipementCode"_s, u"EQP-0003 — Trayeuse mobile"_s);
    // Typed as day, month and year, but held and stored as 2026-01-15.
    type(maintenance, u"date"_s, u"15/01/2026"_s);
    choose(maintenance, u"statut"_s, u"En cours"_s);
    type(maintenance, u"description"_s, u"Remplacer les manchons "_s);
    QTest::mouseClick(maintenance->submitButton(), Qt::LeftButton);
    EXPECT_EQ(message(), u"Maintenance enregistrée."_s);
    EXPECT_TRUE(store.get(Keys::maintenances)
                    ->endsWith(uR"(,{"code":"MNT-0003","equipementCode":"EQP-0003","date":"2026-01-15","description":"Remplacer les manchons","statut":"En cours"}])"_s));
    // The 7 between the two old records is still there after the write.
    EXPECT_TRUE(store.get(Keys::maintenances)->contains(u"},7,{"_s));
    EXPECT_EQ(screen->history()->title(), u"Historique des maintenances (3)"_s);
    EXPECT_EQ(cell(history, 2, 1), u"Trayeuse mobile"_s);
    // The planned maintenance and the one just recorded as "En cours".
    EXPECT_EQ(card(4), u"2"_s);
    // Only the description is emptied.
    EXPECT_EQ(maintenance->fields()->values(),
              (Record{{u"equipementCode"_s, u"EQP-0003"_s}, {u"date"_s, u"2026-01-15"_s},
                      {u"statut"_s, u"En cours"_s}, {u"description"_s, u""_s}}));
}

// Blanks do nothing; a refused write says so and changes nothing.
TEST_F(EquipmentScreenTest, BlankFieldsDoNothingAndAFailedWriteKeepsEverything)
{
    openScreen();
    PageForm *form = screen->equipmentForm();
    // Three blanks are not a name: nothing is written, and no message appears either.
    type(form, u"nom"_s, u"   "_s);
    type(form, u"categorie"_s, u"Traite"_s);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    EXPECT_EQ(message(), QString());
    EXPECT_EQ(store.writeCount(), 0);
    // An empty required field is marked.
    type(form, u"nom"_s, QString());
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    EXPECT_EQ(form->fields()->fieldError(u"nom"_s), u"Ce champ est obligatoire."_s);

    // Stays on to the end of the test, so both forms meet the failing store.
    store.failAllWrites(true);
    // The category typed above is still there, because no submission has succeeded and emptied the
    // form. With a name the input is now complete and reaches the write.
    type(form, u"nom"_s, u"Seau gradué"_s);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    EXPECT_EQ(message(), u"Erreur d'enregistrement."_s);
    EXPECT_EQ(screen->page()->message()->tone(), Tone::Danger);
    // The typed text stays after the failure, so the user can submit again without retyping it.
    EXPECT_EQ(form->fields()->value(u"nom"_s).toString(), u"Seau gradué"_s);
    EXPECT_EQ(table()->recordCount(), 2);
    EXPECT_EQ(store.get(Keys::equipements), kEquipment);

    PageForm *maintenance = screen->maintenanceForm();
    choose(maintenance, u"equipementCode"_s, u"EQP-0001 — Pompe solaire"_s);
    type(maintenance, u"date"_s, u"15/01/2026"_s);
    type(maintenance, u"description"_s, u"Nettoyage des panneaux"_s);
    QTest::mouseClick(maintenance->submitButton(), Qt::LeftButton);
    EXPECT_EQ(message(), u"Erreur d'enregistrement de la maintenance."_s);
    // Neither the history nor the count of open maintenances may run ahead of the store.
    EXPECT_EQ(screen->history()->table()->recordCount(), 2);
    EXPECT_EQ(maintenance->fields()->value(u"description"_s).toString(), u"Nettoyage des panneaux"_s);
    EXPECT_EQ(store.get(Keys::maintenances), kLog);
    EXPECT_EQ(card(4), u"1"_s);
}
