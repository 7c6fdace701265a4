/*
 * Checks the finance rules on records built in memory, without a store or a shell: which entries
 * are protected, how totals are summed, how the register is searched and filtered, and which texts
 * are displayed. Most tests run a table of named cases, with a trace that tells which case failed.
 * Expected amounts are written with U+202F, the narrow no-break space that groups thousands.
 */
#include "commerce/FinanceDisplay.h"
#include "commerce/FinanceProtection.h"
#include "commerce/FinanceRegister.h"
#include "commerce/FinanceTotals.h"

#include <QJsonDocument>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// Builds an entry with neither origin nor observations, so a test adds just the field it is about.
// The date is the same for each entry, which the search test relies on.
Record entry(const QString &id, const QString &code, const QString &type, double montant,
             const QString &libelle = u"Opération"_s)
{
    return Record{{u"id"_s, id},           {u"code"_s, code},
                  {u"type"_s, type},       {u"dateOperation"_s, u"2026-03-02"_s},
                  {u"libelle"_s, libelle}, {u"categorie"_s, u"Autre"_s},
                  {u"montant"_s, montant}, {u"modePaiement"_s, u"Espèces"_s}};
}

// Text that is not a valid JSON object gives an empty record instead of an error, so a typing
// mistake in a case would show up as a payment without fields.
Record json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace

// Protection comes from a non-empty origin or from a valid payment. The table starts with a good
// payment and then spoils one thing at a time: the id, the sale or the finance id missing or not
// text, or an amount that is not a positive whole number.
TEST(FinanceProtection, ProtectsPostedEntriesAndEntriesOfValidPaymentsOnly)
{
    struct Case
    {
        const char *name;
        const char *payment; // pointing at entry "f1", or nothing
        const char *origine;
        bool isProtected;
    };
    // The upper limit is tested with 9007199254740992, which is 2 to the power 53: from there a
    // double can no longer tell each whole number from its neighbour.
    const Case cases[] = {
        {"free entry", nullptr, nullptr, false},
        {"posted by health", nullptr, "Santé SAN-0004", true},
        {"empty origine", nullptr, "", false},
        {"valid payment", R"({"id":"p1","venteId":"v1","financeId":"f1","montant":25000})", nullptr, true},
        {"amount of zero", R"({"id":"p1","venteId":"v1","financeId":"f1","montant":0})", nullptr, false},
        {"negative amount", R"({"id":"p1","venteId":"v1","financeId":"f1","montant":-500})", nullptr, false},
        {"fractional amount", R"({"id":"p1","venteId":"v1","financeId":"f1","montant":12.5})", nullptr,
         false},
        {"amount as text", R"({"id":"p1","venteId":"v1","financeId":"f1","montant":"25000"})", nullptr,
         false},
        {"amount beyond exact integers",
         R"({"id":"p1","venteId":"v1","financeId":"f1","montant":9007199254740992})", nullptr, false},
        {"no sale", R"({"id":"p1","financeId":"f1","montant":25000})", nullptr, false},
        {"numeric finance id", R"({"id":"p1","venteId":"v1","financeId":1,"montant":25000})", nullptr, false},
        {"numeric id", R"({"id":7,"venteId":"v1","financeId":"f1","montant":25000})", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Record target = entry(u"f1"_s, u"FIN-0001"_s, u"Recette"_s, 25000);
        // A null leaves the field out, while "" inserts an empty one. The two are distinct records
        // and must both count as unprotected.
        if (c.origine)
            target.insert(u"origine"_s, QString::fromUtf8(c.origine));
        RecordList payments;
        if (c.payment)
            payments.append(json(c.payment));
        const FinanceProtection protection(payments);
        EXPECT_EQ(protection.isProtected(target), c.isProtected);
        // The second entry, f2, has no origin and no payment naming it, so the count depends on
        // the target alone.
        EXPECT_EQ(protection.protectedCount({target, entry(u"f2"_s, u"FIN-0002"_s, u"Recette"_s, 10)}),
                  c.isProtected ? 1 : 0);
    }
}

TEST(FinanceTotals, SumsReceiptsAndExpensesAndShowsANegativeBalanceInFrenchFormat)
{
    struct Case
    {
        const char *name;
        RecordList entries;
        double receipts;
        double expenses;
        QString balanceText;
    };
    // The space inside "12 500" makes this amount unreadable, so it counts 0, while the text
    // "2500" below is read as a number.
    Record unreadable = entry(u"x"_s, u"FIN-0009"_s, u"Recette"_s, 0);
    unreadable.insert(u"montant"_s, u"12 500"_s);
    Record textAmount = entry(u"t"_s, u"FIN-0010"_s, u"Dépense"_s, 0);
    textAmount.insert(u"montant"_s, u"2500"_s);
    // In the last case the receipts are 0 + 1250000 and the expenses 2500, giving 1247500; the 99
    // of type "Virement" enters neither sum. In the second case 10000 - 22500 gives -12500, shown
    // with its sign.
    const Case cases[] = {
        {"empty register", {}, 0, 0, u"0 FCFA"_s},
        {"expenses above receipts",
         {entry(u"a"_s, u"FIN-0001"_s, u"Recette"_s, 10000),
          entry(u"b"_s, u"FIN-0002"_s, u"Dépense"_s, 22500)},
         10000,
         22500,
         u"-12\u202F500 FCFA"_s},
        {"unreadable amount counts 0, other types count nowhere",
         {unreadable, textAmount, entry(u"c"_s, u"FIN-0003"_s, u"Virement"_s, 99),
          entry(u"d"_s, u"FIN-0004"_s, u"Recette"_s, 1250000)},
         1250000,
         2500,
         u"1\u202F247\u202F500 FCFA"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FinanceTotals totals = financeTotals(c.entries);
        EXPECT_EQ(totals.receipts, c.receipts);
        EXPECT_EQ(totals.expenses, c.expenses);
        EXPECT_EQ(totals.balance, c.receipts - c.expenses);
        EXPECT_EQ(totals.balanceText(), c.balanceText);
    }
}

TEST(FinanceIndex, FindsByEveryListedFieldAndFiltersByType)
{
    Record mobile = entry(u"a"_s, u"FIN-0001"_s, u"Recette"_s, 5000, u"Vente de lait"_s);
    mobile.insert(u"modePaiement"_s, u"Mobile Money"_s);
    Record health = entry(u"b"_s, u"FIN-0002"_s, u"Dépense"_s, 7000, u"Vaccination SAN-0007"_s);
    health.insert(u"categorie"_s, u"Santé vétérinaire"_s);
    health.insert(u"origine"_s, u"Santé SAN-0007"_s);
    Record transport = entry(u"c"_s, u"FIN-0003"_s, u"Dépense"_s, 15000, u"Location de camion"_s);
    transport.insert(u"observations"_s, u"Marché de Tahoua"_s);
    // The same index serves each case below, so both the search and the type have to be set every
    // time, or a case would inherit the filter of the one before it.
    RegisterIndex index = FinanceRegister::index();
    index.setRecords({mobile, health, transport});
    EXPECT_EQ(index.choiceTexts(u"type"_s), QStringList({u"Toutes"_s, u"Recette"_s, u"Dépense"_s}));

    struct Case
    {
        QString query;
        QString type;
        QList<qsizetype> rows;
    };
    // Rows are positions in the list given to setRecords(). Search ignores case and outer spaces:
    // "  SANTÉ  " finds row 1 through its category or origin. Search and type combine, so "lait"
    // under "Dépense" finds nothing, the milk sale being a receipt.
    const Case cases[] = {
        {QString(), u"Toutes"_s, {0, 1, 2}}, {u"mobile"_s, u"Toutes"_s, {0}},
        {u"FIN-0003"_s, u"Toutes"_s, {2}},   {u"  SANTÉ  "_s, u"Toutes"_s, {1}},
        {u"tahoua"_s, u"Toutes"_s, {2}},     {u"2026-03-02"_s, u"Toutes"_s, {0, 1, 2}},
        {QString(), u"Dépense"_s, {1, 2}},   {u"lait"_s, u"Dépense"_s, {}},
        {u"15000"_s, u"Toutes"_s, {}}, // the amount is not searched
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query.toStdString() + " / " + c.type.toStdString());
        // Element by element: QList's own == hands a null pointer to memcmp
        // when an empty list is compared with an allocated one.
        index.setSearch(c.query);
        index.choose(u"type"_s, c.type);
        EXPECT_THAT(index.matchingPositions(), ::testing::ElementsAreArray(c.rows));
    }
    // Empty fields leave no double space behind.
    EXPECT_EQ(index.searchTextOf(Record{
                  {u"code"_s, u"FIN-0001"_s}, {u"observations"_s, QString()}, {u"libelle"_s, u"Foin"_s}}),
              "fin-0001 foin");
}

TEST(FinanceDisplay, RowTextsCardsAndDeleteQuestion)
{
    // Has both an origin and an observation, to show that the note prefers the origin, with a
    // lock, over the observation. The next two records cover an observation alone and neither of
    // them.
    Record posted = entry(u"a"_s, u"FIN-0001"_s, u"Dépense"_s, 7500, u"Vaccination SAN-0004"_s);
    posted.insert(u"origine"_s, u"Santé SAN-0004"_s);
    posted.insert(u"observations"_s, u"Écriture créée par le module Santé (Dr Sani)"_s);
    Record noted = entry(u"b"_s, u"FIN-0002"_s, u"Recette"_s, 1234567.5, u"Vente de taurillons"_s);
    noted.insert(u"observations"_s, u"Marché de Dakoro"_s);
    const Record plain = entry(u"c"_s, u"FIN-0003"_s, u"Dépense"_s, 20000, u"Salaire du berger"_s);

    EXPECT_EQ(financeEntryNote(posted), u"🔒 Santé SAN-0004"_s);
    EXPECT_EQ(financeEntryNote(noted), u"Marché de Dakoro"_s);
    EXPECT_EQ(financeEntryNote(plain), u"Sans observation"_s);
    // French format: thousands in groups, and a comma before the decimal, which is kept rather
    // than rounded away.
    EXPECT_EQ(financeAmountText(noted), u"1\u202F234\u202F567,5 FCFA"_s);
    EXPECT_EQ(financeDeleteQuestion(plain),
              u"L’opération FIN-0003 · Salaire du berger sera supprimée de cet ordinateur."_s);

    // The protection is built without payments, so the one protected entry counted in the last
    // card is "posted", through its origin. The expenses card adds 7500 and 20000 to reach 27500.
    const QList<FinanceCard> cards = financeCards({posted, noted, plain}, FinanceProtection());
    ASSERT_EQ(cards.size(), 4);
    EXPECT_EQ(cards.at(0).label, u"Recettes"_s);
    EXPECT_EQ(cards.at(0).value, u"1\u202F234\u202F567,5 FCFA"_s);
    EXPECT_EQ(cards.at(0).caption, u"entrées enregistrées"_s);
    EXPECT_EQ(cards.at(1).value, u"27\u202F500 FCFA"_s);
    EXPECT_EQ(cards.at(1).caption, u"sorties enregistrées"_s);
    EXPECT_EQ(cards.at(2).label, u"Solde"_s);
    EXPECT_EQ(cards.at(2).caption, u"recettes − dépenses"_s);
    EXPECT_EQ(cards.at(3).label, u"Opérations"_s);
    EXPECT_EQ(cards.at(3).value, u"3"_s);
    EXPECT_EQ(cards.at(3).caption, u"1 protégée(s)"_s);
}
