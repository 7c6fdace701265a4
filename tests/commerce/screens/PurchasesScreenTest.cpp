/*
 * Drives the purchase dialog of the sales screen with clicks and key presses, then checks what the
 * user reads and what the store holds. The fixture seeds an in-memory store with JSON, starts a
 * shell over it and shows the screen; a test calls open() before anything else. A purchase goes
 * from the dialog's fields to the purchase, expense, stock or animal collections, and comes back
 * as a notice, a table row and a total on an indicator card. Store and shell are shared within a
 * test, so codes and totals build up from step to step.
 */
#include "commerce/PurchasePanel.h"
#include "commerce/SalesScreen.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/ShellState.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace veldra;
using namespace veldra::testing;
using namespace Qt::StringLiterals;

namespace {

// A farm, an active herd of sheep on it, a feed article of 12.5 sacks.
const char *const kData[][2] = {
    {"veldra-elevage-elevages-v1", R"([{"id":"f1","code":"ELG-0001","nom":"Campement de Dakoro"}])"},
    {"veldra-elevage-troupeaux-v1",
     R"([{"id":"h1","code":"TRP-0001","nom":"Bergerie","espece":"Ovin","statut":"Actif","elevageId":"f1"}])"},
    {"veldra-elevage-stocks-v1",
     R"([{"id":"k1","code":"STK-0001","produit":"Tourteau de coton","categorie":"Aliment","quantite":12.5,"unite":"sacs"}])"},
};

// The tests share no data: GoogleTest builds a new fixture for each one, with its own store, shell
// and screen. The theme alone is set once for the suite.
class PurchasesScreenTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Theme::apply(*qApp); }

    // Called by the test itself and not from SetUp(). Until then m_screen is null, and the
    // accessors below, which go through it, cannot be used.
    void open()
    {
        for (const auto &entry : kData)
            m_store.set(QString::fromUtf8(entry[0]), QString::fromUtf8(entry[1]));
        // Comes before start() so that the replay is already in place when the shell starts.
        SaleRegister::installJournalReplay(m_shell);
        m_shell.start();
        ScreenContext context;
        context.store = &m_store;
        context.clock = &m_clock;
        context.shell = &m_shell;
        // The lambda holds this, so the screen must not outlive the fixture's m_notices. Notices
        // are kept in the order they were shown.
        context.showNotice = [this](const QString &text) { m_notices.append(text); };
        showScreen(m_screen, context);
        settle();
    }

    // Cards are counted from 0, so this is the fourth one, which carries the total spent on
    // purchases; its caption carries their number.
    QString card() const { return m_screen->page()->indicators()->card(3)->value(); }
    QString caption() const { return m_screen->page()->indicators()->card(3)->caption(); }
    // With no notice yet the index is -1, for which QList::value() gives an empty string: the
    // comparison fails and the test does not stop on an assertion inside Qt.
    QString lastNotice() const { return m_notices.value(m_notices.size() - 1); }
    RecordTable *purchases() const { return m_screen->purchasesSection()->table(); }
    // Reads what the table displays, not the record behind it: primary and secondary are the two
    // texts of a cell, already formatted.
    CellContent cell(int row, int column) const
    {
        return purchases()->model()->index(row, column).data(RecordTableModel::CellRole).value<CellContent>();
    }
    FormDialog *openPurchase()
    {
        QPushButton *button = m_screen->page()->header()->findChild<QPushButton *>(u"purchaseButton"_s);
        // ASSERT_ macros return without a value, so they cannot be used in a function that returns
        // a pointer. EXPECT_ is used here, and the dialog is left for the caller to check.
        EXPECT_NE(button, nullptr);
        EXPECT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        return m_screen->purchaseDialog();
    }
    // Submits the form from the field itself. The editor is looked up by object name, the field's
    // key followed by "Edit" (montant gives montantEdit), so the key must be that of a QLineEdit
    // field.
    static void pressEnterIn(FormDialog *dialog, const QString &key)
    {
        QTest::keyClick(dialog->findChild<QLineEdit *>(key + u"Edit"_s), Qt::Key_Return);
        settle();
    }
    static QString hint(FormDialog *dialog)
    {
        return dialog->findChild<QLabel *>(u"identifierHint"_s)->text();
    }

    MemoryStore m_store;
    // The dialog's defaults come from this date: 2026-03-14 as the purchase date and ACH-2026 as
    // the identifier prefix.
    FixedClock m_clock{QDateTime(QDate(2026, 3, 14), QTime(9, 15), Qt::UTC)};
    // Members are initialised in the order they are declared, so the store and the clock must stay
    // above the shell that receives them.
    ShellState m_shell{m_store, m_clock};
    QStringList m_notices;
    // Declared last and so destroyed first, while the store, clock, shell and notices that its
    // context refers to still exist.
    std::unique_ptr<SalesScreen> m_screen;
};

} // namespace

// Three purchases follow one another on one store. Feed brings the total to 35 000 and the stock
// to 32.5, animals bring the total to 215 000, and the third is refused and must leave both the
// count and the last notice as they were.
TEST_F(PurchasesScreenTest, RecordsAFeedAndAnAnimalPurchaseAsAUserDoes)
{
    open();
    EXPECT_EQ(card(), u"0 FCFA"_s);
    EXPECT_EQ(caption(), u"0 achat(s) · dépenses liées"_s);
    EXPECT_EQ(m_screen->purchasesSection()->title(), u"Achats (0)"_s);
    EXPECT_TRUE(m_screen->purchasesSection()->emptyLabel()->isVisibleTo(m_screen.get()));

    // Feed into the article offered first.
    FormDialog *dialog = openPurchase();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->value(u"nature"_s).toString(), u"Aliments"_s);
    // The seeded article k1 is preselected, which is why the field for a new article's name starts
    // hidden.
    EXPECT_EQ(dialog->value(u"stockId"_s).toString(), u"k1"_s);
    EXPECT_EQ(dialog->value(u"date"_s).toString(), u"2026-03-14"_s);
    EXPECT_EQ(dialog->value(u"prefixe"_s).toString(), u"ACH-2026"_s);
    EXPECT_EQ(dialog->value(u"elevageId"_s).toString(), u"f1"_s);
    EXPECT_TRUE(dialog->isFieldVisible(u"quantite"_s));
    EXPECT_FALSE(dialog->isFieldVisible(u"nouvelArticle"_s));
    EXPECT_FALSE(dialog->isFieldVisible(u"nombre"_s));
    // isVisibleTo() tells whether the label would show along with the dialog, so the answer
    // doesn't depend on the window really being on screen.
    EXPECT_FALSE(dialog->findChild<QLabel *>(u"identifierHint"_s)->isVisibleTo(dialog));
    EXPECT_EQ(dialog->submitButton()->text(), u"Enregistrer l’achat"_s);
    // "Nouvel article…" asks for its name and unit.
    choose(dialog, u"stockId"_s, u"Nouvel article…"_s);
    settle();
    EXPECT_TRUE(dialog->isFieldVisible(u"nouvelArticle"_s));
    EXPECT_TRUE(dialog->isFieldVisible(u"uniteNouvelArticle"_s));
    // Options are chosen by their displayed text, so the quantity must be written as the form
    // shows it, 12,5 with a comma, although the record holds 12.5.
    choose(dialog, u"stockId"_s, u"STK-0001 · Tourteau de coton (12,5 sacs)"_s);
    settle();
    EXPECT_FALSE(dialog->isFieldVisible(u"nouvelArticle"_s));
    type(dialog, u"fournisseur"_s, u"Sahel Intrants"_s);
    type(dialog, u"montant"_s, u"35000"_s);
    type(dialog, u"quantite"_s, u"20"_s);
    screenshots(m_screen.get(), u"ventes"_s, u"achat-aliments"_s);
    pressEnterIn(dialog, u"quantite"_s);
    EXPECT_EQ(lastNotice(), u"Achat ACH-0001 enregistré · dépense FIN-0001 · entrée en stock"_s);
    EXPECT_EQ(m_screen->purchaseDialog(), nullptr);
    EXPECT_EQ(m_screen->purchasesSection()->title(), u"Achats (1)"_s);
    EXPECT_EQ(card(), u"35\u202F000 FCFA"_s);
    EXPECT_EQ(caption(), u"1 achat(s) · dépenses liées"_s);
    EXPECT_EQ(cell(0, 0).primary, u"ACH-0001"_s);
    EXPECT_EQ(cell(0, 1).primary, u"14/03/2026"_s);
    EXPECT_EQ(cell(0, 4).primary, u"Tourteau de coton (20 sacs)"_s);
    EXPECT_EQ(cell(0, 5).primary, u"35\u202F000 FCFA"_s);
    EXPECT_EQ(cell(0, 5).secondary, u"Espèces"_s);
    EXPECT_EQ(cell(0, 6).primary, u"FIN-0001 · STK-0001"_s);
    // 12.5 in stock plus 20 bought. Both numbers and their sum are exact in binary, so plain
    // equality is enough.
    EXPECT_EQ(m_shell.list(Keys::stocks).first().number(u"quantite"), 32.5);

    // Three sheep: the nature shows the animals' fields and the identifiers
    // to be created as they are typed.
    dialog = openPurchase();
    ASSERT_NE(dialog, nullptr);
    choose(dialog, u"nature"_s, u"Animaux"_s);
    settle();
    EXPECT_FALSE(dialog->isFieldVisible(u"quantite"_s));
    EXPECT_TRUE(dialog->isFieldVisible(u"troupeauId"_s));
    EXPECT_TRUE(dialog->findChild<QLabel *>(u"identifierHint"_s)->isVisibleTo(dialog));
    type(dialog, u"prefixe"_s, u"ACH-2025"_s);
    type(dialog, u"nombre"_s, u"3"_s);
    // Three animals are numbered from 1 after the typed prefix, hence ACH-2025-1 to ACH-2025-3.
    // The hint is checked before submitting, when no animal exists yet.
    EXPECT_EQ(hint(dialog), u"Identifiants créés : ACH-2025-1 à ACH-2025-3, modifiables ensuite dans Animaux "
                            u"(boucles définitives)."_s);
    // The herd follows the species.
    choose(dialog, u"troupeauId"_s, u"TRP-0001 · Bergerie"_s);
    // TRP-0001 is a herd of sheep, so changing the species to Bovin must empty the herd already
    // chosen.
    choose(dialog, u"espece"_s, u"Bovin"_s);
    settle();
    EXPECT_EQ(dialog->value(u"troupeauId"_s).toString(), QString());
    choose(dialog, u"espece"_s, u"Ovin"_s);
    // The herd was emptied by the change of species and has to be chosen again, or the animals
    // checked below would not carry h1.
    choose(dialog, u"troupeauId"_s, u"TRP-0001 · Bergerie"_s);
    type(dialog, u"fournisseur"_s, u"Marche de Tchadoua"_s);
    type(dialog, u"montant"_s, u"180000"_s);
    screenshots(m_screen.get(), u"ventes"_s, u"achat-animaux"_s);
    pressEnterIn(dialog, u"montant"_s);
    EXPECT_EQ(lastNotice(), u"Achat ACH-0002 enregistré · dépense FIN-0002 · 3 fiche(s) animal créée(s)"_s);
    EXPECT_EQ(m_shell.list(Keys::animaux).size(), 3);
    // The record keeps the herd's id, not the label that was picked in the dialog.
    EXPECT_EQ(m_shell.list(Keys::animaux).first().text(u"troupeauId"), u"h1"_s);
    // Row 0 held ACH-0001 before and now shows the second purchase: the newest one comes first.
    EXPECT_EQ(cell(0, 6).primary, u"FIN-0002 · 3 animal(aux)"_s);
    // 35 000 for the feed plus 180 000 for the sheep.
    EXPECT_EQ(card(), u"215\u202F000 FCFA"_s);

    // The same prefix again is refused under its field; the dialog keeps
    // what was typed. Escape closes it.
    dialog = openPurchase();
    choose(dialog, u"nature"_s, u"Animaux"_s);
    // Lower case on purpose: ach-2025 must still clash with the ACH-2025 identifiers created by
    // the purchase above.
    type(dialog, u"prefixe"_s, u"ach-2025"_s);
    type(dialog, u"fournisseur"_s, u"Marche de Tchadoua"_s);
    type(dialog, u"montant"_s, u"60000"_s);
    pressEnterIn(dialog, u"montant"_s);
    EXPECT_EQ(m_screen->purchaseDialog(), dialog);
    // A refusal about a field is shown under it.
    EXPECT_EQ(lastNotice(), u"Achat ACH-0002 enregistré · dépense FIN-0002 · 3 fiche(s) animal créée(s)"_s);
    EXPECT_EQ(dialog->fieldError(u"prefixe"_s), u"Préfixe d'identification vide ou identifiants déjà attribués"_s);
    EXPECT_EQ(dialog->value(u"fournisseur"_s).toString(), u"Marche de Tchadoua"_s);
    screenshots(m_screen.get(), u"ventes"_s, u"achat-refus"_s);
    QTest::keyClick(dialog, Qt::Key_Escape);
    settle();
    EXPECT_EQ(m_screen->purchaseDialog(), nullptr);
    // Still two: the refused purchase added no row.
    EXPECT_EQ(m_screen->purchasesSection()->title(), u"Achats (2)"_s);
    screenshots(m_screen.get(), u"ventes"_s, u"achats"_s);
    // The panel itself, the page scrolled down to it.
    if (auto *scroll = m_screen->findChild<QScrollArea *>()) {
        // Nothing is asserted from here on; the loop takes pictures of the panel at two window
        // sizes.
        for (const QSize size : {QSize(1440, 900), QSize(1000, 700)}) {
            m_screen->resize(size);
            settle();
            scroll->ensureWidgetVisible(m_screen->purchasesSection(), 0, 0);
            // The first settle() lets the new size be laid out before the scroll position is
            // worked out, this one lets the scrolling take effect before the picture is taken.
            settle();
            // Without the variable no file is written. With it, the first size gives
            // ventes-achats-panneau-1440x900.png.
            if (const QString dir = qEnvironmentVariable("VELDRA_SCREENSHOT_DIR"); !dir.isEmpty())
                m_screen->grab().save(QDir(dir).filePath(u"ventes-achats-panneau-%1x%2.png"_s.arg(size.width())
                                                             .arg(size.height())));
        }
    }
}

// Covers two ways of being turned down: a missing description, reported under its field, and a
// failed write, reported by a notice. The same dialog stays open through both and finally records
// the purchase.
TEST_F(PurchasesScreenTest, EquipmentNeedsItsDescriptionAndAFailedWriteKeepsEverything)
{
    open();
    FormDialog *dialog = openPurchase();
    ASSERT_NE(dialog, nullptr);
    // Typed while the nature is still feed, to see the text move from libelle to objet when the
    // nature changes.
    type(dialog, u"libelle"_s, u"abreuvoir"_s);
    choose(dialog, u"nature"_s, u"Matériel"_s);
    settle();
    // The description becomes required and keeps what was typed.
    EXPECT_FALSE(dialog->isFieldVisible(u"libelle"_s));
    EXPECT_TRUE(dialog->isFieldVisible(u"objet"_s));
    EXPECT_EQ(dialog->value(u"objet"_s).toString(), u"abreuvoir"_s);
    EXPECT_FALSE(dialog->isFieldVisible(u"stockId"_s));
    // Empties the description again so that the next Enter is refused for that reason alone;
    // supplier and amount are filled in.
    type(dialog, u"objet"_s, QString());
    type(dialog, u"fournisseur"_s, u"Quincaillerie Garba"_s);
    type(dialog, u"montant"_s, u"12500"_s);
    pressEnterIn(dialog, u"montant"_s);
    EXPECT_EQ(dialog->fieldError(u"objet"_s), u"Décrivez l'objet de l'achat"_s);
    EXPECT_EQ(m_screen->purchaseDialog(), dialog);

    // The store refuses the expense: nothing is written, the dialog stays.
    type(dialog, u"objet"_s, u"Abreuvoir en zinc"_s);
    QStringList before;
    // The raw text of five collections is compared. A key never written counts as an empty string,
    // so it matches itself before and after, and a collection created by mistake would show as a
    // difference.
    for (const QString &key : {Keys::stocks, Keys::mouvements, Keys::animaux, Keys::finances, Keys::achats})
        before.append(m_store.get(key).value_or(QString()));
    // Writing finances alone is made to fail. Had another collection been saved before it, the
    // comparison below would reveal a half-recorded purchase.
    m_store.failWritesOf({Keys::finances});
    pressEnterIn(dialog, u"montant"_s);
    EXPECT_EQ(lastNotice(), u"Enregistrement impossible : aucun achat validé"_s);
    EXPECT_EQ(m_screen->purchaseDialog(), dialog);
    QStringList after;
    for (const QString &key : {Keys::stocks, Keys::mouvements, Keys::animaux, Keys::finances, Keys::achats})
        after.append(m_store.get(key).value_or(QString()));
    EXPECT_EQ(after, before);
    EXPECT_EQ(m_screen->purchasesSection()->title(), u"Achats (0)"_s);
    EXPECT_EQ(card(), u"0 FCFA"_s);

    // Then it goes through.
    m_store.failWritesOf({});
    // Enter is enough, as the dialog kept its values. The code is still ACH-0001: the failed
    // attempt used up no number.
    pressEnterIn(dialog, u"montant"_s);
    EXPECT_EQ(lastNotice(), u"Achat ACH-0001 enregistré · dépense FIN-0001"_s);
    EXPECT_EQ(cell(0, 3).primary, u"Matériel"_s);
    // Equipment is linked to its expense alone, with no stock article or animal after it.
    EXPECT_EQ(cell(0, 6).primary, u"FIN-0001"_s);
    // Read from the store and not from the shell's list, which proves that the expense was really
    // written.
    EXPECT_EQ(readCollection(m_store, Keys::finances).first().text(u"categorie"), u"Matériel"_s);
}
