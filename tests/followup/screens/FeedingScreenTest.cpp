/*
 * Drives the feeding screen through real clicks and key presses against an in-memory store, then
 * checks what the user sees and what was written. Each test opens the screen with its own stock
 * list, works through the dialogs, and reads back table cells, indicator cards and captured
 * notices. The first test is one long scenario in which every step builds on the stock left by the
 * step before, so its blocks cannot be reordered. The second starts from no stock and creates the
 * first feed.
 */
#include "followup/FeedingScreen.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/ShellState.h"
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

// One active and one dissolved herd. The requirements table is expected to hold a single row, so
// the dissolved one must be left out.
const QString kHerds = uR"([{"id":"h1","code":"TRP-0001","nom":"Vaches laitières","statut":"Actif"},)"
                       uR"({"id":"h2","code":"TRP-0002","nom":"Anciens béliers","statut":"Dissous"}])"_s;
// Two present cattle in h1 produce the figures checked later: 2 head and 1,6 UBT, which is 0.8 for
// each animal, and 10 kg a day for the herd.
const QString kAnimals
    = uR"([{"id":"a1","troupeauId":"h1","statut":"Présent","espece":"Bovin"},)"
      uR"({"id":"a2","troupeauId":"h1","statut":"Présent","espece":"Bovin"}])"_s;
// Just s1 has the category "Aliment". The milk, s2, is there to prove that other categories stay
// out of the feed table and of the ration form.
const QString kStocks
    = uR"([{"id":"s1","code":"STK-0001","produit":"Foin de bourgou","categorie":"Aliment","quantite":45.5,)"
      uR"("unite":"bottes","emplacement":"Hangar à fourrage","seuilAlerte":10,"observations":"Récolte d’octobre",)"
      uR"("createdAt":"2026-01-01T08:00:00.000Z"},)"
      uR"({"id":"s2","code":"STK-0002","produit":"Lait","categorie":"Production","quantite":3,"unite":"litres"}])"_s;

// Member order matters: the shell is built from the store and the clock, so both are declared
// before it. The screen comes last and is therefore destroyed first, while the objects its context
// points to still exist.
class FeedingScreenTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Theme::apply(*qApp); }

    // The store is filled before the shell starts and before the screen is built, so both begin
    // with the test's data. A test calls this once, before any of the accessors below, because
    // they go through the screen created here.
    void open(const QString &stocks, const QString &distributions = u"[]"_s)
    {
        m_store.set(Keys::troupeaux, kHerds);
        m_store.set(Keys::animaux, kAnimals);
        m_store.set(Keys::stocks, stocks);
        m_store.set(Keys::mouvements, u"[]"_s);
        m_store.set(Keys::distributions, distributions);
        m_shell.start();
        ScreenContext context;
        context.store = &m_store;
        context.clock = &m_clock;
        context.shell = &m_shell;
        // Notices are collected in a list instead of being displayed, which lets a test read the
        // latest one. The captured fixture outlives the screen that holds the callback.
        context.showNotice = [this](const QString &text) {
            m_notices.append(text);
        };
        m_screen = std::make_unique<FeedingScreen>(context);
        m_screen->resize(1440, 900);
        m_screen->show();
        settle();
    }

    RegisterPage *page() const { return m_screen->page(); }
    RecordTable *table() const { return page()->table(); }
    QString card(int index) const { return page()->indicators()->card(index)->value(); }
    // With no notice yet the index is -1, for which value() returns an empty string instead of
    // failing.
    QString lastNotice() const { return m_notices.value(m_notices.size() - 1); }
    // Reads the main text of a cell through the model's own role, so the check covers the
    // formatted text, for example "45,5 bottes", and not the stored number.
    static QString cell(RecordTable *t, int row, int column)
    {
        return t->model()->index(row, column).data(RecordTableModel::CellRole).value<CellContent>().primary;
    }
    // Submits by pressing Return in the quantity field, as a user would. A failed assertion here
    // leaves this helper alone; the calling test goes on.
    static void submit(FormDialog *dialog)
    {
        auto *edit = dialog->findChild<QLineEdit *>(u"quantiteEdit"_s);
        ASSERT_NE(edit, nullptr);
        QTest::keyClick(edit, Qt::Key_Return);
        settle();
    }
    // Returns whatever dialog the screen holds after the click, which may be null, so callers
    // assert on it before use.
    FormDialog *openRation()
    {
        QTest::mouseClick(page()->header()->actionButton(), Qt::LeftButton);
        settle();
        return m_screen->rationDialog();
    }

    MemoryStore m_store;
    // The fixed date is what the ration form proposes (2026-03-14) and what the distributed ration
    // shows (14/03/2026).
    FixedClock m_clock{QDateTime(QDate(2026, 3, 14), QTime(9, 15), Qt::UTC)};
    ShellState m_shell{m_store, m_clock};
    QStringList m_notices;
    std::unique_ptr<FeedingScreen> m_screen;
};

} // namespace

TEST_F(FeedingScreenTest, DistributesTheWholeStockAndRefusesMoreThanIsLeft)
{
    open(kStocks);
    EXPECT_EQ(page()->header()->title(), u"Alimentation"_s);
    EXPECT_EQ((QStringList{card(0), card(1), card(2), card(3)}), (QStringList{u"1"_s, u"0"_s, u"0"_s, u"0"_s}));
    ASSERT_EQ(table()->recordCount(), 1);
    EXPECT_EQ(cell(table(), 0, 2), u"45,5 bottes"_s);
    EXPECT_EQ(cell(table(), 0, 4), u"—"_s);
    EXPECT_EQ(cell(table(), 0, 5), u"Disponible"_s);
    // This pointer is kept and read again after the distribution, so the test also relies on the
    // screen refreshing this table in place.
    RecordTable *needs = m_screen->requirementsSection()->table();
    ASSERT_EQ(needs->recordCount(), 1);
    EXPECT_EQ(m_screen->requirementsSection()->title(), u"Besoins indicatifs par troupeau"_s);
    EXPECT_EQ((QStringList{cell(needs, 0, 0), cell(needs, 0, 1), cell(needs, 0, 2), cell(needs, 0, 3),
                           cell(needs, 0, 4)}),
              (QStringList{u"TRP-0001 · Vaches laitières"_s, u"2 tête(s)"_s, u"1,6 UBT"_s, u"10 kg MS / jour"_s,
                           u"—"_s}));
    EXPECT_EQ(m_screen->rationsSection()->title(), u"Rations distribuées (0)"_s);

    FormDialog *dialog = openRation();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), u"Distribuer une ration"_s);
    EXPECT_EQ(dialog->heading(), u"MODULE ALIMENTATION"_s);
    EXPECT_EQ(dialog->value(u"troupeauId"_s).toString(), u"h1"_s);
    EXPECT_EQ(dialog->value(u"stockId"_s).toString(), u"s1"_s);
    EXPECT_EQ(dialog->value(u"date"_s).toString(), u"2026-03-14"_s);
    auto *feeds = dialog->findChild<QComboBox *>(u"stockIdCombo"_s);
    ASSERT_NE(feeds, nullptr);
    EXPECT_EQ(feeds->accessibleName(), u"Aliment"_s);
    // Two entries for one usable feed: index 0 is not a feed, and s1 sits at index 1. The milk is
    // not offered.
    EXPECT_EQ(feeds->count(), 2);
    EXPECT_EQ(feeds->itemText(1), u"STK-0001 · Foin de bourgou · 45.5 bottes disponibles"_s);
    EXPECT_TRUE(dialog->submitButton()->isEnabled());

    // One hundredth too many: refused, the form stays with what was typed.
    type(dialog, u"quantite"_s, u"45,51"_s);
    submit(dialog);
    EXPECT_EQ(lastNotice(), u"Ration refusée : troupeau, aliment ou quantité invalide (stock insuffisant ?)"_s);
    // Comparing with the earlier pointer shows that the same dialog is still open, not a new one
    // with its fields reset.
    ASSERT_EQ(m_screen->rationDialog(), dialog);

    // The store refuses the write: nothing changes, the form stays.
    const QString stocks = m_store.get(Keys::stocks).value();
    // A ration touches distributions, stocks and movements. Failing just one of them checks that
    // the other two are not left half updated: the stock text must be identical and the movements
    // still "[]".
    m_store.failWritesOf({Keys::distributions});
    type(dialog, u"quantite"_s, u"45,5"_s);
    QTest::keyClicks(dialog->fieldWidget(u"observations"_s), u"Ration du soir"_s);
    submit(dialog);
    EXPECT_EQ(lastNotice(), u"Enregistrement impossible : aucune ration validée"_s);
    ASSERT_EQ(m_screen->rationDialog(), dialog);
    EXPECT_EQ(m_store.get(Keys::stocks).value(), stocks);
    EXPECT_EQ(m_store.get(Keys::mouvements).value(), u"[]"_s);
    EXPECT_EQ(cell(table(), 0, 2), u"45,5 bottes"_s);
    screenshots(m_screen.get(), u"alimentation"_s, u"ration"_s);

    // The whole stock: exactly 0 left.
    m_store.clearFailures();
    // Nothing is typed again: the 45,5 and the observation kept by the refused attempt are what
    // gets saved now.
    submit(dialog);
    EXPECT_EQ(lastNotice(), u"Ration ALI-0001 distribuée · sortie de stock enregistrée"_s);
    EXPECT_EQ(m_screen->rationDialog(), nullptr);
    EXPECT_EQ(cell(table(), 0, 2), u"0 bottes"_s);
    // Before any distribution there was no consumption to divide by and the cell showed a dash.
    // With 45.5 bales given out and 0 left, the estimate becomes 0 days.
    EXPECT_EQ(cell(table(), 0, 4), u"0 jour(s)"_s);
    EXPECT_EQ(cell(table(), 0, 5), u"À réapprovisionner"_s);
    // The first card stays at 1 because the feed is still listed with a stock of 0; the other
    // three rise from 0 to 1 with the one ration.
    EXPECT_EQ((QStringList{card(0), card(1), card(2), card(3)}), (QStringList{u"1"_s, u"1"_s, u"1"_s, u"1"_s}));
    EXPECT_EQ(cell(needs, 0, 4), u"45,5 bottes"_s);
    EXPECT_EQ(m_screen->rationsSection()->title(), u"Rations distribuées (1)"_s);
    RecordTable *rations = m_screen->rationsSection()->table();
    EXPECT_EQ((QStringList{cell(rations, 0, 0), cell(rations, 0, 1), cell(rations, 0, 2), cell(rations, 0, 3),
                           cell(rations, 0, 4), cell(rations, 0, 5)}),
              (QStringList{u"ALI-0001"_s, u"14/03/2026"_s, u"Vaches laitières"_s, u"STK-0001 · Foin de bourgou"_s,
                           u"45,5 bottes"_s, u"Ration du soir"_s}));
    screenshots(m_screen.get(), u"alimentation"_s, u"donnees"_s);

    // Nothing left in stock: nothing offered, the button is disabled; Escape closes.
    dialog = openRation();
    ASSERT_NE(dialog, nullptr);
    // The combo shrinks from two entries to one: s1, now at 0, is gone and the entry that is not a
    // feed remains.
    EXPECT_EQ(dialog->findChild<QComboBox *>(u"stockIdCombo"_s)->count(), 1);
    EXPECT_FALSE(dialog->submitButton()->isEnabled());
    QTest::keyClick(dialog, Qt::Key_Escape);
    settle();
    EXPECT_EQ(m_screen->rationDialog(), nullptr);

    // "Entrée / sortie" opens the stock movement dialog of the article.
    const QRect move = table()->actionButtonRect(u"s1"_s, u"move"_s);
    // An empty rectangle would mean the button is not drawn, and clicking its centre would then
    // hit something else. The rectangle is relative to the viewport, hence the click on the
    // viewport below.
    ASSERT_FALSE(move.isEmpty());
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, move.center());
    settle();
    ASSERT_NE(m_screen->movementDialog(), nullptr);
    EXPECT_EQ(m_screen->movementDialog()->title(), u"Mouvement : Foin de bourgou"_s);
}

// With no stock at all, the ration form opens but cannot be submitted, and the empty state's
// button leads to a stock form already set up for feed.
TEST_F(FeedingScreenTest, TheEmptyScreenCreatesAFeedWithTheFeedPreset)
{
    open(u"[]"_s);
    screenshots(m_screen.get(), u"alimentation"_s, u"vide"_s);
    EXPECT_TRUE(page()->showsEmptyState());
    EXPECT_EQ(page()->emptyState()->title(), u"Aucun aliment enregistré"_s);
    EXPECT_EQ(m_screen->rationsSection()->title(), u"Rations distribuées (0)"_s);

    FormDialog *ration = openRation();
    ASSERT_NE(ration, nullptr);
    EXPECT_FALSE(ration->submitButton()->isEnabled());
    // The ration form is closed before the next step, so that the click on the empty state's
    // button is not made with a dialog still open.
    ration->close();
    settle();

    // Searched by type without a name, so it finds the first button inside the empty state; the
    // text check below confirms it is the right one.
    auto *create = page()->emptyState()->findChild<QPushButton *>();
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->text(), u"Créer un aliment"_s);
    QTest::mouseClick(create, Qt::LeftButton);
    settle();
    FormDialog *form = m_screen->stockDialog();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->value(u"categorie"_s).toString(), u"Aliment"_s);
    EXPECT_EQ(form->value(u"unite"_s).toString(), u"bottes"_s);
    EXPECT_EQ(form->value(u"emplacement"_s).toString(), u"Hangar à fourrage"_s);
    type(form, u"produit"_s, u"Paille de mil"_s);
    type(form, u"quantite"_s, u"20"_s);
    auto *name = form->findChild<QLineEdit *>(u"produitEdit"_s);
    // Return is pressed in the product field here, because submit() works through the quantity
    // field and shows that path already.
    QTest::keyClick(name, Qt::Key_Return);
    settle();
    EXPECT_EQ(lastNotice(), u"Article créé"_s);
    ASSERT_EQ(table()->recordCount(), 1);
    EXPECT_EQ(cell(table(), 0, 2), u"20 bottes"_s);
    EXPECT_EQ(card(3), u"1"_s); // its initial-stock movement
}
