/*
 * Checks the three changes that can be made to an animal in the register, which are recording an
 * exit, undoing one and deleting the record, along with the count of linked records that blocks a
 * deletion. The tests start from the same four animals, held both in an in-memory store and in a
 * list that is passed to the register. Each operation hands back an outcome with a message and, on
 * success, the new list, which can be compared with what the store then holds. A fixed clock makes
 * date limits and timestamps exact.
 */
#include "AnimalTestData.h"

#include "register/AnimalHistory.h"
#include "register/AnimalRegister.h"

#include <gtest/gtest.h>

using namespace veldra;
using namespace veldra::testing;

namespace {

class AnimalLifecycle : public ::testing::Test
{
protected:
    // The list and the store start equal because both are used: the operations take the list as an
    // argument, while the history checks read the store.
    void SetUp() override
    {
        // The records cover the branches: a1 has an entry date, a2 an empty one, dead left with a
        // reason and sold left by a sale. Their order counts too, since a1 is later read as the
        // first record and dead at position 2.
        animals = {
            animal(u"a1"_s, u"NE-0001"_s, u"Bovin"_s, u"Femelle"_s,
                   {{u"nom"_s, u"Baaba"_s}, {u"dateEntree"_s, u"2025-01-10"_s}}),
            animal(u"a2"_s, u"NE-0002"_s, u"Bovin"_s, u"Mâle"_s, {{u"dateEntree"_s, u""_s}}),
            animal(u"dead"_s, u"NE-0003"_s, u"Ovin"_s, u"Femelle"_s,
                   {{u"statut"_s, u"Mort"_s},
                    {u"dateSortie"_s, u"2025-05-01"_s},
                    {u"motifSortie"_s, u"Maladie"_s}}),
            animal(u"sold"_s, u"NE-0004"_s, u"Ovin"_s, u"Mâle"_s,
                   {{u"statut"_s, u"Vendu"_s}, {u"dateSortie"_s, u"2025-05-02"_s}}),
        };
        writeCollection(store, Keys::animaux, animals);
    }

    // A new register for each call, so nothing carries over between steps except the store and the
    // lists that a test passes along.
    AnimalRegister reg() { return AnimalRegister(store, clock); }

    MemoryStore store;
    // Time stands still, so an updatedAt written during a call can be compared for equality with
    // nowIso() read later.
    FixedClock clock{testNow()};
    RecordList animals;
};

} // namespace

TEST_F(AnimalLifecycle, ExitDateAndReason)
{
    const QString invalid = u"Date de sortie invalide."_s;
    // a1 entered on 2025-01-10 and today is 2025-06-15: both days are accepted, while 2025-01-09
    // and 2025-06-16 are refused. An empty entry date, as for a2, sets no lower limit, so
    // 2000-01-01 passes.
    const struct
    {
        const char *name;
        QString animalId;
        AnimalExit exit;
        QString expected;
    } cases[] = {
        {"no date", u"a1"_s, {u"Mort"_s, u""_s, u""_s}, invalid},
        {"tomorrow", u"a1"_s, {u"Mort"_s, u"2025-06-16"_s, u""_s}, invalid},
        {"before the entry", u"a1"_s, {u"Mort"_s, u"2025-01-09"_s, u""_s}, invalid},
        {"not a date", u"a1"_s, {u"Mort"_s, u"demain"_s, u""_s}, invalid},
        {"sale with no date: the date first", u"a1"_s, {u"Vendu"_s, u""_s, u""_s}, invalid},
        {"sale",
         u"a1"_s,
         {u"Vendu"_s, u"2025-06-10"_s, u""_s},
         u"Une vente se déclare dans Ventes & achats (facture, encaissement et finances liés)."_s},
        {"on the entry date",
         u"a1"_s,
         {u"Abattu"_s, u"2025-01-10"_s, u"  autoconsommation "_s},
         u"Sortie enregistrée : NE-0001 · Baaba (Abattu)."_s},
        {"today",
         u"a1"_s,
         {u"Perdu"_s, u"2025-06-15"_s, u""_s},
         u"Sortie enregistrée : NE-0001 · Baaba (Perdu)."_s},
        {"no entry date",
         u"a2"_s,
         {u"Réformé"_s, u"2000-01-01"_s, u""_s},
         u"Sortie enregistrée : NE-0002 (Réformé)."_s},
        {"unknown animal",
         u"ghost"_s,
         {u"Mort"_s, u"2025-06-15"_s, u""_s},
         u"Animal introuvable : modification refusée."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case receives the untouched fixture list, so a1 is still present in it even after
        // an accepted case has written an exit to the store.
        const Outcome outcome = reg().recordExit(animals, c.animalId, c.exit);
        EXPECT_EQ(outcome.message, c.expected);
        EXPECT_EQ(outcome.isDone(), c.expected.startsWith(u"Sortie enregistrée"_s));
        // A wrong date is refused on the form's date field.
        EXPECT_EQ(outcome.field, c.expected == invalid ? u"date"_s : QString());
    }

    const Outcome outcome = reg().recordExit(animals, u"a1"_s, {u"Abattu"_s, u"2025-06-01"_s, u" fête "_s});
    const Record exited = outcome.records.first();
    EXPECT_EQ(exited.value(u"statut"_s).toString(), u"Abattu"_s);
    EXPECT_EQ(exited.value(u"dateSortie"_s).toString(), u"2025-06-01"_s);
    EXPECT_EQ(exited.value(u"motifSortie"_s).toString(), u"fête"_s);
    EXPECT_EQ(exited.value(u"updatedAt"_s).toString(), clock.nowIso());
    EXPECT_EQ(exited.value(u"elevageId"_s).toString(), u"farm-1"_s); // links stay
    EXPECT_EQ(readCollection(store, Keys::animaux), outcome.records);
}

TEST_F(AnimalLifecycle, ReentryOfEveryExitButASale)
{
    const Outcome back = reg().reenter(animals, u"dead"_s);
    ASSERT_TRUE(back.isDone());
    EXPECT_EQ(back.message, u"Animal réintégré au cheptel."_s);
    const Record record = back.records.at(2);
    EXPECT_EQ(record.value(u"statut"_s).toString(), u"Présent"_s);
    EXPECT_EQ(record.value(u"dateSortie"_s).toString(), u""_s);
    EXPECT_EQ(record.value(u"motifSortie"_s).toString(), u""_s);
    EXPECT_EQ(record.value(u"updatedAt"_s).toString(), clock.nowIso());

    // Taken after the first re-entry, so the comparison below shows that the refusal itself wrote
    // nothing.
    const QString before = store.values().value(Keys::animaux);
    const Outcome sold = reg().reenter(back.records, u"sold"_s);
    EXPECT_TRUE(sold.isRefused());
    EXPECT_EQ(sold.message,
              u"Animal vendu : la sortie est liée à une facture et ne peut pas être annulée ici."_s);
    EXPECT_EQ(store.values().value(Keys::animaux), before);
}

TEST_F(AnimalLifecycle, FailedWritesLeaveTheStore)
{
    const QString before = store.values().value(Keys::animaux);
    store.failAllWrites(true);
    // With a working store these three requests would be accepted, so the failure can come only
    // from the write. The outcome then carries no records, which leaves a caller no unsaved list
    // to display.
    const Outcome outcomes[] = {
        reg().recordExit(animals, u"a1"_s, {u"Mort"_s, u"2025-06-15"_s, u""_s}),
        reg().reenter(animals, u"dead"_s),
        reg().remove(animals, u"a2"_s),
    };
    for (const Outcome &outcome : outcomes) {
        EXPECT_TRUE(outcome.isWriteFailure());
        EXPECT_EQ(outcome.message, AnimalRegister::saveErrorMessage());
        EXPECT_TRUE(outcome.records.isEmpty());
    }
    EXPECT_EQ(store.values().value(Keys::animaux), before);
}

TEST_F(AnimalLifecycle, HistoryCountsEveryLink)
{
    // Each collection names a1 once, plus records that must not count.
    writeCollection(store, Keys::sante,
                    {Record{{u"id"_s, u"s1"_s}, {u"cible"_s, u"Animal"_s}, {u"animalId"_s, u"a1"_s}},
                     Record{{u"id"_s, u"s2"_s},
                            {u"cible"_s, u"Troupeau"_s},
                            {u"troupeauId"_s, u"h"_s},
                            {u"animalId"_s, u""_s}}});
    writeCollection(store, Keys::pesees,
                    {weighing(u"w1"_s, u"a1"_s, u"2025-01-01"_s, 300),
                     weighing(u"w2"_s, u"a1"_s, u"2025-02-01"_s, 310),
                     weighing(u"w3"_s, u"a2"_s, u"2025-02-01"_s, 310)});
    // An animal can be linked to an event as female, male or one of the young: r1 counts for a1
    // and for a2, r2 for a1 through petitsIds alone.
    writeCollection(
        store, Keys::reproduction,
        {Record{{u"id"_s, u"r1"_s}, {u"femelleId"_s, u"a1"_s}, {u"maleId"_s, u"a2"_s}},
         Record{{u"id"_s, u"r2"_s}, {u"femelleId"_s, u"x"_s}, {u"petitsIds"_s, QJsonArray{u"a1"_s}}}});
    RecordList withYoung = animals;
    withYoung.prepend(animal(u"calf"_s, u"NE-0010"_s, u"Bovin"_s, u"Mâle"_s,
                             {{u"mereId"_s, u"a1"_s}, {u"pereId"_s, u"a2"_s}}));
    writeCollection(store, Keys::animaux, withYoung);
    // A sale without id still counts; a damaged element does not break the count.
    store.set(Keys::ventes, uR"([{"animalIds":["a1","a2"]},{"id":"v2","animalIds":["a1"]},3])"_s);

    const AnimalHistory a1 = AnimalHistory::of(store, u"a1"_s);
    EXPECT_EQ(a1.health, 1);
    EXPECT_EQ(a1.weighings, 2);
    EXPECT_EQ(a1.reproduction, 2);
    EXPECT_EQ(a1.descendants, 1);
    EXPECT_EQ(a1.sales, 2);
    EXPECT_EQ(a1.total(), 8);
    // One each from w3, r1 as the male, calf as the father, and the first sale.
    EXPECT_EQ(AnimalHistory::of(store, u"a2"_s).total(), 1 + 1 + 1 + 1);
    // A link counts for the animal it points to, so calf's own mereId and pereId add nothing here.
    EXPECT_EQ(AnimalHistory::of(store, u"calf"_s).total(), 0);
    // An empty id matches nothing, even though s2 holds an empty animalId.
    EXPECT_EQ(AnimalHistory::of(store, u""_s).total(), 0);
    EXPECT_EQ(AnimalHistory::of(MemoryStore(), u"a1"_s).total(), 0); // nothing written yet anywhere
}

TEST_F(AnimalLifecycle, DeletionRefusedWhileHistoryExists)
{
    // The mother of another animal has history through her descendant alone.
    RecordList withYoung = animals;
    withYoung.prepend(animal(u"calf"_s, u"NE-0010"_s, u"Bovin"_s, u"Mâle"_s, {{u"mereId"_s, u"a1"_s}}));
    writeCollection(store, Keys::animaux, withYoung);
    EXPECT_EQ(
        reg().deletionRefusal(u"a1"_s),
        u"Suppression refusée : 1 enregistrement(s) liés (santé, pesées, reproduction, descendance, ventes). "
        u"Déclarez plutôt une sortie."_s);
    // remove() makes the check itself and does not depend on deletionRefusal() having been called.
    EXPECT_EQ(reg().remove(withYoung, u"a1"_s).message, u"Suppression refusée : historique lié."_s);

    // No history: the confirmation may open and the record goes.
    EXPECT_EQ(reg().deletionRefusal(u"calf"_s), QString());
    const Outcome removed = reg().remove(withYoung, u"calf"_s);
    ASSERT_TRUE(removed.isDone());
    EXPECT_EQ(removed.message, u"Fiche supprimée."_s);
    // calf was prepended, so removing it gives back the fixture list in its original order.
    EXPECT_EQ(removed.records, animals);
    EXPECT_EQ(readCollection(store, Keys::animaux), animals);

    // History added between the two steps is caught at the confirmation.
    EXPECT_EQ(reg().deletionRefusal(u"a2"_s), QString());
    writeCollection(store, Keys::pesees, {weighing(u"w"_s, u"a2"_s, u"2025-02-01"_s, 300)});
    // The list passed in cannot show the new weighing, so this refusal depends on remove() reading
    // the history from the store again.
    const Outcome late = reg().remove(animals, u"a2"_s);
    EXPECT_TRUE(late.isRefused());
    EXPECT_EQ(late.message, u"Suppression refusée : historique lié."_s);
    EXPECT_EQ(readCollection(store, Keys::animaux), animals);
}
