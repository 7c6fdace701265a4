/*
 * Tests feed rations from the calculation to the figures on screen. The first tests call the pure
 * parts with literal records: days of stock left, sums over the last 30 days, herd requirements
 * and the opening form. The others fill a MemoryStore, start a ShellState on it and give rations
 * through FeedingRegister, then check that stock, movements and distributions change together or
 * not at all. The last ones compare FeedingLookups kept up to date after rations with lookups
 * built afresh. Data must be in the store before the shell starts or reloads, since the shell
 * works from the lists it loaded.
 */
#include "followup/FeedWindow.h"
#include "followup/FeedingDisplay.h"
#include "followup/FeedingLookups.h"
#include "followup/FeedingRegister.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/ShellState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// Must stay the UTC date of the fixture's clock, as forms use it as the default date and the date
// check compares with that clock.
const QString kToday = u"2026-03-14"_s;

// Keeps the order of the array. Text that is not a JSON array gives an empty list, so a mistake in
// a literal shows up as missing records.
RecordList parsed(const QString &json)
{
    RecordList records;
    for (const QJsonValue &value : QJsonDocument::fromJson(json.toUtf8()).array())
        records.append(Record::fromJsonObject(value.toObject()));
    return records;
}

// The quantity is a JSON value rather than a number so that a test can pass text and see how an
// unreadable ration is treated. Each call makes a new random id; tests that use these records
// compare sums and never ids.
Record distribution(const QString &date, const QString &stockId, const QJsonValue &quantite,
                    const QString &unite = u"bottes"_s, const QString &herdId = u"h1"_s)
{
    return Record{{u"id"_s, newId()},         {u"date"_s, date},         {u"troupeauId"_s, herdId},
                  {u"stockId"_s, stockId},   {u"quantite"_s, quantite}, {u"unite"_s, unite}};
}

// Carries the category that makes an article count as a feed, which Autre does not. The quantity
// may be text here too.
Record feed(const QString &id, const QJsonValue &quantite)
{
    return Record{{u"id"_s, id}, {u"categorie"_s, u"Aliment"_s}, {u"quantite"_s, quantite}};
}

// Two herds, two feeds and a bag of salt that is not a feed; the clock is
// late in the evening in UTC so that its UTC date is what counts.
const QString kHerds
    = uR"([{"id":"h1","code":"TRP-0001","nom":"Vaches laitières","statut":"Actif"},)"
      uR"({"id":"h2","code":"TRP-0002","nom":"Béliers","statut":"Dissous"}])"_s;
// s1 holds 0.3, a decimal that binary fractions cannot hold exactly, so small rations reveal
// rounding. s2 is well stocked but of another category, so it must be passed over. s3 holds 12 and
// is the feed left to offer once s1 is empty.
const QString kStocks
    = uR"([{"id":"s1","code":"STK-0001","produit":"Foin de bourgou","categorie":"Aliment","quantite":0.3,)"
      uR"("unite":"bottes","emplacement":"Hangar à fourrage","seuilAlerte":0,"observations":""},)"
      uR"({"id":"s2","code":"STK-0002","produit":"Sel","categorie":"Autre","quantite":50,"unite":"kg"},)"
      uR"({"id":"s3","code":"STK-0003","produit":"Tourteau","categorie":"Aliment","quantite":12,"unite":"sacs"}])"_s;

// Shares one store, clock and shell per test. The shell is built on an empty store and has nothing
// to work with until start() has filled the store.
class FeedingRegisterTest : public ::testing::Test
{
protected:
    // The four lists are written before the shell starts, because it loads them at that moment.
    // Movements always begin empty here; a test that needs some writes them afterwards and has the
    // shell reload.
    void start(const QString &stocks = kStocks, const QString &distributions = u"[]"_s)
    {
        m_store.set(Keys::troupeaux, kHerds);
        m_store.set(Keys::stocks, stocks);
        m_store.set(Keys::mouvements, u"[]"_s);
        m_store.set(Keys::distributions, distributions);
        m_shell.start();
    }

    // The observations have spaces around them on purpose: the ration test expects them trimmed.
    static Record form(const QString &stockId, const QJsonValue &quantite, const QString &date = kToday,
                       const QString &herdId = u"h1"_s)
    {
        return Record{{u"troupeauId"_s, herdId},
                      {u"stockId"_s, stockId},
                      {u"quantite"_s, quantite},
                      {u"date"_s, date},
                      {u"observations"_s, u"  saison sèche "_s}};
    }

    Outcome give(const Record &f) { return FeedingRegister::distributeRation(m_shell, f); }
    const RecordList &list(const QString &key) const { return m_shell.list(key); }
    // The marker tells a key that was never written from one that holds an empty list or empty
    // text.
    QString stored(const QString &key) const { return m_store.get(key).value_or(u"<absent>"_s); }

    // Order matters: members are built in the order of declaration, and the shell takes references
    // to the store and the clock, so it has to come last.
    MemoryStore m_store;
    // Twenty minutes before midnight in UTC. In a zone ahead of UTC it is already the 15th, so
    // code that used the local date there would accept a ration dated tomorrow.
    FixedClock m_clock{QDateTime(QDate(2026, 3, 14), QTime(23, 40, 5, 120), Qt::UTC)};
    ShellState m_shell{m_store, m_clock};
};

} // namespace

// The autonomy is the stock divided by the daily rate, and the rate is what was given in the
// window divided by 30. Without a readable stock or a rate there is no answer, which differs from
// an answer of 0 days.
TEST(FeedAutonomyTest, DaysOfStockAtTheRateOfTheLast30Days)
{
    struct Case
    {
        const char *name;
        QJsonValue quantity;
        RecordList distributions;
        std::optional<int> days;
    };
    // First case: 100 + 50 = 150 over 30 days is 5 a day, and 100 / 5 = 20. From 12 February to 14
    // March is 16 + 14 = 30 days, still inside; 11 February is one day too far. In the decimal
    // case 3 / 30 = 0.1 and 0.3 / 0.1 must be 3, whereas doubles give 2.9999999999999996, which
    // truncates to 2.
    const Case cases[] = {
        {"150 given in the window, 100 left: 5 a day, 20 days", 100,
         {distribution(u"2026-03-01"_s, u"a"_s, 100), distribution(u"2026-02-20"_s, u"a"_s, 50)}, 20},
        {"70 left: 14 days", 70, {distribution(u"2026-03-14"_s, u"a"_s, 150)}, 14},
        {"exactly 30 days ago counts", 10, {distribution(u"2026-02-12"_s, u"a"_s, 30)}, 10},
        {"31 days ago does not", 10, {distribution(u"2026-02-11"_s, u"a"_s, 30)}, std::nullopt},
        {"never given: no autonomy whatever the stock", 5000, {}, std::nullopt},
        {"another article's rations do not count", 10, {distribution(u"2026-03-10"_s, u"b"_s, 30)}, std::nullopt},
        {"an empty stock that was given lasts 0 days", 0, {distribution(u"2026-03-10"_s, u"a"_s, 3)}, 0},
        {"decimals exactly: 0.3 at 0.1 a day is 3 days", 0.3, {distribution(u"2026-03-10"_s, u"a"_s, 3)}, 3},
        {"an unreadable quantity", u"beaucoup"_s, {distribution(u"2026-03-10"_s, u"a"_s, 3)}, std::nullopt},
        {"a negative quantity", -4, {distribution(u"2026-03-10"_s, u"a"_s, 3)}, std::nullopt},
        {"an unreadable ration is left out of the rate", 30,
         {distribution(u"2026-03-10"_s, u"a"_s, u"x"_s), distribution(u"2026-03-10"_s, u"a"_s, 30)}, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The day is passed in, so the result does not depend on when the test runs.
        EXPECT_EQ(FeedingRegister::feedAutonomyDays(feed(u"a"_s, c.quantity), c.distributions, kToday), c.days);
    }
    EXPECT_EQ(autonomyText(20), u"20 jour(s)"_s);
    EXPECT_EQ(autonomyText(std::nullopt), u"—"_s);
    // The limit is 14 days, itself included. A feed without an autonomy is not short: nothing is
    // known about how fast it goes.
    EXPECT_FALSE(autonomyIsShort(15));
    EXPECT_TRUE(autonomyIsShort(14));
    EXPECT_FALSE(autonomyIsShort(std::nullopt));
}

TEST(FeedWindowTest, HerdsReceiveSumsPerUnitInTheOrderTheUnitsFirstAppear)
{
    // Listed newest first, as the register keeps them. For h1 the sacks come up first, 4 + 6 = 10,
    // then the bales, 1.5 + 1.5 = 3. The January entry is too old to count and has a unit of its
    // own, so counting it by mistake would add a third sum to the text.
    const RecordList distributions = {
        distribution(u"2026-03-13"_s, u"t"_s, 4, u"sacs"_s),
        distribution(u"2026-03-12"_s, u"f"_s, 1.5, u"bottes"_s),
        distribution(u"2026-03-01"_s, u"t"_s, 6, u"sacs"_s),
        distribution(u"2026-02-28"_s, u"f"_s, 1.5, u"bottes"_s),
        distribution(u"2026-01-01"_s, u"t"_s, 99, u"kg"_s), // out of the window
        distribution(u"2026-03-02"_s, u"t"_s, 7, u"sacs"_s, u"h2"_s),
    };
    const FeedWindow window(distributions, kToday);
    // All herds together: five of the six entries fall in the window.
    EXPECT_EQ(window.count(), 5);
    EXPECT_EQ(receivedText(window.receivedBy(u"h1"_s)), u"10 sacs · 3 bottes"_s);
    EXPECT_EQ(receivedText(window.receivedBy(u"h2"_s)), u"7 sacs"_s);
    EXPECT_EQ(receivedText(window.receivedBy(u"h3"_s)), u"—"_s);
    // Sums per article run over all herds, 4 + 6 + 7 = 17. An article with no ration in the window
    // gives no value rather than 0, which lets the autonomy tell the two apart.
    EXPECT_EQ(window.sumOf(u"t"_s), Decimal::fromInteger(17));
    EXPECT_EQ(window.sumOf(u"x"_s), std::nullopt);
}

TEST(FeedingDisplayTest, RequirementsFollowThePresentAnimalsAt625KgPerUnit)
{
    // Only animals with the status Présent count: a1, a2 and a3 for h1. The sold a4 and the dead
    // a5 are left out, so h2 ends up with nobody although a record names it.
    const RecordList animals = {
        Record{{u"id"_s, u"a1"_s}, {u"troupeauId"_s, u"h1"_s}, {u"statut"_s, u"Présent"_s}, {u"espece"_s, u"Bovin"_s}},
        Record{{u"id"_s, u"a2"_s}, {u"troupeauId"_s, u"h1"_s}, {u"statut"_s, u"Présent"_s}, {u"espece"_s, u"Bovin"_s}},
        Record{{u"id"_s, u"a3"_s}, {u"troupeauId"_s, u"h1"_s}, {u"statut"_s, u"Présent"_s}, {u"espece"_s, u"Ovin"_s}},
        Record{{u"id"_s, u"a4"_s}, {u"troupeauId"_s, u"h1"_s}, {u"statut"_s, u"Vendu"_s}, {u"espece"_s, u"Bovin"_s}},
        Record{{u"id"_s, u"a5"_s}, {u"troupeauId"_s, u"h2"_s}, {u"statut"_s, u"Mort"_s}, {u"espece"_s, u"Bovin"_s}},
    };
    const HerdHeadcounts counts(animals);
    struct Case
    {
        const char *herd;
        const char16_t *head;
        const char16_t *units;
        const char16_t *need;
    };
    // Two cattle and one sheep make 1.75 units, and 1.75 × 6.25 = 10.9375, shown with one decimal
    // as 10,9. A herd without present animals shows zeros, not a dash.
    const Case cases[] = {
        {"h1", u"3 tête(s)", u"1,75 UBT", u"10,9 kg MS / jour"},
        {"h2", u"0 tête(s)", u"0 UBT", u"0 kg MS / jour"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.herd);
        const HerdHeadcounts::Counts herd = counts.of(QString::fromLatin1(c.herd));
        EXPECT_EQ(headText(herd), QString::fromUtf16(c.head));
        EXPECT_EQ(unitsText(herd), QString::fromUtf16(c.units));
        EXPECT_EQ(dailyNeedText(herd), QString::fromUtf16(c.need));
    }
}

TEST_F(FeedingRegisterTest, TheFormOpensOnTheFirstActiveHerdAndTheFirstFeedInStock)
{
    const RecordList herds = parsed(
        uR"([{"id":"h0","statut":"Dissous"},{"code":"sans id","statut":"Actif"},{"id":"h1","statut":"Actif"}])"_s);
    // Each article before the last fails one condition: nothing in stock, no id, not a feed,
    // unreadable quantity. hay is the first to meet them all. The herds above work the same way,
    // with a dissolved one and one without id ahead of h1.
    const RecordList articles = {feed(u"empty"_s, 0), Record{{u"categorie"_s, u"Aliment"_s}, {u"quantite"_s, 5}},
                                 Record{{u"id"_s, u"salt"_s}, {u"categorie"_s, u"Autre"_s}, {u"quantite"_s, 5}},
                                 feed(u"bad"_s, u"x"_s), feed(u"hay"_s, 2)};
    const Record opened = FeedingRegister::newRationForm(herds, articles, kToday);
    EXPECT_EQ(opened.text(u"troupeauId"), u"h1"_s);
    EXPECT_EQ(opened.text(u"stockId"), u"hay"_s);
    EXPECT_EQ(opened.text(u"date"), kToday);
    // The quantity starts at 0, which the register refuses, so the user has to enter one.
    EXPECT_EQ(opened.number(u"quantite"), 0.0);
    // With no herd and no feed in stock the form still opens, with both choices empty.
    const Record none = FeedingRegister::newRationForm({}, {feed(u"empty"_s, 0)}, kToday);
    EXPECT_EQ(none.text(u"troupeauId"), QString());
    EXPECT_EQ(none.text(u"stockId"), QString());
    // The stock is written here with a decimal point, 12.5, unlike the sums in receivedText(),
    // which use a comma.
    EXPECT_EQ(feedChoiceText(parsed(
                  uR"([{"code":"STK-0008","produit":"Foin","quantite":12.5,"unite":"bottes"}])"_s).at(0)),
              u"STK-0008 · Foin · 12.5 bottes disponibles"_s);
}

// Follows two rations of one feed from the form to the three lists. Each must lower the stock, add
// an exit movement and add a distribution that names this movement, in the shell and in the store
// alike. The second empties the stock, so the form must then move on to s3.
TEST_F(FeedingRegisterTest, ARationLowersTheStockWritesItsExitAndItsDistributionTogether)
{
    start();
    // 0.3 − 0.1 − 0.2 is exactly 0: the whole stock may be given.
    const Outcome first = give(form(u"s1"_s, 0.1));
    ASSERT_TRUE(first.isDone()) << first.message.toStdString();
    EXPECT_EQ(first.message, u"Ration ALI-0001 distribuée · sortie de stock enregistrée"_s);
    // Dated four days before the first, yet numbered after it: codes follow the order of entry,
    // not the date of the ration.
    const Outcome second = give(form(u"s1"_s, 0.2, u"2026-03-10"_s));
    ASSERT_TRUE(second.isDone()) << second.message.toStdString();
    EXPECT_EQ(second.message, u"Ration ALI-0002 distribuée · sortie de stock enregistrée"_s);

    const Record article = findById(list(Keys::stocks), u"s1"_s);
    EXPECT_EQ(article.rawValue(u"quantite"), "0");
    // New entries are put at the head, so position 0 holds those of the second ration in both
    // lists.
    const Record movement = list(Keys::mouvements).at(0);
    const Record given = list(Keys::distributions).at(0);
    EXPECT_EQ(list(Keys::mouvements).size(), 2);
    EXPECT_EQ(movement.text(u"type"), u"Sortie"_s);
    EXPECT_EQ(movement.text(u"stockId"), u"s1"_s);
    EXPECT_EQ(movement.text(u"stockCode"), u"STK-0001"_s);
    // Compares the number as written. The second ration starts from 0.3 − 0.1, which doubles would
    // give as 0.19999999999999998, and ends at a plain 0.
    EXPECT_EQ(movement.rawValue(u"quantite"), "0.2");
    EXPECT_EQ(movement.rawValue(u"avant"), "0.2");
    EXPECT_EQ(movement.rawValue(u"apres"), "0");
    EXPECT_EQ(movement.text(u"motif"), u"Ration TRP-0001 · Vaches laitières"_s);
    // Checks the order of the fields as well as their presence.
    EXPECT_EQ(given.keys(), (QStringList{u"id"_s, u"code"_s, u"date"_s, u"troupeauId"_s, u"stockId"_s,
                                         u"stockCode"_s, u"aliment"_s, u"quantite"_s, u"unite"_s,
                                         u"movementId"_s, u"observations"_s, u"createdAt"_s}));
    EXPECT_EQ(given.text(u"id"), second.recordId);
    EXPECT_EQ(given.text(u"code"), u"ALI-0002"_s);
    EXPECT_EQ(given.text(u"date"), u"2026-03-10"_s);
    EXPECT_EQ(given.text(u"aliment"), u"Foin de bourgou"_s);
    EXPECT_EQ(given.text(u"unite"), u"bottes"_s);
    // The link from a distribution to its stock exit; without it the two could not be matched
    // later.
    EXPECT_EQ(given.text(u"movementId"), movement.text(u"id"));
    EXPECT_EQ(given.text(u"observations"), u"saison sèche"_s);
    // The moment of entry comes from the clock, whereas the date above comes from the form. The
    // movement carries the same moment, as both belong to one ration.
    EXPECT_EQ(given.text(u"createdAt"), u"2026-03-14T23:40:05.120Z"_s);
    EXPECT_EQ(movement.text(u"createdAt"), given.text(u"createdAt"));
    // What the store holds is what the shell holds.
    EXPECT_EQ(parsed(stored(Keys::distributions)), list(Keys::distributions));
    EXPECT_EQ(parsed(stored(Keys::stocks)), list(Keys::stocks));
    EXPECT_EQ(parsed(stored(Keys::mouvements)), list(Keys::mouvements));
    // Emptied, the feed is no longer offered.
    EXPECT_EQ(FeedingRegister::newRationForm(list(Keys::troupeaux), list(Keys::stocks), kToday).text(u"stockId"),
              u"s3"_s);
}

TEST_F(FeedingRegisterTest, RefusalsComeInTheirOrderAndWriteNothing)
{
    // There are just two messages: one for all that is wrong with feed, herd or quantity, and one
    // for the date.
    const QString ration = FeedingRegister::rationRefusal();
    const QString date = FeedingRegister::dateRefusal();
    struct Case
    {
        const char *name;
        Record form;
        QString message;
    };
    // Most forms have a single fault, so the message shows which check caught it. The form with
    // both an unknown herd and tomorrow's date settles the order, as it must get the first
    // message. 12.01 against a stock of 12 tests the upper limit, and the last line of the test
    // gives exactly 12.
    const Case cases[] = {
        {"unknown feed", form(u"nope"_s, 1), ration},
        {"an article that is not a feed", form(u"s2"_s, 1), ration},
        {"no feed chosen", form(QString(), 1), ration},
        {"unknown herd", form(u"s3"_s, 1, kToday, u"h9"_s), ration},
        {"no herd chosen", form(u"s3"_s, 1, kToday, QString()), ration},
        {"quantity 0", form(u"s3"_s, 0), ration},
        {"negative quantity", form(u"s3"_s, -1), ration},
        {"quantity not a number", form(u"s3"_s, u"deux"_s), ration},
        {"empty quantity", form(u"s3"_s, QJsonValue::Null), ration},
        {"one hundredth above the stock", form(u"s3"_s, 12.01), ration},
        {"the herd is checked before the date", form(u"s3"_s, 1, u"2026-03-15"_s, u"h9"_s), ration},
        {"tomorrow in UTC", form(u"s3"_s, 1, u"2026-03-15"_s), date},
        {"empty date", form(u"s3"_s, 1, QString()), date},
        {"not a date", form(u"s3"_s, 1, u"14/03/2026"_s), date},
    };
    start();
    // Taken once after the start. The forms all go to the same shell, so a refusal that wrote
    // something would show in the comparison after the loop.
    const QString stocks = stored(Keys::stocks);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = give(c.form);
        EXPECT_TRUE(outcome.isRefused());
        EXPECT_EQ(outcome.message, c.message);
    }
    EXPECT_EQ(stored(Keys::stocks), stocks);
    EXPECT_EQ(stored(Keys::mouvements), u"[]"_s);
    EXPECT_EQ(stored(Keys::distributions), u"[]"_s);
    // A dissolved herd may still be fed by id, and the whole stock given.
    EXPECT_TRUE(give(form(u"s3"_s, 12, kToday, u"h2"_s)).isDone());
}

TEST_F(FeedingRegisterTest, AFailedWriteLeavesTheThreeListsAsTheyWere)
{
    // Each of the three lists is in turn the one that cannot be written. Whichever it is, the
    // other two must stay unchanged as well, so the three have to go out as one batch.
    for (const QString &failing : {Keys::stocks, Keys::mouvements, Keys::distributions}) {
        SCOPED_TRACE(failing.toStdString());
        // A new store and shell for each pass, so that nothing from one pass reaches the next.
        MemoryStore store;
        ShellState shell(store, m_clock);
        store.set(Keys::troupeaux, kHerds);
        store.set(Keys::stocks, kStocks);
        store.set(Keys::mouvements, uR"([{"id":"m1","stockId":"s3","type":"Entrée","quantite":12}])"_s);
        store.set(Keys::distributions, uR"([{"id":"d1","code":"ALI-0001","date":"2026-03-01"}])"_s);
        shell.start();
        // Two snapshots: the text in the store and the records in the shell. A shell that changed
        // its lists before the write was confirmed would pass the first comparison and fail the
        // second.
        QHash<QString, QString> before;
        QHash<QString, RecordList> lists;
        for (const QString &key : {Keys::stocks, Keys::mouvements, Keys::distributions}) {
            before.insert(key, store.get(key).value());
            lists.insert(key, shell.list(key));
        }
        // Armed after the lists are written and loaded, otherwise the setup itself would be
        // refused.
        store.failWritesOf({failing});
        const Outcome outcome = FeedingRegister::distributeRation(shell, form(u"s3"_s, 2));
        // A write failure is kept apart from a refusal: the form was acceptable and the store was
        // not able to take it.
        EXPECT_TRUE(outcome.isWriteFailure());
        EXPECT_EQ(outcome.message, u"Enregistrement impossible : aucune ration validée"_s);
        for (const QString &key : {Keys::stocks, Keys::mouvements, Keys::distributions}) {
            EXPECT_EQ(store.get(key).value(), before.value(key)) << key.toStdString();
            EXPECT_EQ(shell.list(key), lists.value(key)) << key.toStdString();
        }
    }
}

TEST_F(FeedingRegisterTest, AnUnreadableListStopsTheRationWithTheReadError)
{
    // Set before start(), so that the shell already meets the failure when it loads its lists.
    m_store.failReadsOf({Keys::distributions});
    start();
    const Outcome outcome = give(form(u"s3"_s, 1));
    // The ration must stop here. Taking the unread list for an empty one would number from the
    // beginning again and replace the stored distributions with a single one.
    EXPECT_TRUE(outcome.isRefused());
    EXPECT_TRUE(outcome.message.startsWith(u"Lecture des données impossible : "_s)) << outcome.message.toStdString();
    m_store.clearFailures();
    EXPECT_EQ(stored(Keys::mouvements), u"[]"_s);
}

TEST_F(FeedingRegisterTest, TheScreenLooksUpFeedsAlertsWindowAndHerdsOnce)
{
    // s1 is the one alert, with 2 in stock against a threshold of 5. The article without id is not
    // counted as a feed, the salt is low but of another category, and the threshold of 0 on s3
    // raises no alert. Of the two distributions d2 is too old, and it names a herd that does not
    // exist.
    start(uR"([{"id":"s1","code":"STK-0001","produit":"Foin","categorie":"Aliment","quantite":2,"seuilAlerte":5},)"
          uR"({"code":"STK-0009","produit":"Sans id","categorie":"Aliment","quantite":2},)"
          uR"({"id":"s2","code":"STK-0002","produit":"Sel","categorie":"Autre","quantite":1,"seuilAlerte":5},)"
          uR"({"id":"s3","code":"STK-0003","produit":"Son","categorie":"Aliment","quantite":9,"seuilAlerte":0}])"_s,
          uR"([{"id":"d1","date":"2026-03-14","stockId":"s1","troupeauId":"h1","quantite":3},)"
          uR"({"id":"d2","date":"2026-01-01","stockId":"s1","troupeauId":"gone","quantite":3}])"_s);
    // start() has written an empty list of movements, so these replace it and the shell has to
    // reload to see them.
    m_store.set(Keys::mouvements, uR"([{"id":"m1","stockId":"s1"},{"id":"m2","stockId":"s2"},{"id":"m3","stockId":"s3"}])"_s);
    m_shell.reloadForSwitch();
    const FeedingLookups lookups(m_shell, m_clock.todayUtc());
    QStringList values;
    for (const FeedingCard &card : feedingCards(lookups))
        values.append(card.label + u'=' + card.value);
    // Two feeds, s1 and s3; one alert; one ration in the window; and two movements, since m2
    // concerns the salt.
    EXPECT_EQ(values, (QStringList{u"Aliments=2"_s, u"Alertes=1"_s, u"Rations (30 j)=1"_s, u"Mouvements=2"_s}));
    // 3 given over 30 days is 0.1 a day, and 2 / 0.1 = 20. The other feed was never given, so it
    // has no autonomy.
    EXPECT_EQ(lookups.autonomyOf(lookups.feeds().at(0)), 20);
    EXPECT_EQ(lookups.autonomyOf(lookups.feeds().at(1)), std::nullopt);
    EXPECT_EQ(lookups.herdName(u"h1"_s), u"Vaches laitières"_s);
    // A ration whose herd is gone still gets a line on screen, with a dash for the name.
    EXPECT_EQ(lookups.herdName(u"gone"_s), u"—"_s);
    EXPECT_EQ(lookups.activeHerds().size(), 1);
}

// After a ration the screen reads only what the write put at the head of
// the lists: the figures are those of lists read whole.
TEST_F(FeedingRegisterTest, FiguresAfterARationEqualThoseOfTheListsReadWhole)
{
    start(kStocks, uR"([{"id":"d1","date":"2026-03-10","stockId":"s3","troupeauId":"h1","quantite":2,"unite":"sacs"}])"_s);
    // Built before the rations, so it has to learn of them through the three updates below.
    FeedingLookups updated(m_shell, kToday);
    ASSERT_TRUE(give(form(u"s1"_s, 0.1)).isDone()); // bottes, new for h1: shown first
    ASSERT_TRUE(give(form(u"s3"_s, 1)).isDone());
    updated.updateStocks(list(Keys::stocks));
    updated.updateMovements(list(Keys::mouvements));
    updated.updateDistributions(list(Keys::distributions));
    // Built after the rations from the full lists, as the reference for the figures.
    const FeedingLookups whole(m_shell, kToday);
    EXPECT_EQ(updated.feedMovements(), 2);
    EXPECT_EQ(updated.feedMovements(), whole.feedMovements());
    // The movements were empty at the start and each ration added one.
    EXPECT_EQ(updated.window().count(), 3);
    // The s3 ration was entered last and is at the head, so sacks come first: 1 + 2 = 3. The 0.1
    // of s1 follows.
    EXPECT_EQ(receivedText(updated.window().receivedBy(u"h1"_s)), u"3 sacs · 0,1 bottes"_s);
    EXPECT_EQ(receivedText(whole.window().receivedBy(u"h1"_s)), u"3 sacs · 0,1 bottes"_s);
    // A newest ration of a unit the herd had not received comes first.
    ASSERT_TRUE(give(Record{{u"troupeauId"_s, u"h1"_s}, {u"stockId"_s, u"s1"_s}, {u"quantite"_s, 0.1},
                            {u"date"_s, kToday}})
                    .isDone());
    // Only the window is compared from here on, so the distributions are the one list to update.
    // The newest ration is now one of s1, which moves the bales to the front with 0.1 + 0.1 = 0.2.
    updated.updateDistributions(list(Keys::distributions));
    EXPECT_EQ(receivedText(updated.window().receivedBy(u"h1"_s)), u"0,2 bottes · 3 sacs"_s);
    EXPECT_EQ(receivedText(FeedingLookups(m_shell, kToday).window().receivedBy(u"h1"_s)), u"0,2 bottes · 3 sacs"_s);
    // The sums behind the autonomy must agree as well, not only the displayed text.
    EXPECT_EQ(updated.window().sumOf(u"s1"_s), FeedingLookups(m_shell, kToday).window().sumOf(u"s1"_s));
}
