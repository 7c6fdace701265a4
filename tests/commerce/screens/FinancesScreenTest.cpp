/*
 * Drives the finances register through simulated clicks and typing over an in-memory store, then
 * checks the page and the stored JSON side by side. The fixture fills the store, starts the shell
 * on it and only then builds the screen, which shares the store, clock and shell through its
 * context. Notices come back through a callback into a list that the tests read. The tests cover
 * creating, refusing, failed writes, protected entries, searching, editing and deleting, and end
 * on a generated data set.
 */
#include "commerce/FinancesScreen.h"
#include "DemoData.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/Numbers.h"
#include "core/ShellState.h"
#include "ui/ConfirmDialog.h"
#include "ui/EmptyState.h"
#include "ui/FilterBar.h"
#include "ui/FormDialog.h"
#include "ui/IndicatorCard.h"
#include "ui/IndicatorRow.h"
#include "ui/PageHeader.h"
#include "ui/RecordTable.h"
#include "ui/RecordTableModel.h"
#include "ui/RegisterPage.h"
#include "ui/Theme.h"
#include "ScreenTesting.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace veldra;
using namespace veldra::testing;
using namespace Qt::StringLiterals;

namespace {

// Members are built in the order they are declared and destroyed in reverse. The shell takes the
// store and the clock in its constructor, so it must come after both.
class FinancesScreenTest : public ::testing::Test
{
protected:
    // The look of the application, as its main() sets it.
    static void SetUpTestSuite() { Theme::apply(*qApp); }

    // Both lists are written whatever was in the store before, so a test that prepares its own
    // finances has to pass them in. Calling it with no argument gives an empty register.
    void open(const QString &finances = u"[]"_s, const QString &payments = u"[]"_s)
    {
        m_store.set(Keys::finances, finances);
        m_store.set(Keys::encaissements, payments);
        m_shell.start();
        ScreenContext context;
        context.store = &m_store;
        context.clock = &m_clock;
        context.shell = &m_shell;
        // The callback captures the fixture and appends to its list, so the screen must not
        // outlive m_notices.
        context.showNotice = [this](const QString &text) {
            m_notices.append(text);
        };
        m_screen = std::make_unique<FinancesScreen>(context);
        m_screen->resize(1440, 900);
        m_screen->show();
        settle();
    }

    RegisterPage *page() const { return m_screen->page(); }
    RecordTable *table() const { return page()->table(); }
    // The tests rely on this order: 0 is the receipts, 1 the expenses, 2 the balance and 3 the
    // number of entries.
    QString card(int index) const { return page()->indicators()->card(index)->value(); }
    // With no notice yet the index is -1, and value() then gives an empty string, so an
    // expectation fails cleanly where last() would be undefined.
    QString lastNotice() const { return m_notices.value(m_notices.size() - 1); }

    // Returns null when the click opened nothing. An ASSERT cannot be used in here because it
    // needs a function returning void, so the check is left to the caller.
    FormDialog *openNewForm()
    {
        QTest::mouseClick(page()->header()->actionButton(), Qt::LeftButton);
        settle();
        return m_screen->entryDialog();
    }

    // The action must have a button on that row, enabled or not. A failed ASSERT leaves only this
    // helper and the calling test goes on, so callers check the dialog they expect.
    void clickAction(const QString &id, const QString &action)
    {
        const QRect button = table()->actionButtonRect(id, action);
        ASSERT_FALSE(button.isEmpty());
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, button.center());
        settle();
    }

    MemoryStore m_store;
    // Half past eleven at night in UTC makes the day sensitive to time zones: read one hour
    // further east it would already be 15 March, while the form is expected to propose 14 March.
    FixedClock m_clock{QDateTime(QDate(2026, 3, 14), QTime(23, 30), Qt::UTC)};
    ShellState m_shell{m_store, m_clock};
    QStringList m_notices;
    // Declared last so that it is destroyed first, while the store, clock, shell and notices it
    // was given still exist.
    std::unique_ptr<FinancesScreen> m_screen;
};

// One expense of 7500 carrying an "origine" and one receipt of 20000 without it, so the balance is
// 12 500. By itself f1 can be edited and deleted, which the tests on deletion depend on.
const QString kPosted = uR"([
 {"id":"h1","code":"FIN-0002","type":"Dépense","dateOperation":"2026-03-10","libelle":"Vaccination SAN-0004",
  "categorie":"Santé vétérinaire","montant":7500,"modePaiement":"Espèces","observations":"",
  "origine":"Santé SAN-0004","createdAt":"2026-03-10T08:00:00.000Z"},
 {"id":"f1","code":"FIN-0001","type":"Recette","dateOperation":"2026-03-01","libelle":"Vente de lait",
  "categorie":"Vente de produits","montant":20000,"modePaiement":"Mobile Money","observations":"",
  "createdAt":"2026-03-01T08:00:00.000Z"}
])"_s;

} // namespace

TEST_F(FinancesScreenTest, RecordsAnExpenseFromTheEmptyRegisterThenRefusesABlankLabel)
{
    open();
    EXPECT_TRUE(page()->showsEmptyState());
    EXPECT_EQ(page()->emptyState()->title(), u"Aucune opération enregistrée"_s);
    EXPECT_EQ(card(2), u"0 FCFA"_s);

    FormDialog *dialog = openNewForm();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), u"Nouvelle opération"_s);
    EXPECT_EQ(dialog->submitButton()->text(), u"Créer l’opération"_s);
    EXPECT_EQ(dialog->value(u"dateOperation"_s).toString(), u"2026-03-14"_s);
    EXPECT_EQ(dialog->value(u"type"_s).toString(), u"Dépense"_s);
    EXPECT_EQ(dialog->value(u"categorie"_s).toString(), u"Alimentation"_s);
    screenshots(m_screen.get(), u"finances"_s, u"formulaire"_s);

    type(dialog, u"libelle"_s, u"Location de camion"_s);
    type(dialog, u"montant"_s, u"35000"_s);
    choose(dialog, u"categorie"_s, u"Transport"_s);
    choose(dialog, u"modePaiement"_s, u"Mobile Money"_s);
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    settle();

    EXPECT_EQ(lastNotice(), u"Opération financière enregistrée"_s);
    EXPECT_EQ(m_screen->entryDialog(), nullptr);
    // Has to stop the test on failure, since first() on an empty list is undefined.
    ASSERT_EQ(table()->recordCount(), 1);
    const Record row = table()->records().first();
    EXPECT_EQ(row.value(u"code"_s).toString(), u"FIN-0001"_s);
    EXPECT_EQ(row.value(u"modePaiement"_s).toString(), u"Mobile Money"_s);
    // Compares the stored list with the displayed one, so a row that was shown but not written
    // would fail here.
    EXPECT_EQ(readCollection(m_store, Keys::finances), table()->records());
    // Thousands are separated by U+202F, a narrow no-break space; an ordinary space in the
    // expected text would not match.
    EXPECT_EQ(card(1), u"35\u202F000 FCFA"_s);
    // There is no receipt yet, so the balance is 0 - 35 000.
    EXPECT_EQ(card(2), u"-35\u202F000 FCFA"_s);
    EXPECT_EQ(card(3), u"1"_s);

    // A label of spaces passes the dialog's own check and is refused by the rule.
    dialog = openNewForm();
    type(dialog, u"libelle"_s, u"   "_s);
    type(dialog, u"montant"_s, u"5000"_s);
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(lastNotice(), u"Libellé et montant positif obligatoires"_s);
    // Compares pointers: it must be the same dialog, not a new one opened in its place.
    EXPECT_EQ(m_screen->entryDialog(), dialog) << "the dialog stays open";
    EXPECT_EQ(table()->recordCount(), 1);
}

// The dialog's own checks stop a form without a date, a label or a whole
// amount of at least 0; a label of spaces or an amount of 0 passes them and is
// refused by the register's rule. Either way the dialog stays open.
TEST_F(FinancesScreenTest, TheDialogSubmitsOnlyWithDateLabelAndAWholeAmountOfAtLeastZero)
{
    open();
    // Counted after open(), so the writes that prepare the store do not matter.
    const int writes = m_store.writeCount();
    // "submits" means that the dialog's own checks let the form through to the register's rule,
    // not that an entry is saved: none of these cases saves one.
    struct Case
    {
        bool dated;
        QString libelle;
        QString montant;
        bool submits;
    };
    // The first two cases reach the rule and bring one notice each. The other six stop in the
    // dialog without a notice, including "12,5", because the amount must be whole.
    const Case cases[] = {
        {true, u"Foin"_s, u"0"_s, true},      {true, u"   "_s, u"5000"_s, true},
        {false, u"Foin"_s, u"5000"_s, false}, {true, QString(), u"5000"_s, false},
        {true, u"Foin"_s, QString(), false},  {true, u"Foin"_s, u"-1"_s, false},
        {true, u"Foin"_s, u"12,5"_s, false},  {true, u"Foin"_s, u"douze"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.libelle.toStdString() + " / " + c.montant.toStdString());
        FormDialog *dialog = openNewForm();
        ASSERT_NE(dialog, nullptr);
        // A new form already holds today's date, so the undated case has to empty the field
        // itself.
        if (!c.dated)
            dialog->findChild<QLineEdit *>(u"dateOperationDate"_s)->clear();
        type(dialog, u"libelle"_s, c.libelle);
        type(dialog, u"montant"_s, c.montant);
        // Cleared just before the click, so that the whole list can be compared: exactly one
        // notice, or none.
        m_notices.clear();
        QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
        settle();
        EXPECT_EQ(m_notices,
                  c.submits ? QStringList{u"Libellé et montant positif obligatoires"_s} : QStringList());
        EXPECT_EQ(m_screen->entryDialog(), dialog);
        // Closes the form so that the next case starts from a new one, with its date filled in
        // again.
        dialog->cancel();
        settle();
    }
    EXPECT_EQ(m_store.writeCount(), writes);
    EXPECT_TRUE(page()->showsEmptyState());
}

TEST_F(FinancesScreenTest, AFailedWriteShowsTheErrorAndKeepsStoreListAndDialog)
{
    open(kPosted);
    const QString stored = m_store.get(Keys::finances).value();
    // Switched on only after open(), which needs its own writes to succeed.
    m_store.failAllWrites(true);

    FormDialog *dialog = openNewForm();
    type(dialog, u"libelle"_s, u"Salaire du berger"_s);
    type(dialog, u"montant"_s, u"45000"_s);
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(lastNotice(), u"Erreur : impossible de sauvegarder."_s);
    EXPECT_FALSE(m_notices.contains(u"Opération financière enregistrée"_s));
    EXPECT_EQ(m_screen->entryDialog(), dialog);
    EXPECT_EQ(dialog->value(u"libelle"_s).toString(), u"Salaire du berger"_s);
    dialog->cancel();
    settle();

    // f1 has no origin and no payment here, so its delete button is enabled and the attempt gets
    // as far as the write.
    clickAction(u"f1"_s, u"delete"_s);
    ASSERT_NE(m_screen->deleteDialog(), nullptr);
    m_screen->deleteDialog()->confirm();
    settle();
    EXPECT_EQ(lastNotice(), u"Erreur : impossible de sauvegarder."_s);
    EXPECT_EQ(table()->recordCount(), 2);
    // Compares the raw text, so even a rewrite of the same two entries in another form would be
    // noticed.
    EXPECT_EQ(m_store.get(Keys::finances).value(), stored);
}

TEST_F(FinancesScreenTest, ProtectedEntriesShowTheirOriginAndDisabledButtons)
{
    // f1 is protected by the payment that posted it; the damaged payment protects nothing.
    open(kPosted, uR"([{"id":"p1","venteId":"v1","financeId":"f1","montant":20000},
                      {"id":"p2","venteId":"v2","financeId":"h1","montant":"oui"}])"_s);
    // h1 counts through its "origine" and f1 through payment p1, whose financeId names it.
    EXPECT_EQ(page()->indicators()->card(3)->caption(), u"2 protégée(s)"_s);
    RecordTableModel *model = table()->recordModel();
    // Row 0 is h1, the first in the stored list. The label cell holds three parts: the label, the
    // origin behind a lock, and an arrow for the type.
    const CellContent libelle
        = model->data(model->index(0, 3), RecordTableModel::CellRole).value<CellContent>();
    EXPECT_EQ(libelle.primary, u"Vaccination SAN-0004"_s);
    EXPECT_EQ(libelle.secondary, u"🔒 Santé SAN-0004"_s);
    EXPECT_EQ(libelle.leading, u"↘"_s);
    for (const Record &entry : table()->records()) {
        for (const ActionButtonState &button : model->actionStates(entry))
            EXPECT_FALSE(button.enabled) << button.label.toStdString();
    }
    // Disabled buttons do nothing; the edit operation itself refuses too.
    clickAction(u"h1"_s, u"delete"_s);
    EXPECT_EQ(m_screen->deleteDialog(), nullptr);
    // Calls the screen directly, without going through the disabled button, to reach the refusal
    // in the operation itself.
    m_screen->openEditForm(u"h1"_s);
    EXPECT_EQ(lastNotice(), u"Écriture liée à un autre module : modification interdite"_s);
    EXPECT_EQ(m_screen->entryDialog(), nullptr);
    // Protection does not take entries out of the totals: 20 000 - 7 500 = 12 500.
    EXPECT_EQ(card(2), u"12\u202F500 FCFA"_s);
}

TEST_F(FinancesScreenTest, SearchAndTypeFilterThenEditAndDeleteTheLastEntry)
{
    open(kPosted);
    FilterBar *bar = page()->filterBar();
    // Matches "Mobile Money", the payment mode of f1, so the search looks beyond code and label
    // and ignores case.
    QTest::keyClicks(bar->searchEdit(), u"mobile"_s);
    settle();
    ASSERT_EQ(table()->recordCount(), 1);
    EXPECT_EQ(table()->records().first().value(u"id"_s).toString(), u"f1"_s);
    // The filter adds to the search: "mobile" keeps only f1, which is a receipt, so asking for
    // expenses leaves nothing.
    bar->setFilterValue(u"type"_s, u"Dépense"_s);
    settle();
    EXPECT_TRUE(page()->showsEmptyState());
    EXPECT_EQ(page()->emptyState()->title(), u"Aucun résultat"_s);
    EXPECT_EQ(page()->emptyState()->text(), u"Modifiez votre recherche."_s);
    // One click clears both the search and the type filter, which brings back the two entries.
    QTest::mouseClick(bar->resetButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(table()->recordCount(), 2);

    clickAction(u"f1"_s, u"edit"_s);
    FormDialog *dialog = m_screen->entryDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), u"Modifier l’opération"_s);
    EXPECT_EQ(dialog->value(u"montant"_s).toDouble(), 20000);
    type(dialog, u"montant"_s, u"22500"_s);
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(lastNotice(), u"Opération financière modifiée"_s);
    EXPECT_EQ(card(0), u"22\u202F500 FCFA"_s);

    // The health entry leaves the store (as if corrected in its module): f1 is then the only one.
    m_shell.replaceList(Keys::finances, {findById(m_shell.list(Keys::finances), u"f1"_s)});
    // The list was changed through the shell, not through the screen; the screen has to follow
    // before the next click aims at a row.
    settle();
    clickAction(u"f1"_s, u"delete"_s);
    ConfirmDialog *confirm = m_screen->deleteDialog();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->title(), u"Supprimer cette opération ?"_s);
    EXPECT_EQ(confirm->text(), u"L’opération FIN-0001 · Vente de lait sera supprimée de cet ordinateur."_s);
    QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(lastNotice(), u"Opération financière supprimée"_s);
    EXPECT_TRUE(page()->showsEmptyState());
    EXPECT_EQ(page()->emptyState()->title(), u"Aucune opération enregistrée"_s);
    ASSERT_TRUE(page()->emptyState()->button()->isVisible());
    EXPECT_EQ(page()->emptyState()->button()->text(), u"Nouvelle opération"_s);
    screenshots(m_screen.get(), u"finances"_s, u"vide"_s);

    // The button of the empty page opens the same entry form as the one in the header.
    QTest::mouseClick(page()->emptyState()->button(), Qt::LeftButton);
    settle();
    EXPECT_NE(m_screen->entryDialog(), nullptr);
}

TEST_F(FinancesScreenTest, OpensOnTheDemoData)
{
    demo::Scale scale;
    scale.animals = 2000;
    ASSERT_TRUE(demo::writeAll(m_store, demo::generate(scale)));
    // Read before open(), which overwrites this key, and passed back to it unchanged. The
    // generated payments are not kept: open() replaces them with an empty list.
    const QString finances = m_store.get(Keys::finances).value();
    open(finances);
    // The entries of the finances, and the receipts of the payments received.
    const qsizetype entries = readCollection(m_store, Keys::finances).size();
    // More entries than the scale asks for, because the receipts of payments sit in the same list.
    EXPECT_GT(entries, scale.finances());
    EXPECT_EQ(table()->recordCount(), entries);
    // Formatted with the shared helper, since a count in the thousands is shown with a separator.
    EXPECT_EQ(card(3), formatNumber(double(entries)));
    screenshots(m_screen.get(), u"finances"_s, u"demo"_s);
}
