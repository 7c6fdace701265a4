/*
 * Runs sales, customers, tax settings and payments against an in-memory store with a fixed clock,
 * and checks the message returned, the stored text and the shell's lists together. The free
 * helpers build minimal records, and the fixture writes a small farm into the store before each
 * test. A test may change those records, then calls start(), which loads the shell and builds the
 * withdrawal index, and only then sells or takes payments. Store failures are switched on by key
 * to show that a refused or failed operation leaves the registers alone, and that an interrupted
 * payment is completed from its journal.
 */
#include "commerce/SaleRegister.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/ShellState.h"
#include "core/WithdrawalIndex.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// The parse result is used without a check, so the argument must be a valid decimal literal.
// Passing text rather than a double keeps values such as 34.5 or 19.25 exact.
Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// Taxes get the ids t1, t2, t3 in the order given. The ticked lists in the tests and in
// animalsForm refer to these ids, so reordering the pairs changes which tax is applied.
FiscalSettings settingsWith(const QList<std::pair<const char *, const char *>> &taxes)
{
    FiscalSettings settings;
    int n = 0;
    for (const auto &[name, rate] : taxes)
        settings.taxes.append({u"t%1"_s.arg(++n), QString::fromUtf8(name), dec(rate)});
    return settings;
}

// The amount before tax is rounded first, each tax is then computed on that rounded figure and
// rounded alone, and the total is the sum of the rounded parts. For 832.5 that is 833 + 46 = 879.
TEST(FiscalBreakdownTest, RoundsHalvesUpOnExactDecimals)
{
    struct Case
    {
        const char *amount;
        QList<std::pair<const char *, const char *>> taxes;
        // Ids of the taxes to apply. With t3 and t1 ticked the result is still 100 for A and then
        // 10 for C, 1 110 in all, and B is left out.
        QStringList ticked;
        qint64 ht;
        QList<qint64> montants;
        qint64 ttc;
    };
    const QList<Case> cases = {
        // 4.1 × 15 is 61.5 exactly (61.499… in binary).
        {"61.5", {}, {}, 62, {}, 62},
        // 2.3 % of 1 500 is 34.5 exactly.
        {"1500", {{"Taxe locale", "2.3"}}, {u"t1"_s}, 1500, {35}, 1535},
        {"450000", {{"TVA", "19"}}, {u"t1"_s}, 450000, {85500}, 535500},
        // 2.5 kg at 333: 832.5 → 833; 5.5 % of 833 is 45.815 → 46.
        {"832.5", {{"TVA", "5.5"}}, {u"t1"_s}, 833, {46}, 879},
        // Only the ticked taxes, in the order of the settings.
        {"1000", {{"A", "10"}, {"B", "5"}, {"C", "1"}}, {u"t3"_s, u"t1"_s}, 1000, {100, 10}, 1110},
        {"0", {{"TVA", "19"}}, {u"t1"_s}, 0, {0}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        const FiscalBreakdown b = fiscalBreakdown(dec(c.amount), settingsWith(c.taxes), c.ticked);
        EXPECT_TRUE(b.valid);
        EXPECT_EQ(b.ht, *Decimal::fromInteger(c.ht));
        // The sizes must agree before the loop below reads both lists by index.
        ASSERT_EQ(b.taxes.size(), c.montants.size());
        for (qsizetype i = 0; i < c.montants.size(); ++i)
            EXPECT_EQ(b.taxes.at(i).montant, *Decimal::fromInteger(c.montants.at(i)));
        EXPECT_EQ(b.ttc, *Decimal::fromInteger(c.ttc));
    }
    // Whole numbers beyond what a JSON number holds exactly are refused.
    EXPECT_FALSE(fiscalBreakdown(dec("9007199254740992"), FiscalSettings(), {}).valid);
    const FiscalBreakdown b = fiscalBreakdown(
        dec("100"), settingsWith({{"TVA", "19"}}), {u"t1"_s});
    // The comparison is on text, so it pins the order of the keys and the writing of whole numbers
    // without decimals. The country comes from the default settings and the empty identifier is
    // written, not left out.
    EXPECT_EQ(QString::fromUtf8(b.toRecord().toJson()),
              u"{\"pays\":\"Niger\",\"identifiantFiscal\":\"\",\"ht\":100,\"taxes\":[{\"nom\":\"TVA\",\"taux\":19,"
              u"\"montant\":19}],\"ttc\":119}"_s);
}

TEST(FiscalSettingsTest, ReadsTolerantly)
{
    struct Case
    {
        const char *stored; // nullptr: absent
        QString pays;
        QString identifiant;
        QStringList taxes;
    };
    // An absent, unreadable or non-object text gives the defaults, and so does a field of the
    // wrong type. Bad taxes are dropped one by one without losing their neighbours: a rate of 101,
    // a name that is a number, a rate stored as text and the bare 7 all go, while a rate of 0 is
    // kept.
    const QList<Case> cases = {
        {nullptr, u"Niger"_s, QString(), {}},
        {"not json", u"Niger"_s, QString(), {}},
        {"[1,2]", u"Niger"_s, QString(), {}},
        {R"({"pays":3,"identifiantFiscal":null,"taxes":{}})", u"Niger"_s, QString(), {}},
        {R"({"pays":"Mali","identifiantFiscal":"NIF 12","taxes":[{"id":"a","nom":"TVA","taux":18},)"
         R"({"id":"b","nom":"Trop","taux":101},{"id":"c","nom":5,"taux":5},{"id":"d","nom":"Texte","taux":"5"},)"
         R"({"id":"e","nom":"Zéro","taux":0},7]})",
         u"Mali"_s, u"NIF 12"_s, {u"TVA"_s, u"Zéro"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        MemoryStore store;
        if (c.stored) {
            ASSERT_TRUE(store.set(Keys::fiscalite, QString::fromUtf8(c.stored)));
        }
        const FiscalSettings settings = FiscalSettings::read(store);
        EXPECT_EQ(settings.pays, c.pays);
        EXPECT_EQ(settings.identifiantFiscal, c.identifiant);
        QStringList names;
        for (const FiscalTax &tax : settings.taxes)
            names.append(tax.nom);
        EXPECT_EQ(names, c.taxes);
    }
}

TEST(FiscalSettingsTest, SavesTheWholeObjectAndRefusesBadTaxes)
{
    MemoryStore store;
    FiscalSettings settings = FiscalSettings::read(store);
    // Rates below 0, above 100, null or textual are refused with the same message as a blank name.
    for (const QJsonValue &rate : {QJsonValue(-1), QJsonValue(100.5), QJsonValue(), QJsonValue(u"abc"_s)})
        EXPECT_EQ(SaleRegister::addTax(settings, u"TVA"_s, rate).message, u"Nom ou taux invalide"_s);
    EXPECT_EQ(SaleRegister::addTax(settings, u"  "_s, 5).message, u"Nom ou taux invalide"_s);
    // addTax changes only the settings object in memory; nothing reaches the store until
    // saveFiscalSettings is called. The name is trimmed, and 19.25 must come back from the store
    // as the same decimal.
    ASSERT_TRUE(SaleRegister::addTax(settings, u" TVA "_s, 19.25).isDone());
    ASSERT_EQ(settings.taxes.size(), 1);
    EXPECT_EQ(settings.taxes.first().nom, u"TVA"_s);
    EXPECT_EQ(SaleRegister::saveFiscalSettings(store, settings).message, u"Paramètres fiscaux enregistrés"_s);
    const FiscalSettings read = FiscalSettings::read(store);
    ASSERT_EQ(read.taxes.size(), 1);
    EXPECT_EQ(read.taxes.first().taux, dec("19.25"));

    store.failAllWrites(true);
    const QString before = *store.get(Keys::fiscalite);
    // The settings being saved are empty, so a write that got through would have erased the TVA
    // entry. The stored text is compared to show it did not.
    EXPECT_EQ(SaleRegister::saveFiscalSettings(store, FiscalSettings()).message,
              u"Échec de sauvegarde des paramètres fiscaux"_s);
    EXPECT_EQ(*store.get(Keys::fiscalite), before);
    // Settings that could not be read are never written over the stored ones.
    store.failAllWrites(false);
    store.failReadsOf({Keys::fiscalite});
    // The failed reading leaves its reason in readError, and the settings carry it along. Saving
    // them is then reported as a write failure although writes work again, which protects the
    // taxes still in the store.
    const FiscalSettings unread = FiscalSettings::read(store);
    EXPECT_FALSE(unread.readError.isEmpty());
    EXPECT_TRUE(SaleRegister::saveFiscalSettings(store, unread).isWriteFailure());
}

// Arguments are the total and the amount paid. The last check fixes the order of the tests inside:
// with 0 due and 0 paid, "nothing paid yet" is also true, but the sale must count as settled.
TEST(SaleStatusTest, FollowsThePayments)
{
    EXPECT_EQ(SaleRegister::saleStatus(100, 0), u"À confirmer"_s);
    EXPECT_EQ(SaleRegister::saleStatus(100, 40), u"Partiellement payée"_s);
    EXPECT_EQ(SaleRegister::saleStatus(100, 100), u"Soldée"_s);
    // A sale of nothing owes nothing.
    EXPECT_EQ(SaleRegister::saleStatus(0, 0), u"Soldée"_s);
}

// The identifier shown to users is "NE-" plus the id, which is how a refusal comes to name NE-a2.
Record animal(const QString &id, const QString &espece, const QString &statut = u"Présent"_s)
{
    return Record{{u"id"_s, id},
                  {u"identifiant"_s, QString(u"NE-"_s + id)},
                  {u"espece"_s, espece},
                  {u"sexe"_s, u"Femelle"_s},
                  {u"statut"_s, statut}};
}

// A treatment of one animal with a waiting time in days. The fixture uses 7 days from 11 March for
// a2, which covers the clock's day of 14 March.
Record treatment(const QString &id, const QString &animalId, const QString &date, int days)
{
    return Record{{u"id"_s, id},
                  {u"date"_s, date},
                  {u"type"_s, u"Traitement"_s},
                  {u"cible"_s, u"Animal"_s},
                  {u"animalId"_s, animalId},
                  {u"troupeauId"_s, QString()},
                  {u"delaiAttenteJours"_s, days},
                  {u"statut"_s, u"Réalisé"_s}};
}

Record article(const QString &id, const QJsonValue &quantite)
{
    return Record{{u"id"_s, id},        {u"code"_s, u"STK-0004"_s}, {u"produit"_s, u"Lait frais"_s},
                  {u"categorie"_s, u"Production"_s}, {u"quantite"_s, quantite}, {u"unite"_s, u"litres"_s}};
}

// No fiscal object is set, so these stand for sales without a breakdown. The total is cast to
// double because that is how a JSON value holds a number.
Record sale(const QString &id, const QString &code, qint64 total, const QString &nature = u"Produit"_s)
{
    return Record{{u"id"_s, id},       {u"code"_s, code},           {u"client"_s, u"Laiterie Kossam"_s},
                  {u"nature"_s, nature}, {u"total"_s, double(total)}, {u"createdAt"_s, u"2026-03-01T08:00:00.000Z"_s}};
}

// The amount is a JSON value so that a test can also store a text or a fraction. The financeId is
// derived from the id, and the fixture holds no finance entry under it.
Record payment(const QString &id, const QString &saleId, const QJsonValue &montant, const QString &code)
{
    return Record{{u"id"_s, id},           {u"code"_s, code},       {u"venteId"_s, saleId},
                  {u"montant"_s, montant}, {u"financeId"_s, QString(u"fin-"_s + id)}};
}

// Animals a1 (Bovin), a2 (Ovin, under withdrawal until the 18th), a3 (sold),
// a4 (Caprin); article s1 holds 9.5 litres; sales v1 (100 000, 40 000 paid)
// and v2 (an animal sale of 535 500, none paid).
class SaleRegisterTest : public ::testing::Test
{
protected:
    // Everything is written straight to the store, before the shell reads it. The highest codes
    // set what the tests expect next: VTE-0012 leads to VTE-0013, REC-0001 to REC-0002 and
    // FIN-0007 to FIN-0008. The journal replay is installed here because it runs during the
    // shell's start, so it has to be in place by then.
    void SetUp() override
    {
        put(Keys::animaux, {animal(u"a1"_s, u"Bovin"_s), animal(u"a2"_s, u"Ovin"_s),
                            animal(u"a3"_s, u"Bovin"_s, u"Vendu"_s), animal(u"a4"_s, u"Caprin"_s)});
        put(Keys::sante, {treatment(u"s1"_s, u"a2"_s, u"2026-03-11"_s, 7)});
        put(Keys::stocks, {article(u"s1"_s, 9.5)});
        put(Keys::mouvements, {});
        put(Keys::ventes, {sale(u"v1"_s, u"VTE-0009"_s, 100000),
                           sale(u"v2"_s, u"VTE-0012"_s, 535500, u"Animal"_s)});
        put(Keys::encaissements, {payment(u"p1"_s, u"v1"_s, 40000, u"REC-0001"_s)});
        put(Keys::finances, {Record{{u"id"_s, u"f0"_s}, {u"code"_s, u"FIN-0007"_s}}});
        m_fiscal = settingsWith({{"TVA", "19"}});
        SaleRegister::installJournalReplay(m_shell);
    }

    // A failed ASSERT inside a helper leaves only the helper, not the test that called it; the
    // failure is still recorded. Calling put after start() changes the store behind the shell's
    // back, which several tests rely on.
    void put(const QString &key, const RecordList &records)
    {
        ASSERT_TRUE(writeCollection(m_store, key, records));
    }
    // The index is built from the health list, which is loaded by the shell's start, so the two
    // steps cannot be swapped. Tests that need other records put them in the store first.
    void start()
    {
        m_shell.start();
        m_withdrawals = WithdrawalIndex(m_shell.list(Keys::sante));
    }
    // The price is per animal. The client is padded with spaces so that a sale also shows the name
    // being trimmed, and the 19 % tax is ticked.
    SaleForm animalsForm(const QStringList &ids, const QJsonValue &price = 150000) const
    {
        SaleForm form;
        form.client = u"  Boucherie Al Barka "_s;
        form.prix = price;
        form.animalIds = ids;
        form.taxes = {u"t1"_s};
        return form;
    }
    // No tax is ticked, so the total is the price times the quantity, rounded to a whole amount.
    SaleForm productForm(const QJsonValue &quantity, const QJsonValue &price = 333) const
    {
        SaleForm form;
        form.client = u"Hôtel Gaweye"_s;
        form.prix = price;
        form.stockId = u"s1"_s;
        form.quantite = quantity;
        return form;
    }
    Outcome sellAnimals(const SaleForm &form)
    {
        return SaleRegister::sellAnimals(m_shell, m_withdrawals, m_fiscal, form);
    }
    Outcome sellProduct(const SaleForm &form) { return SaleRegister::sellProduct(m_shell, m_fiscal, form); }
    // The date defaults to the clock's own day.
    Outcome pay(const QString &saleId, const QJsonValue &amount, const QString &date = u"2026-03-14"_s)
    {
        return SaleRegister::confirmPayment(m_shell, saleId, {amount, date, u"Mobile Money"_s});
    }
    // Raw text as stored. The marker is not JSON, so an absent key cannot be confused with an
    // empty collection, which reads "[]".
    QString stored(const QString &key) const { return m_store.get(key).value_or(u"<absent>"_s); }
    // New records go to the front, so this gives the latest one. It reads the whole collection,
    // elements without an id included, and an empty collection gives an empty record.
    Record storedFirst(const QString &key) const { return readWholeCollection(m_store, key).records.value(0); }

    // The store and the clock are declared before the shell because members are constructed in
    // this order and the shell is built from both.
    MemoryStore m_store;
    FixedClock m_clock{QDateTime(QDate(2026, 3, 14), QTime(10, 30), Qt::UTC)};
    ShellState m_shell{m_store, m_clock};
    // Empty until start() fills it; a sale tried before that would see no animal under withdrawal.
    WithdrawalIndex m_withdrawals;
    FiscalSettings m_fiscal;
};

TEST_F(SaleRegisterTest, CustomersAreNumberedTrimmedAndUniqueIgnoringCase)
{
    start();
    // The name and the telephone are both given with outer spaces, and both are expected trimmed
    // in the stored customer.
    const Outcome first = SaleRegister::createCustomer(
        m_shell, Record{{u"nom"_s, u"  Coopérative A "_s}, {u"telephone"_s, u" +227 90 "_s}});
    ASSERT_TRUE(first.isDone()) << qPrintable(first.message);
    EXPECT_EQ(first.message, u"Client CLI-0001 enregistré"_s);
    const Record customer = m_shell.list(Keys::clients).first();
    EXPECT_EQ(customer.text(u"nom"), u"Coopérative A"_s);
    EXPECT_EQ(customer.text(u"telephone"), u"+227 90"_s);
    EXPECT_EQ(customer.text(u"createdAt"), m_clock.nowIso());

    struct Case
    {
        QString name;
        QString message;
    };
    // The blank name is refused before any number is used up, and the comparison ignores case for
    // accented letters too: "é" and "É" make the same name. The next accepted customer is
    // therefore CLI-0002.
    for (const Case &c : QList<Case>{{u"   "_s, u"Nom du client obligatoire"_s},
                                     {u"coopérative a"_s, u"Ce nom de client existe déjà"_s},
                                     {u"COOPÉRATIVE A"_s, u"Ce nom de client existe déjà"_s}}) {
        const Outcome refused = SaleRegister::createCustomer(m_shell, Record{{u"nom"_s, c.name}});
        EXPECT_TRUE(refused.isRefused());
        EXPECT_EQ(refused.message, c.message);
    }
    // A name of 200 characters is accepted but cut to NameLength rather than refused.
    EXPECT_EQ(SaleRegister::createCustomer(m_shell, Record{{u"nom"_s, QString(200, u'x')}}).message,
              u"Client CLI-0002 enregistré"_s);
    EXPECT_EQ(m_shell.list(Keys::clients).first().text(u"nom").size(), SaleRegister::NameLength);

    const QString before = stored(Keys::clients);
    m_store.failAllWrites(true);
    // After the failed write both sides must agree: the stored text is unchanged and the shell's
    // list still has two customers.
    const Outcome failed = SaleRegister::createCustomer(m_shell, Record{{u"nom"_s, u"Hôtel Gaweye"_s}});
    EXPECT_TRUE(failed.isWriteFailure());
    EXPECT_EQ(failed.message, u"Impossible d'enregistrer le client"_s);
    EXPECT_EQ(stored(Keys::clients), before);
    EXPECT_EQ(m_shell.list(Keys::clients).size(), 2);
}

// Two animals at 150 000 make 300 000, and 19 % adds 57 000, hence 357 000. The sale and the
// animals leaving the herd are one operation, so the test checks the sale record, both animals in
// the store and the shell's lists.
TEST_F(SaleRegisterTest, SellsAnimalsWithTheirTaxesAndTakesThemOutOfTheHerd)
{
    start();
    // Animals ticked in any order are written in register order.
    const Outcome sold = sellAnimals(animalsForm({u"a4"_s, u"a1"_s}));
    ASSERT_TRUE(sold.isDone()) << qPrintable(sold.message);
    EXPECT_EQ(sold.message, u"Vente VTE-0013 enregistrée · 2 animal(aux) sorti(s) du cheptel"_s);
    const Record made = m_shell.list(Keys::ventes).first();
    EXPECT_EQ(made.text(u"code"), u"VTE-0013"_s);
    EXPECT_EQ(made.text(u"client"), u"Boucherie Al Barka"_s);
    EXPECT_EQ(made.text(u"nature"), u"Animal"_s);
    // The species follow the register, Bovin for a1 and then Caprin for a4, although a4 was ticked
    // first.
    EXPECT_EQ(made.text(u"produit"), u"Bovin, Caprin sur pied"_s);
    EXPECT_EQ(made.text(u"unite"), u"tête(s)"_s);
    EXPECT_EQ(made.text(u"date"), u"2026-03-14"_s);
    EXPECT_EQ(made.number(u"quantite"), 2);
    EXPECT_EQ(made.number(u"total"), 357000); // 300 000 + 19 %
    EXPECT_EQ(made.value(u"fiscal").toObject().value(u"ttc"_s).toDouble(), 357000);
    // The exit reason repeats the sale code and the trimmed client name, which links each animal
    // back to its sale.
    for (const QString &id : {u"a1"_s, u"a4"_s}) {
        const Record a = findById(readCollection(m_store, Keys::animaux), id);
        EXPECT_EQ(a.text(u"statut"), u"Vendu"_s);
        EXPECT_EQ(a.text(u"dateSortie"), u"2026-03-14"_s);
        EXPECT_EQ(a.text(u"motifSortie"), u"Vente VTE-0013 · Boucherie Al Barka"_s);
        EXPECT_EQ(a.text(u"updatedAt"), m_clock.nowIso());
    }
    // The shell's lists hold what was written.
    EXPECT_EQ(findById(m_shell.list(Keys::animaux), u"a1"_s).text(u"statut"), u"Vendu"_s);
    EXPECT_EQ(m_shell.list(Keys::ventes).size(), 3);
}

TEST_F(SaleRegisterTest, RefusesAnimalSalesInOrder)
{
    start();
    struct Case
    {
        SaleForm form;
        QString message;
    };
    SaleForm noClient = animalsForm({u"a1"_s});
    noClient.client = u"  "_s;
    // One unsuitable animal refuses the whole selection, even beside a valid one: a3 is sold, zz
    // is unknown and a1 given twice is not counted as two. In the last row the price is the
    // largest whole number a double holds without gaps, and 19 % on top goes beyond it.
    const QList<Case> cases = {
        {noClient, u"Vente refusée : client ou prix invalide"_s},
        {animalsForm({u"a1"_s}, -1), u"Vente refusée : client ou prix invalide"_s},
        {animalsForm({u"a1"_s}, QJsonValue()), u"Vente refusée : client ou prix invalide"_s},
        {animalsForm({}), u"Vente refusée : sélectionnez des animaux présents"_s},
        {animalsForm({u"a1"_s, u"a3"_s}), u"Vente refusée : sélectionnez des animaux présents"_s},
        {animalsForm({u"a1"_s, u"zz"_s}), u"Vente refusée : sélectionnez des animaux présents"_s},
        {animalsForm({u"a1"_s, u"a1"_s}), u"Vente refusée : sélectionnez des animaux présents"_s},
        {animalsForm({u"a1"_s, u"a2"_s}), u"Vente refusée : délai d'attente sanitaire en cours pour NE-a2"_s},
        {animalsForm({u"a1"_s}, 9007199254740991.0), u"Montant fiscal invalide"_s},
    };
    const QString animals = stored(Keys::animaux);
    const QString sales = stored(Keys::ventes);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const Outcome refused = sellAnimals(c.form);
        EXPECT_TRUE(refused.isRefused());
        EXPECT_EQ(refused.message, c.message);
    }
    // None of the refusals may have written anything, so both registers are compared as text after
    // the whole table has run.
    EXPECT_EQ(stored(Keys::animaux), animals);
    EXPECT_EQ(stored(Keys::ventes), sales);
}

TEST_F(SaleRegisterTest, AnimalsReadAgainBeforeTheSale)
{
    start();
    // Sold elsewhere since the screen read them.
    // A stored element without id is written back with the others.
    put(Keys::animaux, {animal(u"a1"_s, u"Bovin"_s, u"Mort"_s), Record{{u"identifiant"_s, u"SANS-ID"_s}},
                        animal(u"a4"_s, u"Caprin"_s)});
    EXPECT_EQ(sellAnimals(animalsForm({u"a1"_s})).message, u"Vente refusée : sélectionnez des animaux présents"_s);
    // An empty id must not match the stored element that has none.
    EXPECT_EQ(sellAnimals(animalsForm({QString()})).message, u"Vente refusée : sélectionnez des animaux présents"_s);
    EXPECT_TRUE(sellAnimals(animalsForm({u"a4"_s})).isDone());
    // The sale rewrites the whole collection. The element without an id must still be in second
    // place, which would fail if the sale wrote back the shell's filtered list.
    const RecordList stored = readWholeCollection(m_store, Keys::animaux).records;
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored.at(1).text(u"identifiant"), u"SANS-ID"_s);
    EXPECT_EQ(stored.at(2).text(u"statut"), u"Vendu"_s);
}

TEST_F(SaleRegisterTest, AFailedGroupWriteChangesNothing)
{
    start();
    const QString animals = stored(Keys::animaux);
    const QString sales = stored(Keys::ventes);
    const QString articles = stored(Keys::stocks);
    // Only the sales register refuses writes; animals, stock and movements could be written. If
    // the sale were saved one register at a time, a1 could leave the herd with no sale to show for
    // it.
    m_store.failWritesOf({Keys::ventes});
    const Outcome failed = sellAnimals(animalsForm({u"a1"_s}));
    EXPECT_TRUE(failed.isWriteFailure());
    EXPECT_EQ(failed.message, u"Enregistrement impossible : aucune vente validée"_s);
    const Outcome productFailed = sellProduct(productForm(2));
    EXPECT_EQ(productFailed.message, u"Enregistrement impossible : aucune vente validée"_s);
    EXPECT_EQ(stored(Keys::animaux), animals);
    EXPECT_EQ(stored(Keys::ventes), sales);
    EXPECT_EQ(stored(Keys::stocks), articles);
    // The fixture stored an empty list here, so "[]" means that no movement was added.
    EXPECT_EQ(stored(Keys::mouvements), u"[]"_s);
    // The shell's lists must not run ahead of the store: the animal is still present, there are
    // still two sales and the stock still reads 9.5.
    EXPECT_EQ(findById(m_shell.list(Keys::animaux), u"a1"_s).text(u"statut"), u"Présent"_s);
    EXPECT_EQ(m_shell.list(Keys::ventes).size(), 2);
    EXPECT_EQ(m_shell.list(Keys::stocks).first().number(u"quantite"), 9.5);
}

TEST_F(SaleRegisterTest, SellsAProductFromTheStockAsStoredNow)
{
    start();
    const Outcome sold = sellProduct(productForm(2.5));
    ASSERT_TRUE(sold.isDone()) << qPrintable(sold.message);
    EXPECT_EQ(sold.message, u"Vente VTE-0013 enregistrée"_s);
    const Record made = m_shell.list(Keys::ventes).first();
    EXPECT_EQ(made.number(u"total"), 833); // 832.5 rounded up
    EXPECT_EQ(made.text(u"stockCode"), u"STK-0004"_s);
    EXPECT_EQ(made.text(u"produit"), u"Lait frais"_s);
    EXPECT_EQ(made.text(u"unite"), u"litres"_s);
    EXPECT_EQ(made.text(u"nature"), u"Produit"_s);
    // The raw JSON text is checked, so 9.5 − 2.5 has to be written as 7 and not as 7.0 or a long
    // fraction.
    EXPECT_EQ(QString::fromUtf8(m_shell.list(Keys::stocks).first().rawValue(u"quantite")), u"7"_s);
    // The movement records the quantity before and after, and the same instant as the sale, so the
    // stock level can be followed from one sale to the next.
    const Record movement = storedFirst(Keys::mouvements);
    EXPECT_EQ(movement.text(u"type"), u"Sortie"_s);
    EXPECT_EQ(movement.number(u"quantite"), 2.5);
    EXPECT_EQ(movement.number(u"avant"), 9.5);
    EXPECT_EQ(movement.number(u"apres"), 7);
    EXPECT_EQ(movement.text(u"motif"), u"Vente VTE-0013 · Hôtel Gaweye"_s);
    EXPECT_EQ(movement.text(u"createdAt"), made.text(u"createdAt"));

    // More than held, then all of it.
    EXPECT_EQ(sellProduct(productForm(10)).message, u"Vente refusée : client, quantité, prix ou stock invalide"_s);
    // Selling exactly what is held is allowed and leaves 0; the 10 refused just above exceeded the
    // 7 that remained.
    EXPECT_TRUE(sellProduct(productForm(7)).isDone());
    EXPECT_EQ(m_shell.list(Keys::stocks).first().number(u"quantite"), 0);

    // The stock changed elsewhere since the screen read it: the store wins.
    put(Keys::stocks, {article(u"s1"_s, 1)});
    EXPECT_EQ(sellProduct(productForm(2)).message, u"Vente refusée : client, quantité, prix ou stock invalide"_s);
    for (const QJsonValue &q : {QJsonValue(0), QJsonValue(-1), QJsonValue()})
        EXPECT_EQ(sellProduct(productForm(q)).message, u"Vente refusée : client, quantité, prix ou stock invalide"_s);
}

TEST_F(SaleRegisterTest, GroupWritesKeepEachOthersRecords)
{
    start();
    // A product sale, then an animal sale, then a product sale: each writes
    // from what the previous one wrote.
    ASSERT_TRUE(sellProduct(productForm(1)).isDone());
    ASSERT_TRUE(sellAnimals(animalsForm({u"a1"_s})).isDone());
    ASSERT_TRUE(sellProduct(productForm(1)).isDone());
    const RecordList sales = readCollection(m_store, Keys::ventes);
    QStringList codes;
    for (const Record &s : sales)
        codes.append(s.text(u"code"));
    // New sales are put in front and the two older ones keep their stored order. Numbering goes on
    // from the highest code, 12, and not from the first in the list, which is 9.
    EXPECT_EQ(codes, (QStringList{u"VTE-0015"_s, u"VTE-0014"_s, u"VTE-0013"_s, u"VTE-0009"_s, u"VTE-0012"_s}));
    // Two product sales give two movements; the animal sale between them adds none.
    EXPECT_EQ(readWholeCollection(m_store, Keys::mouvements).records.size(), 2);
}

TEST_F(SaleRegisterTest, SaleCodesReadTheLastPart)
{
    put(Keys::ventes, {sale(u"v1"_s, u"VTE-2025-0003"_s, 10)});
    start();
    ASSERT_TRUE(sellProduct(productForm(1)).isDone());
    // Only the 0003 after the last hyphen is read, giving 4. Joining all the digits would read
    // 20250003.
    EXPECT_EQ(m_shell.list(Keys::ventes).first().text(u"code"), u"VTE-0004"_s);
}

TEST_F(SaleRegisterTest, PaymentsPostAProtectedReceipt)
{
    // A stored payment that the screen does not show stays in the store.
    put(Keys::encaissements, {payment(u"p1"_s, u"v1"_s, 40000, u"REC-0001"_s),
                              Record{{u"id"_s, u"odd"_s}, {u"code"_s, u"REC-0005"_s}, {u"montant"_s, -3}}});
    start();
    // The sale is worth 100 000 with 40 000 already paid, so 60 000 settles it exactly.
    const Outcome paid = pay(u"v1"_s, 60000);
    ASSERT_TRUE(paid.isDone()) << qPrintable(paid.message);
    EXPECT_EQ(paid.message, u"REC-0006 confirmé · 60\u202f000 FCFA"_s);
    const RecordList payments = readWholeCollection(m_store, Keys::encaissements).records;
    ASSERT_EQ(payments.size(), 3);
    const Record made = payments.first();
    EXPECT_EQ(payments.at(2).text(u"id"), u"odd"_s);
    EXPECT_EQ(made.text(u"venteCode"), u"VTE-0009"_s);
    EXPECT_EQ(made.text(u"date"), u"2026-03-14"_s);
    EXPECT_EQ(made.text(u"mode"), u"Mobile Money"_s);
    EXPECT_EQ(made.text(u"financeCode"), u"FIN-0008"_s);
    const Record entry = storedFirst(Keys::finances);
    // The payment and its finance entry point at each other through this id, and the payment also
    // keeps the entry's code.
    EXPECT_EQ(entry.text(u"id"), made.text(u"financeId"));
    EXPECT_EQ(entry.text(u"type"), u"Recette"_s);
    EXPECT_EQ(entry.text(u"categorie"), u"Vente de produits"_s);
    EXPECT_EQ(entry.text(u"libelle"), u"Encaissement REC-0006 · VTE-0009 · Laiterie Kossam"_s);
    EXPECT_EQ(entry.text(u"observations"), u"Versement confirmé REC-0006 pour VTE-0009 — écriture protégée"_s);
    EXPECT_EQ(entry.text(u"origine"), u"Encaissement REC-0006"_s);
    EXPECT_EQ(entry.text(u"modePaiement"), u"Mobile Money"_s);
    EXPECT_EQ(entry.number(u"montant"), 60000);
    // The journal exists only while a payment is being written; once both registers are saved it
    // must be gone, or the next payment would be refused.
    EXPECT_EQ(stored(Keys::journalEncaissement), u"<absent>"_s);
    EXPECT_EQ(SaleRegister::paidAmount(findById(m_shell.list(Keys::ventes), u"v1"_s), m_shell.list(Keys::encaissements)),
              100000);
    EXPECT_EQ(m_shell.list(Keys::finances).first().text(u"code"), u"FIN-0008"_s);
    // Nothing left to pay.
    EXPECT_EQ(pay(u"v1"_s, 1).message, u"Montant refusé : vérifiez le solde restant"_s);
    EXPECT_EQ(findById(readWholeCollection(m_store, Keys::finances).records, entry.text(u"id")).text(u"categorie"),
              u"Vente de produits"_s);
    ASSERT_TRUE(pay(u"v2"_s, 1000).isDone());
    // The category follows the nature of the sale: v2 is an animal sale, v1 a product sale.
    EXPECT_EQ(storedFirst(Keys::finances).text(u"categorie"), u"Vente d'animaux"_s);
}

TEST_F(SaleRegisterTest, RefusesPaymentsInOrder)
{
    start();
    struct Case
    {
        QJsonValue amount;
        QString date;
        QString message;
    };
    const QString over = u"Montant refusé : vérifiez le solde restant"_s;
    // 60 000 remain due on v1, so 60 001 is one too many. Zero, a fraction and a null amount get
    // the same message. The dates cover a day that does not exist and a form other than
    // year-month-day.
    const QList<Case> cases = {
        {0, u"2026-03-14"_s, over},          {60001, u"2026-03-14"_s, over},
        {10.5, u"2026-03-14"_s, over},       {QJsonValue(), u"2026-03-14"_s, over},
        {100, u"2026-02-30"_s, u"Date de paiement invalide"_s},
        {100, u"14/03/2026"_s, u"Date de paiement invalide"_s},
    };
    const QString finances = stored(Keys::finances);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        EXPECT_EQ(pay(u"v1"_s, c.amount, c.date).message, c.message);
    }
    // The presence of a journal is enough to block payments, whatever it contains; here it is an
    // empty object.
    ASSERT_TRUE(m_store.set(Keys::journalEncaissement, u"{}"_s));
    EXPECT_EQ(pay(u"v1"_s, 100).message, u"Reprise en attente : redémarrez avant un autre paiement"_s);
    ASSERT_TRUE(m_store.remove(Keys::journalEncaissement));
    put(Keys::finances, {Record{{u"id"_s, u"f0"_s}, {u"code"_s, u"FIN-0007"_s}}, Record{{u"code"_s, u"FIN-0009"_s}}});
    EXPECT_TRUE(pay(u"v1"_s, 100).isDone()); // numbered past the entry without id
    EXPECT_EQ(storedFirst(Keys::finances).text(u"code"), u"FIN-0010"_s);
    // The finance register is now an object where a list is expected. The payment is turned down,
    // the text stays as it is and no journal is left, so there is nothing to resume.
    ASSERT_TRUE(m_store.set(Keys::finances, u"{\"not\":\"an array\"}"_s));
    EXPECT_EQ(pay(u"v1"_s, 100).message,
              u"Enregistrement incomplet : fermez puis rouvrez VELDRA Élevage pour reprise, sans revalider"_s);
    EXPECT_EQ(stored(Keys::finances), u"{\"not\":\"an array\"}"_s);
    EXPECT_EQ(stored(Keys::journalEncaissement), u"<absent>"_s);
    Q_UNUSED(finances);
}

TEST_F(SaleRegisterTest, AnInterruptedPaymentIsCompletedAtTheNextReading)
{
    start();
    const QString payments = stored(Keys::encaissements);
    // Only the finance register refuses writes, so the journal can still be saved. The payment
    // list must stay unchanged, since a payment without its entry would break the link between the
    // two.
    m_store.failWritesOf({Keys::finances});
    const Outcome failed = pay(u"v1"_s, 5000);
    EXPECT_TRUE(failed.isWriteFailure());
    EXPECT_EQ(failed.message,
              u"Enregistrement incomplet : fermez puis rouvrez VELDRA Élevage pour reprise, sans revalider"_s);
    EXPECT_EQ(stored(Keys::encaissements), payments);
    EXPECT_NE(stored(Keys::journalEncaissement), u"<absent>"_s);
    // The same amount entered again is refused while the journal waits, which keeps one payment
    // from being recorded twice.
    EXPECT_EQ(pay(u"v1"_s, 5000).message, u"Reprise en attente : redémarrez avant un autre paiement"_s);

    // The next start completes it once.
    m_store.failWritesOf({});
    // A second shell over the same store plays the part of a restart. The replay has to be
    // installed on it as well, before its start.
    ShellState next(m_store, m_clock);
    SaleRegister::installJournalReplay(next);
    next.start();
    EXPECT_EQ(stored(Keys::journalEncaissement), u"<absent>"_s);
    EXPECT_EQ(next.list(Keys::encaissements).first().number(u"montant"), 5000);
    EXPECT_EQ(next.list(Keys::finances).first().text(u"id"), next.list(Keys::encaissements).first().text(u"financeId"));
    // With no journal left, the replay reports success and adds nothing: the list still holds the
    // fixture's payment and this one.
    EXPECT_TRUE(SaleRegister::replayPaymentJournal(m_store).isDone());
    EXPECT_EQ(readWholeCollection(m_store, Keys::encaissements).records.size(), 2);
}

TEST_F(SaleRegisterTest, AnInvalidJournalIsKeptAndBlocksThePayments)
{
    struct Case
    {
        QString journal;
        QString message;
    };
    // The journal must be readable, and the payment's financeId must equal the operation's id: "x"
    // against "y" is refused, "y" against "y" is completed. An empty message means the replay
    // succeeded.
    const QList<Case> cases = {
        {u"not json"_s, u"Journal d'encaissement invalide : intervention requise"_s},
        {uR"({"paiement":{"id":"p","financeId":"x"},"operation":{"id":"y"}})"_s,
         u"Journal d'encaissement invalide : intervention requise"_s},
        {uR"({"paiement":{"id":"p","financeId":"y"},"operation":{"id":"y"}})"_s, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.journal.toStdString());
        ASSERT_TRUE(m_store.set(Keys::journalEncaissement, c.journal));
        const QString finances = stored(Keys::finances);
        const Outcome outcome = SaleRegister::replayPaymentJournal(m_store);
        EXPECT_EQ(outcome.message, c.message);
        if (c.message.isEmpty()) {
            EXPECT_EQ(stored(Keys::journalEncaissement), u"<absent>"_s);
            EXPECT_EQ(storedFirst(Keys::encaissements).text(u"id"), u"p"_s);
        } else {
            // An invalid journal is kept as it was, so the data of the payment is not lost, and
            // the finance register is not touched.
            EXPECT_EQ(stored(Keys::journalEncaissement), c.journal);
            EXPECT_EQ(stored(Keys::finances), finances);
        }
    }
    ASSERT_TRUE(m_store.set(Keys::journalEncaissement,
                            uR"({"paiement":{"id":"q","financeId":"z"},"operation":{"id":"z"}})"_s));
    // This time the journal is valid but the payment register is an object, not a list. The replay
    // stops rather than replace it with a list holding only the new payment.
    ASSERT_TRUE(m_store.set(Keys::encaissements, u"{}"_s));
    EXPECT_EQ(SaleRegister::replayPaymentJournal(m_store).message, u"Registre invalide : reprise interrompue"_s);
    // The shell then reads the payments as unreadable: nothing is written from them.
    m_shell.start();
    // The error of the replay, run during start, is shown as the error of the payment list, which
    // is left empty.
    EXPECT_EQ(m_shell.listError(Keys::encaissements), u"Registre invalide : reprise interrompue"_s);
    EXPECT_TRUE(m_shell.list(Keys::encaissements).isEmpty());
}

// Works on its two arguments alone, so the shell is not started. Only p1 and p5 count, 30 + 20 =
// 50: p2 is not a whole amount, p3 is a text and p4 belongs to another sale.
TEST_F(SaleRegisterTest, PaidAmountCountsValidPaymentsOfTheSale)
{
    const Record v1 = sale(u"v1"_s, u"VTE-0001"_s, 100);
    const RecordList payments = {payment(u"p1"_s, u"v1"_s, 30, u"REC-0001"_s),
                                 payment(u"p2"_s, u"v1"_s, 2.5, u"REC-0002"_s),
                                 payment(u"p3"_s, u"v1"_s, u"40"_s, u"REC-0003"_s),
                                 payment(u"p4"_s, u"v2"_s, 50, u"REC-0004"_s),
                                 payment(u"p5"_s, u"v1"_s, 20, u"REC-0005"_s)};
    EXPECT_EQ(SaleRegister::paidAmount(v1, payments), 50);
}

} // namespace
