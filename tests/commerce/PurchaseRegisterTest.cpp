/*
 * Exercises the recording of a purchase from filled form to stored records: the purchase itself,
 * its expense entry, and the stock movement or animal records that go with it. A fixture seeds an
 * in-memory store, starts a shell over it with a fixed clock, and builds valid forms that the
 * tests then bend one field at a time. Results are checked twice, in the store and in the lists
 * the shell keeps in memory, because a purchase has to leave both in agreement. Seeding must come
 * before the shell is started, and a test that reseeds starts it again so that its lists match the
 * store. Refusals and failed writes are judged by comparing raw stored text before and after.
 */
#include "commerce/PurchaseDisplay.h"
#include "commerce/PurchaseRegister.h"
#include "commerce/SaleRegister.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/ShellState.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <functional>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// The collections a purchase may write. "Nothing changed" in the tests below means the text under
// these keys, compared position by position, so a collection that purchases start to write has to
// be added here or its changes go unnoticed.
const QStringList kPurchaseKeys
    = {Keys::stocks, Keys::mouvements, Keys::animaux, Keys::finances, Keys::achats};

// Farms f1 and f2; herds h1 (Ovin, active, on f2), h2 (Bovin), h3 (Ovin,
// dissolved); one animal ANI-0041 tagged " ach-2025-2 "; articles k1 (feed,
// 12.2 sacs), k2 (veterinary, 100 doses), k3 (feed whose quantity is not a
// number); purchase ACH-0009; entry FIN-0007.
class PurchaseRegisterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        put(Keys::elevages, {Record{{u"id"_s, u"f1"_s}, {u"code"_s, u"ELG-0001"_s}, {u"nom"_s, u"Dakoro"_s}},
                             Record{{u"id"_s, u"f2"_s}, {u"code"_s, u"ELG-0002"_s}, {u"nom"_s, u"Tamaya"_s}}});
        put(Keys::troupeaux, {herd(u"h1"_s, u"Ovin"_s, u"Actif"_s), herd(u"h2"_s, u"Bovin"_s, u"Actif"_s),
                              herd(u"h3"_s, u"Ovin"_s, u"Dissous"_s)});
        put(Keys::animaux, {Record{{u"id"_s, u"a1"_s},
                                   {u"code"_s, u"ANI-0041"_s},
                                   {u"identifiant"_s, u" ach-2025-2 "_s},
                                   {u"espece"_s, u"Ovin"_s},
                                   {u"statut"_s, u"Présent"_s}}});
        put(Keys::stocks, {article(u"k1"_s, u"STK-0004"_s, u"Tourteau de coton"_s, u"Aliment"_s, 12.2, u"sacs"_s),
                           article(u"k2"_s, u"STK-0007"_s, u"Vaccin PPR"_s, u"Vétérinaire"_s, 100, u"doses"_s),
                           article(u"k3"_s, u"STK-0002"_s, u"Son de blé"_s, u"Aliment"_s, u"beaucoup"_s,
                                   u"sacs"_s)});
        // Written as an empty collection rather than left out, so the key exists from the start
        // and a later comparison starts from real text, not from the "<absent>" marker.
        put(Keys::mouvements, {});
        put(Keys::achats, {Record{{u"id"_s, u"p0"_s}, {u"code"_s, u"ACH-0009"_s}}});
        put(Keys::finances, {Record{{u"id"_s, u"e0"_s}, {u"code"_s, u"FIN-0007"_s}}});
        // Hooked up before the shell starts. The pending-payment test below leaves a payment
        // journal in the store and expects a purchase to complete it before taking its own
        // numbers.
        SaleRegister::installJournalReplay(m_shell);
        m_shell.start();
    }

    // Each herd sits on f2 while a new form proposes f1. That difference lets the animal test tell
    // whether the farm written on an animal came from its herd or from the form.
    static Record herd(const QString &id, const QString &species, const QString &status)
    {
        return Record{{u"id"_s, id},
                      {u"code"_s, QString(u"TRP-"_s + id)},
                      {u"nom"_s, QString(u"Troupeau "_s + id)},
                      {u"espece"_s, species},
                      {u"statut"_s, status},
                      {u"elevageId"_s, u"f2"_s}};
    }
    // The quantity is a raw JSON value rather than a number so that k3 can hold the text
    // "beaucoup" and reach the check on unreadable balances.
    static Record article(const QString &id, const QString &code, const QString &name, const QString &category,
                          const QJsonValue &quantity, const QString &unit)
    {
        Record a{{u"id"_s, id}, {u"code"_s, code}, {u"produit"_s, name}, {u"categorie"_s, category}};
        a.insert(u"quantite", quantity);
        a.insert(u"unite", unit);
        return a;
    }
    // A gtest ASSERT returns only from the function it stands in, so a failed seed marks the test
    // as failed but the caller carries on with the next line.
    void put(const QString &key, const RecordList &records)
    {
        ASSERT_TRUE(writeCollection(m_store, key, records));
    }
    // The marker keeps a key that is missing apart from one that holds an empty text; both would
    // otherwise compare equal.
    QString stored(const QString &key) const { return m_store.get(key).value_or(u"<absent>"_s); }
    // Takes the stored text itself, not parsed records, so a reordered list or a rewritten number
    // shows up as a change too.
    QStringList storedKeys() const
    {
        QStringList texts;
        for (const QString &key : kPurchaseKeys)
            texts.append(stored(key));
        return texts;
    }
    // Reads the store rather than the shell's lists. New records are put at the head, so this is
    // the latest one; on an empty collection value(0) yields a default Record and the expectations
    // fail instead of the test crashing.
    Record first(const QString &key) const { return readWholeCollection(m_store, key).records.value(0); }

    // A valid feed purchase: the defaults supply the date and article k1, leaving supplier, amount
    // and quantity to fill. The blanks around the supplier are deliberate, since the stored name
    // is expected trimmed.
    PurchaseFields feed() const
    {
        PurchaseFields form = PurchaseRegister::newForm(m_shell);
        form.fournisseur = u"  Sahel Intrants "_s;
        form.montant = 35000;
        form.quantite = 20;
        return form;
    }
    // A valid purchase of sheep, the default species, with no herd and no birth date. The prefix
    // is padded with blanks; with 3 heads it should give ACH-2026-1 to ACH-2026-3. The count is a
    // parameter so that tests can step outside the range of 1 to 200.
    PurchaseFields animals(int count = 3) const
    {
        PurchaseFields form = PurchaseRegister::newForm(m_shell);
        form.nature = u"Animaux"_s;
        form.fournisseur = u"Marché de Tchadoua"_s;
        form.montant = 180000;
        form.nombre = count;
        form.race = u" Balami "_s;
        form.prefixe = u" ACH-2026 "_s;
        return form;
    }
    // For the natures that touch neither stock nor animals and need a description instead. The
    // amount ends in .5 on purpose: 12500.5 must be posted as 12501.
    PurchaseFields described(const QString &nature) const
    {
        PurchaseFields form = PurchaseRegister::newForm(m_shell);
        form.nature = nature;
        form.fournisseur = u"Quincaillerie Garba"_s;
        form.montant = 12500.5;
        form.libelle = u" abreuvoir galvanisé "_s;
        return form;
    }

    MemoryStore m_store;
    // Today is therefore 2026-03-14 in UTC, which gives the default date and the year in the
    // default prefix, and makes 2026-03-15 a date in the future.
    FixedClock m_clock{QDateTime(QDate(2026, 3, 14), QTime(9, 15), Qt::UTC)};
    // Declared after the store and the clock because it is built from both: members are
    // constructed in declaration order and destroyed in reverse.
    ShellState m_shell{m_store, m_clock};
};

} // namespace

// The seeded articles make the choice of default visible: k3 is also feed and has the lower code
// STK-0002, yet k1 is expected because it comes first in the list.
TEST_F(PurchaseRegisterTest, StartsFromTheDialogDefaults)
{
    const PurchaseFields form = PurchaseRegister::newForm(m_shell);
    EXPECT_EQ(form.date, u"2026-03-14"_s);
    EXPECT_EQ(form.nature, u"Aliments"_s);
    EXPECT_EQ(form.stockId, u"k1"_s); // the first feed article
    EXPECT_EQ(form.uniteNouvelArticle, u"sacs"_s);
    EXPECT_EQ(form.espece, u"Ovin"_s);
    EXPECT_EQ(form.sexe, u"Mâle"_s);
    EXPECT_EQ(form.prefixe, u"ACH-2026"_s);
    EXPECT_EQ(form.elevageId, u"f1"_s);
    EXPECT_EQ(form.modePaiement, u"Espèces"_s);
    // The nature on the form and the category on the article are different words: "Produits
    // vétérinaires" has to find articles filed under "Vétérinaire". With no article to offer, the
    // result is an empty id, not an error.
    EXPECT_EQ(PurchaseRegister::firstArticle(m_shell.list(Keys::stocks), u"Produits vétérinaires"_s), u"k2"_s);
    EXPECT_EQ(PurchaseRegister::firstArticle({}, u"Aliments"_s), QString());
}

// Several cases carry two faults at once, and the message and field expected are those of the
// earlier check. Zero heads with no farm, for example, must complain about the number. Moving a
// check in the register therefore breaks a case here even if each check still works alone.
TEST_F(PurchaseRegisterTest, RefusesInTheOrderOfTheChecksAndChangesNothing)
{
    struct Case
    {
        const char *what;
        // A function rather than a ready form, so that the form is built inside the loop, under
        // the trace that names the case.
        std::function<PurchaseFields()> form;
        QString message;
        QString field;
    };
    // Three fields share this message, so only the field name tells the dialog which input is at
    // fault. The amount 9007199254740993 is 2^53 + 1, which a double cannot hold; it is given as
    // text so that the literal is not rounded before the check sees it.
    const QString invalid = u"Achat refusé : fournisseur, date ou montant invalide"_s;
    // One message for two faults: a blank prefix, and a numbered identifier that an animal already
    // bears. Ach-2025 with 3 heads gives Ach-2025-1 to Ach-2025-3, and the second meets the stored
    // " ach-2025-2 " once case and outer blanks are ignored.
    const QString taken = u"Préfixe d'identification vide ou identifiants déjà attribués"_s;
    // Takes the form by value and returns the altered copy, which lets a case state its fault in
    // one expression.
    const auto with = [](PurchaseFields form, const std::function<void(PurchaseFields &)> &change) {
        change(form);
        return form;
    };
    const QList<Case> cases = {
        // 1. Supplier, date, amount: checked first, whatever the nature.
        {"blank supplier", [&] { return with(animals(0), [](auto &f) { f.fournisseur = u"   "_s; }); }, invalid,
         u"fournisseur"_s},
        {"no date", [&] { return with(feed(), [](auto &f) { f.date.clear(); }); }, invalid, u"date"_s},
        {"date after today (UTC)", [&] { return with(feed(), [](auto &f) { f.date = u"2026-03-15"_s; }); },
         invalid, u"date"_s},
        {"not a date", [&] { return with(feed(), [](auto &f) { f.date = u"2026-02-30"_s; }); }, invalid,
         u"date"_s},
        {"amount 0", [&] { return with(feed(), [](auto &f) { f.montant = 0; }); }, invalid, u"montant"_s},
        {"amount rounding to 0", [&] { return with(feed(), [](auto &f) { f.montant = 0.4; }); }, invalid,
         u"montant"_s},
        {"negative amount", [&] { return with(feed(), [](auto &f) { f.montant = -500; }); }, invalid,
         u"montant"_s},
        {"empty amount", [&] { return with(feed(), [](auto &f) { f.montant = QJsonValue(); }); }, invalid,
         u"montant"_s},
        {"amount beyond exact whole numbers",
         [&] { return with(feed(), [](auto &f) { f.montant = u"9007199254740993"_s; }); }, invalid, u"montant"_s},
        // 3. Feed and veterinary products: the quantity, then the article.
        {"quantity 0 before the article",
         [&] { return with(feed(), [](auto &f) { f.quantite = 0; f.stockId.clear(); }); },
         u"Indiquez la quantité achetée"_s, u"quantite"_s},
        {"no quantity", [&] { return with(feed(), [](auto &f) { f.quantite = QJsonValue(); }); },
         u"Indiquez la quantité achetée"_s, u"quantite"_s},
        {"no article and no name",
         [&] { return with(feed(), [](auto &f) { f.stockId.clear(); f.nouvelArticle = u"  "_s; }); },
         u"Choisissez un article existant ou nommez le nouvel article"_s, u"nouvelArticle"_s},
        {"an article of another category",
         [&] { return with(feed(), [](auto &f) { f.stockId = u"k2"_s; }); },
         u"Choisissez un article existant ou nommez le nouvel article"_s, u"nouvelArticle"_s},
        {"an article gone",
         [&] { return with(feed(), [](auto &f) { f.stockId = u"gone"_s; }); },
         u"Choisissez un article existant ou nommez le nouvel article"_s, u"nouvelArticle"_s},
        {"an article whose quantity is not a number",
         [&] { return with(feed(), [](auto &f) { f.stockId = u"k3"_s; }); },
         u"Mouvement refusé : stock insuffisant ou invalide"_s, u"quantite"_s},
        // 4. Animals: number, farm, herd, birth, identifiers.
        {"0 head before the farm",
         [&] { return with(animals(0), [](auto &f) { f.elevageId.clear(); }); },
         u"Nombre d'animaux invalide (1 à 200)"_s, u"nombre"_s},
        {"201 heads", [&] { return animals(201); }, u"Nombre d'animaux invalide (1 à 200)"_s, u"nombre"_s},
        {"2.5 heads", [&] { return with(animals(), [](auto &f) { f.nombre = 2.5; }); },
         u"Nombre d'animaux invalide (1 à 200)"_s, u"nombre"_s},
        {"no farm before the herd",
         [&] { return with(animals(), [](auto &f) { f.elevageId.clear(); f.troupeauId = u"h2"_s; }); },
         u"Choisissez l'élevage de destination"_s, u"elevageId"_s},
        {"a farm gone", [&] { return with(animals(), [](auto &f) { f.elevageId = u"gone"_s; }); },
         u"Choisissez l'élevage de destination"_s, u"elevageId"_s},
        {"a herd of another species",
         [&] { return with(animals(), [](auto &f) { f.troupeauId = u"h2"_s; f.naissance = u"2027-01-01"_s; }); },
         u"Troupeau de destination incompatible avec l'espèce"_s, u"troupeauId"_s},
        {"a dissolved herd", [&] { return with(animals(), [](auto &f) { f.troupeauId = u"h3"_s; }); },
         u"Troupeau de destination incompatible avec l'espèce"_s, u"troupeauId"_s},
        {"a herd gone", [&] { return with(animals(), [](auto &f) { f.troupeauId = u"gone"_s; }); },
         u"Troupeau de destination incompatible avec l'espèce"_s, u"troupeauId"_s},
        {"born after the purchase, before the prefix",
         [&] {
             return with(animals(), [](auto &f) {
                 // Both dates lie before today, so the birth is refused only because it is
                 // compared with the purchase date. The prefix is emptied as a second fault, which
                 // must stay unreported.
                 f.date = u"2026-03-01"_s;
                 f.naissance = u"2026-03-02"_s;
                 f.prefixe.clear();
             });
         },
         u"Date de naissance estimée postérieure à l'achat"_s, u"naissance"_s},
        {"an empty prefix", [&] { return with(animals(), [](auto &f) { f.prefixe = u"  "_s; }); }, taken,
         u"prefixe"_s},
        {"an identifier taken, other case and spaces",
         [&] { return with(animals(), [](auto &f) { f.prefixe = u"Ach-2025"_s; }); }, taken, u"prefixe"_s},
        // 5. Equipment and other: a description.
        {"equipment without description",
         [&] { return with(described(u"Matériel"_s), [](auto &f) { f.libelle = u"  "_s; }); },
         u"Décrivez l'objet de l'achat"_s, u"libelle"_s},
        {"other without description",
         [&] { return with(described(u"Autre"_s), [](auto &f) { f.libelle.clear(); }); },
         u"Décrivez l'objet de l'achat"_s, u"libelle"_s},
    };
    // One snapshot serves the whole loop: as no case may write, the text must still be the same
    // after the last one.
    const QStringList before = storedKeys();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = PurchaseRegister::recordPurchase(m_shell, c.form());
        EXPECT_TRUE(outcome.isRefused());
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.field, c.field);
        EXPECT_EQ(storedKeys(), before);
    }
    // The shell's list is checked as well as the store: it must still hold ACH-0009 alone.
    EXPECT_EQ(m_shell.list(Keys::achats).size(), 1);
}

// The purchases are recorded one after another on the same store, so each case also depends on the
// numbers and list order left by the ones before it.
TEST_F(PurchaseRegisterTest, PostsTheExpenseOfEveryNature)
{
    struct Case
    {
        PurchaseFields form;
        QString category;
        QString libelle;
        QString suffix;
        qint64 amount;
    };
    const QList<Case> cases = {
        {feed(), u"Alimentation"_s, u"Tourteau de coton (20 sacs)"_s, u" · entrée en stock"_s, 35000},
        {[&] {
             PurchaseFields f = feed();
             f.nature = u"Produits vétérinaires"_s;
             f.stockId = u"k2"_s;
             f.quantite = 50;
             return f;
         }(),
         u"Santé vétérinaire"_s, u"Vaccin PPR (50 doses)"_s, u" · entrée en stock"_s, 35000},
        {animals(), u"Achat d'animaux"_s, u"3 ovin(s) Balami"_s, u" · 3 fiche(s) animal créée(s)"_s, 180000},
        // Amounts are rounded to the whole franc, halves up.
        {described(u"Matériel"_s), u"Matériel"_s, u"abreuvoir galvanisé"_s, QString(), 12501},
        {described(u"Autre"_s), u"Autre"_s, u"abreuvoir galvanisé"_s, QString(), 12501},
    };
    // The last purchase number seeded is 9 and the last entry number is 7, hence the constant gap
    // of 2: the first case expects ACH-0010 with FIN-0008, the fifth ACH-0014 with FIN-0012. A new
    // case may go at any place in the table without touching this, but it changes the totals
    // checked at the end.
    int number = 9;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form.nature.toStdString());
        const QString code = u"ACH-00%1"_s.arg(++number, 2, 10, QLatin1Char('0'));
        const QString financeCode = u"FIN-%1"_s.arg(number - 2, 4, 10, QLatin1Char('0'));
        const Outcome outcome = PurchaseRegister::recordPurchase(m_shell, c.form);
        // Stops the test at the first failure, since a purchase that was not recorded would shift
        // the codes expected in the cases after it.
        ASSERT_TRUE(outcome.isDone()) << outcome.message.toStdString();
        EXPECT_EQ(outcome.message, u"Achat "_s + code + u" enregistré · dépense "_s + financeCode + c.suffix);

        const Record entry = first(Keys::finances);
        EXPECT_EQ(entry.text(u"code"), financeCode);
        EXPECT_EQ(entry.text(u"type"), u"Dépense"_s);
        EXPECT_EQ(entry.text(u"dateOperation"), u"2026-03-14"_s);
        EXPECT_EQ(entry.text(u"categorie"), c.category);
        // For the first case this reads "Achat ACH-0010 · Tourteau de coton (20 sacs) · Sahel
        // Intrants": the same description as on the purchase, set between its code and the trimmed
        // supplier.
        EXPECT_EQ(entry.text(u"libelle"), u"Achat "_s + code + u" · "_s + c.libelle + u" · "_s
                                              + c.form.fournisseur.trimmed());
        EXPECT_EQ(entry.number(u"montant"), double(c.amount));
        EXPECT_EQ(entry.text(u"modePaiement"), u"Espèces"_s);
        EXPECT_EQ(entry.text(u"observations"), u"Écriture créée par l'achat "_s + code + u" — écriture protégée"_s);
        EXPECT_EQ(entry.text(u"origine"), u"Achat "_s + code);

        const Record purchase = first(Keys::achats);
        EXPECT_EQ(purchase.text(u"id"), outcome.recordId);
        EXPECT_EQ(purchase.text(u"code"), code);
        EXPECT_EQ(purchase.text(u"fournisseur"), c.form.fournisseur.trimmed());
        EXPECT_EQ(purchase.text(u"libelle"), c.libelle);
        EXPECT_EQ(purchase.number(u"montant"), double(c.amount));
        // The two records point at each other: the purchase holds the id and code of the entry,
        // and the entry names the purchase code as its origin.
        EXPECT_EQ(purchase.text(u"financeId"), entry.text(u"id"));
        EXPECT_EQ(purchase.text(u"financeCode"), financeCode);
        // The shell's own lists must show the new records at their head without being started
        // again.
        EXPECT_EQ(m_shell.list(Keys::achats).first().text(u"id"), outcome.recordId);
        EXPECT_EQ(m_shell.list(Keys::finances).first().text(u"id"), entry.text(u"id"));
    }
    // 35000 + 35000 + 180000 + 12501 + 12501 makes 275002, grouped with a narrow no-break space.
    // The count is 6 because the seeded ACH-0009 is included; it has no amount and adds nothing to
    // the sum.
    EXPECT_EQ(purchaseCard(m_shell.list(Keys::achats)).value, u"275\u202F002 FCFA"_s);
    EXPECT_EQ(purchaseCard(m_shell.list(Keys::achats)).caption, u"6 achat(s) · dépenses liées"_s);
}

TEST_F(PurchaseRegisterTest, AFeedPurchaseCreatesItsArticleAndEntry)
{
    PurchaseFields form = feed();
    // Without a chosen article the typed name decides, and a new article is created from it with
    // the unit already on the form.
    form.stockId.clear();
    form.nouvelArticle = u" Tourteau "_s;
    const RecordList animalsBefore = m_shell.list(Keys::animaux);
    const Outcome outcome = PurchaseRegister::recordPurchase(m_shell, form);
    ASSERT_TRUE(outcome.isDone()) << outcome.message.toStdString();

    const Record article = first(Keys::stocks);
    // The number follows the highest code in the list, STK-0007, not the code of the last article,
    // which is STK-0002.
    EXPECT_EQ(article.text(u"code"), u"STK-0008"_s);
    EXPECT_EQ(article.text(u"produit"), u"Tourteau"_s);
    EXPECT_EQ(article.text(u"categorie"), u"Aliment"_s);
    EXPECT_EQ(article.number(u"quantite"), 20);
    EXPECT_EQ(article.text(u"unite"), u"sacs"_s);
    EXPECT_EQ(article.text(u"emplacement"), u"Hangar à fourrage"_s);
    EXPECT_EQ(article.number(u"seuilAlerte"), 0);
    EXPECT_EQ(article.text(u"observations"), u"Créé par l'achat ACH-0010"_s);

    const Record movement = first(Keys::mouvements);
    EXPECT_EQ(movement.text(u"stockId"), article.text(u"id"));
    EXPECT_EQ(movement.text(u"type"), u"Entrée"_s);
    EXPECT_EQ(movement.number(u"quantite"), 20);
    // A new article starts from nothing, so its first movement runs from 0 to 20 and ends on the
    // quantity stored on the article itself.
    EXPECT_EQ(movement.number(u"avant"), 0);
    EXPECT_EQ(movement.number(u"apres"), 20);
    EXPECT_EQ(movement.text(u"motif"), u"Achat ACH-0010 · Sahel Intrants"_s);

    const Record purchase = first(Keys::achats);
    EXPECT_EQ(purchase.text(u"stockId"), article.text(u"id"));
    EXPECT_EQ(purchase.text(u"movementId"), movement.text(u"id"));
    EXPECT_EQ(purchase.number(u"quantite"), 20);
    EXPECT_EQ(purchase.text(u"unite"), u"sacs"_s);
    EXPECT_EQ(purchase.text(u"libelle"), u"Tourteau (20 sacs)"_s);
    EXPECT_EQ(purchase.value(u"animalIds").toArray().size(), 0);
    // The link shows the article's code when the map knows its id, and falls back to the plain
    // word "stock" when it does not, as with the empty map below.
    EXPECT_EQ(purchaseLinksText(purchase, articleCodesById(m_shell.list(Keys::stocks))),
              u"FIN-0008 · STK-0008"_s);
    EXPECT_EQ(purchaseLinksText(purchase, {}), u"FIN-0008 · stock"_s);
    // Nothing else moves.
    EXPECT_EQ(m_shell.list(Keys::stocks).size(), 4);
    EXPECT_TRUE(m_shell.list(Keys::animaux).first().sameText(animalsBefore.first()));
}

// The second purchase starts from the balance the first one left, so a rounding slip in one would
// be carried into the next.
TEST_F(PurchaseRegisterTest, BalancesFollowOnTheExactDecimalGrid)
{
    // 12.2 + 0.1 is 12.3 exactly (12.299999999999999 in binary), and again.
    PurchaseFields form = feed();
    form.quantite = 0.1;
    ASSERT_TRUE(PurchaseRegister::recordPurchase(m_shell, form).isDone());
    // Typed text with a decimal comma is accepted as a quantity, and the purchase label shows it
    // with a comma as well.
    form.quantite = u"0,2"_s;
    ASSERT_TRUE(PurchaseRegister::recordPurchase(m_shell, form).isDone());
    const Record article = findById(readWholeCollection(m_store, Keys::stocks).records, u"k1"_s);
    // Compares the digits as they were written in the JSON, so that a stored 12.499999999999998 or
    // the like could not pass through a later rounding.
    EXPECT_EQ(QString::fromUtf8(article.rawValue(u"quantite")), u"12.5"_s);
    const RecordList movements = readWholeCollection(m_store, Keys::mouvements).records;
    ASSERT_EQ(movements.size(), 2);
    // Movements are stored newest first: index 1 is the first purchase, 12.2 to 12.3, and index 0
    // the second, 12.3 to 12.5. The balance before the second must equal the balance after the
    // first.
    EXPECT_EQ(QString::fromUtf8(movements.at(1).rawValue(u"apres")), u"12.3"_s);
    EXPECT_EQ(QString::fromUtf8(movements.at(0).rawValue(u"avant")), u"12.3"_s);
    EXPECT_EQ(QString::fromUtf8(movements.at(0).rawValue(u"apres")), u"12.5"_s);
    EXPECT_EQ(first(Keys::achats).text(u"libelle"), u"Tourteau de coton (0,2 sacs)"_s);
}

TEST_F(PurchaseRegisterTest, AnAnimalPurchaseCreatesNumberedRecordsOnce)
{
    PurchaseFields form = animals();
    form.prefixe = u" ACH-2025 "_s; // ach-2025-2 is taken
    // The refusal must not use up a number: the purchase recorded next is still expected to be
    // ACH-0010.
    EXPECT_TRUE(PurchaseRegister::recordPurchase(m_shell, form).isRefused());
    form.prefixe = u" ACH-2026 "_s;
    form.troupeauId = u"h1"_s; // on f2, while f1 is chosen
    form.naissance = u"2025-09-01"_s;
    form.sexe = u"Femelle"_s;
    const QString stocks = stored(Keys::stocks);
    const Outcome outcome = PurchaseRegister::recordPurchase(m_shell, form);
    ASSERT_TRUE(outcome.isDone()) << outcome.message.toStdString();
    EXPECT_EQ(outcome.message, u"Achat ACH-0010 enregistré · dépense FIN-0008 · 3 fiche(s) animal créée(s)"_s);

    // Each put first in turn: the last identifier heads the register.
    const RecordList stored = readWholeCollection(m_store, Keys::animaux).records;
    ASSERT_EQ(stored.size(), 4);
    const QStringList identifiers = {u"ACH-2026-3"_s, u"ACH-2026-2"_s, u"ACH-2026-1"_s};
    const QStringList codes = {u"ANI-0044"_s, u"ANI-0043"_s, u"ANI-0042"_s};
    const Record purchase = first(Keys::achats);
    // The ids are listed in the order the animals were created, the reverse of the stored order.
    // Row 0, ACH-2026-3, therefore matches the id at position 2.
    const QJsonArray ids = purchase.value(u"animalIds").toArray();
    ASSERT_EQ(ids.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Record &animal = stored.at(i);
        EXPECT_EQ(animal.text(u"identifiant"), identifiers.at(i));
        EXPECT_EQ(animal.text(u"code"), codes.at(i));
        EXPECT_EQ(animal.text(u"id"), ids.at(2 - i).toString());
        EXPECT_EQ(animal.text(u"nom"), QString());
        EXPECT_EQ(animal.text(u"espece"), u"Ovin"_s);
        EXPECT_EQ(animal.text(u"race"), u"Balami"_s);
        EXPECT_EQ(animal.text(u"sexe"), u"Femelle"_s);
        EXPECT_EQ(animal.text(u"dateNaissance"), u"2025-09-01"_s);
        // A birth date given on a purchase counts as an estimate, so the flag follows from the
        // date being present; the single animal bought further down has none and is expected
        // without it.
        EXPECT_EQ(animal.flag(u"naissanceEstimee"), true);
        EXPECT_EQ(animal.text(u"mereId"), QString());
        EXPECT_EQ(animal.text(u"troupeauId"), u"h1"_s);
        // The farm of the herd wins over the one chosen on the form, so that an animal cannot be
        // on f1 while its herd is on f2.
        EXPECT_EQ(animal.text(u"elevageId"), u"f2"_s);
        EXPECT_EQ(animal.text(u"origine"), u"Acheté"_s);
        EXPECT_EQ(animal.text(u"dateEntree"), u"2026-03-14"_s);
        EXPECT_EQ(animal.text(u"statut"), u"Présent"_s);
        EXPECT_EQ(animal.text(u"observations"), u"Acheté à Marché de Tchadoua (ACH-0010)"_s);
        EXPECT_EQ(animal.text(u"createdAt"), m_clock.nowIso());
        EXPECT_EQ(animal.text(u"updatedAt"), m_clock.nowIso());
    }
    EXPECT_EQ(purchase.number(u"quantite"), 3);
    EXPECT_EQ(purchase.text(u"unite"), u"tête(s)"_s);
    EXPECT_EQ(purchase.text(u"stockId"), QString());
    EXPECT_EQ(purchaseLinksText(purchase, {}), u"FIN-0008 · 3 animal(aux)"_s);
    // The qualifier is needed because the local list named stored hides the method. An animal
    // purchase has to leave the stock text untouched.
    EXPECT_EQ(this->stored(Keys::stocks), stocks);
    EXPECT_EQ(m_shell.list(Keys::animaux).size(), 4);

    // The same prefix again is refused; without herd nor birth date the
    // chosen farm is kept and the birth is not estimated.
    EXPECT_EQ(PurchaseRegister::recordPurchase(m_shell, animals()).message,
              u"Préfixe d'identification vide ou identifiants déjà attribués"_s);
    form = animals(1);
    form.prefixe = u"LOT"_s;
    form.race.clear();
    ASSERT_TRUE(PurchaseRegister::recordPurchase(m_shell, form).isDone());
    const Record one = first(Keys::animaux);
    // Numbering goes on from the three animals above, ANI-0042 to ANI-0044; the refused attempt in
    // between took no code.
    EXPECT_EQ(one.text(u"code"), u"ANI-0045"_s);
    EXPECT_EQ(one.text(u"elevageId"), u"f1"_s);
    EXPECT_EQ(one.flag(u"naissanceEstimee"), false);
    // With no breed the label ends after the species, without a trailing blank.
    EXPECT_EQ(first(Keys::achats).text(u"libelle"), u"1 ovin(s)"_s);
}

// A purchase writes several collections, so a failure part of the way must undo what was already
// written. The cases refuse one collection at a time, or let a fixed number of writes pass first,
// and expect the same outcome wherever the failure falls.
TEST_F(PurchaseRegisterTest, AFailedWriteLeavesEveryKeyAsItWas)
{
    struct Case
    {
        const char *what;
        PurchaseFields form;
        QSet<QString> refused;
        int writesLeft; // -1: none refused that way
    };
    const QList<Case> cases = {
        {"feed: the article", feed(), {Keys::stocks}, -1},
        {"feed: the movement", feed(), {Keys::mouvements}, -1},
        {"feed: the expense", feed(), {Keys::finances}, -1},
        {"feed: the purchase", feed(), {Keys::achats}, -1},
        {"animals: the animals", animals(), {Keys::animaux}, -1},
        {"animals: the purchase", animals(), {Keys::achats}, -1},
        {"the fourth write", feed(), {}, 3},
        {"equipment: the expense", described(u"Matériel"_s), {Keys::finances}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Taken afresh for each case together with the shell's lists, because the store and the
        // memory must each return to their own earlier state.
        const QStringList before = storedKeys();
        QList<RecordList> lists;
        for (const QString &key : kPurchaseKeys)
            lists.append(m_shell.list(key));
        m_store.failWritesOf(c.refused);
        if (c.writesLeft >= 0)
            m_store.failWritesAfter(c.writesLeft);
        const Outcome outcome = PurchaseRegister::recordPurchase(m_shell, c.form);
        // Lifted before the next case, which would otherwise inherit this failure, and before the
        // purchase that must succeed at the end.
        m_store.clearFailures();
        // A write failure is a different outcome from a refusal: the form was valid, and the final
        // purchase below shows that the same feed form passes once the store accepts writes.
        EXPECT_TRUE(outcome.isWriteFailure());
        EXPECT_EQ(outcome.message, u"Enregistrement impossible : aucun achat validé"_s);
        EXPECT_EQ(storedKeys(), before);
        for (qsizetype i = 0; i < kPurchaseKeys.size(); ++i)
            EXPECT_EQ(m_shell.list(kPurchaseKeys.at(i)).size(), lists.at(i).size());
    }
    // Then it goes through.
    EXPECT_TRUE(PurchaseRegister::recordPurchase(m_shell, feed()).isDone());
}

// Covers two numbering rules at once: how a code with a year in it is read, and that entries
// recovered from the journal count before a new one is numbered.
TEST_F(PurchaseRegisterTest, NumbersFromEveryDigitAfterAPendingPayment)
{
    put(Keys::achats, {Record{{u"id"_s, u"p1"_s}, {u"code"_s, u"ACH-2026-0003"_s}},
                       Record{{u"id"_s, u"p2"_s}, {u"code"_s, u"ACH-0012"_s}}});
    // Reads the reseeded purchases into the shell. The journal is written only after this, so it
    // is the purchase itself that has to deal with it.
    m_shell.start();
    // A payment left half-written since the lists were read holds FIN-0020:
    // it is completed first and the expense follows it.
    ASSERT_TRUE(m_store.set(Keys::journalEncaissement,
                            uR"({"paiement":{"id":"r1","venteId":"v1","montant":100,"financeId":"e9"},)"
                            uR"("operation":{"id":"e9","code":"FIN-0020","type":"Recette"}})"_s));
    const Outcome outcome = PurchaseRegister::recordPurchase(m_shell, described(u"Autre"_s));
    ASSERT_TRUE(outcome.isDone()) << outcome.message.toStdString();
    // The digits of ACH-2026-0003 are read together as 20260003, which exceeds the 12 of ACH-0012,
    // so the next code is ACH-20260004. The expense takes FIN-0021 because the recovered entry
    // holds FIN-0020.
    EXPECT_EQ(outcome.message, u"Achat ACH-20260004 enregistré · dépense FIN-0021"_s);
    // The journal is removed once the payment is completed; left in place, it would be found again
    // later.
    EXPECT_EQ(stored(Keys::journalEncaissement), u"<absent>"_s);
    const RecordList finances = readWholeCollection(m_store, Keys::finances).records;
    // The new expense comes first, then the recovered e9, then the seeded e0, which confirms that
    // the recovery happened before the purchase was posted.
    ASSERT_EQ(finances.size(), 3);
    EXPECT_EQ(finances.at(1).text(u"id"), u"e9"_s);
}

// An equipment purchase creates no animal, yet an unreadable animal list is enough to refuse it.
TEST_F(PurchaseRegisterTest, RefusesWhileAListCouldNotBeRead)
{
    m_store.failReadsOf({Keys::animaux});
    // Started again while reads of the animals fail, so that the shell meets the failure when it
    // loads its lists.
    m_shell.start();
    const QString before = stored(Keys::finances);
    const Outcome outcome = PurchaseRegister::recordPurchase(m_shell, described(u"Matériel"_s));
    EXPECT_TRUE(outcome.isRefused());
    EXPECT_TRUE(outcome.message.startsWith(u"Lecture des données impossible"_s)) << outcome.message.toStdString();
    m_store.clearFailures();
    EXPECT_EQ(stored(Keys::finances), before);
}

TEST(PurchaseTextsTest, HintAndWarningFollowTheForm)
{
    struct Case
    {
        QString prefix;
        QJsonValue number;
        QString hint;
    };
    // The blank case shows both fallbacks: the word PRÉFIXE stands in for a missing prefix, and a
    // missing number counts as 1, so the range runs from PRÉFIXE-1 to PRÉFIXE-1.
    const QList<Case> cases = {
        {u"ACH-2026"_s, 3, u"Identifiants créés : ACH-2026-1 à ACH-2026-3, modifiables ensuite dans Animaux "
                           u"(boucles définitives)."_s},
        {u"  "_s, QJsonValue(), u"Identifiants créés : PRÉFIXE-1 à PRÉFIXE-1, modifiables ensuite dans Animaux "
                                 u"(boucles définitives)."_s},
        {u"LOT"_s, 200, u"Identifiants créés : LOT-1 à LOT-200, modifiables ensuite dans Animaux (boucles "
                        u"définitives)."_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PurchaseRegister::identifierHint(c.prefix, c.number), c.hint);

    const QString start = u"L’achat est considéré comme payé : il crée une dépense protégée dans Finances"_s;
    EXPECT_EQ(PurchaseRegister::warning(u"Animaux"_s),
              start + u" et les fiches des animaux (origine « Acheté »)."_s);
    EXPECT_EQ(PurchaseRegister::warning(u"Aliments"_s), start + u" et une entrée dans Stocks."_s);
    EXPECT_EQ(PurchaseRegister::warning(u"Produits vétérinaires"_s), start + u" et une entrée dans Stocks."_s);
    // Equipment and other purchases create nothing beside the expense, so the sentence simply ends
    // there.
    EXPECT_EQ(PurchaseRegister::warning(u"Matériel"_s), start + u'.');
    EXPECT_EQ(PurchaseRegister::warning(u"Autre"_s), start + u'.');
}

// Identifiers must match by their decoded value, ignoring case and outer blanks, whatever way the
// JSON spells them. A near miss must not match either: ACH-2026-03 is not ACH-2026-3, and
// ACH-2026-1000 merely begins like ACH-2026-1.
TEST_F(PurchaseRegisterTest, FindsATakenIdentifierHoweverItIsStored)
{
    struct Case
    {
        // Includes its own quotes, which lets the last case store a bare number instead of a
        // string.
        const char *stored; // the JSON text of the stored identifiant
        bool taken; // by ACH-2026-1 … ACH-2026-3
    };
    const QList<Case> cases = {
        {R"("ach-2026-3")", true},
        {R"("\tACH-2026-1 ")", true}, // blanks around, one escaped
        {"\"ACH-2026-2\xc2\xa0\"", true}, // a no-break space after it
        {R"("ACH-2026-\u0033")", true}, // the 3 escaped
        {R"("ACH-2026\u002d2")", true}, // the hyphen escaped
        {R"("ACH-2026-03")", false},
        {R"("ACH-2026-4")", false},
        {R"("ACH-2026-1x")", false},
        {R"("ACH-2026-")", false},
        {R"("ACH-2026-1000")", false},
        {R"("BCH-2026-1")", false},
        {"3", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // Joined as text rather than built from values, so that the escapes reach the parser
        // exactly as the case spells them.
        const QByteArray json = QByteArray(R"({"id":"x","code":"ANI-0001","identifiant":)") + c.stored + '}';
        const std::optional<Record> animal = Record::fromJson(json);
        ASSERT_TRUE(animal);
        // Replaces the whole animal collection, so the stored identifier under test is the only
        // one that can clash, whatever the previous case created.
        put(Keys::animaux, {*animal});
        m_shell.start();
        PurchaseFields form = animals();
        const QStringList before = storedKeys();
        const Outcome outcome = PurchaseRegister::recordPurchase(m_shell, form);
        EXPECT_EQ(outcome.isRefused(), c.taken) << outcome.message.toStdString();
        if (outcome.isDone())
            ASSERT_TRUE(writeCollection(m_store, Keys::achats, {})); // the next purchase numbers alike
    }
}
