/*
 * Checks how weighings are validated, saved, deleted, searched and turned into growth figures,
 * against a test store and a clock stopped on 15 June 2025. The usual path is to fill the store,
 * load a WeighingData from it, hand that to a WeighingRegister operation and read the collection
 * back. A WeighingData is a snapshot: after a write it has to be loaded again, or given the
 * written records through take. Messages are compared word for word, so a change of wording must
 * be made here too.
 */
#include "WeighingTestData.h"

#include "core/Decimal.h"
#include "core/Livestock.h"
#include "core/RegisterIndex.h"
#include "followup/WeighingData.h"
#include "followup/WeighingIndicators.h"
#include "followup/WeighingRegister.h"

#include <gtest/gtest.h>

#include <functional>

using namespace veldra;
using namespace veldra::testing;

namespace {

// Starts each test with the animals of fillWeighingStore and no weighing. A test that needs stored
// weighings fills the store a second time with its own list.
class Weighings : public ::testing::Test
{
protected:
    void SetUp() override { fillWeighingStore(store); }

    // Loaded anew at each call, so save() and saveHerd() see what the previous call wrote. That is
    // how a second weighing on the same date comes to be refused.
    WeighingData data() const { return WeighingData::load(store); }
    WeighingRegister weighings() { return WeighingRegister(store, clock); }

    // A valid weighing of the bull b1 today: 250 kg, score 3.5.
    Record form() const
    {
        // Valid as it stands, so a case changes just the fields it is about and a refusal can be
        // put down to them.
        return withWeighingFields(WeighingRegister::newForm(u"2025-06-15"_s, u"b1"_s),
                                  {{u"poids"_s, 250}, {u"noteEtat"_s, 3.5}});
    }
    Outcome save(WeighingFields extra = {})
    {
        return weighings().save(data(), withWeighingFields(form(), extra));
    }
    Outcome saveHerd(const QList<WeighingRegister::Entry> &entries, WeighingFields extra = {})
    {
        // The herd form supplies the date, the herd and the score shared by the entries; extra
        // replaces these, while entries carries the weight typed for each animal.
        return weighings().saveHerd(
            data(), withWeighingFields(WeighingRegister::herdForm(data(), u"2025-06-15"_s), extra), entries);
    }
    // In stored order, newest first: a saved weighing goes to the head, which is why tests read
    // value(0) after a save.
    RecordList stored() const { return readCollection(store, Keys::pesees); }

    MemoryStore store;
    FixedClock clock{weighingNow()};
};

// Joined into one string so that a single comparison checks both content and order; an empty list
// gives an empty string.
QString codes(const RecordList &records)
{
    QStringList list;
    for (const Record &r : records)
        list.append(r.text(u"code"));
    return list.join(u',');
}

QString ids(const RecordList &records)
{
    QStringList list;
    for (const Record &r : records)
        list.append(r.text(u"id"));
    return list.join(u',');
}

} // namespace

// The weight check, first failure first, then the score check; each refusal
// names the field it is about.
TEST_F(Weighings, ChecksRunInOrder)
{
    fillWeighingStore(store, {storedWeighing(u"w1"_s, u"b1"_s, u"2025-06-01"_s, 240)});
    // Counted after the seeding, so the last check sees just the writes made by the refused saves,
    // which must be none.
    const int writes = store.writeCount();
    const QString invalid = u"NE-0001 · Kaura : poids invalide (0 à 2 000 kg)."_s;
    // Several cases break two rules at once, and the message shows which check comes first:
    // animal, date, birth, weight, date already taken, score. Weight 0 on 1 June, a taken date, is
    // reported as a bad weight, while score 9 on 1 June is reported as a duplicate. An empty date
    // and a day that does not exist, 30 February, get the same message as a future date.
    const struct
    {
        WeighingFields fields;
        QString message;
        QString field;
    } cases[] = {
        {{{u"animalId"_s, u""_s}, {u"date"_s, u""_s}}, u"Choisissez un animal."_s, u"animalId"_s},
        {{{u"animalId"_s, u"ghost"_s}}, u"Choisissez un animal."_s, u"animalId"_s},
        {{{u"date"_s, u""_s}, {u"poids"_s, 0}},
         u"La date de pesée ne peut pas être dans le futur."_s,
         u"date"_s},
        {{{u"date"_s, u"2025-06-16"_s}}, u"La date de pesée ne peut pas être dans le futur."_s, u"date"_s},
        {{{u"date"_s, u"2025-02-30"_s}}, u"La date de pesée ne peut pas être dans le futur."_s, u"date"_s},
        {{{u"animalId"_s, u"c1"_s}, {u"date"_s, u"2025-02-28"_s}, {u"poids"_s, 0}},
         u"NE-0003 : pesée antérieure à la naissance."_s,
         u"date"_s},
        {{{u"poids"_s, 0}, {u"date"_s, u"2025-06-01"_s}}, invalid, u"poids"_s},
        {{{u"poids"_s, -3}}, invalid, u"poids"_s},
        {{{u"poids"_s, QJsonValue()}}, invalid, u"poids"_s},
        {{{u"poids"_s, u"lourd"_s}}, invalid, u"poids"_s},
        {{{u"poids"_s, 2000.1}}, invalid, u"poids"_s},
        // Checked once rounded to 0.1 kg, as it would be stored (0 kg).
        {{{u"poids"_s, 0.04}}, invalid, u"poids"_s},
        {{{u"date"_s, u"2025-06-01"_s}, {u"noteEtat"_s, 9}},
         u"NE-0001 · Kaura : une pesée existe déjà à cette date."_s,
         u"date"_s},
        {{{u"noteEtat"_s, 0.5}},
         u"La note d’état corporel va de 1 (très maigre) à 5 (très gras)."_s,
         u"noteEtat"_s},
        {{{u"noteEtat"_s, 5.5}},
         u"La note d’état corporel va de 1 (très maigre) à 5 (très gras)."_s,
         u"noteEtat"_s},
        {{{u"noteEtat"_s, QJsonValue()}},
         u"La note d’état corporel va de 1 (très maigre) à 5 (très gras)."_s,
         u"noteEtat"_s},
    };
    for (const auto &c : cases) {
        const Outcome outcome = save(c.fields);
        EXPECT_TRUE(outcome.isRefused()) << c.message.toStdString();
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.field, c.field) << c.message.toStdString();
    }
    EXPECT_EQ(stored().size(), 1);
    EXPECT_EQ(store.writeCount(), writes);
}

TEST_F(Weighings, LimitsThatAreAccepted)
{
    // Saved weighings stay in the store, so each case for b1 needs a date of its own or it would
    // be refused as a duplicate. 2000.04 passes because it is rounded to 2000.0 before the limit
    // applies, while 2000.1 is refused; 0.05 rounds up to 0.1 and is no longer zero.
    const struct
    {
        WeighingFields fields;
        QByteArray poids; // as stored
    } cases[] = {
        {{{u"poids"_s, 2000}, {u"date"_s, u"2025-01-01"_s}}, "2000"},
        {{{u"poids"_s, 2000.04}, {u"date"_s, u"2025-01-02"_s}}, "2000"},
        {{{u"poids"_s, 0.05}, {u"date"_s, u"2025-01-03"_s}}, "0.1"},
        {{{u"poids"_s, 245.55}, {u"date"_s, u"2025-01-04"_s}}, "245.6"},
        // The birth date itself is a day an animal may be weighed.
        {{{u"animalId"_s, u"c1"_s}, {u"date"_s, u"2025-03-01"_s}, {u"poids"_s, 28}}, "28"},
        {{{u"noteEtat"_s, 1}, {u"date"_s, u"2025-01-05"_s}}, "250"},
        {{{u"noteEtat"_s, 5}, {u"date"_s, u"2025-01-06"_s}}, "250"},
    };
    for (const auto &c : cases) {
        const Outcome outcome = save(c.fields);
        ASSERT_TRUE(outcome.isDone()) << outcome.message.toStdString();
        // Compares the raw stored number, so 2000 must be written without a decimal part. The
        // score cases expect 250, the weight that form() supplies.
        EXPECT_EQ(stored().value(0).rawValue(u"poids"), c.poids);
    }
}

TEST_F(Weighings, CreatedWeighingAndItsMessage)
{
    // The girth comes with the default method, Balance, so it must leave no trace in the saved
    // record. The message gives no gain, as there is no earlier weighing to compare with.
    const Outcome first = save({{u"date"_s, u"2025-03-01"_s},
                                {u"poids"_s, 200},
                                {u"observations"_s, u"  à jeun "_s},
                                {WeighingRegister::girthField(), 180}});
    ASSERT_TRUE(first.isDone()) << first.message.toStdString();
    EXPECT_EQ(first.message, u"Pesée PES-0001 enregistrée."_s);
    const Record saved = stored().value(0);
    EXPECT_EQ(saved.text(u"id"), first.recordId);
    // The exact list checks the order of the fields as well, and shows that the girth is a form
    // field with no key of its own in the stored record.
    EXPECT_EQ(saved.keys(),
              (QStringList{u"id"_s, u"code"_s, u"animalId"_s, u"date"_s, u"poids"_s, u"methode"_s,
                           u"noteEtat"_s, u"observations"_s, u"createdAt"_s}));
    EXPECT_EQ(saved.text(u"code"), u"PES-0001"_s);
    EXPECT_EQ(saved.text(u"animalId"), u"b1"_s);
    EXPECT_EQ(saved.number(u"poids"), 200);
    EXPECT_EQ(saved.text(u"methode"), u"Balance"_s);
    EXPECT_EQ(saved.number(u"noteEtat"), 3.5);
    // A girth counts only with the tape.
    EXPECT_EQ(saved.text(u"observations"), u"à jeun"_s);
    // Exact equality works because the clock does not advance between the save and this check.
    EXPECT_EQ(saved.text(u"createdAt"), clock.nowIso());

    // 200 kg on 1 March, 230 kg on 31 March: 1000 g a day.
    const Outcome second = save({{u"date"_s, u"2025-03-31"_s},
                                 {u"poids"_s, 230},
                                 {u"methode"_s, WeighingRegister::tapeMethod()},
                                 {WeighingRegister::girthField(), 180.5},
                                 {u"observations"_s, u""_s}});
    ASSERT_TRUE(second.isDone());
    // The thousands separator is a narrow no-break space, U+202F; an ordinary space would fail the
    // comparison.
    EXPECT_EQ(second.message, u"Pesée PES-0002 enregistrée · GMQ 1\u202F000 g/j."_s);
    EXPECT_EQ(stored().value(0).text(u"observations"), u"Périmètre thoracique : 180,5 cm"_s);
    EXPECT_EQ(stored().value(0).text(u"methode"), u"Ruban barymétrique"_s);

    const Outcome third = save({{u"date"_s, u"2025-04-30"_s},
                                {u"poids"_s, 225},
                                {u"methode"_s, WeighingRegister::tapeMethod()},
                                {WeighingRegister::girthField(), 176},
                                {u"observations"_s, u"boiterie"_s}});
    ASSERT_TRUE(third.isDone());
    // From 230 kg on 31 March to 225 kg on 30 April is -5 kg over 30 days, -166.7, rounded to -167
    // g a day.
    EXPECT_EQ(third.message, u"Pesée PES-0003 enregistrée · GMQ -167 g/j."_s);
    // The girth goes before the user's own note, and the separator appears only when there is a
    // note: the second weighing, with empty observations, has none.
    EXPECT_EQ(stored().value(0).text(u"observations"), u"Périmètre thoracique : 176 cm · boiterie"_s);
    EXPECT_EQ(codes(stored()), u"PES-0003,PES-0002,PES-0001"_s);

    const WeighingData loaded = data();
    const GrowthSummary growth = loaded.growthOf(u"b1"_s).summary;
    // The recent gain compares the last two weighings, the overall one the first and the last: 25
    // kg over the 60 days from 1 March to 30 April is 416.7, so 417. An animal can gain overall
    // and still be listed among the losses.
    EXPECT_EQ(growth.recentGainGPerDay, -167);
    EXPECT_EQ(growth.overallGainGPerDay, 417);
    const ListedGrowth listed = ListedGrowth::of(loaded, loaded.presentAnimals());
    ASSERT_EQ(listed.losses.size(), 1);
    EXPECT_EQ(listed.lossWarning(12),
              u"⚠️ Perte de poids : NE-0001 · Kaura (-167 g/j). Vérifiez l’alimentation, "
              u"l’abreuvement et l’état sanitaire."_s);
}

TEST_F(Weighings, CrevatProposesAWeightForCattleOnly)
{
    const WeighingData loaded = data();
    const auto girth = [](double cm) {
        return Decimal::fromDouble(cm);
    };
    // 80 × 1.8³ = 466.56
    EXPECT_EQ(WeighingRegister::proposedWeight(loaded.animal(u"b1"_s), girth(180)),
              Decimal::fromInteger(467));
    // 80 × 1.505³ = 272.7, rounded to the whole kilogram. The girth is given in centimetres while
    // the formula works in metres.
    EXPECT_EQ(WeighingRegister::proposedWeight(loaded.animal(u"b1"_s), girth(150.5)),
              Decimal::fromInteger(273));
    // A goat, a zero girth, a null animal and an absent girth give nullopt rather than a weight of
    // 0, so a caller has to test the result before using it.
    EXPECT_EQ(WeighingRegister::proposedWeight(loaded.animal(u"g1"_s), girth(180)), std::nullopt);
    EXPECT_EQ(WeighingRegister::proposedWeight(loaded.animal(u"b1"_s), girth(0)), std::nullopt);
    EXPECT_EQ(WeighingRegister::proposedWeight(nullptr, girth(180)), std::nullopt);
    EXPECT_EQ(WeighingRegister::proposedWeight(loaded.animal(u"b1"_s), std::nullopt), std::nullopt);
}

TEST_F(Weighings, HerdBatchInTheOrderTheEntriesWereFilled)
{
    // The seeded PES-0007 makes the batch start at PES-0008: numbering goes on from the codes
    // already stored.
    fillWeighingStore(store, {storedWeighing(u"0007"_s, u"g1"_s, u"2025-05-01"_s, 30)});
    const int writes = store.writeCount();
    // The blank entries, c1 and s1, are skipped, so two of the four are saved. Typed text may have
    // outer spaces and a decimal comma: 245,55 is read, then rounded to 245.6.
    const Outcome outcome
        = saveHerd({{u"g1"_s, u" 31,5 "_s}, {u"c1"_s, u""_s}, {u"b1"_s, u"245,55"_s}, {u"s1"_s, u"   "_s}},
                   {{u"methode"_s, u"Estimation visuelle"_s}});
    ASSERT_TRUE(outcome.isDone()) << outcome.message.toStdString();
    EXPECT_EQ(outcome.message, u"2 pesée(s) enregistrée(s) pour le troupeau."_s);
    // The whole batch goes out in one write, so a failed write cannot leave half of it stored.
    EXPECT_EQ(store.writeCount(), writes + 1);
    const RecordList list = stored();
    // Codes follow the entries; each new one went to the head.
    EXPECT_EQ(codes(list), u"PES-0009,PES-0008,PES-0007"_s);
    // g1 was entered first, then b1 went to the head above it, so the goat is at index 1 and the
    // bull at index 0.
    const Record goat = list.at(1);
    const Record bull = list.at(0);
    EXPECT_EQ(goat.text(u"animalId"), u"g1"_s);
    EXPECT_EQ(goat.rawValue(u"poids"), "31.5");
    EXPECT_EQ(bull.rawValue(u"poids"), "245.6");
    for (const Record &r : {goat, bull}) {
        EXPECT_EQ(r.text(u"date"), u"2025-06-15"_s);
        EXPECT_EQ(r.text(u"methode"), u"Estimation visuelle"_s);
        // The score comes from the herd form, which starts at 3; the 3.5 of form() plays no part
        // here.
        EXPECT_EQ(r.number(u"noteEtat"), 3);
        EXPECT_EQ(r.text(u"observations"), u"Pesée de troupeau TRP-0001"_s);
    }
    // 2455 with one decimal place is 245.5; the comma and the point must read as the same number.
    EXPECT_EQ(WeighingRegister::readTyped(u"245,5"_s), Decimal::fromScaled(2455, 1));
    EXPECT_EQ(WeighingRegister::readTyped(u"245.5"_s), Decimal::fromScaled(2455, 1));
}

// One bad weight stops the whole batch before anything is written; a refusal
// about a weight names its animal's entry.
TEST_F(Weighings, HerdBatchRefusals)
{
    // b1 is already weighed on 15 June, the date of the herd form, so an entry for it clashes.
    fillWeighingStore(store, {storedWeighing(u"w1"_s, u"b1"_s, u"2025-06-15"_s, 240)});
    // A refusal about the whole form names a form field or none; one about an entry uses poids:
    // followed by the animal's id. The second g1 entry is refused although the store holds no
    // weighing for g1, because entries are checked against each other too. Spaces are accepted
    // around a number but not inside it, hence 245 ,5 is invalid.
    const struct
    {
        QList<WeighingRegister::Entry> entries;
        WeighingFields form;
        QString message;
        QString field;
    } cases[] = {
        {{}, {}, u"Saisissez au moins un poids."_s, {}},
        {{{u"g1"_s, u"  "_s}}, {}, u"Saisissez au moins un poids."_s, {}},
        {{{u"g1"_s, u"245 ,5"_s}}, {}, u"NE-0002 : poids invalide (0 à 2 000 kg)."_s, u"poids:g1"_s},
        {{{u"g1"_s, u"1,2,3"_s}}, {}, u"NE-0002 : poids invalide (0 à 2 000 kg)."_s, u"poids:g1"_s},
        {{{u"g1"_s, u"0,04"_s}}, {}, u"NE-0002 : poids invalide (0 à 2 000 kg)."_s, u"poids:g1"_s},
        {{{u"g1"_s, u"30"_s}, {u"b1"_s, u"250"_s}},
         {},
         u"NE-0001 · Kaura : une pesée existe déjà à cette date."_s,
         u"poids:b1"_s},
        {{{u"g1"_s, u"30"_s}, {u"g1"_s, u"31"_s}},
         {},
         u"NE-0002 : une pesée existe déjà à cette date."_s,
         u"poids:g1"_s},
        {{{u"g1"_s, u"30"_s}},
         {{u"date"_s, u"2025-06-16"_s}},
         u"La date de pesée ne peut pas être dans le futur."_s,
         u"date"_s},
        {{{u"g1"_s, u"30"_s}, {u"c1"_s, u"20"_s}},
         {{u"date"_s, u"2025-02-01"_s}},
         u"NE-0003 : pesée antérieure à la naissance."_s,
         u"poids:c1"_s},
    };
    for (const auto &c : cases) {
        const Outcome outcome = saveHerd(c.entries, c.form);
        EXPECT_TRUE(outcome.isRefused()) << c.message.toStdString();
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.field, c.field) << c.message.toStdString();
    }
    // Valid entries ahead of the bad one, such as g1 at 30 kg, have not been stored either.
    EXPECT_EQ(stored().size(), 1);

    // A herd that is gone leaves its code empty.
    const Outcome orphan = saveHerd({{u"g1"_s, u"30"_s}}, {{u"troupeauId"_s, u"gone"_s}});
    ASSERT_TRUE(orphan.isDone());
    // The weighing is still saved, and the text keeps its trailing space because just the code
    // drops out.
    EXPECT_EQ(stored().value(0).text(u"observations"), u"Pesée de troupeau "_s);
}

TEST_F(Weighings, DeletionQuotesTheWeightAsStored)
{
    // The code follows the id: 0012 gives PES-0012, the one the question quotes.
    const Record weighing = storedWeighing(u"0012"_s, u"b1"_s, u"2025-03-01"_s, 245.5);
    fillWeighingStore(store, {storedWeighing(u"0013"_s, u"b1"_s, u"2025-04-01"_s, 1250), weighing});
    // The weight keeps its decimal point and has no thousands separator, unlike the French forms
    // 180,5 and 1 000 used for girths and gains. The date, however, is turned into day/month/year.
    EXPECT_EQ(WeighingRegister::deletionQuestion(weighing),
              u"Supprimer la pesée PES-0012 du 01/03/2025 (245.5 kg) ?"_s);
    EXPECT_EQ(WeighingRegister::deletionQuestion(stored().at(0)),
              u"Supprimer la pesée PES-0013 du 01/04/2025 (1250 kg) ?"_s);

    // Deletion goes by id. The second attempt loads the data again, no longer finds 0012 and
    // answers with a message of its own.
    const Outcome removed = weighings().remove(data(), u"0012"_s);
    ASSERT_TRUE(removed.isDone());
    EXPECT_EQ(removed.message, u"Pesée supprimée."_s);
    EXPECT_EQ(ids(stored()), u"0013"_s);
    EXPECT_EQ(weighings().remove(data(), u"0012"_s).message, u"Pesée introuvable."_s);
}

TEST_F(Weighings, FailedWritesChangeNothing)
{
    const Record existing = storedWeighing(u"w1"_s, u"b1"_s, u"2025-03-01"_s, 200);
    fillWeighingStore(store, {existing});
    // Writes of the weighings fail but reads still work, so data() loads normally and stored() can
    // be compared afterwards.
    store.failWritesOf({Keys::pesees});
    // Each operation is valid in itself, so its failure can come from the store alone. The batch
    // has two entries to show that neither is kept.
    const std::function<Outcome()> operations[] = {
        [&] { return save(); },
        [&] {
            return saveHerd({{u"g1"_s, u"30"_s}, {u"c1"_s, u"40"_s}});
        },
        [&] { return weighings().remove(data(), u"w1"_s); },
    };
    for (const auto &operation : operations) {
        const Outcome outcome = operation();
        EXPECT_TRUE(outcome.isWriteFailure());
        EXPECT_EQ(outcome.message, u"Erreur : impossible de sauvegarder."_s);
        // Whole records are compared, so a change to a single field of the existing weighing would
        // show as well.
        EXPECT_EQ(stored(), RecordList{existing});
    }
    // Nothing is written from lists that could not be read.
    store.clearFailures();
    for (const QString &key : {Keys::pesees, Keys::animaux}) {
        // The failure is lifted before the operations run, so the store would accept a write: the
        // failure they report must come from unread, which remembers that a list could not be
        // read. Writing back a list that was never read could wipe out w1. Failing to read the
        // animals alone is enough to block the operations.
        store.failReadsOf({key});
        const WeighingData unread = data();
        store.clearFailures();
        const Outcome outcome = weighings().remove(unread, u"w1"_s);
        EXPECT_TRUE(outcome.isWriteFailure());
        EXPECT_TRUE(outcome.message.startsWith(u"Lecture des données impossible"_s));
        EXPECT_TRUE(weighings().save(unread, form()).isWriteFailure());
        EXPECT_TRUE(
            weighings()
                .saveHerd(unread, WeighingRegister::herdForm(unread, u"2025-06-15"_s), {{u"g1"_s, u"30"_s}})
                .isWriteFailure());
        EXPECT_EQ(stored(), RecordList{existing});
    }
}

// The cards: weighings and animals to weigh over everything, the mean gain
// and the losses over the animals listed.
TEST_F(Weighings, Indicators)
{
    // From 17 March to 15 June is 14 + 30 + 31 + 15 = 90 days; an animal is due only beyond that,
    // so one day separates b1 from g1.
    fillWeighingStore(store,
                      {
                          // b1 weighed exactly 90 days ago: not due.
                          storedWeighing(u"1"_s, u"b1"_s, u"2025-03-17"_s, 200),
                          storedWeighing(u"2"_s, u"b1"_s, u"2025-03-07"_s, 195),
                          // g1 weighed 91 days ago: due.
                          storedWeighing(u"3"_s, u"g1"_s, u"2025-03-16"_s, 30),
                          storedWeighing(u"4"_s, u"g1"_s, u"2025-03-14"_s, 30.3),
                          // the sold animal and an animal gone from the register count as weighed
                          storedWeighing(u"5"_s, u"s1"_s, u"2025-06-01"_s, 300),
                          storedWeighing(u"6"_s, u"gone"_s, u"2025-06-01"_s, 300),
                          storedWeighing(u"7"_s, u"gone"_s, u"2025-06-02"_s, 0),
                      });
    const WeighingData loaded = data();
    const WeighingTotals totals = WeighingTotals::of(loaded, u"2025-06-15"_s);
    // The weighing of 0 kg is counted here. The animals weighed are b1, g1, s1 and gone: that
    // count follows the ids found in the weighings, not the animals in the register.
    EXPECT_EQ(totals.weighings, 7);
    EXPECT_EQ(totals.weighedAnimals, 4);
    EXPECT_EQ(totals.toWeigh, 2); // g1, and c1 never weighed

    // b1 +500 g/j, g1 -150 g/j: mean 175.
    const ListedGrowth all = ListedGrowth::of(loaded, loaded.presentAnimals());
    // b1 gains 5 kg in 10 days and g1 loses 0.3 kg in 2 days. c1 has no gain and stays out of the
    // divisor, so the mean is (500 - 150) / 2 and not a third of the sum.
    EXPECT_EQ(all.withRecentGain, 2);
    EXPECT_EQ(all.meanRecentGain, 175);
    ASSERT_EQ(all.losses.size(), 1);
    EXPECT_EQ(all.losses.at(0).animal.text(u"id"), u"g1"_s);
    // With no gain to average, the mean is absent rather than 0, which would read as a stable
    // weight; the warning is then empty and the gain is shown as a dash.
    const ListedGrowth none = ListedGrowth::of(loaded, {*loaded.animal(u"c1"_s)});
    EXPECT_EQ(none.meanRecentGain, std::nullopt);
    EXPECT_EQ(none.lossWarning(12), QString());
    EXPECT_EQ(gainText(std::nullopt), u"—"_s);

    // Means round halves up: -2.5 → -2, 2.5 → 3.
    fillWeighingStore(store,
                      {storedWeighing(u"1"_s, u"b1"_s, u"2025-06-02"_s, 200.005),
                       storedWeighing(u"2"_s, u"b1"_s, u"2025-06-01"_s, 200),
                       storedWeighing(u"3"_s, u"g1"_s, u"2025-06-02"_s, 30),
                       storedWeighing(u"4"_s, u"g1"_s, u"2025-06-01"_s, 30.01)});
    // These weights were seeded directly: save() would round 200.005 to 0.1 kg and the gain of 5 g
    // would vanish. Over one day b1 gains 5 g and g1 loses 10 g.
    const WeighingData rounding = data();
    EXPECT_EQ(ListedGrowth::of(rounding, rounding.presentAnimals()).meanRecentGain, -2); // (5 - 10) / 2
}

TEST_F(Weighings, ListOrderAndSearch)
{
    // b1's only weight is 0, so b1 ranks as never weighed and comes after g1 despite the equal
    // date.
    fillWeighingStore(store,
                      {storedWeighing(u"1"_s, u"g1"_s, u"2025-05-01"_s, 30),
                       storedWeighing(u"2"_s, u"c1"_s, u"2025-06-01"_s, 80),
                       storedWeighing(u"3"_s, u"b1"_s, u"2025-05-01"_s, 0)});
    const WeighingData loaded = data();
    // Most recent first, equal dates in register order, never weighed (no
    // valid weight) last; the sold animal is not listed.
    EXPECT_EQ(ids(loaded.presentAnimals()), u"c1,g1,b1"_s);
    RegisterIndex index = WeighingRegister::index(loaded);
    // Matches come back in the order the records are given here: embouche matches all three
    // animals and returns them as c1, g1, b1.
    index.setRecords(loaded.presentAnimals());
    const struct
    {
        QString query;
        QString ids;
    } searches[] = {
        {u"  ne-0002 "_s, u"g1"_s}, {u"kaura"_s, u"b1"_s},          {u"CAPRIN"_s, u"g1"_s},
        {u"rousse"_s, u"g1"_s},     {u"embouche"_s, u"c1,g1,b1"_s}, {u"ne-0101"_s, u""_s},
    };
    for (const auto &s : searches) {
        // A query is compared without regard to case or outer spaces, and one that matches nothing
        // gives an empty list.
        index.setSearch(s.query);
        EXPECT_EQ(ids(index.matching()), s.ids) << s.query.toStdString();
    }
    // The herd list does not follow the latest weighing: c1, weighed last, is third here and first
    // above.
    EXPECT_EQ(ids(loaded.presentIn(u"h1"_s)), u"b1,g1,c1"_s);
    EXPECT_EQ(WeighingRegister::herdForm(loaded, u"2025-06-15"_s).text(u"troupeauId"), u"h1"_s);
}

// What an operation wrote is taken animal by animal: the result is the one
// of grouping the new list from scratch.
TEST_F(Weighings, TakingAWrittenListMatchesGroupingItAnew)
{
    fillWeighingStore(store,
                      {storedWeighing(u"1"_s, u"g1"_s, u"2025-05-01"_s, 30),
                       storedWeighing(u"2"_s, u"b1"_s, u"2025-04-01"_s, 200),
                       storedWeighing(u"3"_s, u"gone"_s, u"2025-04-01"_s, 10)});
    // shown lasts through the whole test and changes only through take(), while sameAsFresh loads
    // a new WeighingData from the store each time. Both the store and shown must therefore be up
    // to date before each comparison.
    WeighingData shown = data();
    const auto sameAsFresh = [&](const char *step) {
        const WeighingData fresh = data();
        EXPECT_EQ(ids(shown.weighings()), ids(fresh.weighings())) << step;
        EXPECT_EQ(ids(shown.presentAnimals()), ids(fresh.presentAnimals())) << step;
        EXPECT_EQ(shown.weighedAnimals(), fresh.weighedAnimals()) << step;
        EXPECT_EQ(shown.nextCode(), fresh.nextCode()) << step;
        // This loop covers the animals in the register, so a weighing of gone can show only
        // through the list and the count compared above.
        for (const Record &animal : fresh.animals()) {
            const WeighingData::Growth &mine = shown.growthOf(animal);
            const WeighingData::Growth &theirs = fresh.growthOf(animal);
            EXPECT_EQ(ids(mine.weighings), ids(theirs.weighings)) << step;
            EXPECT_EQ(mine.summary.recentGainGPerDay, theirs.summary.recentGainGPerDay) << step;
            EXPECT_EQ(mine.summary.last.has_value(), theirs.summary.last.has_value()) << step;
        }
    };
    EXPECT_EQ(shown.nextCode(), u"PES-0004"_s); // kept from here on
    // b1 goes from 200 kg on 1 April to 210 kg on 15 June, 10 kg over 75 days, so shown must pick
    // up a recent gain of 133 g a day that it did not have.
    Outcome outcome = weighings().saveHerd(shown, WeighingRegister::herdForm(shown, u"2025-06-15"_s),
                                           {{u"c1"_s, u"50"_s}, {u"b1"_s, u"210"_s}});
    ASSERT_TRUE(outcome.isDone());
    shown.take(outcome.records);
    sameAsFresh("batch");
    // Leaves b1 with just the weighing from the batch, so its recent gain has to disappear again.
    outcome = weighings().remove(shown, u"2"_s);
    ASSERT_TRUE(outcome.isDone());
    shown.take(outcome.records);
    sameAsFresh("removal");
    outcome = weighings().remove(shown, u"3"_s);
    ASSERT_TRUE(outcome.isDone());
    shown.take(outcome.records);
    sameAsFresh("removal of an unknown animal's");
    // Any other list is grouped anew.
    shown.take({storedWeighing(u"9"_s, u"g1"_s, u"2025-01-01"_s, 20)});
    // No operation wrote this list, so the store is brought in line by hand. Its highest number is
    // now 9 instead of 5, so a next code still kept at PES-0006 would differ from the fresh one.
    writeCollection(store, Keys::pesees, {storedWeighing(u"9"_s, u"g1"_s, u"2025-01-01"_s, 20)});
    sameAsFresh("replaced");
}

// The figures worked out from what was read of each weighing are those of
// growthSummary over the animal's weighings, whatever their dates and
// weights, and an id written with escapes names its animal.
TEST_F(Weighings, FiguresAgreeWithTheSharedGrowthSummary)
{
    RecordList many;
    // Twenty days in a row, oldest first, with weights cycling through 31, 32 and 30 kg, so rises
    // and falls are mixed.
    for (int day = 1; day <= 20; ++day)
        many.append(storedWeighing(u"m%1"_s.arg(day), u"g1"_s, u"2025-05-%1"_s.arg(day, 2, 10, QChar(u'0')),
                                   30 + (day % 3)));
    const RecordList cases[] = {
        // Same day twice: the one later in the list is the last.
        {storedWeighing(u"1"_s, u"b1"_s, u"2025-03-01"_s, 200), storedWeighing(u"2"_s, u"b1"_s, u"2025-03-31"_s, 230),
         storedWeighing(u"3"_s, u"b1"_s, u"2025-03-31"_s, 228)},
        // A day the calendar lacks, a date of another shape, a weight as text.
        {storedWeighing(u"1"_s, u"b1"_s, u"2025-02-30"_s, 200), storedWeighing(u"2"_s, u"b1"_s, u"2025-02-01"_s, 190),
         storedWeighing(u"3"_s, u"b1"_s, u"1er mars"_s, 210), storedWeighing(u"4"_s, u"b1"_s, u"2025-01-01"_s, u"180"_s)},
        {storedWeighing(u"1"_s, u"b1"_s, u""_s, 200), storedWeighing(u"2"_s, u"b1"_s, u"2025-02-01"_s, -1)},
        many,
    };
    for (const RecordList &weighings : cases) {
        fillWeighingStore(store, weighings);
        // The same list with the animal's id written with an escape.
        const QString escaped = store.get(Keys::pesees).value_or(QString()).replace(u"\"b1\""_s, u"\"\\u00621\""_s);
        for (const bool withEscape : {false, true}) {
            if (withEscape) {
                ASSERT_TRUE(store.set(Keys::pesees, escaped));
            }
            const WeighingData loaded = data();
            for (const QString &id : {u"b1"_s, u"g1"_s}) {
                RecordList own;
                // The expected list is picked by the parsed id, in stored order, which matters
                // where two weighings share a date.
                for (const Record &w : readCollection(store, Keys::pesees)) {
                    if (w.textEquals(u"animalId", id))
                        own.append(w);
                }
                const GrowthSummary expected = growthSummary(own);
                const WeighingData::Growth growth = loaded.growthOf(id);
                EXPECT_EQ(ids(growth.weighings), ids(own)) << withEscape;
                EXPECT_EQ(growth.summary.last.has_value(), expected.last.has_value());
                // Both sides have just been checked to agree on having a last weighing, so it is
                // read only when there is one.
                if (expected.last) {
                    EXPECT_EQ(growth.summary.last->text(u"id"), expected.last->text(u"id")) << withEscape;
                }
                EXPECT_EQ(growth.summary.recentGainGPerDay, expected.recentGainGPerDay) << withEscape;
                EXPECT_EQ(growth.summary.overallGainGPerDay, expected.overallGainGPerDay) << withEscape;
            }
        }
    }
}
