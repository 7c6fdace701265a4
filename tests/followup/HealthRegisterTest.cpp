/*
 * Exercises the health care register end to end over an in-memory store and a fixed clock. The
 * saving tests lay changed fields over a valid form, pass it to the register with a freshly loaded
 * snapshot, then read the care and finance collections back from the store to compare them with
 * the returned outcome. Later tests build care records by hand and check what is derived from
 * them: reminders, withdrawal periods, totals and the searchable list. A snapshot does not follow
 * later writes, so most tests load a new one for the next operation.
 */
#include "HealthTestData.h"

#include "core/RegisterIndex.h"
#include "followup/HealthData.h"
#include "followup/HealthFacts.h"
#include "followup/HealthIndicators.h"
#include "followup/HealthRegister.h"
#include "followup/HealthReminders.h"

#include <gtest/gtest.h>

#include <functional>

using namespace veldra;
using namespace veldra::testing;

namespace {

// GoogleTest builds a new fixture for each test, so stored records and injected failures never
// leak from one test to the next.
class Health : public ::testing::Test
{
protected:
    // Gives the herds and animals the forms refer to. Tests that need existing care call
    // fillHealthStore again with their own list.
    void SetUp() override { fillHealthStore(store); }

    // Reads the store again at each call, so an argument written as data() reflects the writes
    // made before it.
    HealthData data() const { return HealthData::load(store); }
    // No register object outlives the expression that uses it; what one operation leaves to the
    // next goes through the store.
    HealthRegister health() { return HealthRegister(store, clock); }

    // A valid new realised care of herd h1, with `extra` laid over it.
    Record form(Fields extra = {}) const
    {
        // The date is the clock's own day, the latest one a realised care may have: 2025-06-15
        // passes where 2025-06-16 is refused. Fields in `extra` win over those of the new form.
        return withFields(HealthRegister::newForm(data(), u"Réalisé"_s, u"2025-06-15"_s), extra);
    }
    // The empty id asks for a creation; an edit passes the id of the stored care instead.
    Outcome create(Fields extra = {}) { return health().save(data(), {}, form(extra)); }
    // Goes to the collection itself rather than through HealthData, so assertions see what was
    // really written.
    RecordList stored(const QString &key) const { return readCollection(store, key); }

    MemoryStore store;
    FixedClock clock{healthNow()};
};

} // namespace

// Only the first failed check is reported, with the field to point at. The first three rows carry
// two faults to pin the order: date before cost, date before target, target before cost. The other
// rows break one rule at a time.
TEST_F(Health, FormChecksRunInOrder)
{
    const struct
    {
        Fields fields;
        QString message;
        QString field;
    } cases[] = {
        {{{u"date"_s, u""_s}, {u"cout"_s, -1}}, u"Date obligatoire."_s, u"date"_s},
        {{{u"date"_s, u"2025-06-16"_s}, {u"cible"_s, u"Animal"_s}},
         u"Une intervention réalisée ne peut pas être datée dans le futur : choisissez « Planifié »."_s,
         u"date"_s},
        {{{u"cible"_s, u"Animal"_s}, {u"animalId"_s, u"ghost"_s}, {u"cout"_s, -1}},
         u"Choisissez l’animal soigné."_s,
         u"animalId"_s},
        {{{u"troupeauId"_s, u""_s}}, u"Choisissez le troupeau concerné."_s, u"troupeauId"_s},
        {{{u"cout"_s, -5}}, u"Coût et délai d’attente doivent être positifs."_s, u"cout"_s},
        {{{u"delaiAttenteJours"_s, u"beaucoup"_s}},
         u"Coût et délai d’attente doivent être positifs."_s,
         u"delaiAttenteJours"_s},
        {{{u"prochainRappel"_s, u"2025-06-15"_s}},
         u"Le rappel doit être postérieur à l’intervention."_s,
         u"prochainRappel"_s},
    };
    // The same store serves all the rows; a row wrongly accepted would also show in the emptiness
    // check after the loop.
    for (const auto &c : cases) {
        const Outcome outcome = create(c.fields);
        EXPECT_TRUE(outcome.isRefused()) << c.message.toStdString();
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.field, c.field);
    }
    EXPECT_TRUE(stored(Keys::sante).isEmpty());
    // Planned care may be dated ahead; a dissolved herd is still a herd.
    EXPECT_TRUE(
        create({{u"statut"_s, u"Planifié"_s}, {u"date"_s, u"2025-07-01"_s}, {u"troupeauId"_s, u"h2"_s}})
            .isDone());
}

TEST_F(Health, CreationCountsTheHerdAndCleansTheForm)
{
    // The target is still the herd here, so the animal id is a leftover that must be dropped, and
    // the null cost must be stored as zero. The padded texts check trimming.
    const Outcome outcome = create({{u"motif"_s, u"  Pasteurellose "_s},
                                    {u"animalId"_s, u"a1"_s},
                                    {u"veterinaire"_s, u" Dr Abdou "_s},
                                    {u"cout"_s, QJsonValue()}});
    ASSERT_TRUE(outcome.isDone()) << outcome.message.toStdString();
    EXPECT_EQ(outcome.message, u"Intervention SAN-0001 enregistrée."_s);
    const Record saved = stored(Keys::sante).value(0);
    EXPECT_EQ(saved.text(u"id"), outcome.recordId);
    EXPECT_EQ(saved.text(u"code"), u"SAN-0001"_s);
    EXPECT_EQ(saved.number(u"nbAnimaux"), 7); // 7 present, 2 sold
    EXPECT_EQ(saved.text(u"animalId"), u""_s);
    EXPECT_EQ(saved.text(u"motif"), u"Pasteurellose"_s);
    EXPECT_EQ(saved.text(u"veterinaire"), u"Dr Abdou"_s);
    EXPECT_EQ(saved.number(u"cout"), 0);
    // The tick for posting an expense steers the save and is not part of the stored care.
    EXPECT_FALSE(saved.contains(HealthRegister::postExpenseField()));
    EXPECT_EQ(data().targetLabel(saved), u"Laitières (7 tête(s))"_s);

    // The reverse case: the form still carries herd h1, but once the target is an animal the herd
    // id is emptied and the head count is 1 whatever the herd holds.
    const Outcome onAnimal = create({{u"cible"_s, u"Animal"_s}, {u"animalId"_s, u"s1"_s}});
    ASSERT_TRUE(onAnimal.isDone());
    const Record second = stored(Keys::sante).value(0); // newest first
    EXPECT_EQ(second.text(u"code"), u"SAN-0002"_s);
    EXPECT_EQ(second.number(u"nbAnimaux"), 1);
    EXPECT_EQ(second.text(u"troupeauId"), u""_s);
    EXPECT_EQ(data().targetLabel(second), u"NE-0101"_s);
}

// A realised care with a cost, option ticked, posts its expense with it; the
// record then keeps its cost, its status and its place.
TEST_F(Health, RealisedCostPostsAnExpenseThatLocksTheRecord)
{
    // The tick is not set here, so this also shows that a new form has it on by default.
    const Outcome outcome = create({{u"cout"_s, 12500.4},
                                    {u"type"_s, u"Traitement"_s},
                                    {u"motif"_s, u"Mammite"_s},
                                    {u"date"_s, u"2025-06-10"_s}});
    ASSERT_TRUE(outcome.isDone()) << outcome.message.toStdString();
    EXPECT_EQ(outcome.message, u"Intervention SAN-0001 enregistrée et dépense ajoutée dans Finances."_s);
    const Record entry = stored(Keys::finances).value(0);
    const Record care = stored(Keys::sante).value(0);
    // The care holds the id of its finance entry. This link marks it as posted and is what an edit
    // must carry over.
    EXPECT_EQ(care.text(u"financeId"), entry.text(u"id"));
    EXPECT_EQ(entry.text(u"type"), u"Dépense"_s);
    EXPECT_EQ(entry.text(u"dateOperation"), u"2025-06-10"_s);
    EXPECT_EQ(entry.text(u"libelle"), u"Traitement SAN-0001 · Mammite"_s);
    EXPECT_EQ(entry.text(u"categorie"), u"Santé vétérinaire"_s);
    // The entry takes a whole amount: 12500.4 is posted as 12500.
    EXPECT_EQ(entry.number(u"montant"), 12500);
    EXPECT_EQ(entry.text(u"modePaiement"), u"Espèces"_s);
    // The form names no veterinarian, which the entry's remark states in words instead of leaving
    // a gap.
    EXPECT_EQ(entry.text(u"observations"), u"Écriture créée par le module Santé (vétérinaire non précisé)"_s);
    EXPECT_EQ(entry.text(u"origine"), u"Santé SAN-0001"_s);
    EXPECT_EQ(entry.text(u"code"), u"FIN-0001"_s);

    const QString locked = u"Coût déjà comptabilisé dans Finances : montant et statut non modifiables."_s;
    // Both refused saves start from this same form and change one field each, so the cost and the
    // status are shown to be locked independently.
    const Record edit = HealthRegister::editForm(care);
    EXPECT_EQ(health().save(data(), care.text(u"id"), withFields(edit, {{u"cout"_s, 9000}})).message, locked);
    EXPECT_EQ(
        health().save(data(), care.text(u"id"), withFields(edit, {{u"statut"_s, u"Planifié"_s}})).message,
        locked);
    EXPECT_EQ(
        HealthRegister::deletionRefusal(care),
        u"Intervention comptabilisée dans Finances : suppression refusée pour préserver la traçabilité."_s);
    // deletionRefusal gives the reason without touching the store; remove must apply the same rule
    // itself.
    EXPECT_TRUE(health().remove(data(), care.text(u"id")).isRefused());
    // Other fields may change; the posting stays.
    const Outcome changed
        = health().save(data(), care.text(u"id"), withFields(edit, {{u"produit"_s, u"Pénicilline"_s}}));
    ASSERT_TRUE(changed.isDone());
    EXPECT_EQ(changed.message, u"Intervention modifiée."_s);
    EXPECT_EQ(stored(Keys::sante).value(0).text(u"financeId"), entry.text(u"id"));
    // The edited care is still realised and still has a cost, yet saving it again must not post a
    // second expense.
    EXPECT_EQ(stored(Keys::finances).size(), 1);
}

// An expense needs three things at once: a cost above zero, the tick, and the realised status.
// Each case takes away one of them.
TEST_F(Health, NoExpenseWithoutRealisedCostAndTick)
{
    // The planned case comes last on purpose: new care is stored first, so it is the record at
    // index 0 after the loop and the one numbered SAN-0003.
    const Fields cases[] = {
        {{u"cout"_s, 0}},
        {{u"cout"_s, 12500}, {HealthRegister::postExpenseField(), false}},
        {{u"cout"_s, 12500}, {u"statut"_s, u"Planifié"_s}, {u"date"_s, u"2025-06-20"_s}},
    };
    for (const Fields &fields : cases) {
        const Outcome outcome = create(fields);
        ASSERT_TRUE(outcome.isDone());
        EXPECT_TRUE(stored(Keys::finances).isEmpty());
        // An empty refusal means the care may be deleted, which holds as long as no expense was
        // posted for it.
        EXPECT_EQ(HealthRegister::deletionRefusal(stored(Keys::sante).value(0)), QString());
    }
    // Marked done, the planned one still posts nothing.
    const QString planned = stored(Keys::sante).value(0).text(u"id");
    // The care has a cost of 12500 and becomes realised, which would post an expense through a new
    // form. Marking it done does not, and the message sends the user to Finances instead.
    const Outcome done = health().markDone(data(), planned);
    ASSERT_TRUE(done.isDone());
    EXPECT_EQ(done.message,
              u"SAN-0003 marquée comme réalisée. Le coût éventuel peut être saisi dans Finances."_s);
    const Record marked = stored(Keys::sante).value(0);
    EXPECT_EQ(marked.text(u"statut"), u"Réalisé"_s);
    EXPECT_EQ(marked.text(u"date"), u"2025-06-15"_s); // today, not the planned day ahead
    EXPECT_TRUE(stored(Keys::finances).isEmpty());

    // Becoming realised does not lock the care; without a finance entry it can still be removed,
    // leaving the two created before it.
    ASSERT_TRUE(health().remove(data(), planned).isDone());
    EXPECT_EQ(stored(Keys::sante).size(), 2);
}

// The expense and the care are one write: when either key is refused,
// neither is stored and the care may be tried again.
TEST_F(Health, ExpenseAndCareAreWrittenTogetherOrNotAtAll)
{
    // A care already in the store makes a partial write visible: the list must come back with
    // exactly this record, neither emptied nor extended.
    const Record existing = intervention(u"old"_s, u"2025-01-01"_s, u"Soin"_s);
    fillHealthStore(store, {existing});
    // The one entry is numbered 7, so the next code shows that numbering follows the existing
    // codes: FIN-0008, where a count of entries would give FIN-0002.
    writeCollection(store, Keys::finances, {Record{{u"id"_s, u"f0"_s}, {u"code"_s, u"FIN-0007"_s}}});
    // A failed read of the finances counts as a failed write, since a list saved without having
    // read the old one would lose the existing entries.
    const std::function<void()> faults[] = {
        [&] { store.failWritesOf({Keys::sante}); },
        [&] { store.failWritesOf({Keys::finances}); },
        [&] { store.failReadsOf({Keys::finances}); },
    };
    // Loaded before any fault is set and used for all the attempts. As a failed save changes
    // nothing, this snapshot is still current for the retry at the end.
    const HealthData before = data();
    for (const auto &fault : faults) {
        store.clearFailures();
        fault();
        const Outcome outcome = health().save(before, {}, form({{u"cout"_s, 5000}}));
        EXPECT_TRUE(outcome.isWriteFailure());
        EXPECT_EQ(outcome.message, u"Écriture financière impossible : intervention non enregistrée."_s);
        // Faults are lifted before reading back; otherwise the check on the finances would itself
        // run into the read fault of the last case.
        store.clearFailures();
        EXPECT_EQ(stored(Keys::sante), RecordList{existing});
        EXPECT_EQ(stored(Keys::finances).size(), 1);
    }
    const Outcome retried = health().save(before, {}, form({{u"cout"_s, 5000}}));
    ASSERT_TRUE(retried.isDone());
    EXPECT_EQ(stored(Keys::finances).value(0).text(u"code"), u"FIN-0008"_s);
    EXPECT_EQ(stored(Keys::finances).size(), 2);
}

// Covers the four operations that write care: creation, edit, marking done and removal. Each must
// report the failure and leave the stored list as it was.
TEST_F(Health, FailedWritesChangeNothing)
{
    const Record planned = intervention(u"p"_s, u"2025-06-20"_s, u"Soin"_s, {{u"statut"_s, u"Planifié"_s}});
    fillHealthStore(store, {planned});
    store.failWritesOf({Keys::sante});
    // The calls are wrapped in lambdas so that they run inside the loop, once the fault is set,
    // and each loads its own snapshot. None of them posts an expense, hence the general message
    // and not the financial one.
    const std::function<Outcome()> operations[] = {
        [&] { return create(); },
        [&] { return health().save(data(), u"p"_s, HealthRegister::editForm(planned)); },
        [&] { return health().markDone(data(), u"p"_s); },
        [&] { return health().remove(data(), u"p"_s); },
    };
    for (const auto &operation : operations) {
        const Outcome outcome = operation();
        EXPECT_TRUE(outcome.isWriteFailure());
        EXPECT_EQ(outcome.message, u"Erreur : impossible de sauvegarder."_s);
        EXPECT_EQ(stored(Keys::sante), RecordList{planned});
    }
    // Nothing is written from lists that could not be read.
    store.clearFailures();
    // The care list itself is readable here. A failed read of the animals alone is enough to block
    // the removal.
    store.failReadsOf({Keys::animaux});
    const Outcome unread = health().remove(data(), u"p"_s);
    EXPECT_TRUE(unread.isWriteFailure());
    EXPECT_TRUE(unread.message.startsWith(u"Lecture des données impossible"_s));
    store.clearFailures();
    EXPECT_EQ(stored(Keys::sante), RecordList{planned});
}

// The head count is the one of the day of the care: an edit takes it again
// only when the target changes or the planned care is done now.
TEST_F(Health, EditKeepsTheHeadCountOfTheCare)
{
    // Both records store 12 heads while the herd now has 7 present, so a recount cannot be
    // mistaken for a kept value.
    const Record realised = intervention(u"r"_s, u"2025-03-01"_s, u"Soin"_s, {{u"nbAnimaux"_s, 12}});
    const Record planned = intervention(u"p"_s, u"2025-06-01"_s, u"Soin"_s,
                                        {{u"nbAnimaux"_s, 12}, {u"statut"_s, u"Planifié"_s}});
    fillHealthStore(store, {realised, planned});
    // The cases build on one another in the same store. Each record first gets a harmless edit
    // that keeps 12; then the first moves to a single animal and counts 1, and the second goes
    // from planned to realised and counts the herd's 7.
    const struct
    {
        QString id;
        Fields change;
        double count;
    } cases[] = {
        {u"r"_s, {{u"produit"_s, u"Ivermectine"_s}}, 12},
        {u"p"_s, {{u"produit"_s, u"Ivermectine"_s}}, 12},
        {u"r"_s, {{u"cible"_s, u"Animal"_s}, {u"animalId"_s, u"a1"_s}}, 1},
        {u"p"_s, {{u"statut"_s, u"Réalisé"_s}}, 7},
    };
    for (const auto &c : cases) {
        // Read again for each case, because an earlier one may have edited the same record. The
        // local name hides the fixture's stored(), hence the direct calls to readCollection.
        const Record stored = findById(readCollection(store, Keys::sante), c.id);
        const Outcome outcome
            = health().save(data(), c.id, withFields(HealthRegister::editForm(stored), c.change));
        ASSERT_TRUE(outcome.isDone()) << outcome.message.toStdString();
        const Record saved = findById(readCollection(store, Keys::sante), c.id);
        EXPECT_EQ(saved.number(u"nbAnimaux"), c.count);
        // The code and the creation time belong to the first save; an edit must not issue new
        // ones.
        EXPECT_EQ(saved.text(u"code"), stored.text(u"code"));
        EXPECT_EQ(saved.text(u"createdAt"), stored.text(u"createdAt"));
    }
}

// Only another realised care of the same type and target, dated later, ends a reminder. Three
// records each miss one of these conditions: the deworming its type, the planned booster its
// status, the other herd its target.
TEST_F(Health, LaterRealisedCareOfTheSameKindSupersedesAReminder)
{
    const Record first
        = intervention(u"v1"_s, u"2025-03-01"_s, u"Vaccination"_s, {{u"prochainRappel"_s, u"2025-09-01"_s}});
    const Record deworming = intervention(u"d"_s, u"2025-09-02"_s, u"Déparasitage"_s);
    const Record plannedBooster
        = intervention(u"v2"_s, u"2025-09-02"_s, u"Vaccination"_s, {{u"statut"_s, u"Planifié"_s}});
    const Record otherHerd
        = intervention(u"v3"_s, u"2025-09-02"_s, u"Vaccination"_s, {{u"troupeauId"_s, u"h2"_s}});
    const Record booster = intervention(u"v4"_s, u"2025-09-02"_s, u"Vaccination"_s);
    // Has a later date and matches in all else, but shares the id of `first`: a care must not
    // supersede its own reminder through a duplicate.
    const Record sameIdCopy = withFields(first, {{u"date"_s, u"2025-10-01"_s}}); // restored twice

    // The last two cases put the booster before `first`, so the answer must not depend on list
    // order, and a duplicate between them must not hide the booster.
    const struct
    {
        RecordList records;
        // A position and not an id, since the duplicate has the same id.
        qsizetype at; // of `first`
        bool superseded;
    } cases[] = {
        {{first, deworming, plannedBooster, otherHerd}, 0, false},
        {{first, sameIdCopy}, 0, false},
        {{first, deworming, booster}, 0, true},
        {{booster, first}, 1, true},
        {{booster, sameIdCopy, first}, 2, true},
    };
    for (const auto &c : cases) {
        // Two routes to one rule: this one asks about a single care, dueReminders works over the
        // whole list. They must be changed together.
        EXPECT_EQ(isReminderSuperseded(first, c.records), c.superseded);
        // The whole-register form agrees: the reminder is due or not.
        const DueReminders due = dueReminders(c.records, u"2025-09-01"_s);
        // Whole records are compared, so the duplicate, which differs by its date, does not pass
        // for `first`. The chosen day is the reminder's own date, when it is due unless
        // superseded.
        EXPECT_EQ(due.reminders.contains(c.records.at(c.at)), !c.superseded);
    }
}

TEST_F(Health, RemindersFallDueWithinFifteenDays)
{
    // Both edges of the window are tested: the day before is overdue, today and day 15 (30 June)
    // are upcoming, day 16 (1 July) is not due yet. An empty date means no reminder and is never
    // due.
    const QString today = u"2025-06-15"_s;
    EXPECT_EQ(reminderState(u"2025-06-14"_s, today), ReminderState::Overdue);
    EXPECT_EQ(reminderState(today, today), ReminderState::Upcoming);
    EXPECT_EQ(reminderState(u"2025-06-30"_s, today), ReminderState::Upcoming);
    EXPECT_EQ(reminderState(u"2025-07-01"_s, today), ReminderState::NotDue);
    EXPECT_EQ(reminderState(u""_s, today), ReminderState::NotDue);

    const Record overdue = intervention(u"o"_s, u"2025-01-01"_s, u"Vaccination"_s,
                                        {{u"prochainRappel"_s, u"2025-06-01"_s}, {u"motif"_s, u"PPR"_s}});
    const Record soon = intervention(u"s"_s, u"2025-01-01"_s, u"Vaccination"_s,
                                     {{u"prochainRappel"_s, u"2025-06-25"_s}, {u"cout"_s, 900}});
    // An overdue reminder of 1 June gives a care realised today, not one dated back to the missed
    // day. The old reminder date is cleared, or the new care would carry a reminder already past.
    const Record booster = HealthRegister::boosterForm(overdue, today);
    EXPECT_EQ(booster.text(u"date"), today);
    EXPECT_EQ(booster.text(u"statut"), u"Réalisé"_s);
    EXPECT_EQ(booster.text(u"motif"), u"PPR"_s);
    EXPECT_EQ(booster.text(u"prochainRappel"), u""_s);
    // A reminder still ahead gives a planned care on that date, 25 June. The earlier cost of 900
    // is not carried over.
    const Record later = HealthRegister::boosterForm(soon, today);
    EXPECT_EQ(later.text(u"date"), u"2025-06-25"_s);
    EXPECT_EQ(later.text(u"statut"), u"Planifié"_s);
    EXPECT_EQ(later.number(u"cout"), 0);
}

TEST_F(Health, IndicatorsOverTheWholeRegister)
{
    // Care 1, 2 and 5 are realised, 3 and 4 planned. The planned 500 stays out of the cost, and
    // the cost that is not a number counts for nothing instead of spoiling the sum.
    fillHealthStore(store,
                    {
                        intervention(u"1"_s, u"2025-06-10"_s, u"Traitement"_s,
                                     {{u"cible"_s, u"Animal"_s},
                                      {u"animalId"_s, u"a1"_s},
                                      {u"troupeauId"_s, u""_s},
                                      {u"delaiAttenteJours"_s, 14},
                                      {u"cout"_s, 1000.3}}),
                        intervention(u"2"_s, u"2025-02-01"_s, u"Vaccination"_s,
                                     {{u"prochainRappel"_s, u"2025-06-01"_s}, {u"cout"_s, 0.2}}),
                        intervention(u"3"_s, u"2025-06-20"_s, u"Soin"_s,
                                     {{u"statut"_s, u"Planifié"_s}, {u"cout"_s, 500}}),
                        intervention(u"4"_s, u"2025-06-18"_s, u"Soin"_s, {{u"statut"_s, u"Planifié"_s}}),
                        intervention(u"5"_s, u"2025-01-01"_s, u"Soin"_s, {{u"cout"_s, u"n/a"_s}}),
                    });
    const HealthIndicators figures = HealthIndicators::of(data(), u"2025-06-15"_s);
    EXPECT_EQ(figures.realised, 3);
    EXPECT_EQ(figures.planned, 2);
    ASSERT_EQ(figures.reminders.size(), 1);
    // The same reminder is counted twice over: it is in the list of those due and, dated 1 June,
    // it is also overdue.
    EXPECT_EQ(figures.overdue, 1);
    EXPECT_EQ(figures.cost, u"1\u202F001 FCFA"_s); // 1000.3 + 0.2 exactly, rounded half up
    ASSERT_EQ(figures.plannedList.size(), 2);
    // Planned care is sorted by date, nearest first: 18 June comes before 20 June although it is
    // stored after it.
    EXPECT_EQ(figures.plannedList.at(0).text(u"id"), u"4"_s);
    ASSERT_EQ(figures.withdrawals.size(), 1);
    // The delay is added to the day of the care: 10 June plus 14 days is 24 June, still running on
    // 15 June.
    EXPECT_EQ(figures.withdrawals.at(0).end, u"2025-06-24"_s);
    EXPECT_EQ(figures.withdrawalWarning(12),
              u"⚠️ Délai d’attente en cours : NE-0001 (→ 24/06/2025). Lait et "
              u"viande de ces animaux ne doivent pas être vendus."_s);
    EXPECT_EQ(withdrawalCell(data().interventions().at(0)), u"14 j → 24/06/2025"_s);
    // A care without a delay shows a dash, not a period of zero days.
    EXPECT_EQ(withdrawalCell(data().interventions().at(1)), u"—"_s);
}

// The screen keeps the facts of its register and reads only what an operation
// changed: its figures stay those of facts read anew from the whole register,
// also when the list comes back as copies read again from the store.
TEST_F(Health, FiguresAfterEachChangeMatchThoseReadAnew)
{
    fillHealthStore(store,
                    {
                        intervention(u"1"_s, u"2025-06-10"_s, u"Traitement"_s,
                                     {{u"cible"_s, u"Animal"_s},
                                      {u"animalId"_s, u"a1"_s},
                                      {u"delaiAttenteJours"_s, 14},
                                      {u"cout"_s, 1000.3}}),
                        intervention(u"2"_s, u"2025-02-01"_s, u"Vaccination"_s,
                                     {{u"prochainRappel"_s, u"2025-06-01"_s}, {u"cout"_s, 0.2}}),
                        intervention(u"3"_s, u"2025-06-20"_s, u"Soin"_s, {{u"statut"_s, u"Planifié"_s}}),
                        intervention(u"4"_s, u"2025-06-18"_s, u"Vaccination"_s, {{u"statut"_s, u"Planifié"_s}}),
                    });
    // Flattens the figures into one text so that a single comparison covers them all. The bar
    // closes each list; without it, an id moving from the reminders to the planned care could
    // leave the text unchanged.
    const auto summary = [](const HealthIndicators &f) {
        QStringList parts{QString::number(f.realised), QString::number(f.planned), QString::number(f.overdue),
                          f.cost};
        for (const RecordList *list : {&f.reminders, &f.plannedList}) {
            for (const Record &r : *list)
                parts.append(r.text(u"id"));
            parts.append(u"|"_s);
        }
        for (const HealthIndicators::Withdrawal &w : f.withdrawals)
            parts.append(w.animal.text(u"id") + w.end);
        return parts.join(u' ');
    };
    const QString today = u"2025-06-15"_s;
    // Built once from the whole register; after this it learns of changes only through update().
    HealthFacts kept(data().interventions());
    HealthIndicators shown = HealthIndicators::of(data(), kept, today);
    // Run in this order on one store, each change starting from the result of the one before.
    // Together they cover a creation, a status change, a removal and an edit.
    const std::function<Outcome()> changes[] = {
        // The booster supersedes the reminder of "2"; the withdrawal of the herd starts.
        [&] { return create({{u"delaiAttenteJours"_s, 30}, {u"cout"_s, 250}, {u"prochainRappel"_s, u"2025-06-20"_s}}); },
        [&] { return health().markDone(data(), u"4"_s); },
        [&] { return health().remove(data(), u"3"_s); },
        [&] {
            // Looked up by id because the care created first in this sequence has shifted the
            // positions. Setting the delay to zero must end a withdrawal already shown.
            Record edit = HealthRegister::editForm(data().interventions().at(indexOfId(data().interventions(), u"1"_s)));
            edit.insert(u"delaiAttenteJours"_s, 0);
            return health().save(data(), u"1"_s, edit);
        },
    };
    for (const auto &change : changes) {
        const Outcome outcome = change();
        ASSERT_TRUE(outcome.isDone()) << outcome.message.toStdString();
        // As the screen does: the animals under withdrawal are kept unless they moved.
        const bool moved = kept.update(outcome.records);
        // Loaded after the change, and shared by both computations so that they differ only in
        // where their facts come from.
        const HealthData now = data();
        // A null pointer asks for the withdrawals to be worked out again; otherwise the previous
        // ones are reused. Pointing into `shown` while assigning to it works because the right
        // side is complete before the old value is replaced.
        shown = HealthIndicators::of(now, kept, today, moved ? nullptr : &shown.withdrawals);
        EXPECT_EQ(summary(shown).toStdString(), summary(HealthIndicators::of(now, today)).toStdString());
    }
}

TEST_F(Health, ListSearchesTheTargetAndSortsByDateDescending)
{
    // Care 1 and 3 share a date to test ties, and care 4 names a herd that does not exist.
    fillHealthStore(store,
                    {
                        intervention(u"1"_s, u"2025-01-01"_s, u"Soin"_s),
                        intervention(u"2"_s, u"2025-03-01"_s, u"Vaccination"_s,
                                     {{u"cible"_s, u"Animal"_s}, {u"animalId"_s, u"a2"_s}}),
                        intervention(u"3"_s, u"2025-01-01"_s, u"Vaccination"_s, {{u"motif"_s, u"Gale"_s}}),
                        intervention(u"4"_s, u"2025-02-01"_s, u"Soin"_s, {{u"troupeauId"_s, u"gone"_s}}),
                    });
    const HealthData loaded = data();
    // The index and its records come from the same snapshot, so the target labels it searches
    // match the listed care.
    RegisterIndex index = HealthRegister::index(loaded);
    index.setRecords(loaded.interventions());
    const auto ids = [&] {
        QStringList shown;
        for (const Record &r : index.matching())
            shown.append(r.text(u"id"));
        return shown.join(u',');
    };
    // Newest first: March, February, then the two of 1 January in their stored order.
    EXPECT_EQ(ids(), u"2,4,1,3"_s);
    index.choose(u"type"_s, u"Vaccination"_s);
    EXPECT_EQ(ids(), u"2,3"_s);
    // Lifts the type filter; left on, it would hide care 1 and 4 from the searches below.
    index.choose(u"type"_s, u"Tous"_s);
    // A search ignores case and outer spaces, and looks in the target's label as well as in the
    // reason and the code. Care 4 is found by the text shown for a missing herd; care 2 is not
    // found by the herd's name, since its target is an animal.
    const struct
    {
        QString query;
        QString ids;
    } searches[] = {
        {u"  NE-0002 "_s, u"2"_s}, {u"laitières"_s, u"1,3"_s}, {u"TROUPEAU NON retrouvé"_s, u"4"_s},
        {u"gale"_s, u"3"_s},       {u"san-4"_s, u"4"_s},
    };
    for (const auto &s : searches) {
        // Each query replaces the one before it; the results do not narrow from one search to the
        // next.
        index.setSearch(s.query);
        EXPECT_EQ(ids(), s.ids) << s.query.toStdString();
    }
}
