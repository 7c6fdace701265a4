/*
 * Checks the stock register through a shell that works over an in-memory store with a fixed clock.
 * Articles and their movements are two separate JSON lists, and a change of quantity has to keep
 * them in step: the new balance goes on the article while a movement records the old and new
 * values. The tests put text in the store, start the shell, run an operation, then compare its
 * outcome with the shell's lists and with the stored text. Numbers are mostly compared as raw
 * JSON, so rounding or a change of type shows up. The last tests cover the texts built for
 * movements and for their display.
 */
#include "commerce/StockRegister.h"
#include "commerce/StockDisplay.h"
#include "commerce/StockReference.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/ShellState.h"

#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// A shell started on a store holding the given articles and movements.
class StockRegisterTest : public ::testing::Test
{
protected:
    // Both keys must be set before the shell starts, because the checks read the lists it loads
    // then. Movements default to an empty list rather than an absent key, so a test can expect
    // "[]" to stay untouched.
    void start(const QString &stocks, const QString &movements = u"[]"_s)
    {
        m_store.set(Keys::stocks, stocks);
        m_store.set(Keys::mouvements, movements);
        m_shell.start();
    }

    // Starts from the defaults and replaces three fields, so the threshold stays 0 and the place
    // "Magasin principal" unless a test changes them. The quantity is a QJsonValue so that words
    // and undefined values can be passed as well as numbers.
    static Record form(const QString &produit, const QJsonValue &quantite, const QString &unite = u"kg"_s)
    {
        Record f = StockRegister::newForm();
        f.insert(u"produit"_s, produit);
        f.insert(u"quantite"_s, quantite);
        f.insert(u"unite"_s, unite);
        return f;
    }

    // The default motif is not blank because a blank one is refused, which would hide the result a
    // quantity test is after.
    Outcome move(const QString &id, StockOperation operation, const QJsonValue &q,
                 const QString &motif = u"Inventaire"_s)
    {
        return StockRegister::recordStockMovement(m_shell, id, operation, q, motif);
    }

    // Gives the shell's list itself, not a copy. Tests that compare a record after further
    // operations copy it first, since an operation may change the list under a reference.
    const RecordList &articles() const { return m_shell.list(Keys::stocks); }
    const RecordList &movements() const { return m_shell.list(Keys::mouvements); }
    // Reads the store without going through the shell. The marker for a missing key is not valid
    // JSON, so an absent value cannot pass for an empty list.
    QString stored(const QString &key) const { return m_store.get(key).value_or(u"<absent>"_s); }
    // Returns the quantity as written in JSON: 0.2 differs from 0.19999999999999998, and 12 from a
    // quoted "12". The index must lie within the list.
    QByteArray rawQuantity(qsizetype at = 0) const
    {
        return articles().at(at).rawValue(u"quantite").toByteArray();
    }

    MemoryStore m_store;
    // The 250 milliseconds make the expected stamp 2026-03-14T09:15:30.250Z, so losing the
    // fraction would fail the tests.
    FixedClock m_clock{QDateTime(QDate(2026, 3, 14), QTime(9, 15, 30, 250), Qt::UTC)};
    // Must stay declared after the store and the clock: members are built in declaration order,
    // and the shell is constructed from both.
    ShellState m_shell{m_store, m_clock};
};

// The quantity and threshold are pasted in as bare JSON, so a caller can pass 12.5, null or a text
// that carries its own quotes. The unit is already quoted in the template. Passing the three
// values in one arg call keeps a value from being scanned for placeholders itself.
QString oneArticle(const QString &quantite, const QString &unite = u"kg"_s, const QString &seuil = u"0"_s)
{
    return uR"([{"id":"a1","code":"STK-0001","produit":"Foin","categorie":"Aliment","quantite":%1,"unite":"%2",)"
           uR"("emplacement":"Magasin principal","seuilAlerte":%3,"observations":"","createdAt":"2026-03-01T08:00:00.000Z"}])"_s
               .arg(quantite, unite, seuil);
}

} // namespace

TEST_F(StockRegisterTest, NewFormsStartFromTheDefaultsOrTheFeedPreset)
{
    const Record stock = StockRegister::newForm();
    EXPECT_EQ(stock.text(u"categorie"), u"Production"_s);
    EXPECT_EQ(stock.text(u"unite"), u"kg"_s);
    EXPECT_EQ(stock.text(u"emplacement"), u"Magasin principal"_s);
    EXPECT_EQ(stock.value(u"quantite"), 0);
    EXPECT_EQ(stock.value(u"seuilAlerte"), 0);
    // The key lists are compared in order, so a field that is added, dropped or moved in only one
    // of the two places fails here.
    EXPECT_EQ(stock.keys(), StockRegister::formKeys());

    const Record feed = StockRegister::newForm(StockRegister::Preset::Feed);
    EXPECT_EQ(feed.text(u"categorie"), u"Aliment"_s);
    EXPECT_EQ(feed.text(u"unite"), u"bottes"_s);
    EXPECT_EQ(feed.text(u"emplacement"), u"Hangar à fourrage"_s);
}

TEST_F(StockRegisterTest, AnEmptyNewArticleHasNoMovementAndCanBeDeleted)
{
    start(u"[]"_s);
    // The name is typed with spaces around it and must be stored as "Foin". The quantity 0 is what
    // keeps a movement from being created.
    const Outcome created = StockRegister::createStockArticle(m_shell, form(u"  Foin "_s, 0));
    ASSERT_TRUE(created.isDone()) << created.message.toStdString();
    EXPECT_EQ(created.message, u"Article créé"_s);
    ASSERT_EQ(articles().size(), 1);
    const Record &article = articles().first();
    // The order counts too: id and code come before the form's fields, and createdAt closes the
    // record.
    EXPECT_EQ(article.keys(),
              (QStringList{u"id"_s, u"code"_s, u"produit"_s, u"categorie"_s, u"quantite"_s, u"unite"_s,
                           u"emplacement"_s, u"seuilAlerte"_s, u"observations"_s, u"createdAt"_s}));
    EXPECT_EQ(article.text(u"produit"), u"Foin"_s);
    EXPECT_EQ(article.text(u"code"), u"STK-0001"_s);
    EXPECT_EQ(article.text(u"createdAt"), u"2026-03-14T09:15:30.250Z"_s);
    EXPECT_TRUE(movements().isEmpty());
    EXPECT_EQ(stored(Keys::mouvements), u"[]"_s);

    // Deletion is allowed because no movement refers to this article; the next test shows the
    // opposite case.
    const Outcome removed = StockRegister::deleteStockArticle(m_shell, created.recordId);
    EXPECT_TRUE(removed.isDone());
    EXPECT_EQ(removed.message, u"Article supprimé"_s);
    EXPECT_EQ(stored(Keys::stocks), u"[]"_s);
}

TEST_F(StockRegisterTest, AnInitialQuantityIsEnteredByAMovementOfTheSameInstantAndBlocksDeletion)
{
    // The existing code yields 123, so the next number is 124, padded to four digits as STK-0124.
    start(uR"([{"id":"old","code":"STK-12B3","produit":"Sel"}])"_s);
    const Outcome created = StockRegister::createStockArticle(m_shell, form(u"Foin"_s, 12));
    ASSERT_TRUE(created.isDone());
    // The new article is put before the old one. It is copied because the list is used again
    // below.
    const Record article = articles().first();
    // The digits of every code count: STK-12B3 reads 123.
    EXPECT_EQ(article.text(u"code"), u"STK-0124"_s);
    ASSERT_EQ(movements().size(), 1);
    const Record movement = movements().first();
    // The movement is tied to its article by id, and also holds its own copy of the code and
    // product name.
    EXPECT_EQ(movement.text(u"stockId"), created.recordId);
    EXPECT_EQ(movement.text(u"stockCode"), u"STK-0124"_s);
    EXPECT_EQ(movement.text(u"produit"), u"Foin"_s);
    EXPECT_EQ(movement.text(u"type"), u"Entrée"_s);
    // An opening stock of 12 is recorded as an entry from 0 to 12, so the history accounts for the
    // whole balance from the start.
    EXPECT_EQ(movement.rawValue(u"quantite"), "12");
    EXPECT_EQ(movement.rawValue(u"avant"), "0");
    EXPECT_EQ(movement.rawValue(u"apres"), "12");
    EXPECT_EQ(movement.text(u"motif"), u"Stock initial"_s);
    EXPECT_EQ(movement.text(u"createdAt"), article.text(u"createdAt"));
    EXPECT_EQ(rawQuantity(), "12");

    // One movement with this stockId is enough to refuse the deletion, and both articles must
    // still be there afterwards.
    const Outcome refused = StockRegister::deleteStockArticle(m_shell, created.recordId);
    EXPECT_TRUE(refused.isRefused());
    EXPECT_EQ(refused.message, u"Suppression refusée : cet article possède un historique"_s);
    EXPECT_EQ(articles().size(), 2);
}

// Bad names, quantities and thresholds share one message, and a refusal must leave both stored
// lists as they were.
TEST_F(StockRegisterTest, TheStockFormIsRefusedWithoutANameOrWithAQuantityThatIsNotANumberAtLeast0)
{
    struct Case
    {
        const char *name;
        QString produit;
        QJsonValue quantite;
        QJsonValue seuil;
    };
    // Spaces alone count as no name. The limit is exactly 0, so a threshold of -0.01 is refused
    // while 0 passes. "1,5" is refused because a decimal comma is not read as a number.
    const Case cases[] = {
        {"empty name", u""_s, 1, 0},
        {"blank name", u"   "_s, 1, 0},
        {"negative quantity", u"Foin"_s, -1, 0},
        {"quantity as a word", u"Foin"_s, u"beaucoup"_s, 0},
        {"quantity with a comma", u"Foin"_s, u"1,5"_s, 0},
        {"absent quantity", u"Foin"_s, QJsonValue::Undefined, 0},
        {"negative threshold", u"Foin"_s, 1, -0.01},
        {"threshold as a word", u"Foin"_s, 1, u"peu"_s},
    };
    // One start serves the whole table: a refused form writes nothing, so each case should find
    // the lists still empty.
    start(u"[]"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Record f = form(c.produit, c.quantite);
        f.insert(u"seuilAlerte"_s, c.seuil);
        const Outcome outcome = StockRegister::createStockArticle(m_shell, f);
        EXPECT_TRUE(outcome.isRefused());
        EXPECT_EQ(outcome.message, u"Vérifiez le produit et les quantités."_s);
        EXPECT_EQ(stored(Keys::stocks), u"[]"_s);
        EXPECT_EQ(stored(Keys::mouvements), u"[]"_s);
    }
}

TEST_F(StockRegisterTest, MovementsFollowTheirOperationAndRefuseInTheirOrder)
{
    struct Case
    {
        const char *name;
        // Pasted into the article as JSON, so the table can also hold a quoted number, a word or
        // null.
        QString quantite; // stored, as JSON
        QString article; // the id moved
        StockOperation operation;
        QJsonValue q;
        QString motif;
        QString message;
        QByteArray after; // stored quantity afterwards
    };
    const QString ok = u"Mouvement enregistré"_s;
    const QString invalid = u"Quantité invalide"_s;
    const QString insufficient = u"Mouvement refusé : stock insuffisant ou invalide"_s;
    const QString gone = u"Article introuvable"_s;
    const QString noMotif = u"Indiquez le motif du mouvement"_s;
    // An entry adds (4 + 2.5 = 6.5), an exit subtracts (4 - 4 = 0) and an adjustment replaces (40
    // becomes 35). Zero is valid only for an adjustment. A stored "12" is read as a number, so an
    // entry of 3 writes a plain 15. A stored "douze" gives no balance to add to and the entry is
    // refused, whereas an adjustment does not need the old value and turns null into 3.
    const Case cases[] = {
        {"entry", u"4"_s, u"a1"_s, StockOperation::Entry, 2.5, u"Réception"_s, ok, "6.5"},
        {"exit of more than held", u"4"_s, u"a1"_s, StockOperation::Exit, 5, u"Vente"_s, insufficient, "4"},
        {"exit of everything", u"4"_s, u"a1"_s, StockOperation::Exit, 4, u"Vente"_s, ok, "0"},
        {"adjustment", u"40"_s, u"a1"_s, StockOperation::Adjustment, 35, u"Inventaire"_s, ok, "35"},
        {"adjustment to 0", u"40"_s, u"a1"_s, StockOperation::Adjustment, 0, u"Perte"_s, ok, "0"},
        {"entry of 0", u"4"_s, u"a1"_s, StockOperation::Entry, 0, u"Réception"_s, invalid, "4"},
        {"exit of 0", u"4"_s, u"a1"_s, StockOperation::Exit, 0, u"Vente"_s, invalid, "4"},
        {"negative adjustment", u"4"_s, u"a1"_s, StockOperation::Adjustment, -1, u"Perte"_s, invalid, "4"},
        {"quantity as a word", u"4"_s, u"a1"_s, StockOperation::Entry, u"dix"_s, u"Réception"_s, invalid,
         "4"},
        {"quantity stored as text", u"\"12\""_s, u"a1"_s, StockOperation::Entry, 3, u"Réception"_s, ok, "15"},
        {"unreadable quantity", u"\"douze\""_s, u"a1"_s, StockOperation::Entry, 3, u"Réception"_s,
         insufficient, "\"douze\""},
        {"unreadable quantity, adjustment", u"null"_s, u"a1"_s, StockOperation::Adjustment, 3, u"x"_s, ok,
         "3"},
        {"blank motif", u"4"_s, u"a1"_s, StockOperation::Entry, 1, u"   "_s, noMotif, "4"},
        // The checks run in order: the article, the quantity, the balance, the motif.
        {"unknown article first", u"4"_s, u"zz"_s, StockOperation::Exit, 0, u""_s, gone, "4"},
        {"quantity before balance", u"4"_s, u"a1"_s, StockOperation::Exit, -9, u""_s, invalid, "4"},
        {"balance before motif", u"4"_s, u"a1"_s, StockOperation::Exit, 9, u""_s, insufficient, "4"},
        {"no id", u"4"_s, u""_s, StockOperation::Entry, 1, u"x"_s, gone, "4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store and shell per case keep balances apart and make the movement count exactly
        // 0 or 1. The store is declared first because the shell is built on it.
        MemoryStore store;
        ShellState shell(store, m_clock);
        store.set(Keys::stocks, oneArticle(c.quantite));
        store.set(Keys::mouvements, u"[]"_s);
        shell.start();
        const Outcome outcome
            = StockRegister::recordStockMovement(shell, c.article, c.operation, c.q, c.motif);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(shell.list(Keys::stocks).first().rawValue(u"quantite"), c.after);
        // A refusal must leave no trace in the history, and a success adds exactly one movement.
        EXPECT_EQ(shell.list(Keys::mouvements).size(), outcome.isDone() ? 1 : 0);
        if (outcome.isDone()) {
            const Record m = shell.list(Keys::mouvements).first();
            EXPECT_EQ(m.text(u"type"), stockOperationText(c.operation));
            // The balance noted in the movement must be the same JSON text as the article's new
            // quantity.
            EXPECT_EQ(m.rawValue(u"apres"), c.after);
            EXPECT_EQ(m.text(u"motif"), c.motif.trimmed());
            EXPECT_EQ(m.text(u"createdAt"), u"2026-03-14T09:15:30.250Z"_s);
        }
    }
}

TEST_F(StockRegisterTest, AnAdjustmentStoresTheNewBalanceWithTheOldOne)
{
    start(oneArticle(u"40"_s));
    ASSERT_TRUE(move(u"a1"_s, StockOperation::Adjustment, 35, u"  Inventaire de fin de mois "_s).isDone());
    const Record m = movements().first();
    // For an adjustment the movement's quantity is the new balance, 35, not the difference of -5.
    // Code that needs the change has to take it from avant and apres.
    EXPECT_EQ(m.rawValue(u"quantite"), "35");
    EXPECT_EQ(m.rawValue(u"avant"), "40");
    EXPECT_EQ(m.rawValue(u"apres"), "35");
    EXPECT_EQ(m.text(u"motif"), u"Inventaire de fin de mois"_s);
    EXPECT_EQ(m.text(u"stockCode"), u"STK-0001"_s);
}

// In binary floating point 0.3 − 0.1 leaves 0.19999999999999998, and an exit
// of 0.2 would then be refused while the screen shows "0,2 kg".
TEST_F(StockRegisterTest, BalancesStayOnTheDecimalGrid)
{
    start(u"[]"_s);
    // The opening stock goes through the same decimal handling, so 0.3 - 0.1 must be stored as
    // exactly 0.2.
    const Outcome created = StockRegister::createStockArticle(m_shell, form(u"Sel"_s, 0.3));
    ASSERT_TRUE(created.isDone());
    const QString id = created.recordId;
    ASSERT_TRUE(move(id, StockOperation::Exit, 0.1).isDone());
    EXPECT_EQ(rawQuantity(), "0.2");
    EXPECT_EQ(stockQuantityText(articles().first()), u"0,2 kg"_s);
    // This exit takes the whole balance, so it succeeds only if the stored value is not a hair
    // below 0.2.
    const Outcome last = move(id, StockOperation::Exit, 0.2);
    EXPECT_TRUE(last.isDone()) << last.message.toStdString();
    EXPECT_EQ(rawQuantity(), "0");
    // New movements are put first, so this is the last exit, going from 0.2 to 0.
    EXPECT_EQ(movements().first().rawValue(u"avant"), "0.2");
    EXPECT_EQ(movements().first().rawValue(u"apres"), "0");

    // Additions need the same care: 0.1 + 0.2 in binary gives 0.30000000000000004, but the stored
    // text must be 0.3.
    ASSERT_TRUE(move(id, StockOperation::Entry, 0.1).isDone());
    ASSERT_TRUE(move(id, StockOperation::Entry, 0.2).isDone());
    EXPECT_EQ(rawQuantity(), "0.3");
    EXPECT_TRUE(move(id, StockOperation::Exit, 0.3).isDone());
    EXPECT_EQ(rawQuantity(), "0");
}

TEST_F(StockRegisterTest, EditingKeepsQuantityUnitAndHistory)
{
    // After the exit, 12.5 - 2.5 leaves 10, the quantity that must survive the edit below.
    start(oneArticle(u"12.5"_s, u"kg"_s, u"2"_s));
    ASSERT_TRUE(move(u"a1"_s, StockOperation::Exit, 2.5).isDone());

    const StockFormOpening opening = StockRegister::editForm(m_shell, u"a1"_s);
    ASSERT_TRUE(opening.form.has_value());
    // The form leaves out the id, code and creation time, so an edit cannot carry new values for
    // them; the article is found by the id passed beside the form.
    EXPECT_FALSE(opening.form->contains(u"id"));
    EXPECT_FALSE(opening.form->contains(u"code"));
    EXPECT_FALSE(opening.form->contains(u"createdAt"));

    Record edit = *opening.form;
    // Past movements store bare numbers in the article's unit, so turning kg into tonnes would
    // change the meaning of the whole history.
    edit.insert(u"unite"_s, u"tonnes"_s);
    const Outcome unit = StockRegister::editStockArticle(m_shell, u"a1"_s, edit);
    EXPECT_TRUE(unit.isRefused());
    EXPECT_EQ(
        unit.message,
        u"Changement d’unité interdit : créez une nouvelle fiche pour éviter une incohérence d’historique."_s);

    edit = *opening.form;
    edit.insert(u"produit"_s, u"  Foin de bourgou "_s);
    edit.insert(u"quantite"_s, 999); // the field is disabled; never saved
    edit.insert(u"seuilAlerte"_s, 12);
    // An emptied place is saved as empty; the default used for new forms is not put back.
    edit.insert(u"emplacement"_s, u""_s);
    const Outcome done = StockRegister::editStockArticle(m_shell, u"a1"_s, edit);
    ASSERT_TRUE(done.isDone());
    EXPECT_EQ(done.message, u"Fiche article modifiée"_s);
    const Record article = articles().first();
    EXPECT_EQ(article.text(u"produit"), u"Foin de bourgou"_s);
    EXPECT_EQ(article.rawValue(u"quantite"), "10");
    EXPECT_EQ(article.rawValue(u"seuilAlerte"), "12");
    EXPECT_EQ(article.text(u"emplacement"), QString());
    EXPECT_EQ(article.text(u"code"), u"STK-0001"_s);
    // The earlier movement keeps the name the product had when it was recorded.
    EXPECT_EQ(movements().first().text(u"produit"), u"Foin"_s);

    EXPECT_EQ(StockRegister::editStockArticle(m_shell, u"gone"_s, edit).message, u"Article introuvable"_s);
    // The form is checked before the article is looked up: with the same unknown id, a valid form
    // reports the missing article and a blank name reports the form. Movements check in the other
    // order, article first.
    edit.insert(u"produit"_s, u" "_s);
    EXPECT_EQ(StockRegister::editStockArticle(m_shell, u"gone"_s, edit).message,
              u"Vérifiez le produit et les quantités."_s);
    EXPECT_EQ(StockRegister::editForm(m_shell, u""_s).refusal.message, u"Article introuvable"_s);
}

TEST_F(StockRegisterTest, TheAlertRuleReadsThresholdAndQuantityAsNumbers)
{
    struct Case
    {
        const char *json;
        bool alert;
    };
    // An alert needs a threshold above 0 and a quantity no greater than it: 10 against 10 alerts,
    // 10.01 does not. Numbers stored as text are compared as numbers, since as text "3" would sort
    // after "10". A word as quantity raises no alert, but null counts as 0 and does.
    const Case cases[] = {
        {R"({"quantite":0,"seuilAlerte":0})", false},
        {R"({"quantite":10,"seuilAlerte":10})", true},
        {R"({"quantite":10.01,"seuilAlerte":10})", false},
        {R"({"quantite":3,"seuilAlerte":10})", true},
        {R"({"quantite":"3","seuilAlerte":"10"})", true},
        {R"({"quantite":"trois","seuilAlerte":10})", false},
        {R"({"quantite":3})", false},
        {R"({"quantite":3,"seuilAlerte":-1})", false},
        {R"({"quantite":null,"seuilAlerte":5})", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const Record article = *Record::fromJson(c.json);
        EXPECT_EQ(StockRegister::isAtThreshold(article), c.alert);
        // The displayed text must follow the same rule, so a list cannot contradict the alert
        // itself.
        EXPECT_EQ(stockAlertText(article), c.alert ? u"À réapprovisionner"_s : u"Disponible"_s);
    }
}

TEST_F(StockRegisterTest, CardsAddKilogramsAndTonnesAndListTheOtherUnitsApart)
{
    struct Case
    {
        const char *name;
        QString json;
        QString total;
        QString caption;
        QString products;
        QString alerts;
    };
    // Two tonnes and 150 kg make 2 × 1000 + 150 = 2150 kg, shown with a narrow no-break space. The
    // other units go in the caption in a fixed order, litres before doses even when doses come
    // first in the list. Sacs totalling 0 are left out, and so is the unit "têtes". With nothing
    // to list, the caption explains the conversion instead. An unreadable quantity adds nothing to
    // the total, but its product still counts.
    const Case cases[] = {
        {"empty", u"[]"_s, u"0 kg"_s, u"kg et tonnes convertis en kg"_s, u"0"_s, u"0"_s},
        {"tonnes and kilograms",
         uR"([{"produit":"Foin","quantite":2,"unite":"tonnes"},{"produit":"Sel","quantite":150,"unite":"kg"},
              {"produit":"Lait","quantite":30,"unite":"litres"},{"produit":"Son","quantite":4,"unite":"sacs"}])"_s,
         u"2\u202F150 kg"_s, u"30 litres · 4 sacs"_s, u"4"_s, u"0"_s},
        {"exact decimals, units in their order, zero totals left out",
         uR"([{"produit":"A","quantite":0.1,"unite":"kg"},{"produit":"A","quantite":0.2,"unite":"kg"},
              {"produit":"B","quantite":3,"unite":"doses","seuilAlerte":5},{"produit":"","quantite":1.5,"unite":"litres"},
              {"produit":"C","quantite":0,"unite":"sacs","seuilAlerte":1},{"produit":"a","quantite":7,"unite":"têtes"}])"_s,
         u"0,3 kg"_s, u"1,5 litres · 3 doses"_s, u"4"_s, u"2"_s},
        {"unreadable quantities left out",
         uR"([{"produit":"A","quantite":"beaucoup","unite":"kg"},{"produit":"B","quantite":"2.5","unite":"tonnes"},
              {"produit":"C","unite":"kg"}])"_s,
         u"2\u202F500 kg"_s, u"kg et tonnes convertis en kg"_s, u"3"_s, u"0"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStore store;
        store.set(Keys::stocks, c.json);
        const RecordList list = readWholeCollection(store, Keys::stocks).records;
        const QList<StockCard> cards = stockCards(list);
        ASSERT_EQ(cards.size(), 4);
        EXPECT_EQ(cards.at(0).label, u"Lignes de stock"_s);
        // The first card counts records, including those whose quantity cannot be read.
        EXPECT_EQ(cards.at(0).value, QString::number(list.size()));
        EXPECT_EQ(cards.at(1).value, c.total);
        EXPECT_EQ(cards.at(1).caption, c.caption);
        EXPECT_EQ(cards.at(2).value, c.products);
        EXPECT_EQ(cards.at(3).value, c.alerts);
    }
}

TEST_F(StockRegisterTest, TheSearchCoversCodeProductCategoryUnitPlaceAndObservations)
{
    start(uR"([
      {"id":"a","code":"STK-0001","produit":"Foin","categorie":"Aliment","unite":"bottes","emplacement":"Magasin principal"},
      {"id":"b","code":"STK-0002","produit":"Vaccin PPR","categorie":"Vétérinaire","unite":"doses","emplacement":"Pharmacie"},
      {"id":"c","code":"STK-0003","produit":"Lait","categorie":"Production","unite":"litres","emplacement":"MAGASIN nord",
       "observations":"Lot issu de PRD-0004"}
    ])"_s);
    RegisterIndex index = StockRegister::index();
    index.setRecords(articles());
    // Sets the search text and joins the matching ids in list order, so each check covers both the
    // choice of records and their order.
    const auto ids = [&index](const QString &typed) {
        index.setSearch(typed);
        QStringList found;
        for (const Record &r : index.matching())
            found.append(r.text(u"id"));
        return found.join(u',');
    };
    // Surrounding spaces and letter case are ignored, so this finds both "Magasin principal" and
    // "MAGASIN nord". The next check asks the same of accented capitals.
    EXPECT_EQ(ids(u"  magasin "_s), u"a,c"_s);
    EXPECT_EQ(ids(u"VÉTÉRINAIRE"_s), u"b"_s);
    EXPECT_EQ(ids(u"prd-0004"_s), u"c"_s);
    // Each word must match, but not in the same field: "bottes" is the unit and "magasin" the
    // place. Article c has only the second word, so it is not found.
    EXPECT_EQ(ids(u"bottes magasin"_s), u"a"_s);
    EXPECT_EQ(ids(u""_s), u"a,b,c"_s);
}

// The lists are read with no filtering: objects without an id stay (and are
// written back), other elements are no records; no operation finds a
// record by an id it does not have.
TEST_F(StockRegisterTest, ElementsWithoutIdAreKeptAndCannotBeActedOn)
{
    // Only the two objects become records; null, 3 and "x" are dropped without raising a list
    // error. One object has no id and the other has a number as its id.
    start(uR"([null,3,{"code":"STK-0009","produit":"Sel","quantite":5,"unite":"kg"},"x",
              {"id":7,"code":"STK-0010","produit":"Son","quantite":1,"unite":"sacs"}])"_s,
          uR"([{"stockId":"","type":"Entrée","quantite":5}, null])"_s);
    ASSERT_EQ(articles().size(), 2);
    ASSERT_EQ(movements().size(), 1);
    EXPECT_TRUE(m_shell.listError(Keys::stocks).isEmpty());
    EXPECT_TRUE(stored(Keys::stocks).contains(u"STK-0009"_s));

    // An empty id must not match the record that lacks one, otherwise an operation could change an
    // arbitrary article.
    EXPECT_EQ(move(u""_s, StockOperation::Entry, 1).message, u"Article introuvable"_s);
    EXPECT_EQ(StockRegister::deleteStockArticle(m_shell, u""_s).message, u"Article introuvable"_s);
    EXPECT_EQ(StockRegister::editStockArticle(m_shell, u""_s, form(u"Sel"_s, 5)).message,
              u"Article introuvable"_s);
    // The stored id is the number 7, and the text "7" does not match it.
    EXPECT_EQ(StockRegister::editForm(m_shell, u"7"_s).refusal.message, u"Article introuvable"_s);

    // A new article is numbered after them and put first; they stay.
    ASSERT_TRUE(StockRegister::createStockArticle(m_shell, form(u"Foin"_s, 0)).isDone());
    // The codes STK-0009 and STK-0010 still count although their records cannot be acted on, so
    // the next number is 11.
    EXPECT_EQ(articles().first().text(u"code"), u"STK-0011"_s);
    EXPECT_EQ(articles().size(), 3);
}

TEST_F(StockRegisterTest, AValueThatDoesNotParseIsNeverWrittenOver)
{
    // The article list is cut off before its closing brackets, and the movements are valid JSON of
    // the wrong kind, an object instead of a list.
    const QString damaged = u"[{\"id\":\"a1\",\"produit\":\"Foin\""_s;
    start(damaged, u"{\"pas\":\"une liste\"}"_s);
    EXPECT_TRUE(articles().isEmpty());
    EXPECT_EQ(stored(Keys::stocks), damaged);
    EXPECT_EQ(stored(Keys::mouvements), u"{\"pas\":\"une liste\"}"_s);
    EXPECT_TRUE(m_shell.listError(Keys::stocks).startsWith(u"Lecture des données impossible : "_s));

    const Outcome created = StockRegister::createStockArticle(m_shell, form(u"Sel"_s, 3));
    // The list looks empty in the shell, so saving a new article would replace the damaged text
    // and lose what could be recovered. The refusal gives the read error as its message.
    EXPECT_TRUE(created.isRefused());
    EXPECT_EQ(created.message, m_shell.listError(Keys::stocks));
    // Reloading must not write the empty list back either.
    m_shell.reloadForSwitch();
    EXPECT_EQ(stored(Keys::stocks), damaged);
    EXPECT_EQ(stored(Keys::mouvements), u"{\"pas\":\"une liste\"}"_s);

    // A repaired value is read again at the next switch.
    m_store.set(Keys::stocks, oneArticle(u"4"_s));
    m_store.set(Keys::mouvements, u"[]"_s);
    m_shell.reloadForSwitch();
    EXPECT_TRUE(m_shell.listError(Keys::stocks).isEmpty());
    EXPECT_TRUE(move(u"a1"_s, StockOperation::Exit, 1).isDone());
}

TEST_F(StockRegisterTest, AFailedWriteChangesNeitherListInTheStoreNorInTheShell)
{
    struct Case
    {
        const char *name;
        // Keys whose writes will fail. Failing one key at a time shows that the other list is not
        // left changed on its own.
        QSet<QString> failing;
        std::function<Outcome(ShellState &)> run;
    };
    const Case cases[] = {
        {"movement, movements refused",
         {Keys::mouvements},
         [](ShellState &s) {
             return StockRegister::recordStockMovement(s, u"a1"_s, StockOperation::Exit, 1, u"x"_s);
         }},
        {"movement, articles refused",
         {Keys::stocks},
         [](ShellState &s) {
             return StockRegister::recordStockMovement(s, u"a1"_s, StockOperation::Entry, 1, u"x"_s);
         }},
        {"new article with its first movement",
         {Keys::mouvements},
         [](ShellState &s) {
             // A quantity of 3 needs a movement as well as the article, so refusing only the
             // movements must also keep the article out.
             return StockRegister::createStockArticle(s, form(u"Sel"_s, 3));
         }},
        {"new empty article",
         {Keys::stocks},
         [](ShellState &s) {
             return StockRegister::createStockArticle(s, form(u"Sel"_s, 0));
         }},
        {"edit",
         {Keys::stocks},
         [](ShellState &s) {
             return StockRegister::editStockArticle(s, u"a2"_s, form(u"Son"_s, 0));
         }},
        {"deletion",
         {Keys::stocks},
         [](ShellState &s) {
             // Article a2 has no movement in the history below, so the deletion gets as far as the
             // write instead of being refused beforehand.
             return StockRegister::deleteStockArticle(s, u"a2"_s);
         }},
    };
    const QString stocks = uR"([{"id":"a2","code":"STK-0002","produit":"Son","quantite":0,"unite":"kg"},)"
                           uR"({"id":"a1","code":"STK-0001","produit":"Foin","quantite":4,"unite":"kg"}])"_s;
    const QString history
        = uR"([{"id":"m1","stockId":"a1","type":"Entrée","quantite":4,"avant":0,"apres":4}])"_s;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStore store;
        ShellState shell(store, m_clock);
        store.set(Keys::stocks, stocks);
        store.set(Keys::mouvements, history);
        shell.start();
        // The reference texts are taken after the start, so anything the shell does while loading
        // is not mistaken for an effect of the failed operation.
        const QString storedStocks = store.get(Keys::stocks).value();
        const QString storedHistory = store.get(Keys::mouvements).value();
        const RecordList before = shell.list(Keys::stocks);
        const RecordList beforeHistory = shell.list(Keys::mouvements);
        // Set only after seeding and starting, because the store must accept those first writes.
        store.failWritesOf(c.failing);
        const Outcome outcome = c.run(shell);
        // A failed write is a different outcome from a refusal: the request was valid but could
        // not be saved.
        EXPECT_TRUE(outcome.isWriteFailure());
        EXPECT_EQ(outcome.message, u"Erreur : impossible de sauvegarder."_s);
        EXPECT_EQ(store.get(Keys::stocks).value(), storedStocks);
        EXPECT_EQ(store.get(Keys::mouvements).value(), storedHistory);
        // The shell's lists must match as well, or the screen would show a change that the store
        // does not hold.
        EXPECT_EQ(shell.list(Keys::stocks), before);
        EXPECT_EQ(shell.list(Keys::mouvements), beforeHistory);
    }
}

// Fixes the exact wording, including separators: production texts use a long dash, while sales,
// purchases and rations put a middle dot before the second part.
TEST(StockReferenceTest, MotifsOfTheModulesThatMoveStock)
{
    EXPECT_EQ(StockReference::initialStockMotif(), u"Stock initial"_s);
    EXPECT_EQ(StockReference::productionMotif(u"PRD-0004"_s),
              u"Production PRD-0004 — entrée initiale du lot"_s);
    EXPECT_EQ(StockReference::saleMotif(u"VTE-0012"_s, u"Awa Diallo"_s), u"Vente VTE-0012 · Awa Diallo"_s);
    EXPECT_EQ(StockReference::purchaseMotif(u"ACH-0003"_s, u"Sahel Intrants"_s),
              u"Achat ACH-0003 · Sahel Intrants"_s);
    EXPECT_EQ(StockReference::rationMotif(u"TRP-0002"_s, u"Vaches laitières"_s),
              u"Ration TRP-0002 · Vaches laitières"_s);
    EXPECT_EQ(StockReference::productionLotObservations(u"PRD-0004"_s, u"Élevage Sani 3"_s),
              u"Lot issu de PRD-0004 — Élevage Sani 3"_s);
    EXPECT_EQ(StockReference::purchaseObservations(u"ACH-0003"_s), u"Créé par l'achat ACH-0003"_s);
}

TEST(StockDisplayTest, MovementCellsShowLocalTimeAndTheUnitWhenKnown)
{
    const Record m = *Record::fromJson(
        R"({"stockCode":"STK-0001","produit":"Foin","quantite":1234.5,"createdAt":"2026-03-14T09:15:30.250Z"})");
    // The expected time is converted to the machine's own zone, so the check holds wherever it
    // runs. The format stops at minutes, so seconds and milliseconds play no part.
    const QDateTime local = QDateTime(QDate(2026, 3, 14), QTime(9, 15, 30), Qt::UTC).toLocalTime();
    EXPECT_EQ(movementInstantText(m), local.toString(u"dd/MM/yyyy HH:mm"_s));
    EXPECT_EQ(movementArticleText(m), u"STK-0001 · Foin"_s);
    // The movement stores no unit, so the caller supplies it. When it is empty, the number must
    // stand alone with no trailing space.
    EXPECT_EQ(movementQuantityText(m, u"kg"_s), u"1\u202F234,5 kg"_s);
    EXPECT_EQ(movementQuantityText(m, QString()), u"1\u202F234,5"_s);
    // A creation time that cannot be parsed is shown as stored, while a missing one becomes a
    // dash.
    EXPECT_EQ(movementInstantText(*Record::fromJson(R"({"createdAt":"hier"})")), u"hier"_s);
    EXPECT_EQ(movementInstantText(Record()), u"—"_s);
}
