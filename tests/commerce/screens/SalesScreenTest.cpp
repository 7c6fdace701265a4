/*
 * Runs the sales screen as a user would: customers, taxes, sales of animals and products, and
 * payments, checked through dialogs, table cells, notices and the store. The fixture seeds
 * animals, a treatment and a stock article, and a test calls open() first. A sale goes from its
 * dialog to the store, changes the animals or the stock with it, and shows up in the table and the
 * cards; its payment then adds a finance record. A last test, without the fixture, opens the sale
 * forms repeatedly on a large generated store.
 */
#include "commerce/SalesScreen.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/ShellState.h"
#include "ui/CheckList.h"
#include "ui/EmptyState.h"
#include "ui/FormDialog.h"
#include "ui/HistorySection.h"
#include "ui/IndicatorCard.h"
#include "ui/IndicatorRow.h"
#include "ui/PageHeader.h"
#include "ui/RecordTable.h"
#include "ui/RecordTableModel.h"
#include "ui/RegisterPage.h"
#include "ui/Theme.h"
#include "DemoData.h"
#include "ScreenTesting.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace veldra;
using namespace veldra::testing;
using namespace Qt::StringLiterals;

namespace {

// Three present animals, NE-002 treated two days ago with a 7-day
// withdrawal, one sold; an article of 9.5 litres of milk.
const char *const kData[][2] = {
    {"veldra-elevage-animaux-v1",
     R"([{"id":"a1","identifiant":"NE-001","nom":"Tchilla","espece":"Bovin","sexe":"Femelle","race":"Azawak","statut":"Présent"},)"
     R"({"id":"a2","identifiant":"NE-002","nom":"","espece":"Ovin","sexe":"Mâle","race":"","statut":"Présent"},)"
     R"({"id":"a3","identifiant":"NE-003","nom":"","espece":"Caprin","sexe":"Mâle","race":"Rousse","statut":"Vendu"},)"
     R"({"id":"a4","identifiant":"NE-004","nom":"","espece":"Caprin","sexe":"Femelle","race":"","statut":"Présent"}])"},
    {"veldra-elevage-sante-v1",
     R"([{"id":"s1","date":"2026-03-12","type":"Traitement","cible":"Animal","animalId":"a2","troupeauId":"","delaiAttenteJours":7,"statut":"Réalisé"}])"},
    {"veldra-elevage-stocks-v1",
     R"([{"id":"k1","code":"STK-0001","produit":"Lait frais","categorie":"Production","quantite":9.5,"unite":"litres"}])"},
};

// A French amount: groups of three digits apart by a narrow no-break space.
QString nb(const char *digits)
{
    // The underscore stands for the separator and keeps it visible in the tests: nb("178_500")
    // gives 178 500 FCFA with U+202F between the groups.
    return QString::fromUtf8(digits).replace(u'_', QChar(0x202f)) + u" FCFA"_s;
}

// Holds the state of one test. The clock is fixed on 14 March 2026, two days after the seeded
// treatment, so the withdrawal of NE-002 is still running.
class SalesScreenTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Theme::apply(*qApp); }

    // Has to be called first, as m_screen is null until it returns. The store is filled and the
    // replay installed before the shell starts, and the screen is built on a shell already
    // started.
    void open()
    {
        for (const auto &entry : kData)
            m_store.set(QString::fromUtf8(entry[0]), QString::fromUtf8(entry[1]));
        SaleRegister::installJournalReplay(m_shell);
        m_shell.start();
        ScreenContext context;
        context.store = &m_store;
        context.clock = &m_clock;
        context.shell = &m_shell;
        context.showNotice = [this](const QString &text) { m_notices.append(text); };
        m_screen = std::make_unique<SalesScreen>(context);
        // A fixed size, so that positions worked out from the layout don't depend on the machine's
        // default window size.
        m_screen->resize(1440, 900);
        m_screen->show();
        settle();
    }

    RegisterPage *page() const { return m_screen->page(); }
    RecordTable *table() const { return page()->table(); }
    QString card(int index) const { return page()->indicators()->card(index)->value(); }
    // An empty list gives an empty string here, since value() accepts an index of -1.
    QString lastNotice() const { return m_notices.value(m_notices.size() - 1); }
    CellContent cell(int row, int column) const
    {
        return table()->model()->index(row, column).data(RecordTableModel::CellRole).value<CellContent>();
    }
    void clickHeader(const QString &text)
    {
        QPushButton *button = nullptr;
        // The buttons are told apart by their visible text, so a changed label breaks the lookup.
        // The assertion after the loop then names the text that was not found.
        for (QPushButton *b : page()->header()->findChildren<QPushButton *>()) {
            if (b->text() == text)
                button = b;
        }
        ASSERT_NE(button, nullptr) << text.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    void clickAction(RecordTable *in, const QString &id, const QString &action)
    {
        // The place of a button is asked of the table by record id and action, and the click is
        // sent to the viewport at its centre. An empty rectangle means there is nothing to click;
        // ASSERT_ then leaves this helper, not the test.
        const QRect button = in->actionButtonRect(id, action);
        ASSERT_FALSE(button.isEmpty()) << action.toStdString();
        QTest::mouseClick(in->viewport(), Qt::LeftButton, {}, button.center());
        settle();
    }
    // Submits the dialog from one of its fields, found by the key followed by "Edit". The field
    // must be edited through a QLineEdit.
    static void pressEnterIn(FormDialog *dialog, const QString &key)
    {
        QTest::keyClick(dialog->findChild<QLineEdit *>(key + u"Edit"_s), Qt::Key_Return);
        settle();
    }

    MemoryStore m_store;
    FixedClock m_clock{QDateTime(QDate(2026, 3, 14), QTime(9, 15), Qt::UTC)};
    // Built from the store and the clock, which must stay declared above it.
    ShellState m_shell{m_store, m_clock};
    QStringList m_notices;
    // Last in the list, so it is destroyed before the members its context points to.
    std::unique_ptr<SalesScreen> m_screen;
};

} // namespace

// Follows one sale from start to end: customer, 19 % tax, sale of NE-001, full payment. Later
// steps rely on earlier ones: the customer's name links the sale to the register, and the tax set
// here is the one ticked in the sale.
TEST_F(SalesScreenTest, SellsAnimalsWithATaxAndConfirmsThePayment)
{
    open();
    EXPECT_TRUE(page()->showsEmptyState());
    EXPECT_EQ(page()->emptyState()->title(), u"Aucune vente enregistrée"_s);
    EXPECT_EQ(m_screen->customersSection()->title(), u"Registre des clients (0)"_s);
    EXPECT_EQ(m_screen->paymentsSection()->title(), u"Reçus des encaissements confirmés (0)"_s);
    screenshots(m_screen.get(), u"ventes"_s, u"vide"_s);

    // A customer.
    clickHeader(u"+ Nouveau client"_s);
    FormDialog *customer = m_screen->customerDialog();
    ASSERT_NE(customer, nullptr);
    type(customer, u"nom"_s, u"Boucherie Al Barka"_s);
    type(customer, u"telephone"_s, u"+227 90 12 34 56"_s);
    pressEnterIn(customer, u"telephone"_s);
    EXPECT_EQ(lastNotice(), u"Client CLI-0001 enregistré"_s);
    EXPECT_EQ(m_screen->customersSection()->title(), u"Registre des clients (1)"_s);

    // A tax of 19 %.
    clickHeader(u"⚙ Fiscalité"_s);
    FormDialog *fiscal = m_screen->fiscalDialog();
    ASSERT_NE(fiscal, nullptr);
    EXPECT_EQ(fiscal->value(u"nomTaxe"_s).toString(), u"TVA"_s);
    type(fiscal, u"taux"_s, u"19"_s);
    // Adding the tax saves the settings at once, as the notice shows, and leaves the dialog open;
    // Escape then closes it with the tax kept.
    QTest::mouseClick(fiscal->findChild<QPushButton *>(u"addTaxButton"_s), Qt::LeftButton);
    settle();
    EXPECT_EQ(lastNotice(), u"Paramètres fiscaux enregistrés"_s);
    // Must hold before taxes.first() is used further down.
    ASSERT_EQ(m_screen->fiscalSettings().taxes.size(), 1);
    EXPECT_NE(fiscal->findChild<QWidget *>(u"taxList"_s)->findChild<QLabel *>(), nullptr);
    screenshots(m_screen.get(), u"ventes"_s, u"fiscalite"_s);
    QTest::keyClick(fiscal, Qt::Key_Escape);
    settle();
    EXPECT_EQ(m_screen->fiscalDialog(), nullptr);

    // The sale: NE-002 is under withdrawal and cannot be ticked.
    clickHeader(u"+ Vendre des animaux"_s);
    FormDialog *sale = m_screen->saleDialog();
    ASSERT_NE(sale, nullptr);
    CheckList *list = m_screen->animalList();
    // Four animals are seeded but a3 is already sold, so three are offered. NE-002 is among them
    // although it cannot be sold: the list shows it with the reason.
    ASSERT_EQ(list->entryCount(), 3);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), u"NE-001 · Tchilla · Bovin femelle · Azawak"_s);
    // Treated on 12 March with a wait of 7 days, hence 19 March. Its name and breed are empty and
    // leave no stray separator in the label.
    EXPECT_EQ(list->model()->index(1, 0).data().toString(),
              u"NE-002 · Ovin mâle — délai d’attente jusqu’au 19/03/2026"_s);
    EXPECT_FALSE(list->isAvailable(1));
    // Nothing is ticked yet, and a sale of animals cannot be submitted without one.
    EXPECT_FALSE(sale->submitButton()->isEnabled());
    list->setFocus();
    // Space acts on the current entry, so the list needs both the focus and a current index before
    // the key is sent.
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Space);
    list->setChecked(u"a2"_s, true); // refused: under withdrawal
    // The tick set from code on a2 left no trace: the withdrawal is enforced by the list itself,
    // not just against the mouse and keyboard.
    EXPECT_EQ(list->checkedValues(), QStringList{u"a1"_s});
    EXPECT_TRUE(sale->submitButton()->isEnabled());
    EXPECT_EQ(sale->findChild<QLabel *>(u"animalCount"_s)->text(), u"Animaux vendus (1 sélectionné(s))"_s);
    auto *client = sale->findChild<QComboBox *>(u"clientCombo"_s);
    ASSERT_NE(client, nullptr);
    // The name is typed into the combo box and not picked, and must still be matched with the
    // registered customer.
    QTest::keyClicks(client, u"Boucherie Al Barka"_s);
    type(sale, u"prixUnitaire"_s, u"150000"_s);
    // One animal at 150 000, before any tax is ticked.
    EXPECT_EQ(sale->value(u"totalHt"_s).toString(), nb("150_000"));
    // The tax received its id when it was added, so the test cannot know it beforehand and takes
    // it from the settings to build the check box's name.
    const QString taxKey = u"taxe:"_s + m_screen->fiscalSettings().taxes.first().id;
    QTest::mouseClick(sale->findChild<QCheckBox *>(taxKey + u"Check"_s), Qt::LeftButton);
    settle();
    // 150 000 plus 19 %, that is 28 500, makes 178 500.
    EXPECT_EQ(sale->value(u"totalTtc"_s).toString(), nb("178_500"));
    screenshots(m_screen.get(), u"ventes"_s, u"vente-animaux"_s);
    pressEnterIn(sale, u"prixUnitaire"_s);
    EXPECT_EQ(lastNotice(), u"Vente VTE-0001 enregistrée · 1 animal(aux) sorti(s) du cheptel"_s);
    EXPECT_EQ(m_screen->saleDialog(), nullptr);
    ASSERT_EQ(table()->recordCount(), 1);
    EXPECT_EQ(card(0), u"1"_s);
    // The card counts the amount with tax, 178 500, and not the 150 000 before it.
    EXPECT_EQ(card(1), nb("178_500"));
    EXPECT_EQ(card(2), u"1"_s);
    EXPECT_EQ(cell(0, 3).primary, u"Bovin sur pied"_s);
    EXPECT_EQ(cell(0, 3).secondary, u"NE-001 (Azawak, femelle)"_s);
    // Recording a sale does not mean it is paid: the state stays "À confirmer" until a payment is
    // confirmed below.
    EXPECT_EQ(cell(0, 6).extra, u"À confirmer"_s);
    EXPECT_EQ(findById(m_shell.list(Keys::animaux), u"a1"_s).text(u"statut"), u"Vendu"_s);
    // The customer's sales are counted by name.
    EXPECT_EQ(m_screen->customersSection()->table()->model()->index(0, 4).data().toString(), u"1"_s);

    // The payment of what is left.
    const QString saleId = table()->records().first().text(u"id");
    clickAction(table(), saleId, u"pay"_s);
    FormDialog *payment = m_screen->paymentDialog();
    ASSERT_NE(payment, nullptr);
    // Nothing has been paid yet, so the amount offered is the whole total with tax.
    EXPECT_EQ(payment->value(u"montant"_s).toDouble(), 178500);
    screenshots(m_screen.get(), u"ventes"_s, u"encaissement"_s);
    pressEnterIn(payment, u"montant"_s);
    EXPECT_EQ(lastNotice(), u"REC-0001 confirmé · "_s + nb("178_500"));
    EXPECT_EQ(cell(0, 6).extra, u"Soldée"_s);
    EXPECT_EQ(m_screen->paymentsSection()->title(), u"Reçus des encaissements confirmés (1)"_s);
    // Confirming the payment also writes a finance record that names it. It is read from the
    // store, past the shell's own list.
    EXPECT_EQ(readCollection(m_store, Keys::finances).first().text(u"origine"), u"Encaissement REC-0001"_s);
    // "+ Encaisser" does nothing once the sale is paid.
    clickAction(table(), saleId, u"pay"_s);
    EXPECT_EQ(m_screen->paymentDialog(), nullptr);
    screenshots(m_screen.get(), u"ventes"_s, u"une-vente"_s);
}

// One dialog goes through three attempts: a quantity above the stock, a failed write and a
// success. The stock must change at the last one alone.
TEST_F(SalesScreenTest, RefusesAProductSaleAboveTheStockAndKeepsEverythingOnAFailedWrite)
{
    open();
    clickHeader(u"+ Vendre un produit"_s);
    FormDialog *sale = m_screen->saleDialog();
    ASSERT_NE(sale, nullptr);
    EXPECT_EQ(sale->value(u"stockId"_s).toString(), u"k1"_s);
    QTest::keyClicks(sale->findChild<QComboBox *>(u"clientCombo"_s), u"Hotel Gaweye"_s);
    // Above the 9.5 litres in stock by half a litre.
    type(sale, u"quantite"_s, u"10"_s);
    type(sale, u"prixUnitaire"_s, u"333"_s);
    pressEnterIn(sale, u"prixUnitaire"_s);
    EXPECT_EQ(m_screen->saleDialog(), sale);
    EXPECT_EQ(lastNotice(), u"Vente refusée : client, quantité, prix ou stock invalide"_s);

    // The store refuses the write: nothing changes, the dialog stays.
    type(sale, u"quantite"_s, u"2,5"_s);
    // 2.5 times 333 is 832.5, shown rounded to a whole 833.
    EXPECT_EQ(sale->value(u"totalHt"_s).toString(), u"833 FCFA"_s);
    const QString stocks = *m_store.get(Keys::stocks);
    // Just the sales are refused. A sale of a product also lowers the stock, so the stock's text
    // is compared to see that it was not saved without its sale.
    m_store.failWritesOf({Keys::ventes});
    pressEnterIn(sale, u"prixUnitaire"_s);
    EXPECT_EQ(lastNotice(), u"Enregistrement impossible : aucune vente validée"_s);
    EXPECT_EQ(m_screen->saleDialog(), sale);
    EXPECT_EQ(*m_store.get(Keys::stocks), stocks);
    EXPECT_TRUE(page()->showsEmptyState());

    // Then it succeeds.
    m_store.failWritesOf({});
    pressEnterIn(sale, u"prixUnitaire"_s);
    // The first number is still free after two failed attempts.
    EXPECT_EQ(lastNotice(), u"Vente VTE-0001 enregistrée"_s);
    EXPECT_EQ(table()->recordCount(), 1);
    // 9.5 less 2.5 sold. The values are exact in binary, so they can be compared directly.
    EXPECT_EQ(m_shell.list(Keys::stocks).first().number(u"quantite"), 7);
}

// Covers the customer register, then the lifetime of the dialogs. customerDialog() is asked again
// after each opening, as a pointer kept from an earlier one may refer to a dialog already closed.
TEST_F(SalesScreenTest, SearchesCustomersAndKeepsWhatWasTyped)
{
    open();
    for (const QString &name : {u"Laiterie Kossam"_s, u"Hotel Gaweye"_s}) {
        clickHeader(u"+ Nouveau client"_s);
        type(m_screen->customerDialog(), u"nom"_s, name);
        pressEnterIn(m_screen->customerDialog(), u"nom"_s);
    }
    // The same name in other letter case is refused and the dialog stays.
    clickHeader(u"+ Nouveau client"_s);
    type(m_screen->customerDialog(), u"nom"_s, u"laiterie KOSSAM"_s);
    pressEnterIn(m_screen->customerDialog(), u"nom"_s);
    // The checks that follow use the dialog, so the test must stop here if it was closed.
    ASSERT_NE(m_screen->customerDialog(), nullptr);
    EXPECT_EQ(m_screen->customerDialog()->fieldError(u"nom"_s), u"Ce nom de client existe déjà"_s);
    // Escape closes; the text is there at the next opening.
    QTest::keyClick(m_screen->customerDialog(), Qt::Key_Escape);
    settle();
    clickHeader(u"+ Nouveau client"_s);
    EXPECT_EQ(m_screen->customerDialog()->value(u"nom"_s).toString(), u"laiterie KOSSAM"_s);
    QTest::keyClick(m_screen->customerDialog(), Qt::Key_Escape);
    settle();

    // Upper case and a trailing space must not keep "Hotel Gaweye" from being found.
    QTest::keyClicks(m_screen->customerSearch(), u"HOTEL "_s);
    settle();
    EXPECT_EQ(m_screen->customersSection()->table()->recordCount(), 1);
    // The title still counts the whole register, 2, while the table shows the one match.
    EXPECT_EQ(m_screen->customersSection()->title(), u"Registre des clients (2)"_s);
    // Added to what is already typed, so the search becomes "HOTEL x", which no name contains.
    QTest::keyClicks(m_screen->customerSearch(), u"x"_s);
    settle();
    EXPECT_EQ(m_screen->customersSection()->table()->recordCount(), 0);

    // The screen goes with its dialogs open (a module switch): they close
    // without reporting to it.
    m_screen->openSale(SalesScreen::SaleKind::Product);
    m_screen->saleDialog()->close(); // not yet deleted
    // Opens another dialog while the closed one still awaits deletion; the end of the old dialog
    // must not disturb the new one.
    clickHeader(u"+ Nouveau client"_s);
    m_screen->openSale(SalesScreen::SaleKind::Animals);
    settle();
    ASSERT_NE(m_screen->saleDialog(), nullptr);
    m_screen->saleDialog()->close();
    // Destroys the screen right after a dialog was closed, with no event run in between. The
    // settle() after it handles what is still pending; there is nothing left to compare, and the
    // test passes if that ends without a crash.
    m_screen.reset();
    settle();
}

// Repeats the openings at two levels: a new screen in each of two rounds, and both forms twice on
// each screen. State left over from a closed dialog or a destroyed screen would show at the second
// pass.
TEST(SalesScreenDemoTest, OpensTheSaleFormsOnADemoStoreAgainAndAgain)
{
    // This test has no fixture, so it has to apply the theme itself.
    Theme::apply(*qApp);
    MemoryStore store;
    demo::Scale scale;
    scale.animals = 3000;
    // Without the generated data the counts below would mean nothing, so a failed write ends the
    // test.
    ASSERT_TRUE(demo::writeAll(store, demo::generate(scale)));
    FixedClock clock{QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC)};
    ShellState shell(store, clock);
    shell.start();
    ScreenContext context;
    context.store = &store;
    context.clock = &clock;
    context.shell = &shell;
    context.showNotice = [](const QString &) {};
    for (int round = 0; round < 2; ++round) {
        // Owned by the loop's body: the screen is destroyed at the end of a round, while the shell
        // and the store stay for the next.
        auto screen = std::make_unique<SalesScreen>(context);
        screen->resize(1440, 900);
        screen->show();
        settle();
        EXPECT_EQ(screen->page()->table()->recordCount(), scale.sales());
        for (int i = 0; i < 2; ++i) {
            screen->openSale(SalesScreen::SaleKind::Animals);
            settle();
            // The list belongs to the animals' form and must be there again at the second opening,
            // after the product form was shown in between.
            ASSERT_NE(screen->animalList(), nullptr);
            // More than 1500 of the 3000 animals must be offered, so the form is really tried with
            // a long list.
            EXPECT_GT(screen->animalList()->entryCount(), scale.animals / 2);
            screen->saleDialog()->close();
            settle();
            screen->openSale(SalesScreen::SaleKind::Product);
            settle();
            screen->saleDialog()->close();
            settle();
        }
    }
}
