/*
 * Follows productions from the entry form to the stock over an in-memory store, using simulated
 * clicks and keys. The seeded breeders, farms, herds, animals and one treatment feed the linked
 * choices of the form and decide whether a product has to be set aside. The screen shares the
 * store, clock and shell with the fixture and reports its notices through a callback. The long
 * test records milk under withdrawal and wool that enters the stock; the short ones cover a failed
 * write and a store without breeders.
 */
#include "commerce/ProductionsScreen.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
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
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace veldra;
using namespace veldra::testing;
using namespace Qt::StringLiterals;

namespace {

// Two breeders: Awa Diallo (farm Dakoro with the herd "Vaches laitières",
// treated two days ago with a 7-day withdrawal, and the herd "Chèvres") and
// Moussa Abdou (farm Say).
const char *const kData[][2] = {
    {"veldra-elevage-eleveurs-v1",
     R"([{"id":"b1","code":"ELV-0001","prenom":"Awa","nom":"Diallo"},{"id":"b2","code":"ELV-0002","prenom":"Moussa","nom":"Abdou"}])"},
    {"veldra-elevage-elevages-v1",
     R"([{"id":"f1","code":"ELG-0001","nom":"Campement de Dakoro","eleveurId":"b1"},{"id":"f2","code":"ELG-0002","nom":"Ferme de Say","eleveurId":"b2"}])"},
    {"veldra-elevage-troupeaux-v1",
     R"([{"id":"h1","code":"TRP-0001","nom":"Vaches laitières","elevageId":"f1"},{"id":"h2","code":"TRP-0002","nom":"Chèvres","elevageId":"f1"},{"id":"h3","code":"TRP-0003","nom":"Béliers","elevageId":"f2"}])"},
    {"veldra-elevage-animaux-v1",
     R"([{"id":"a1","identifiant":"NE-001","nom":"Tchilla","elevageId":"f1","troupeauId":"h1","statut":"Présent"},{"id":"a2","identifiant":"NE-002","nom":"","elevageId":"f1","troupeauId":"h2","statut":"Présent"}])"},
    {"veldra-elevage-sante-v1",
     R"([{"id":"s1","date":"2026-03-12","type":"Traitement","cible":"Troupeau","animalId":"","troupeauId":"h1","delaiAttenteJours":7,"statut":"Réalisé"}])"},
};

// The shell is declared after the store and clock it is built on, and the screen comes last so
// that it is destroyed before everything it uses.
class ProductionsScreenTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite and dereferences qApp, so the QApplication must
    // already exist.
    static void SetUpTestSuite() { Theme::apply(*qApp); }

    // With false the store stays without breeders and farms, the case in which no production can
    // be saved. The lists must be in place before the shell starts and the screen is built.
    void open(bool withRegister = true)
    {
        if (withRegister) {
            // Each pair is a storage key and its JSON list. The literals contain accents, as in
            // "Chèvres", so they are decoded as UTF-8.
            for (const auto &entry : kData)
                m_store.set(QString::fromUtf8(entry[0]), QString::fromUtf8(entry[1]));
        }
        m_shell.start();
        ScreenContext context;
        context.store = &m_store;
        context.clock = &m_clock;
        context.shell = &m_shell;
        context.showNotice = [this](const QString &text) {
            m_notices.append(text);
        };
        m_screen = std::make_unique<ProductionsScreen>(context);
        m_screen->resize(1440, 900);
        m_screen->show();
        settle();
    }

    RegisterPage *page() const { return m_screen->page(); }
    RecordTable *table() const { return page()->table(); }
    QString card(int index) const { return page()->indicators()->card(index)->value(); }
    // Gives an empty string when no notice has arrived, because value() accepts the index -1.
    QString lastNotice() const { return m_notices.value(m_notices.size() - 1); }
    // Reads the structured content of a cell, so that its main and second lines can be checked
    // separately.
    CellContent cell(int row, int column) const
    {
        return table()->model()->index(row, column).data(RecordTableModel::CellRole).value<CellContent>();
    }
    // Gives the row currently shown for a code, or -1 when it is not in the table. Rows shift as
    // records are added, so look it up again after each change.
    int rowOf(const QString &code) const
    {
        for (int row = 0; row < table()->recordCount(); ++row) {
            if (table()->records().at(row).textEquals(u"code", code))
                return row;
        }
        return -1;
    }

    // Returns the dialog found after the click, or null if none opened.
    FormDialog *openForm()
    {
        QTest::mouseClick(page()->header()->actionButton(), Qt::LeftButton);
        settle();
        return m_screen->productionDialog();
    }

    // Lists the choices of a field in the order shown. The combo box is found by its object name,
    // for example "troupeauIdCombo"; if it is missing the list is empty and the comparison fails
    // without a crash.
    static QStringList entries(FormDialog *dialog, const QString &key)
    {
        auto *combo = dialog->findChild<QComboBox *>(key + u"Combo"_s);
        QStringList texts;
        for (int i = 0; combo && i < combo->count(); ++i)
            texts.append(combo->itemText(i));
        return texts;
    }

    // Enter in the quantity submits the dialog.
    static void submit(FormDialog *dialog)
    {
        // The key goes straight to the quantity field, whichever widget was filled in last.
        QTest::keyClick(dialog->findChild<QLineEdit *>(u"quantiteEdit"_s), Qt::Key_Return);
        settle();
    }

    // Needs a button for the action on that row. The ASSERT ends only this helper, so the test
    // itself must check what the click was meant to open.
    void clickAction(const QString &id, const QString &action)
    {
        const QRect button = table()->actionButtonRect(id, action);
        ASSERT_FALSE(button.isEmpty()) << action.toStdString();
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, button.center());
        settle();
    }

    MemoryStore m_store;
    // Falls inside the withdrawal of herd h1: treated on 12 March for 7 days, it runs until 19
    // March.
    FixedClock m_clock{QDateTime(QDate(2026, 3, 14), QTime(9, 15), Qt::UTC)};
    ShellState m_shell{m_store, m_clock};
    QStringList m_notices;
    std::unique_ptr<ProductionsScreen> m_screen;
};

} // namespace

TEST_F(ProductionsScreenTest, RecordsMilkUnderWithdrawalAndEntersWoolIntoStock)
{
    open();
    EXPECT_TRUE(page()->showsEmptyState());
    EXPECT_EQ(page()->emptyState()->title(), u"Aucune production enregistrée"_s);
    // With nothing recorded the card shows a bare 0, without a unit.
    EXPECT_EQ(card(1), u"0"_s);

    FormDialog *dialog = openForm();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), u"Nouvelle production"_s);
    EXPECT_EQ(dialog->submitButton()->text(), u"Créer la production"_s);
    // The form starts on the first breeder and on his first farm, which is why the herds offered
    // below are those of f1.
    EXPECT_EQ(dialog->value(u"eleveurId"_s).toString(), u"b1"_s);
    EXPECT_EQ(dialog->value(u"elevageId"_s).toString(), u"f1"_s);
    EXPECT_EQ(dialog->value(u"dateProduction"_s).toString(), u"2026-03-14"_s);
    EXPECT_EQ(dialog->fieldWidget(u"troupeauId"_s)->accessibleName(), u"Troupeau (facultatif)"_s);
    // Only the herds of farm f1 are offered, after the entry for no link; h3 belongs to f2 and
    // must not appear.
    EXPECT_EQ(entries(dialog, u"troupeauId"_s),
              (QStringList{u"Aucune liaison"_s, u"TRP-0001 · Vaches laitières"_s, u"TRP-0002 · Chèvres"_s}));

    // The herd under withdrawal: the warning shows at once.
    choose(dialog, u"troupeauId"_s, u"TRP-0001 · Vaches laitières"_s);
    // Choosing the herd narrows the animals as well: a1 is in h1, while a2 is in h2 and drops out.
    EXPECT_EQ(entries(dialog, u"animalId"_s), (QStringList{u"Aucune liaison"_s, u"NE-001 · Tchilla"_s}));
    // 12 March plus 7 days gives the 19th. The dialog writes curly apostrophes here, while the
    // notice and the table cell checked further down use straight ones, so the texts cannot be
    // shared.
    EXPECT_EQ(dialog->warning(),
              u"Délai d’attente sanitaire en cours jusqu’au 19/03/2026 : ce produit devra "
              u"être écarté de la vente."_s);
    // Another breeder: his first farm, no herd, no animal, no warning.
    choose(dialog, u"eleveurId"_s, u"ELV-0002 · Moussa Abdou"_s);
    EXPECT_EQ(dialog->value(u"elevageId"_s).toString(), u"f2"_s);
    // The herd is emptied rather than replaced by h3, the only herd of the new farm.
    EXPECT_EQ(dialog->value(u"troupeauId"_s).toString(), QString());
    EXPECT_TRUE(dialog->warning().isEmpty());
    // Going back does not restore the herd, so it has to be chosen again to bring the withdrawal
    // back.
    choose(dialog, u"eleveurId"_s, u"ELV-0001 · Awa Diallo"_s);
    choose(dialog, u"troupeauId"_s, u"TRP-0001 · Vaches laitières"_s);

    // Quantity 0 is refused; the dialog stays with what was typed.
    submit(dialog);
    EXPECT_EQ(lastNotice(),
              u"Production invalide : contrôlez les quantités et le rattachement éleveur/élevage"_s);
    // Stops the test if the dialog was closed or replaced, because the pointer is used again on
    // the next lines.
    ASSERT_EQ(m_screen->productionDialog(), dialog);
    type(dialog, u"quantite"_s, u"12"_s);
    submit(dialog);
    EXPECT_EQ(
        lastNotice(),
        u"Production enregistrée · délai d'attente jusqu'au 19/03/2026 : produit à écarter de la vente"_s);
    EXPECT_EQ(m_screen->productionDialog(), nullptr);
    ASSERT_EQ(table()->recordCount(), 1);
    // Columns used here: 0 is the code, 2 the breeder, 3 the farm with the herd below it, and 7
    // the state of the stock entry.
    EXPECT_EQ(cell(0, 0).primary, u"PRD-0001"_s);
    EXPECT_EQ(cell(0, 2).primary, u"Awa Diallo"_s);
    EXPECT_EQ(cell(0, 3).secondary, u"Vaches laitières"_s);
    EXPECT_EQ(cell(0, 7).primary, u"À écarter"_s);
    EXPECT_EQ(cell(0, 7).secondary, u"Délai d'attente jusqu'au 19/03/2026"_s);
    // Ids are given when the record is saved, so they are read from the table rather than written
    // in the test.
    const QString milk = table()->records().first().text(u"id");
    // An empty rectangle means that the row has no such button: milk under withdrawal cannot be
    // entered into stock.
    EXPECT_TRUE(table()->actionButtonRect(milk, u"enter"_s).isEmpty());

    // Wool of the goats: the product sets its unit, and it enters the stock.
    dialog = openForm();
    choose(dialog, u"produit"_s, u"Laine"_s);
    EXPECT_EQ(dialog->value(u"unite"_s).toString(), u"kg"_s);
    choose(dialog, u"troupeauId"_s, u"TRP-0002 · Chèvres"_s);
    // The quantity accepts a decimal comma.
    type(dialog, u"quantite"_s, u"3,5"_s);
    type(dialog, u"prixUnitaire"_s, u"800"_s);
    submit(dialog);
    EXPECT_EQ(lastNotice(), u"Production enregistrée"_s);
    // Quantities are totalled by unit, so kilograms and litres stay apart.
    EXPECT_EQ(card(1), u"3,5 kg · 12 litres"_s); // in stored order, newest first
    // 3,5 x 800 = 2 800; the milk was given no price and adds nothing.
    EXPECT_EQ(card(3), u"2\u202f800 FCFA"_s);
    const QString wool = table()->records().first().text(u"id");
    // The newest record comes first, so the wool takes row 0 and the milk moves down to row 1.
    ASSERT_EQ(rowOf(u"PRD-0002"_s), 0);
    EXPECT_EQ(table()->model()->index(0, 7).data(Qt::DisplayRole).toString(), u"+ Entrer en stock"_s);

    clickAction(wool, u"enter"_s);
    ConfirmDialog *confirm = m_screen->entryDialog();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(
        confirm->text(),
        u"Entrer 3,5 kg de PRD-0002 dans un nouveau lot de stock ? Cette opération est irréversible."_s);
    QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(lastNotice(), u"Entrée en stock STK-0001 enregistrée"_s);
    EXPECT_EQ(cell(0, 7).primary, u"✓ STK-0001"_s);
    // Once entered, the production loses its button, so the same quantity cannot be entered a
    // second time from the table.
    EXPECT_TRUE(table()->actionButtonRect(wool, u"enter"_s).isEmpty());
    ASSERT_EQ(m_shell.list(Keys::stocks).size(), 1);
    EXPECT_EQ(m_shell.list(Keys::stocks).first().text(u"observations"),
              u"Lot issu de PRD-0002 — Campement de Dakoro"_s);
    // Frozen: its buttons are disabled and the edit is refused.
    const ActionButtonStates buttons = table()->recordModel()->actionStates(table()->records().first());
    // Checked before at(0) and at(1), which need both states to exist.
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_FALSE(buttons.at(0).enabled);
    EXPECT_FALSE(buttons.at(1).enabled);
    // Goes past the disabled button to show that the operation refuses by itself.
    m_screen->openEditForm(wool);
    EXPECT_EQ(lastNotice(),
              u"Production entrée en stock : modification bloquée pour préserver la traçabilité"_s);

    // The search reads the names linked.
    page()->filterBar()->searchEdit()->setText(u"chèvres"_s);
    settle();
    EXPECT_EQ(table()->recordCount(), 1);
    page()->filterBar()->searchEdit()->setText(u"zinder"_s);
    settle();
    EXPECT_EQ(page()->emptyState()->title(), u"Aucun résultat"_s);
}

TEST_F(ProductionsScreenTest, AFailedWriteKeepsTheListAndTheDialog)
{
    open();
    FormDialog *dialog = openForm();
    type(dialog, u"quantite"_s, u"20"_s);
    // Only writes of the production list fail, and only from here on, so opening the screen is not
    // affected.
    m_store.failWritesOf({Keys::production});
    submit(dialog);
    EXPECT_EQ(lastNotice(), u"Erreur : impossible de sauvegarder."_s);
    EXPECT_EQ(m_screen->productionDialog(), dialog);
    EXPECT_EQ(table()->recordCount(), 0);
    // The list is still empty in the store, so no part of the refused record was written.
    EXPECT_EQ(m_store.get(Keys::production), u"[]"_s);
    // Escape cancels the dialog.
    QTest::keyClick(dialog->findChild<QLineEdit *>(u"quantiteEdit"_s), Qt::Key_Escape);
    settle();
    EXPECT_EQ(m_screen->productionDialog(), nullptr);
}

TEST_F(ProductionsScreenTest, WithoutBreederOrFarmTheFormCannotBeSaved)
{
    // The form still opens without breeder or farm; it explains what is missing and keeps its
    // submit button disabled.
    open(false);
    FormDialog *dialog = openForm();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->warning(),
              u"Créez au moins un éleveur et un élevage avant d’enregistrer une production."_s);
    EXPECT_FALSE(dialog->submitButton()->isEnabled());
}
