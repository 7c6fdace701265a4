/*
 * Runs the stock screen end to end against an in-memory store and a fixed clock, with synthetic
 * clicks and keystrokes in place of direct calls to its logic. A test seeds the store and builds
 * the screen through open(), acts on the table or a dialog, lets events run with settle(), then
 * checks the table, the cards, the notices, the history and often the stored text. Dialog pointers
 * are fetched from the screen after the action that opens them, since a successful submit closes
 * the dialog. Refused and failed operations are checked for what they leave untouched as much as
 * for the notice they show.
 */
#include "commerce/StocksScreen.h"
#include "DemoData.h"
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
#include "ui/Section.h"
#include "ui/Theme.h"
#include "ScreenTesting.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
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

// GoogleTest builds a new fixture for each test, so the store, the collected notices and the
// screen are never shared between tests. Only the theme is applied once for the whole suite.
class StocksScreenTest : public ::testing::Test
{
protected:
    // qApp is dereferenced here, so a QApplication must exist before the suite starts.
    static void SetUpTestSuite() { Theme::apply(*qApp); }

    // The collections are written before the shell starts and the screen is built, so both begin
    // with the seeded data. A test that wants a write to fail must ask for it after this call, or
    // the seeding itself would be hit.
    void open(const QString &stocks = u"[]"_s, const QString &movements = u"[]"_s)
    {
        m_store.set(Keys::stocks, stocks);
        m_store.set(Keys::mouvements, movements);
        m_shell.start();
        ScreenContext context;
        context.store = &m_store;
        context.clock = &m_clock;
        context.shell = &m_shell;
        // Notices are collected in order instead of being displayed. The lambda keeps a pointer to
        // the fixture, which outlives the screen because m_screen is one of its members.
        context.showNotice = [this](const QString &text) {
            m_notices.append(text);
        };
        m_screen = std::make_unique<StocksScreen>(context);
        // A fixed size keeps the layout the same from run to run. The widget must also be shown,
        // since isVisible() is false for children of a hidden window.
        m_screen->resize(1440, 900);
        m_screen->show();
        settle();
    }

    RegisterPage *page() const { return m_screen->page(); }
    RecordTable *table() const { return page()->table(); }
    QString card(int index) const { return page()->indicators()->card(index)->value(); }
    QString caption(int index) const { return page()->indicators()->card(index)->caption(); }
    // QList::value() returns a default string for an index out of range, so with no notice yet
    // this gives an empty text instead of failing.
    QString lastNotice() const { return m_notices.value(m_notices.size() - 1); }
    // Reads the structured content the model holds for the cell, and only its primary text. It
    // takes the table as a parameter because it serves both the article list and the history.
    QString cell(RecordTable *t, int row, int column) const
    {
        return t->model()->index(row, column).data(RecordTableModel::CellRole).value<CellContent>().primary;
    }

    // Enter in a text field submits the dialog.
    static void submit(FormDialog *dialog, const QString &key)
    {
        // The line edit is found by its object name, the field key followed by "Edit": "produit"
        // gives "produitEdit". A failed ASSERT leaves only this helper, so the calling test would
        // carry on after it.
        auto *edit = dialog->findChild<QLineEdit *>(key + u"Edit"_s);
        ASSERT_NE(edit, nullptr) << key.toStdString();
        QTest::keyClick(edit, Qt::Key_Return);
        settle();
    }

    void clickAction(const QString &id, const QString &action)
    {
        // The button is located by record id and action, so the click doesn't depend on the row's
        // position. The rectangle is used in viewport coordinates, which is why the click goes to
        // the viewport and not to the table.
        const QRect button = table()->actionButtonRect(id, action);
        ASSERT_FALSE(button.isEmpty());
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, button.center());
        settle();
    }

    // Declaration order matters: m_shell is built from the store and the clock, so they come
    // first. m_screen comes last and is therefore destroyed first, while everything its context
    // points to is still alive.
    MemoryStore m_store;
    FixedClock m_clock{QDateTime(QDate(2026, 3, 14), QTime(9, 15), Qt::UTC)};
    ShellState m_shell{m_store, m_clock};
    QStringList m_notices;
    std::unique_ptr<StocksScreen> m_screen;
};

} // namespace

// The steps build on one another: the balance goes from 0.3 to 0.2, stays there through a refused
// exit, then goes to 0 and up to 1.5. Changing one quantity changes what the later checks must
// expect.
TEST_F(StocksScreenTest, CreatesAnArticleMovesItAndIsRefusedAnExitBeyondTheStock)
{
    open();
    EXPECT_TRUE(page()->showsEmptyState());
    EXPECT_EQ(page()->emptyState()->title(), u"Aucun stock enregistré"_s);
    EXPECT_EQ(m_screen->movementsSection()->title(), u"Historique des mouvements (0)"_s);
    EXPECT_TRUE(m_screen->movementsEmptyLabel()->isVisible());
    EXPECT_EQ(m_screen->movementsEmptyLabel()->text(), u"Aucun mouvement enregistré."_s);
    screenshots(m_screen.get(), u"stocks"_s, u"vide"_s);

    QTest::mouseClick(page()->header()->actionButton(), Qt::LeftButton);
    settle();
    FormDialog *dialog = m_screen->stockDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), u"Nouveau stock"_s);
    EXPECT_EQ(dialog->submitButton()->text(), u"Créer le stock"_s);
    EXPECT_EQ(dialog->fieldWidget(u"quantite"_s)->accessibleName(),
              u"Quantité initiale (modifications via « Mouvement »)"_s);
    type(dialog, u"produit"_s, u"Foin de bourgou"_s);
    // Quantities are typed with a decimal comma. 0.3 and the threshold 0.2 have no exact binary
    // form, so the exits below also check that balances are computed in decimal.
    type(dialog, u"quantite"_s, u"0,3"_s);
    choose(dialog, u"categorie"_s, u"Aliment"_s);
    choose(dialog, u"unite"_s, u"tonnes"_s);
    type(dialog, u"seuilAlerte"_s, u"0,2"_s);
    screenshots(m_screen.get(), u"stocks"_s, u"formulaire"_s);
    submit(dialog, u"produit"_s);

    EXPECT_EQ(lastNotice(), u"Article créé"_s);
    EXPECT_EQ(m_screen->stockDialog(), nullptr);
    // An ASSERT, because first() on an empty list below would be invalid.
    ASSERT_EQ(table()->recordCount(), 1);
    // The id is generated when the article is created, so it has to be read back before any row
    // button can be located.
    const QString id = table()->records().first().text(u"id");
    EXPECT_EQ(cell(table(), 0, 0), u"STK-0001"_s);
    EXPECT_EQ(cell(table(), 0, 3), u"0,3 tonnes"_s);
    EXPECT_EQ(cell(table(), 0, 5), u"Disponible"_s);
    // The card converts tonnes to kilograms: 0.3 × 1000 = 300.
    EXPECT_EQ(card(1), u"300 kg"_s);
    // Creating an article with a quantity also records a first movement, so the history accounts
    // for the whole balance from the start.
    EXPECT_EQ(m_screen->movementsSection()->title(), u"Historique des mouvements (1)"_s);
    EXPECT_EQ(cell(m_screen->movementsTable(), 0, 3), u"0,3 tonnes"_s);
    EXPECT_EQ(cell(m_screen->movementsTable(), 0, 6), u"Stock initial"_s);

    // An exit of 0.1 leaves exactly 0.2: at the threshold.
    clickAction(id, u"move"_s);
    FormDialog *movement = m_screen->movementDialog();
    ASSERT_NE(movement, nullptr);
    EXPECT_EQ(movement->title(), u"Mouvement : Foin de bourgou"_s);
    EXPECT_EQ(movement->findChild<QLabel *>(u"movementCurrent"_s)->text(),
              u"Quantité actuelle : 0,3 tonnes"_s);
    choose(movement, u"type"_s, u"Sortie"_s);
    type(movement, u"quantite"_s, u"0,1"_s);
    type(movement, u"motif"_s, u"Ration du matin"_s);
    submit(movement, u"motif"_s);
    EXPECT_EQ(lastNotice(), u"Mouvement enregistré"_s);
    EXPECT_EQ(cell(table(), 0, 3), u"0,2 tonnes"_s);
    // The threshold is inclusive: a balance of 0.2 with a threshold of 0.2 already asks for
    // restocking, and the card below counts the article.
    EXPECT_EQ(cell(table(), 0, 5), u"À réapprovisionner"_s);
    EXPECT_EQ(card(3), u"1"_s);

    // More than held: refused, the dialog stays with what was typed.
    clickAction(id, u"move"_s);
    // The dialog of the previous movement has closed, so the old pointer must be replaced before
    // it is used again.
    movement = m_screen->movementDialog();
    choose(movement, u"type"_s, u"Sortie"_s);
    type(movement, u"quantite"_s, u"0,25"_s);
    type(movement, u"motif"_s, u"Vente"_s);
    submit(movement, u"motif"_s);
    EXPECT_EQ(lastNotice(), u"Mouvement refusé : stock insuffisant ou invalide"_s);
    // The same object must still be open, not a new dialog filled with the same values. The lines
    // below go on using this pointer, hence the ASSERT.
    ASSERT_EQ(m_screen->movementDialog(), movement);
    EXPECT_EQ(movement->value(u"motif"_s).toString(), u"Vente"_s);

    // The whole of it: exactly 0 left.
    type(movement, u"quantite"_s, u"0,2"_s);
    submit(movement, u"motif"_s);
    EXPECT_EQ(lastNotice(), u"Mouvement enregistré"_s);
    EXPECT_EQ(m_screen->movementDialog(), nullptr);
    EXPECT_EQ(cell(table(), 0, 3), u"0 tonnes"_s);
    // Three movements: the initial stock, the exit of 0.1 and the exit of 0.2. The refused exit of
    // 0.25 left no trace.
    EXPECT_EQ(m_screen->movementsSection()->title(), u"Historique des mouvements (3)"_s);
    // The list on screen must match what a fresh read of the store gives, so an update of the
    // display alone would not pass.
    EXPECT_EQ(readWholeCollection(m_store, Keys::stocks).records, table()->records());

    // The adjustment asks for the new balance.
    clickAction(id, u"move"_s);
    movement = m_screen->movementDialog();
    choose(movement, u"type"_s, u"Ajustement"_s);
    // Choosing the adjustment swaps the quantity field for the new balance. The value typed there
    // replaces the balance and is not added to it.
    EXPECT_FALSE(movement->isFieldVisible(u"quantite"_s));
    EXPECT_TRUE(movement->isFieldVisible(u"nouveauSolde"_s));
    type(movement, u"nouveauSolde"_s, u"1,5"_s);
    type(movement, u"motif"_s, u"Inventaire"_s);
    screenshots(m_screen.get(), u"stocks"_s, u"mouvement"_s);
    submit(movement, u"motif"_s);
    EXPECT_EQ(lastNotice(), u"Mouvement enregistré"_s);
    EXPECT_EQ(cell(table(), 0, 3), u"1,5 tonnes"_s);

    // With history, the article stays.
    clickAction(id, u"delete"_s);
    ASSERT_NE(m_screen->deleteDialog(), nullptr);
    EXPECT_EQ(m_screen->deleteDialog()->text(),
              u"Le stock STK-0001 · Foin de bourgou sera supprimé de cet ordinateur."_s);
    // The confirmation opens even for an article with history; the refusal comes once it is
    // confirmed, and the row must survive it.
    m_screen->deleteDialog()->confirm();
    settle();
    EXPECT_EQ(lastNotice(), u"Suppression refusée : cet article possède un historique"_s);
    EXPECT_EQ(table()->recordCount(), 1);
}

// Covers the edit form: the quantity can't be changed there, a change of unit is refused, and
// Escape closes the dialog without saving.
TEST_F(StocksScreenTest, EscapeCancelsAndTheEditFormKeepsTheQuantityDisabled)
{
    // No movement is seeded, so the refusal of the new unit below doesn't depend on the article
    // having a history. The empty location is what the dash in column 4 stands for.
    open(uR"([{"id":"a1","code":"STK-0001","produit":"Sel","categorie":"Autre","quantite":4,"unite":"sacs",
               "emplacement":"","seuilAlerte":0,"observations":"Pierres","createdAt":"2026-03-01T08:00:00.000Z"}])"_s);
    EXPECT_EQ(cell(table(), 0, 4), u"—"_s);
    clickAction(u"a1"_s, u"edit"_s);
    FormDialog *dialog = m_screen->stockDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), u"Modifier le stock"_s);
    EXPECT_FALSE(dialog->fieldWidget(u"quantite"_s)->isEnabled());
    choose(dialog, u"unite"_s, u"kg"_s);
    submit(dialog, u"produit"_s);
    EXPECT_EQ(
        lastNotice(),
        u"Changement d’unité interdit : créez une nouvelle fiche pour éviter une incohérence d’historique."_s);
    // The refusal leaves the dialog open, so it is the Escape key that closes it afterwards.
    ASSERT_EQ(m_screen->stockDialog(), dialog);
    QTest::keyClick(dialog->fieldWidget(u"produit"_s), Qt::Key_Escape);
    settle();
    EXPECT_EQ(m_screen->stockDialog(), nullptr);
    // Still in sacks: neither the refused submit nor the cancel changed the article.
    EXPECT_EQ(cell(table(), 0, 3), u"4 sacs"_s);
}

// Stored elements that are not records, or records without an id, neither
// stop the screen nor can be acted on.
TEST_F(StocksScreenTest, OddElementsAreShownAndActionsOnThemAnswerArticleIntrouvable)
{
    // Of the five stored elements, null, 3 and [1] are dropped and the two objects remain, the
    // first without an id and with its quantity stored as text. The history likewise keeps one
    // element of three, although that movement has no id.
    open(
        uR"([null,3,{"code":"STK-0009","produit":"Sel","quantite":"5","unite":"kg"},[1],
              {"id":"a1","code":"STK-0001","produit":"Son","quantite":2,"unite":"sacs","seuilAlerte":2}])"_s,
        uR"([null,{"stockId":"a1","stockCode":"STK-0001","produit":"Son","type":"Entrée","quantite":2,"avant":0,
              "apres":2,"motif":"Stock initial","createdAt":"2026-03-01T08:00:00.000Z"},7])"_s);
    ASSERT_EQ(table()->recordCount(), 2);
    EXPECT_EQ(card(0), u"2"_s);
    // The text "5" counts as the number 5. Sacks can't be converted to kilograms, so they are
    // totalled apart in the caption.
    EXPECT_EQ(card(1), u"5 kg"_s);
    EXPECT_EQ(caption(1), u"2 sacs"_s);
    // Only the second article is counted: its balance of 2 equals its threshold of 2, while the
    // first has no threshold.
    EXPECT_EQ(card(3), u"1"_s);
    EXPECT_EQ(m_screen->movementsSection()->title(), u"Historique des mouvements (1)"_s);
    EXPECT_EQ(cell(m_screen->movementsTable(), 0, 3), u"2 sacs"_s);

    // A click on a row without an id gives its action with an empty id.
    ASSERT_EQ(table()->recordModel()->idAt(0), QString());
    // The raw text is kept to show at the end that no action rewrote the collection, not even to
    // tidy the odd elements.
    const QString stored = m_store.get(Keys::stocks).value();
    for (const QString &action : {u"move"_s, u"edit"_s, u"delete"_s}) {
        SCOPED_TRACE(action.toStdString());
        // The three actions expect the same notice, so one left from the previous round would hide
        // an action that says nothing.
        m_notices.clear();
        // The signal is emitted directly because clickAction() looks a button up by id, and this
        // row has none.
        emit table()->actionTriggered(action, table()->recordModel()->idAt(0));
        settle();
        EXPECT_EQ(lastNotice(), u"Article introuvable"_s);
    }
    EXPECT_EQ(m_screen->movementDialog(), nullptr);
    EXPECT_EQ(m_screen->stockDialog(), nullptr);
    EXPECT_EQ(m_screen->deleteDialog(), nullptr);
    EXPECT_EQ(m_store.get(Keys::stocks).value(), stored);
}

// A movement touches two collections, the articles and the history. When one of the writes fails,
// neither may change.
TEST_F(StocksScreenTest, AFailedWriteShowsTheErrorAndKeepsStoreListAndDialog)
{
    open(uR"([{"id":"a1","code":"STK-0001","produit":"Foin","quantite":4,"unite":"kg"}])"_s);
    const QString stocks = m_store.get(Keys::stocks).value();
    const QString movements = m_store.get(Keys::mouvements).value();
    // Only the history is made to fail, after open() has written it. A write of the articles would
    // succeed on its own, so their unchanged text below shows that the two are saved together or
    // not at all.
    m_store.failWritesOf({Keys::mouvements});

    clickAction(u"a1"_s, u"move"_s);
    FormDialog *movement = m_screen->movementDialog();
    ASSERT_NE(movement, nullptr);
    type(movement, u"quantite"_s, u"2"_s);
    type(movement, u"motif"_s, u"Livraison"_s);
    submit(movement, u"motif"_s);
    EXPECT_EQ(lastNotice(), u"Erreur : impossible de sauvegarder."_s);
    // The dialog stays open after the error, so the user can try again without retyping.
    EXPECT_EQ(m_screen->movementDialog(), movement);
    EXPECT_EQ(cell(table(), 0, 3), u"4 kg"_s);
    EXPECT_EQ(m_store.get(Keys::stocks).value(), stocks);
    EXPECT_EQ(m_store.get(Keys::mouvements).value(), movements);
    EXPECT_EQ(m_screen->movementsSection()->title(), u"Historique des mouvements (0)"_s);
}

// Uses a generated data set, large enough for a search to keep some articles and drop others.
TEST_F(StocksScreenTest, TheSearchFiltersArticlesButNeverTheHistory)
{
    demo::Scale scale;
    // The expected numbers of articles and movements are derived from the scale, so they follow
    // this figure.
    scale.animals = 2000;
    const demo::Collections data = demo::generate(scale);
    ASSERT_TRUE(demo::writeAll(m_store, data));
    open(m_store.get(Keys::stocks).value(), m_store.get(Keys::mouvements).value());
    EXPECT_EQ(table()->recordCount(), scale.stockArticles());
    EXPECT_EQ(m_screen->movementsTable()->recordCount(), scale.stockMovements());
    screenshots(m_screen.get(), u"stocks"_s, u"demo"_s);

    FilterBar *bar = page()->filterBar();
    // Typed in capitals while the data holds "Magasin", so the match must ignore case.
    QTest::keyClicks(bar->searchEdit(), u"MAGASIN"_s);
    settle();
    // Without at least one result the loop below would check nothing; the next line makes sure
    // that something was filtered out too.
    ASSERT_GT(table()->recordCount(), 0);
    EXPECT_LT(table()->recordCount(), scale.stockArticles());
    for (const Record &r : table()->records())
        EXPECT_TRUE(r.text(u"emplacement").contains(u"Magasin"_s)
                    || r.text(u"observations").contains(u"agasin"_s));
    EXPECT_EQ(m_screen->movementsTable()->recordCount(), scale.stockMovements());

    // The keys are added to the text already in the field, so the search becomes "MAGASIN
    // introuvable". The empty state must then speak of the search, not of a stock that was never
    // filled.
    QTest::keyClicks(bar->searchEdit(), u" introuvable"_s);
    settle();
    EXPECT_EQ(page()->emptyState()->title(), u"Aucun résultat"_s);
    EXPECT_EQ(page()->emptyState()->text(), u"Modifiez votre recherche."_s);
    bar->reset();
    settle();
    EXPECT_EQ(table()->recordCount(), scale.stockArticles());
}
