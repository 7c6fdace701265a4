/*
 * Tests the life of a breeding event, from mating through diagnosis to birth or deletion, and the
 * figures, lists and look-ups drawn from it. The Reproduction fixture fills a memory store before
 * each test; its helpers load the data afresh and pass it with a form to a ReproductionRegister,
 * and the tests then compare the Outcome and what the store holds. Later tests use a store on disk
 * or bare record lists to check that structures kept up to date answer like ones built anew. Dates
 * are measured against 15 June 2025, so expected values hold on any day.
 */
#include "ReproductionTestData.h"

#include "core/Codes.h"
#include "core/RegisterIndex.h"
#include "core/SqliteStore.h"
#include "followup/ReproductionData.h"
#include "followup/ReproductionFacts.h"
#include "followup/ReproductionIndicators.h"
#include "followup/ReproductionRegister.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace veldra;
using namespace veldra::testing;

namespace {

// Compared whole by two tests, the one on the order of the mating checks and the one on running
// gestations.
const QString kRunning = u"Cette femelle a déjà une gestation en cours : clôturez-la d’abord (mise bas, "
                         u"avortement ou diagnostic vide)."_s;
const QString kBadYoung = u"Chaque petit vivant doit avoir un identifiant unique et non attribué."_s;
const QString kBadBorn = u"Nombre de nés invalide ou inférieur au nombre de petits vivants."_s;

// Holds the store and the clock that each test starts from. GoogleTest builds a new fixture object
// for each test, so nothing one test writes reaches the next.
class Reproduction : public ::testing::Test
{
protected:
    void SetUp() override { fillReproductionStore(store); }

    // Reads the store at each call, so a change made just before is seen. A test that needs one
    // view across several actions keeps the result in a variable instead.
    ReproductionData data() const { return ReproductionData::load(store, u"2025-06-15"_s); }
    // Built anew at each call over the same store and clock, so whatever carries over from one
    // action to the next does so through the store.
    ReproductionRegister reproduction() { return ReproductionRegister(store, clock); }
    RecordList stored(const QString &key) const { return readCollection(store, key); }

    // A natural mating of cow f01 by bull m01 on 2025-01-10, `extra` laid over it.
    Outcome mate(Fields extra = {})
    {
        // Two layers: the blank form gets a valid mating, then `extra` replaces parts of it. A
        // test can thus spoil one field and know that the others are good.
        const Record form = withFields(
            ReproductionRegister::matingForm(u"2025-06-15"_s),
            {{u"femelleId"_s, u"f01"_s}, {u"maleId"_s, u"m01"_s}, {u"dateSaillie"_s, u"2025-01-10"_s}});
        return reproduction().createMating(data(), withFields(form, extra));
    }
    Outcome birth(const QString &eventId, const BirthForm &form)
    {
        // Loads the data at the moment of the call, so the event must already be stored under
        // eventId.
        return reproduction().recordBirth(data(), eventId, form);
    }
    // A pending event of cow f01 mated on 2024-09-01.
    void storePending(Fields extra = {})
    {
        // Fills the store again, animals included, so a loop can call this to begin each case from
        // the same state.
        fillReproductionStore(store, {reproductionEvent(u"r01"_s, u"f01"_s, u"2024-09-01"_s, extra)});
    }

    MemoryStore store;
    // Its date must agree with the "2025-06-15" given to data(), or the two would disagree on what
    // lies in the future.
    FixedClock clock{healthNow()}; // 15 June 2025
};

// `born` counts the whole litter while `young` lists the living ones, so 3 born with two entries
// means one was lost. The date is five days before the fixed clock.
BirthForm normalBirth(const QList<Young> &young, double born)
{
    return {u"2025-06-10"_s, u"Mise bas normale"_s, born, young};
}

} // namespace

TEST_F(Reproduction, ExpectedBirthFollowsTheGestationOfTheSpecies)
{
    // 10 January 2024 is day 10 of a leap year: 283 days on is day 293, 19 October; 390 days on is
    // day 400, which is day 34 of 2025, 3 February. The last row comes to 21 days.
    const struct
    {
        QString species;
        QString mating;
        QString expected;
    } cases[] = {
        {u"Bovin"_s, u"2024-01-10"_s, u"2024-10-19"_s}, // 283 days
        {u"Camelin"_s, u"2024-01-10"_s, u"2025-02-03"_s}, // 390 days
        {u"Yak"_s, u"2024-01-10"_s, u"2024-06-08"_s}, // "Autre": 150 days
        {u"Volaille"_s, u"2024-01-10"_s, u"2024-01-31"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReproductionRegister::expectedBirthDate(c.mating, c.species), c.expected)
            << c.species.toStdString();

    // Fixed at creation from the female's species.
    const Outcome camel = mate({{u"femelleId"_s, u"f05"_s},
                                {u"methode"_s, u"Insémination artificielle"_s},
                                {u"maleId"_s, u""_s},
                                {u"dateSaillie"_s, u"2024-01-10"_s},
                                {u"observations"_s, u"  paillette 12 "_s}});
    // Stops the test here on a refusal, for the lines below read the event this call should have
    // stored.
    ASSERT_TRUE(camel.isDone()) << camel.message.toStdString();
    // The message shows the date as day/month/year, while the record keeps it as 2025-02-03.
    EXPECT_EQ(camel.message, u"REP-0001 enregistrée · mise bas prévue le 03/02/2025."_s);
    const Record event = stored(Keys::reproduction).value(0);
    EXPECT_EQ(event.text(u"id"), camel.recordId);
    EXPECT_EQ(event.text(u"dateMiseBasPrevue"), u"2025-02-03"_s);
    EXPECT_EQ(event.text(u"methode"), u"Insémination artificielle"_s);
    EXPECT_EQ(event.text(u"maleId"), u""_s);
    EXPECT_EQ(event.text(u"diagnostic"), u"Non fait"_s);
    EXPECT_EQ(event.text(u"issue"), u"En attente"_s);
    EXPECT_EQ(event.text(u"dateMiseBas"), u""_s);
    // A new event carries zero counts and an empty birth date instead of leaving the fields out,
    // and petitsIds is an array from the start.
    EXPECT_EQ(event.number(u"nbNes"), 0);
    EXPECT_EQ(event.number(u"nbVivants"), 0);
    EXPECT_TRUE(event.value(u"petitsIds").isArray());
    // The spaces typed around the text are trimmed before it is stored.
    EXPECT_EQ(event.text(u"observations"), u"paillette 12"_s);
    EXPECT_EQ(event.text(u"createdAt"), clock.nowIso());

    // The animal is looked up and used within one expression, while the loaded data it comes from
    // still exists. Keeping the pointer for a later line would outlive that temporary.
    EXPECT_EQ(ReproductionRegister::expectedBirthLine(data().animal(u"f05"_s), u"2024-01-10"_s),
              u"03/02/2025 · 390 jours (Camelin)"_s);
    // Without a female, or without a date as in the next check, the line asks for both instead of
    // computing anything.
    EXPECT_EQ(ReproductionRegister::expectedBirthLine(nullptr, u"2024-01-10"_s),
              u"Choisissez la femelle et la date"_s);
    EXPECT_EQ(ReproductionRegister::expectedBirthLine(data().animal(u"f05"_s), u""_s),
              u"Choisissez la femelle et la date"_s);
}

TEST_F(Reproduction, MatingChecksRunInOrder)
{
    // f03 now has a pending event, which the last row needs to reach the check on running
    // gestations.
    fillReproductionStore(store, {reproductionEvent(u"r01"_s, u"f03"_s, u"2025-01-01"_s)});
    const QString female = u"Choisissez une femelle présente."_s;
    const QString natural = u"Pour une saillie naturelle, choisissez un mâle de la même espèce."_s;
    const QString breeder = u"Le reproducteur doit être un mâle de la même espèce."_s;
    const QString future = u"La date de saillie ne peut pas être dans le futur."_s;
    const QString beforeBirth = u"Date de saillie antérieure à la naissance de la femelle."_s;
    const QString ai = u"Insémination artificielle"_s;
    // Several rows hold more than one fault, and the message expected shows which check comes
    // first: female, then male, then date, then running gestation. The first row lacks all three
    // entries and gets the female's message; the row dated 2025-06-16 for f03 gets the date's
    // message although she is also carrying.
    const struct
    {
        Fields fields;
        QString message;
        QString field;
    } cases[] = {
        {{{u"femelleId"_s, u""_s}, {u"maleId"_s, u""_s}, {u"dateSaillie"_s, u""_s}}, female, u"femelleId"_s},
        {{{u"femelleId"_s, u"ghost"_s}}, female, u"femelleId"_s},
        {{{u"femelleId"_s, u"m01"_s}}, female, u"femelleId"_s},
        {{{u"femelleId"_s, u"f02"_s}}, female, u"femelleId"_s}, // sold
        {{{u"maleId"_s, u""_s}, {u"dateSaillie"_s, u"2030-01-01"_s}}, natural, u"maleId"_s},
        {{{u"maleId"_s, u"m02"_s}}, natural, u"maleId"_s}, // a ram for a cow
        {{{u"maleId"_s, u"f04"_s}}, natural, u"maleId"_s}, // a cow as the male
        {{{u"maleId"_s, u"ghost"_s}}, natural, u"maleId"_s},
        {{{u"methode"_s, ai}, {u"maleId"_s, u"m02"_s}, {u"dateSaillie"_s, u""_s}}, breeder, u"maleId"_s},
        {{{u"dateSaillie"_s, u""_s}}, future, u"dateSaillie"_s},
        {{{u"dateSaillie"_s, u"2025-06-16"_s}, {u"femelleId"_s, u"f03"_s}}, future, u"dateSaillie"_s},
        {{{u"dateSaillie"_s, u"2020-03-01"_s}}, beforeBirth, u"dateSaillie"_s}, // her birthday
        {{{u"femelleId"_s, u"f03"_s}}, kRunning, u"femelleId"_s},
    };
    // The field is compared as well as the message, since two causes can share a text: an empty
    // male and a ram for a cow both answer with the natural mating message.
    for (const auto &c : cases) {
        const Outcome outcome = mate(c.fields);
        EXPECT_TRUE(outcome.isRefused()) << c.message.toStdString();
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.field, c.field) << c.message.toStdString();
    }
    // The one event is the one stored at the start, so no refusal wrote anything.
    EXPECT_EQ(stored(Keys::reproduction).size(), 1);

    // Insemination needs no male; a mating on today and the day after the
    // female's birth are accepted.
    EXPECT_TRUE(
        mate({{u"methode"_s, ai}, {u"maleId"_s, u""_s}, {u"dateSaillie"_s, u"2025-06-15"_s}}).isDone());
    // One day after the birthday refused in the table above, 2020-03-01, which makes the limit
    // strict: the mating must fall after the birth.
    EXPECT_TRUE(mate({{u"femelleId"_s, u"f04"_s}, {u"dateSaillie"_s, u"2020-03-02"_s}}).isDone());
    // New events go to the head, so position 0 is the latest. After REP-0001 the two accepted
    // matings took 0002 and 0003; the refusals used no number.
    EXPECT_EQ(stored(Keys::reproduction).value(0).text(u"code"), u"REP-0003"_s);
}

// A pending event "Non fait" or "Gestante" blocks a new mating of its
// female; an empty diagnosis closes it and frees her.
TEST_F(Reproduction, RunningGestationBlocksUntilClosed)
{
    ASSERT_TRUE(mate().isDone());
    // The id is taken from the store because it is generated when the event is created.
    const QString first = stored(Keys::reproduction).value(0).text(u"id");
    // Not yet diagnosed already counts as running.
    EXPECT_EQ(mate().message, kRunning);

    const Outcome pregnant = reproduction().diagnose(data(), first, true);
    ASSERT_TRUE(pregnant.isDone());
    EXPECT_EQ(pregnant.message, u"REP-0001 : gestation confirmée."_s);
    EXPECT_EQ(stored(Keys::reproduction).value(0).text(u"diagnostic"), u"Gestante"_s);
    // Confirming the gestation does not lift the block.
    EXPECT_EQ(mate().message, kRunning);
    // Diagnosed once only.
    EXPECT_TRUE(reproduction().diagnose(data(), first, false).isRefused());

    // The block is tied to the female: f04 can be mated while f01 is still carrying.
    ASSERT_TRUE(mate({{u"femelleId"_s, u"f04"_s}}).isDone());
    // The mating of f04 is now at the head, ahead of that of f01.
    const QString second = stored(Keys::reproduction).value(0).text(u"id");
    const Outcome empty = reproduction().diagnose(data(), second, false);
    ASSERT_TRUE(empty.isDone());
    EXPECT_EQ(empty.message, u"REP-0002 clôturée : femelle vide."_s);
    const Record closed = stored(Keys::reproduction).value(0);
    EXPECT_EQ(closed.text(u"diagnostic"), u"Vide"_s);
    EXPECT_EQ(closed.text(u"issue"), u"Échec"_s);
    // A negative diagnosis sets the outcome as well as the diagnosis, and that ends the pending
    // state. The same cow is then mated again on the same date without a refusal.
    EXPECT_FALSE(ReproductionRegister::isPending(closed));
    EXPECT_TRUE(mate({{u"femelleId"_s, u"f04"_s}}).isDone());
}

TEST_F(Reproduction, BirthCreatesTheYoungWithTheEvent)
{
    storePending();
    // Three born, two alive. The spaces around the first identifiant are there to be trimmed, as
    // the message and the stored record show.
    const Outcome outcome
        = birth(u"r01"_s, normalBirth({{u" F12-2025-1 "_s, u"Femelle"_s}, {u"F12-2025-2"_s, u"Mâle"_s}}, 3));
    ASSERT_TRUE(outcome.isDone()) << outcome.message.toStdString();
    EXPECT_EQ(outcome.message, u"REP-0001 : 2 fiche(s) animal créée(s) (F12-2025-1, F12-2025-2)."_s);

    const RecordList animals = stored(Keys::animaux);
    // Eight animals from the fixture and the two young. Asserted, because the positions read next
    // must exist.
    ASSERT_EQ(animals.size(), 10);
    // Each young went to the head: the second first; codes in form order.
    const Record first = animals.at(1);
    const Record second = animals.at(0);
    // The number continues from the highest code and not from the count of animals: with eight in
    // the register the first young is ANI-0011.
    EXPECT_EQ(first.text(u"code"), u"ANI-0011"_s);
    EXPECT_EQ(second.text(u"code"), u"ANI-0012"_s);
    // The whole record is compared, so a field added to or missing from a newborn's record fails
    // here. The generated id and creation time are copied from the record itself, which leaves
    // them unchecked but requires updatedAt to equal createdAt.
    const Record expected{{u"identifiant"_s, u"F12-2025-1"_s},
                          {u"nom"_s, u""_s},
                          {u"espece"_s, u"Bovin"_s},
                          {u"race"_s, u"Azawak"_s},
                          {u"sexe"_s, u"Femelle"_s},
                          {u"dateNaissance"_s, u"2025-06-10"_s},
                          {u"naissanceEstimee"_s, false},
                          {u"mereId"_s, u"f01"_s},
                          {u"pereId"_s, u"m01"_s},
                          {u"troupeauId"_s, u"h1"_s},
                          {u"elevageId"_s, u"e1"_s},
                          {u"origine"_s, u"Né sur place"_s},
                          {u"dateEntree"_s, u"2025-06-10"_s},
                          {u"signes"_s, u""_s},
                          {u"observations"_s, u"Né(e) lors de REP-0001 (portée de 3, petit n° 1)"_s},
                          {u"id"_s, first.text(u"id")},
                          {u"code"_s, u"ANI-0011"_s},
                          {u"statut"_s, u"Présent"_s},
                          {u"dateSortie"_s, u""_s},
                          {u"motifSortie"_s, u""_s},
                          {u"createdAt"_s, first.text(u"createdAt")},
                          {u"updatedAt"_s, first.text(u"createdAt")}};
    EXPECT_EQ(first, expected);
    // The second young takes its own sex and its own rank in the litter; the "portée de 3" counts
    // those born, not the two alive.
    EXPECT_EQ(second.text(u"sexe"), u"Mâle"_s);
    EXPECT_EQ(second.text(u"observations"), u"Né(e) lors de REP-0001 (portée de 3, petit n° 2)"_s);
    EXPECT_EQ(second.text(u"createdAt"), first.text(u"createdAt"));

    const Record event = stored(Keys::reproduction).value(0);
    EXPECT_EQ(event.text(u"dateMiseBas"), u"2025-06-10"_s);
    EXPECT_EQ(event.text(u"issue"), u"Mise bas normale"_s);
    // A recorded birth leaves the event with a positive diagnosis.
    EXPECT_EQ(event.text(u"diagnostic"), u"Gestante"_s);
    EXPECT_EQ(event.number(u"nbNes"), 3);
    EXPECT_EQ(event.number(u"nbVivants"), 2);
    // The event lists the young in form order, the reverse of their order in the register, where
    // the last one written comes first.
    EXPECT_EQ(ReproductionRegister::youngIds(event), (QStringList{first.text(u"id"), second.text(u"id")}));
    EXPECT_EQ(ReproductionRegister::deletionRefusal(event),
              u"Événement lié à des naissances : suppression refusée."_s);
    // The refusal text above is also enforced by remove(), not just offered to a screen.
    EXPECT_TRUE(reproduction().remove(data(), u"r01"_s).isRefused());
    // Closed: no second outcome.
    EXPECT_TRUE(birth(u"r01"_s, normalBirth({{u"X-1"_s, u"Femelle"_s}}, 1)).isRefused());
}

// One young born: no litter note; after an insemination without a male, no father.
TEST_F(Reproduction, SingleYoungAndUnknownFather)
{
    // The empty male needs the insemination method beside it to be a plausible event, since a
    // natural mating demands a male.
    storePending({{u"maleId"_s, u""_s}, {u"methode"_s, u"Insémination artificielle"_s}});
    ASSERT_TRUE(
        birth(u"r01"_s, {u"2025-06-15"_s, u"Mise bas difficile"_s, 1, {{u"V-1"_s, u"Mâle"_s}}}).isDone());
    // The single young is at the head of the register, in front of its mother.
    const Record young = stored(Keys::animaux).value(0);
    EXPECT_EQ(young.text(u"observations"), u"Né(e) lors de REP-0001"_s);
    EXPECT_EQ(young.text(u"pereId"), u""_s);
    // A birth dated today is accepted and becomes the date of birth.
    EXPECT_EQ(young.text(u"dateNaissance"), u"2025-06-15"_s);
}

// The young join their mother's herd only while it is active and of their
// species: a dissolved, missing or other herd leaves them without one.
TEST_F(Reproduction, YoungJoinOnlyAnActiveHerd)
{
    // Each row names a mother and the herd her young should get; an empty `herd` means none. The
    // last row moves the camel into h1, which is active, so the species alone keeps the young out.
    const struct
    {
        QString mother;
        QString herd;
        QString motherHerd; // laid over the mother's when set
    } cases[] = {{u"f01"_s, u"h1"_s, {}},
                 {u"f03"_s, u""_s, {}},
                 {u"f04"_s, u""_s, {}},
                 {u"f05"_s, u""_s, u"h1"_s}}; // a camel in a herd of cattle
    int serial = 0;
    for (const auto &c : cases) {
        // The store is filled afresh for each mother, so r01 is pending again and the young of the
        // row before is gone.
        fillReproductionStore(store, {reproductionEvent(u"r01"_s, c.mother, u"2024-09-01"_s)});
        // An empty motherHerd leaves the mother as the fixture made her.
        if (!c.motherHerd.isEmpty()) {
            RecordList animals = stored(Keys::animaux);
            // A record taken from the list is a copy: it is changed, put back at its position and
            // the list written. The position is used unchecked, so the mothers named in the table
            // must be in the store.
            Record mother = animals.at(indexOfId(animals, c.mother));
            mother.insert(u"troupeauId"_s, c.motherHerd);
            animals[indexOfId(animals, c.mother)] = mother;
            ASSERT_TRUE(writeCollection(store, Keys::animaux, animals));
        }
        // A different identifiant for each row shows that the animal read at the head is the one
        // this row created.
        const QString identifiant = u"P-%1"_s.arg(++serial);
        ASSERT_TRUE(birth(u"r01"_s, normalBirth({{identifiant, u"Femelle"_s}}, 1)).isDone());
        const Record young = stored(Keys::animaux).value(0);
        EXPECT_EQ(young.text(u"identifiant"), identifiant);
        EXPECT_EQ(young.text(u"troupeauId"), c.herd) << c.mother.toStdString();
        // The elevageId comes from the mother in each row, also when the herd is dropped.
        EXPECT_EQ(young.text(u"elevageId"), u"e1"_s);
    }
}

TEST_F(Reproduction, BirthChecksRunInOrder)
{
    storePending();
    const QString date = u"Date de mise bas invalide."_s;
    // Both are acceptable by themselves, so a row using them fails for the reason it is meant to
    // show.
    const QList<Young> two{{u"F12-2025-1"_s, u"Femelle"_s}, {u"F12-2025-2"_s, u"Femelle"_s}};
    // The first row is wrong in date, count and identifiant, and the date is reported. The next
    // two miss the accepted dates by one day each: 16 June is tomorrow, 31 August is the day
    // before the mating. The count is then refused when it is 0, absent, 2.5 or below the two
    // young listed. Identifiants come last, with the field numbered from 1, so the second entry
    // gives petit2Identifiant.
    const struct
    {
        BirthForm form;
        QString message;
        QString field;
    } cases[] = {
        {{u""_s, u"Mise bas normale"_s, 0, {{u""_s, u"Femelle"_s}}}, date, u"dateMiseBas"_s},
        {{u"2025-06-16"_s, u"Mise bas normale"_s, 1, two}, date, u"dateMiseBas"_s},
        {{u"2024-08-31"_s, u"Mise bas normale"_s, 1, two}, date, u"dateMiseBas"_s},
        {{u"2025-06-10"_s, u"Mise bas normale"_s, 0, {}}, kBadBorn, u"nbNes"_s},
        {{u"2025-06-10"_s, u"Mort-né"_s, QJsonValue(), {}}, kBadBorn, u"nbNes"_s},
        {{u"2025-06-10"_s, u"Mise bas normale"_s, 2.5, two}, kBadBorn, u"nbNes"_s},
        {{u"2025-06-10"_s, u"Mise bas normale"_s, 1, two}, kBadBorn, u"nbNes"_s},
        {{u"2025-06-10"_s, u"Mise bas normale"_s, 2, {two.at(0), {u"  "_s, u"Mâle"_s}}},
         kBadYoung,
         u"petit2Identifiant"_s},
        // The same identifiant but for the letter case.
        {{u"2025-06-10"_s, u"Mise bas normale"_s, 3, {two.at(0), {u"f12-2025-1"_s, u"Mâle"_s}}},
         kBadYoung,
         u"petit2Identifiant"_s},
        // One already borne in the register, by a sold animal, with spaces.
        {{u"2025-06-10"_s, u"Mise bas normale"_s, 2, {two.at(0), {u" f13 "_s, u"Mâle"_s}}},
         kBadYoung,
         u"petit2Identifiant"_s},
    };
    // The same event serves each row, which works because a refusal leaves it pending.
    for (const auto &c : cases) {
        const Outcome outcome = birth(u"r01"_s, c.form);
        EXPECT_TRUE(outcome.isRefused()) << c.message.toStdString();
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.field, c.field) << c.message.toStdString();
    }
    // Still the eight animals of the fixture: no refused form left a young behind.
    EXPECT_EQ(stored(Keys::animaux).size(), 8);
    EXPECT_TRUE(ReproductionRegister::isPending(stored(Keys::reproduction).value(0)));

    // A mother gone from the register is the first refusal.
    RecordList animals = stored(Keys::animaux);
    // Takes out f01, the first animal, while her pending event stays in the store.
    animals.removeFirst();
    writeCollection(store, Keys::animaux, animals);
    // The form has an empty date and nobody born, faults that would be reported if the mother were
    // not checked first.
    EXPECT_EQ(birth(u"r01"_s, {u""_s, u"Mise bas normale"_s, 0, {}}).message, u"Mère introuvable."_s);
}

// Identifiants compare in French lower case, accents included.
TEST_F(Reproduction, IdentifiantsCompareInFrenchLowerCase)
{
    storePending();
    RecordList animals = stored(Keys::animaux);
    // The accented É and the ligature Œ are there because lowering plain ASCII letters alone would
    // leave them different from é and œ.
    animals.append(reproductionAnimal(u"a20"_s, u"ÉLAN-Œ1"_s, u"Bovin"_s, u"Mâle"_s));
    writeCollection(store, Keys::animaux, animals);
    EXPECT_EQ(birth(u"r01"_s, normalBirth({{u"élan-œ1"_s, u"Femelle"_s}}, 1)).message, kBadYoung);
    // One digit apart from the name just refused, which shows that the refusal came from the match
    // and not from the accents.
    EXPECT_TRUE(birth(u"r01"_s, normalBirth({{u"élan-œ2"_s, u"Femelle"_s}}, 1)).isDone());
}

TEST_F(Reproduction, OutcomesWithoutYoung)
{
    // The first row is dated on the day of the mating, the earliest date accepted. An abortion
    // records 0 born, whether the count is absent or 7. A normal birth with one born and no living
    // young is accepted, and closes the event without creating an animal.
    const struct
    {
        BirthForm form;
        QString message;
        int born;
    } cases[] = {
        // The young of the form count for no outcome without live young.
        {{u"2024-09-01"_s, u"Mort-né"_s, 2, {{u"F12-2025-1"_s, u"Femelle"_s}}},
         u"REP-0001 clôturée : mort-né."_s,
         2},
        {{u"2025-06-10"_s, u"Avortement"_s, QJsonValue(), {{u""_s, u"Femelle"_s}}},
         u"REP-0001 clôturée : avortement."_s,
         0},
        {{u"2025-06-10"_s, u"Avortement"_s, 7, {}}, u"REP-0001 clôturée : avortement."_s, 0},
        {{u"2025-06-10"_s, u"Mise bas normale"_s, 1, {}}, u"REP-0001 clôturée : mise bas normale."_s, 1},
    };
    for (const auto &c : cases) {
        // Each row closes r01, so it is stored afresh as pending before the next one.
        storePending({{u"diagnostic"_s, u"Gestante"_s}});
        const Outcome outcome = birth(u"r01"_s, c.form);
        ASSERT_TRUE(outcome.isDone()) << outcome.message.toStdString();
        EXPECT_EQ(outcome.message, c.message);
        const Record event = stored(Keys::reproduction).value(0);
        EXPECT_EQ(event.number(u"nbNes"), c.born);
        EXPECT_EQ(event.number(u"nbVivants"), 0);
        EXPECT_EQ(event.text(u"issue"), c.form.outcome);
        // The stillbirth and the first abortion list a young in the form, yet no id is linked and
        // the register stays at eight.
        EXPECT_TRUE(ReproductionRegister::youngIds(event).isEmpty());
        EXPECT_EQ(stored(Keys::animaux).size(), 8);
        // A closed event can still be deleted as long as no young are linked to it.
        EXPECT_TRUE(reproduction().remove(data(), u"r01"_s).isDone());
    }
}

// The young and the event are one write: whichever key the store refuses,
// neither changes, and the same outcome can be recorded again.
TEST_F(Reproduction, YoungAndEventAreWrittenTogetherOrNotAtAll)
{
    storePending();
    // Copies taken before any fault; the collections must equal them after each failed attempt.
    const RecordList animals = stored(Keys::animaux);
    const RecordList events = stored(Keys::reproduction);
    const BirthForm form = normalBirth({{u"F12-2025-1"_s, u"Femelle"_s}}, 1);
    // The first two faults refuse one key each, so a birth written as two separate steps would
    // leave one collection changed. The third refuses both.
    const std::function<void()> faults[] = {
        [&] { store.failWritesOf({Keys::animaux}); },
        [&] { store.failWritesOf({Keys::reproduction}); },
        [&] { store.failAllWrites(true); },
    };
    // One loaded view serves the attempts below, so the final success also shows that the failures
    // left it usable.
    const ReproductionData before = data();
    for (const auto &fault : faults) {
        // Faults stay in force until cleared, and without this the second round would still carry
        // the first one.
        store.clearFailures();
        fault();
        const Outcome outcome = reproduction().recordBirth(before, u"r01"_s, form);
        EXPECT_TRUE(outcome.isWriteFailure());
        EXPECT_EQ(outcome.message, u"Enregistrement impossible : aucune fiche créée."_s);
        // Cleared before reading back, so that the comparison sees a store in its normal state.
        store.clearFailures();
        EXPECT_EQ(stored(Keys::animaux), animals);
        EXPECT_EQ(stored(Keys::reproduction), events);
    }
    // A register that cannot be read is never written back.
    store.failReadsOf({Keys::animaux});
    // The view was loaded without error, so this failure shows that recordBirth reads the animals
    // again before it writes.
    const Outcome unread = reproduction().recordBirth(before, u"r01"_s, form);
    EXPECT_TRUE(unread.isWriteFailure());
    EXPECT_TRUE(unread.message.startsWith(u"Lecture des données impossible"_s));
    store.clearFailures();

    // Without young only the event is written.
    store.failWritesOf({Keys::reproduction});
    // The text differs from the one above because no animal record was at stake.
    EXPECT_EQ(
        reproduction().recordBirth(before, u"r01"_s, {u"2025-06-10"_s, u"Avortement"_s, {}, {}}).message,
        u"Erreur : impossible de sauvegarder."_s);
    store.clearFailures();

    // The same form and the same view now succeed, so the failed attempts left neither a closed
    // event nor a taken identifiant.
    ASSERT_TRUE(reproduction().recordBirth(before, u"r01"_s, form).isDone());
    EXPECT_EQ(stored(Keys::animaux).size(), 9);
}

TEST_F(Reproduction, FailedWritesChangeNothing)
{
    storePending();
    // Kept to prove at the end that the three failed actions changed nothing.
    const RecordList events = stored(Keys::reproduction);
    store.failWritesOf({Keys::reproduction});
    const ReproductionData before = data();
    // f04 is mated because f01 has the pending r01: she would be refused by a check before any
    // write was tried. Each action runs as the array is filled, while the fault is in force.
    const Outcome outcomes[] = {
        mate({{u"femelleId"_s, u"f04"_s}}),
        reproduction().diagnose(before, u"r01"_s, true),
        reproduction().remove(before, u"r01"_s),
    };
    for (const Outcome &outcome : outcomes) {
        EXPECT_TRUE(outcome.isWriteFailure());
        EXPECT_EQ(outcome.message, u"Erreur : impossible de sauvegarder."_s);
    }
    store.clearFailures();
    EXPECT_EQ(stored(Keys::reproduction), events);

    // A screen whose lists could not be read writes nothing.
    store.failReadsOf({Keys::reproduction});
    // The failed read is remembered in the loaded data, so clearing the store's fault on the next
    // line does not make this view usable.
    const ReproductionData unread = data();
    store.clearFailures();
    EXPECT_FALSE(unread.readError().isEmpty());
    // The blank form has no female, which would normally be a refusal. Getting a write failure
    // instead shows that the read error is looked at before the fields.
    EXPECT_TRUE(reproduction()
                    .createMating(unread, ReproductionRegister::matingForm(u"2025-06-15"_s))
                    .isWriteFailure());
    EXPECT_EQ(stored(Keys::reproduction), events);
}

TEST_F(Reproduction, DeletionOnlyWithoutYoung)
{
    // r01 is closed with one linked young, r02 has none.
    fillReproductionStore(
        store,
        {reproductionEvent(u"r01"_s, u"f01"_s, u"2024-01-01"_s,
                           {{u"issue"_s, u"Mise bas normale"_s}, {u"petitsIds"_s, QJsonArray{u"y1"_s}}}),
         reproductionEvent(u"r02"_s, u"f03"_s, u"2024-01-01"_s)});
    const RecordList events = stored(Keys::reproduction);
    // The list of linked ids decides here; the event is refused whatever else it holds.
    EXPECT_EQ(reproduction().remove(data(), u"r01"_s).message,
              u"Événement lié à des naissances : suppression refusée."_s);
    const Outcome removed = reproduction().remove(data(), u"r02"_s);
    ASSERT_TRUE(removed.isDone());
    EXPECT_EQ(removed.message, u"Événement supprimé."_s);
    // Just r02 went; the event with young is the one left.
    EXPECT_EQ(stored(Keys::reproduction), RecordList{events.at(0)});
}

// The outcome form's list of young as the live count and the outcome change.
TEST_F(Reproduction, YoungListOfTheForm)
{
    const ReproductionData shown = data();
    // The prefix joins the mother's identifiant, F12, and the year of the date; without a mother
    // PETIT takes her place.
    const QString prefix = ReproductionRegister::youngPrefix(shown.animal(u"f01"_s), u"2025-06-15"_s);
    EXPECT_EQ(prefix, u"F12-2025"_s);
    EXPECT_EQ(ReproductionRegister::youngPrefix(nullptr, u"2025-06-15"_s), u"PETIT-2025"_s);

    const QList<Young> typed{{u"A"_s, u"Mâle"_s}, {u"B"_s, u"Mâle"_s}};
    // Growing the list keeps what was typed and adds proposals numbered by position: after two
    // entries come 3 and 4, each female by default.
    EXPECT_EQ(
        ReproductionRegister::resizedYoung(typed, 4, prefix),
        (QList<Young>{
            typed.at(0), typed.at(1), {u"F12-2025-3"_s, u"Femelle"_s}, {u"F12-2025-4"_s, u"Femelle"_s}}));
    // Shrinking drops entries from the end. The count is held between 0 and 20, so -3 gives an
    // empty list and 25 gives 20.
    EXPECT_EQ(ReproductionRegister::resizedYoung(typed, 1, prefix), QList<Young>{typed.at(0)});
    EXPECT_TRUE(ReproductionRegister::resizedYoung(typed, -3, prefix).isEmpty());
    EXPECT_EQ(ReproductionRegister::resizedYoung({}, 25, prefix).size(), 20);

    EXPECT_TRUE(ReproductionRegister::youngForOutcome(typed, u"Mort-né"_s, prefix).isEmpty());
    EXPECT_TRUE(ReproductionRegister::youngForOutcome(typed, u"Avortement"_s, prefix).isEmpty());
    // Moving to another outcome with living young keeps the typed entries; an empty list gets one
    // proposed young, since such a birth normally has at least one.
    EXPECT_EQ(ReproductionRegister::youngForOutcome(typed, u"Mise bas difficile"_s, prefix), typed);
    EXPECT_EQ(ReproductionRegister::youngForOutcome({}, u"Mise bas normale"_s, prefix),
              QList<Young>{ReproductionRegister::proposedYoung(prefix, 1)});
}

TEST_F(Reproduction, IndicatorsOverTheWholeCollection)
{
    // The events share one female and one mating date, which is enough here because the figures
    // are worked out from outcome, counts, dates and diagnosis.
    const auto closed
        = [](const QString &id, const QString &issue, int born, int alive, const QString &date) {
              return reproductionEvent(id, u"f01"_s, u"2024-01-01"_s,
                                       {{u"issue"_s, issue},
                                        {u"nbNes"_s, born},
                                        {u"nbVivants"_s, alive},
                                        {u"dateMiseBas"_s, date},
                                        {u"diagnostic"_s, u"Gestante"_s}});
          };
    // Sets the expected date directly instead of deriving it from the mating, so a row can sit
    // exactly on a limit.
    const auto pending = [](const QString &id, const QString &expected, const QString &diagnosis) {
        return reproductionEvent(id, u"f01"_s, u"2025-01-01"_s,
                                 {{u"dateMiseBasPrevue"_s, expected}, {u"diagnostic"_s, diagnosis}});
    };
    const RecordList events{
        closed(u"c1"_s, u"Mise bas normale"_s, 2, 2, u"2025-02-01"_s),
        closed(u"c2"_s, u"Mise bas difficile"_s, 1, 1, u"2024-11-01"_s),
        closed(u"c3"_s, u"Mise bas normale"_s, 1, 1, u"2025-03-01"_s),
        closed(u"c4"_s, u"Mort-né"_s, 2, 0, u"2025-04-01"_s),
        closed(u"c5"_s, u"Avortement"_s, 0, 0, u"2025-04-02"_s),
        reproductionEvent(u"c6"_s, u"f01"_s, u"2024-01-01"_s,
                          {{u"issue"_s, u"Échec"_s}, {u"diagnostic"_s, u"Vide"_s}}),
        pending(u"p1"_s, u"2025-07-15"_s, u"Gestante"_s), // in 30 days
        pending(u"p2"_s, u"2025-07-16"_s, u"Non fait"_s), // in 31 days
        pending(u"p3"_s, u"2025-06-01"_s, u"Non fait"_s), // 14 days late
        pending(u"p4"_s, u"2025-06-15"_s, u"Gestante"_s),
        pending(u"p5"_s, u"2025-06-20"_s, u"Vide"_s), // not a gestation
    };
    const ReproductionIndicators figures = ReproductionIndicators::of(events, u"2025-06-15"_s);
    // p1 to p4 are running; p5 has no outcome yet but an empty diagnosis, so it is left out. Of
    // the four, p1 and p4 are confirmed.
    EXPECT_EQ(figures.running, 4);
    EXPECT_EQ(figures.confirmed, 2);
    QStringList due;
    for (const Record &r : figures.expected)
        due.append(r.text(u"id"));
    // Sorted by expected date, with the late p3 first. The window ends 30 days ahead, 15 July
    // included, so p1 is in and p2, one day later, is out.
    EXPECT_EQ(due, (QStringList{u"p3"_s, u"p4"_s, u"p1"_s}));
    // p3 alone is late; p4, due today, is not.
    EXPECT_EQ(figures.overdue, 1);
    // c1, c3 and the stillbirth c4 fall in 2025, c2 in 2024, and the abortion c5 is no birth. The
    // living young of those three are 2 + 1 + 0 = 3.
    EXPECT_EQ(figures.birthsThisYear, 3);
    EXPECT_EQ(figures.aliveThisYear, 3);
    // 4 births (one stillborn) over 6 closed events.
    EXPECT_EQ(figures.fertility(), u"67 %"_s);
    // Born over the four births: 2 + 1 + 1 + 2 = 6, so 6 / 4 = 1.5. Alive: 2 + 1 + 1 + 0 = 4 of 6,
    // or 67 %. This takes in births of every year, unlike the two figures above.
    EXPECT_EQ(figures.prolificacy(), u"1,5 né(s) par mise bas · 67 % vivants"_s);

    // With no closed event there is nothing to divide by, so a dash and a sentence stand in for
    // the rates. The one gestation is due in 47 days, outside the window.
    const ReproductionIndicators none
        = ReproductionIndicators::of({pending(u"p1"_s, u"2025-08-01"_s, u"Non fait"_s)}, u"2025-06-15"_s);
    EXPECT_EQ(none.fertility(), u"—"_s);
    EXPECT_EQ(none.prolificacy(), u"aucune mise bas enregistrée"_s);
    EXPECT_TRUE(none.expected.isEmpty());

    // Today still counts as active; the badge turns inactive once the date has passed.
    const struct
    {
        QString expected;
        QString text;
        bool active;
    } badges[] = {{u"2025-06-01"_s, u"dépassée de 14 j"_s, false},
                  {u"2025-06-15"_s, u"aujourd’hui"_s, true},
                  {u"2025-07-15"_s, u"dans 30 j"_s, true}};
    for (const auto &b : badges) {
        const DueBadge badge = dueBadge(b.expected, u"2025-06-15"_s);
        EXPECT_EQ(badge.text, b.text);
        EXPECT_EQ(badge.active, b.active);
    }
    // Positions 6 and 8 are p1 and p3, after the six closed events: one confirmed, one not yet
    // diagnosed.
    EXPECT_EQ(expectedBirthDetail(events.at(6)), u"REP-00p1 · prévue le 15/07/2025 · gestation confirmée"_s);
    EXPECT_EQ(expectedBirthDetail(events.at(8)), u"REP-00p3 · prévue le 01/06/2025 · diagnostic non fait"_s);
}

TEST_F(Reproduction, TableOrderAndFilter)
{
    // Stored deliberately out of table order, with c2 and c3 sharing a mating date to show how a
    // tie is settled.
    const RecordList events{
        reproductionEvent(u"c1"_s, u"f01"_s, u"2024-01-01"_s, {{u"issue"_s, u"Échec"_s}}),
        reproductionEvent(u"p1"_s, u"f01"_s, u"2025-03-01"_s, {{u"dateMiseBasPrevue"_s, u"2025-12-01"_s}}),
        reproductionEvent(u"c2"_s, u"f01"_s, u"2024-05-01"_s, {{u"issue"_s, u"Mort-né"_s}}),
        reproductionEvent(u"p2"_s, u"f01"_s, u"2025-01-01"_s, {{u"dateMiseBasPrevue"_s, u"2025-10-01"_s}}),
        reproductionEvent(u"c3"_s, u"f01"_s, u"2024-05-01"_s, {{u"issue"_s, u"Avortement"_s}}),
    };
    const auto ids = [](const RecordList &list) {
        QStringList out;
        for (const Record &r : list)
            out.append(r.text(u"id"));
        return out;
    };
    // Pending events come first, the nearest expected birth on top: October before December.
    // Closed ones follow from the latest mating to the oldest, and c2 and c3, equal in date, keep
    // their stored order.
    const RecordList ordered = ReproductionRegister::tableOrder(events);
    EXPECT_EQ(ids(ordered), (QStringList{u"p2"_s, u"p1"_s, u"c2"_s, u"c3"_s, u"c1"_s}));

    // The index filters the records in the order they are given, so they are put in table order
    // beforehand.
    RegisterIndex index = ReproductionRegister::index();
    index.setRecords(ordered);
    EXPECT_EQ(index.choiceTexts(u"evenements"_s), ReproductionRegister::filterChoices());
    EXPECT_EQ(ids(index.matching()), (QStringList{u"p2"_s, u"p1"_s})); // "En cours" by default
    index.choose(u"evenements"_s, u"Terminés"_s);
    EXPECT_EQ(ids(index.matching()), (QStringList{u"c2"_s, u"c3"_s, u"c1"_s}));
    index.choose(u"evenements"_s, u"Tous"_s);
    EXPECT_EQ(index.matching().size(), 5);
}

// The form's choices and the look-ups follow the register: the same list
// is not grouped again, records put at its head are added, any other change
// groups it anew. (The store on disk hands out the lists it keeps.)
TEST(ReproductionData, TheRegisterAsTheDialogsSeeIt)
{
    // Declared before the store so that it is destroyed after it: the database is closed before
    // its directory is removed.
    QTemporaryDir dir;
    const std::unique_ptr<SqliteStore> store = SqliteStore::open(dir.filePath(u"data.db"_s));
    ASSERT_TRUE(store);
    fillReproductionStore(*store, {reproductionEvent(u"r01"_s, u"f01"_s, u"2024-09-01"_s),
                                   reproductionEvent(u"r02"_s, u"f03"_s, u"2024-09-01"_s)});
    FixedClock clock{healthNow()};
    ReproductionData shown = ReproductionData::load(*store, u"2025-06-15"_s);
    // The look-ups return positions in the register, not records. The lambda refers to `shown`
    // itself, so positions are resolved against its current list and must come from the same state
    // of it.
    const auto ids = [&shown](const QList<qsizetype> &positions) {
        QStringList out;
        for (const qsizetype at : positions)
            out.append(shown.animals().at(at).text(u"id"));
        return out;
    };
    // f02 is absent because she is sold.
    EXPECT_EQ(ids(shown.presentFemales()), (QStringList{u"f01"_s, u"f03"_s, u"f04"_s, u"f05"_s, u"f06"_s}));
    // With no female chosen every present male is offered; with one, those of her species, which
    // leaves the camel f05 with none.
    EXPECT_EQ(ids(shown.presentMales(nullptr)), (QStringList{u"m01"_s, u"m02"_s}));
    EXPECT_EQ(ids(shown.presentMales(shown.animal(u"f01"_s))), QStringList{u"m01"_s});
    EXPECT_TRUE(shown.presentMales(shown.animal(u"f05"_s)).isEmpty());
    // Kept to compare addresses: if the refresh had grouped the register again, the record could
    // sit elsewhere.
    const Record *before = shown.animal(u"m02"_s);
    shown.refreshAnimals(*store);
    EXPECT_EQ(shown.animal(u"m02"_s), before); // the same register, not grouped again

    // A birth puts its young at the head.
    const Outcome born = ReproductionRegister(*store, clock)
                             .recordBirth(shown, u"r01"_s,
                                          {u"2025-06-10"_s,
                                           u"Mise bas normale"_s,
                                           2,
                                           {{u"V-1"_s, u"Mâle"_s}, {u"V-2"_s, u"Femelle"_s}}});
    ASSERT_TRUE(born.isDone()) << born.message.toStdString();
    // recordBirth writes to the store; `shown` learns of the young through this refresh.
    shown.refreshAnimals(*store);
    ASSERT_EQ(shown.animals().size(), 10);
    // The next outcome checks against the young just written: the
    // identifiants gathered when the form opened, with the records put at
    // the head since.
    shown.prepareIdentifiers();
    const ReproductionRegister reproduction(*store, clock);
    // The refusals leave r02 pending, so the lambda can be called until one identifiant is
    // accepted; that call closes the event.
    const auto outcomeOf = [&](const QString &identifiant) {
        return reproduction.recordBirth(
            shown, u"r02"_s, {u"2025-06-10"_s, u"Mise bas normale"_s, 1, {{identifiant, u"Mâle"_s}}});
    };
    // Matches the V-2 just born, in spite of the leading space and the lower case.
    EXPECT_EQ(outcomeOf(u" v-2"_s).message, kBadYoung);
    const QString second = shown.animals().at(0).text(u"id");
    // Asserted because the next lines read through the pointer, and a missing id gives null.
    ASSERT_NE(shown.animal(second), nullptr);
    EXPECT_EQ(shown.animal(second)->text(u"identifiant"), u"V-2"_s);
    // An older animal is still found after two records were put in front of it and its position
    // moved by two.
    EXPECT_EQ(shown.animal(u"m02"_s)->text(u"identifiant"), u"B1"_s);
    // V-1, at position 1, is a male of the same species and is listed ahead of m01, in register
    // order.
    EXPECT_EQ(ids(shown.presentMales(shown.animal(u"f01"_s))),
              (QStringList{shown.animals().at(1).text(u"id"), u"m01"_s}));
    EXPECT_EQ(ids(shown.presentFemales()).first(), second);

    // Another change: the register is grouped again.
    RecordList animals = readCollection(*store, Keys::animaux);
    // One animal leaves the middle and another joins the end. The size stays at 10, so a refresh
    // that compared lengths would miss the change.
    animals.removeAt(5); // f04
    animals.append(reproductionAnimal(u"m03"_s, u"T2"_s, u"Bovin"_s, u"Mâle"_s));
    ASSERT_TRUE(writeCollection(*store, Keys::animaux, animals));
    shown.refreshAnimals(*store);
    EXPECT_EQ(shown.animals().size(), 10);
    EXPECT_EQ(shown.animal(u"f04"_s), nullptr);
    EXPECT_EQ(shown.animal(u"m03"_s)->text(u"identifiant"), u"T2"_s);
    // V-1, m01 and the added m03.
    EXPECT_EQ(shown.presentMales(shown.animal(u"f01"_s)).size(), 3);
    EXPECT_TRUE(shown.readError().isEmpty());

    // The identifiants follow that change too.
    shown.prepareIdentifiers();
    // T2 came in with the second change, and V-1 from the earlier birth must still be known after
    // the new walk.
    EXPECT_EQ(outcomeOf(u"t2"_s).message, kBadYoung);
    EXPECT_EQ(outcomeOf(u"V-1"_s).message, kBadYoung);
    ASSERT_TRUE(outcomeOf(u"V-3"_s).isDone());
    // The two young took 0011 and 0012; the refused attempts in between used no number.
    EXPECT_EQ(readCollection(*store, Keys::animaux).value(0).text(u"code"), u"ANI-0013"_s);
}

// The identifiants an outcome checks, kept in step with the register: the
// same list, records put at its head, any other change (walked anew) all
// answer as a walk of the list read now would.
TEST(RegisterIdentifiers, KeptInStepWithTheRegister)
{
    // The highest code, 12, is neither first nor last, so the next one must come from the largest
    // number and not from a position.
    const RecordList animals{
        reproductionAnimal(u"a01"_s, u"NE-0452"_s, u"Bovin"_s, u"Femelle"_s, {{u"code"_s, u"ANI-0007"_s}}),
        reproductionAnimal(u"a02"_s, u"  Élan-Œ1 "_s, u"Bovin"_s, u"Mâle"_s, {{u"code"_s, u"ANI-0012"_s}}),
        reproductionAnimal(u"a03"_s, u"B\\1"_s, u"Ovin"_s, u"Mâle"_s, {{u"code"_s, u"ANI-0003"_s}}),
    };
    const auto held = RegisterIdentifiers::of(animals);
    // For an unchanged list the very object held is handed back, which the comparison of the two
    // pointers checks.
    EXPECT_EQ(RegisterIdentifiers::forList(held, animals), held);

    RecordList born = animals;
    // A code above 9999 shows that the number can grow past four digits: the next one is
    // ANI-10001.
    born.prepend(reproductionAnimal(u"y01"_s, u"NE-0452-2025-1"_s, u"Bovin"_s, u"Mâle"_s,
                                    {{u"code"_s, u"ANI-10000"_s}}));
    // The copy has the same length and the same ids; one identifiant differs, and that must be
    // enough to cause a new walk.
    RecordList renamed = animals;
    renamed[0] = withFields(animals.at(0), {{u"identifiant"_s, u"NE-9999"_s}});
    // `borne` lists identifiants that must be found whatever their case or outer spaces, `free`
    // those that must not. The backslash is part of a name, so B1 stays free beside B\1.
    const struct
    {
        const char *name;
        RecordList list;
        QStringList borne;
        QStringList free;
        QString next;
    } cases[] = {
        {"same list", animals, {u"ne-0452"_s, u"ÉLAN-œ1"_s, u"b\\1"_s}, {u"NE-0452-2025-1"_s, u"B1"_s},
         u"ANI-0013"_s},
        {"young at the head", born, {u" ne-0452-2025-1 "_s, u"NE-0452"_s}, {u"NE-0452-2025-2"_s},
         u"ANI-10001"_s},
        {"renamed", renamed, {u"ne-9999"_s}, {u"NE-0452"_s}, u"ANI-0013"_s},
    };
    for (const auto &c : cases) {
        // Each case starts from the same held object, so none depends on the one before.
        const auto kept = RegisterIdentifiers::forList(held, c.list);
        for (const QString &identifiant : c.borne)
            EXPECT_TRUE(kept->contains(identifiant)) << c.name << ' ' << identifiant.toStdString();
        for (const QString &identifiant : c.free)
            EXPECT_FALSE(kept->contains(identifiant)) << c.name << ' ' << identifiant.toStdString();
        EXPECT_EQ(kept->nextCode(), c.next) << c.name;
        // The kept answer must equal the one computed from the whole list, besides the figure in
        // the table.
        EXPECT_EQ(kept->nextCode(), nextCode(c.list, u"ANI"_s)) << c.name;
    }
    // With nothing held and an empty list the result is still a usable object, and the empty text
    // is not counted as borne.
    EXPECT_FALSE(RegisterIdentifiers::forList(nullptr, {})->contains(u""_s));
}

// The facts kept in step with a new list are those of the list read anew,
// whatever changed.
TEST(EventFacts, KeptInStepWithEachChange)
{
    // A day becomes one number in the order year, month, day, so later dates compare greater. Text
    // that is not exactly in the form 2025-06-15, such as a one-digit month, gives 0.
    EXPECT_EQ(EventFacts::day("2025-06-15"), 20250615u);
    EXPECT_EQ(EventFacts::day("2025-6-15"), 0u);
    EXPECT_EQ(EventFacts::day(""), 0u);
    EXPECT_EQ(EventFacts::day("2025-06-1x"), 0u);

    // r00 to r05, mated on the first of January to June 2024, so a fact kept at the wrong position
    // shows a different mating day.
    RecordList events;
    for (int i = 0; i < 6; ++i)
        events.append(reproductionEvent(u"r0%1"_s.arg(i), u"f01"_s, u"2024-0%1-01"_s.arg(i + 1)));
    // Changes a copy, so each list below differs from `events` by its own edit alone.
    const auto changed = [&events](const std::function<void(RecordList &)> &change) {
        RecordList next = events;
        change(next);
        return next;
    };
    // Differs from the six others in outcome, mating day and number born, the three facts compared
    // below.
    const Record closed = reproductionEvent(u"r09"_s, u"f01"_s, u"2023-01-01"_s,
                                            {{u"issue"_s, u"Mort-né"_s}, {u"nbNes"_s, 2}});
    // Covers an insertion at the head and in the middle, a replacement, a removal at each end, two
    // neighbours removed, the whole order reversed, and an empty list.
    const RecordList lists[] = {
        changed([&](RecordList &l) { l.prepend(closed); }),
        changed([&](RecordList &l) { l.insert(3, closed); }),
        changed([&](RecordList &l) { l[2] = closed; }),
        changed([&](RecordList &l) { l.removeAt(0); }),
        changed([&](RecordList &l) { l.removeAt(5); }),
        changed([&](RecordList &l) {
            // The same position twice: once r01 is gone r02 has moved into its place, so both
            // leave.
            l.removeAt(1);
            l.removeAt(1);
        }),
        changed([&](RecordList &l) { std::reverse(l.begin(), l.end()); }),
        RecordList(),
    };
    for (const RecordList &next : lists) {
        // `kept` goes from the old list to the new one by update(), `fresh` reads the new one
        // directly; they must end up equal.
        EventFactsList kept;
        kept.reset(events);
        kept.update(next);
        EventFactsList fresh;
        fresh.reset(next);
        // Asserted, since the loop uses one index for both lists.
        ASSERT_EQ(kept.facts().size(), fresh.facts().size());
        for (size_t i = 0; i < kept.facts().size(); ++i) {
            EXPECT_EQ(kept.facts()[i].pending, fresh.facts()[i].pending);
            EXPECT_EQ(kept.facts()[i].mating, fresh.facts()[i].mating);
            EXPECT_EQ(kept.facts()[i].born, fresh.facts()[i].born);
        }
        // The order for the table is compared too, because it could be out of date even where the
        // facts agree.
        EXPECT_EQ(kept.tableOrder(), fresh.tableOrder());
    }
}
