/*
 * Tests saving, deleting and assigning animals to herds, along with the rules that make each of
 * them refuse. The operations work on the fixture's store and clock, so a test prepares the store,
 * runs an operation and checks both the returned outcome and what is stored. Saving judges the
 * herd and animal lists it is given, while deletion and assignment read the linked records from
 * the store at the moment they run. An outcome is done, refused by a rule or failed on writing,
 * and in the last two cases the stored data must be unchanged.
 */
#include "HerdFixture.h"

#include "register/HerdRegister.h"

using namespace veldra;
using namespace veldra::test;

namespace {

class HerdRegisterTest : public HerdStoreTest
{
protected:
    // Store and clock belong to the base class, so they are constructed before this member uses
    // them. Tests go on changing these same two objects afterwards and expect the operations to
    // notice.
    HerdRegister operations{store, clock};

    HerdForm editForm(const Record &herd) const { return HerdForm::fromRecord(herd); }
};

} // namespace

// The four checks of a save, in their order: each case would also fail the
// checks after the one it expects.
TEST_F(HerdRegisterTest, SaveChecksRunInOrder)
{
    const Record bovins = herdRecord(u"h1"_s, u"TRP-0001"_s);
    const Record dissous = herdRecord(u"h2"_s, u"TRP-0002"_s, u"Bovin"_s, u"Dissous"_s);
    const RecordList herds = {bovins, dissous};
    // Herd h1 has two present bovines, which gives the 2 in the dissolution message. The dead
    // sheep must block neither a species change nor a dissolution, and the sheep of h9 belongs
    // elsewhere. The animal d1 makes h2 a dissolved herd that still has a present member.
    const RecordList animals = {
        animalRecord(u"a1"_s, u"h1"_s),
        animalRecord(u"a2"_s, u"h1"_s, u"Bovin"_s, u"Présent"_s, u"Mâle"_s),
        animalRecord(u"dead"_s, u"h1"_s, u"Ovin"_s, u"Mort"_s),
        animalRecord(u"other"_s, u"h9"_s, u"Ovin"_s),
        animalRecord(u"d1"_s, u"h2"_s),
    };
    const QString mandatory = u"Nom et élevage sont obligatoires."_s;
    const QString gone = u"Troupeau introuvable : modification refusée."_s;
    const QString species = u"Des animaux d’une autre espèce sont affectés : espèce non modifiable."_s;
    const QString dissolution = u"Dissolution refusée : 2 animal(aux) présent(s). Réaffectez-les d’abord."_s;

    struct Case
    {
        const char *what;
        QString editedId;
        // Each row describes its form as a change to a valid one, so the row shows just what is
        // wrong with it.
        std::function<void(HerdForm &)> change;
        QString refusal; // empty: accepted
    };
    // The order is mandatory fields, existence of the herd, species, then dissolution. A name made
    // of spaces counts as missing. The dissolution rule applies to the change of status and not to
    // the status itself: h2 is already dissolved and has a present member, yet renaming it is
    // accepted.
    const Case cases[] = {
        {"blank name on a herd that is gone", u"gone"_s,
         [](HerdForm &f) {
             f.nom = u"   "_s;
             f.statut = u"Dissous"_s;
         },
         mandatory},
        {"no farm, with a refused dissolution", u"h1"_s,
         [](HerdForm &f) {
             f.elevageId.clear();
             f.statut = u"Dissous"_s;
         },
         mandatory},
        {"gone, with a species change", u"gone"_s, [](HerdForm &f) { f.espece = u"Ovin"_s; }, gone},
        {"species change and dissolution with present bovines", u"h1"_s,
         [](HerdForm &f) {
             f.espece = u"Ovin"_s;
             f.statut = u"Dissous"_s;
         },
         species},
        {"dissolution with two present members", u"h1"_s, [](HerdForm &f) { f.statut = u"Dissous"_s; },
         dissolution},
        {"other edits with present members", u"h1"_s, [](HerdForm &f) { f.nom = u" Laitières "_s; }, {}},
        {"already dissolved herd keeps its status",
         u"h2"_s,
         [](HerdForm &f) { f.nom = u"Ancien lot"_s; },
         {}},
        {"dissolved herd goes back to active", u"h2"_s, [](HerdForm &f) { f.statut = u"Actif"_s; }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        store.failAllWrites(false);
        // Accepted rows write to the store, so the herds are put back before each row and the text
        // is captured afterwards.
        put(Keys::troupeaux, herds);
        const QString before = stored(Keys::troupeaux);
        // No record exists for the id "gone", so its form is filled from the first herd. The save
        // still receives "gone" as the edited id, which is what triggers the refusal.
        HerdForm form
            = editForm(findById(herds, c.editedId).isEmpty() ? bovins : findById(herds, c.editedId));
        c.change(form);
        // The animals are never written to the store in this test, so the checks can only be using
        // the list passed here.
        const Outcome outcome = operations.save(herds, animals, c.editedId, form);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(outcome.status, Outcome::Status::Done);
            EXPECT_EQ(outcome.message, u"Troupeau modifié."_s);
        } else {
            EXPECT_EQ(outcome.status, Outcome::Status::Refused);
            EXPECT_EQ(outcome.message, c.refusal);
            // A refusal must leave the stored text exactly as it was, not merely equivalent.
            EXPECT_EQ(stored(Keys::troupeaux), before);
        }
    }
}

TEST_F(HerdRegisterTest, DissolutionAndSpeciesChangeFollowThePresentMembers)
{
    // Two forms of the same herd, one dissolving it and one changing its species, are tried
    // against changing lists of animals.
    const Record herd = herdRecord(u"h1"_s, u"TRP-0001"_s);
    HerdForm dissolve = editForm(herd);
    dissolve.statut = u"Dissous"_s;
    HerdForm toSheep = editForm(herd);
    toSheep.espece = u"Ovin"_s;

    // Two present members: n = 2 and the species stays.
    RecordList animals = {animalRecord(u"a1"_s, u"h1"_s), animalRecord(u"a2"_s, u"h1"_s)};
    // Both animals are present bovines, so they block the dissolution by their number and the
    // change to sheep by their species.
    EXPECT_EQ(operations.save({herd}, animals, u"h1"_s, dissolve).message,
              u"Dissolution refusée : 2 animal(aux) présent(s). Réaffectez-les d’abord."_s);
    EXPECT_EQ(operations.save({herd}, animals, u"h1"_s, toSheep).status, Outcome::Status::Refused);

    // One has died, the other moved to another herd: both are accepted.
    animals[0].insert(u"statut"_s, u"Mort"_s);
    animals[1].insert(u"troupeauId"_s, u"h2"_s);
    const Outcome dissolved = operations.save({herd}, animals, u"h1"_s, dissolve);
    ASSERT_TRUE(dissolved.isDone());
    EXPECT_EQ(dissolved.records.first().value(u"statut"_s).toString(), u"Dissous"_s);
    // The list passed in still holds the herd as active, so the dissolution saved just before has
    // no effect on this call.
    EXPECT_TRUE(operations.save({herd}, animals, u"h1"_s, toSheep).isDone());

    // Present members already of the new species do not block the change.
    const RecordList sheep = {animalRecord(u"s1"_s, u"h1"_s, u"Ovin"_s)};
    EXPECT_TRUE(operations.save({herd}, sheep, u"h1"_s, toSheep).isDone());
}

TEST_F(HerdRegisterTest, NewHerdIsNumberedTrimmedAndPutFirst)
{
    // Codes are read after the first "TRP-" in any case; odd codes give 0.
    RecordList herds = {herdRecord(u"h1"_s, u"trp-0012b"_s), herdRecord(u"h2"_s, u"TRP-0007"_s),
                        herdRecord(u"h3"_s, u"LOT-0099"_s), herdRecord(u"h4"_s, u"x-TRP-0003-TRP-0500"_s)};
    // The first farm of the list is preselected and the date is taken from the clock.
    HerdForm form
        = HerdForm::forNew({Record{{u"id"_s, u"farm-7"_s}}, Record{{u"id"_s, u"farm-8"_s}}}, clock.today());
    EXPECT_EQ(form.elevageId, u"farm-7"_s);
    EXPECT_EQ(form.dateConstitution, u"2026-06-15"_s);
    form.nom = u"  Vaches laitières de saison sèche "_s;

    // The herd codes read as 12, 7, 0 and 3: the letter after 0012 is ignored, LOT-0099 has no
    // "TRP-", and the last one stops at its first match instead of reaching 500. The highest is
    // 12, so the new code is TRP-0013.
    const Outcome outcome = operations.save(herds, {}, QString(), form);
    ASSERT_TRUE(outcome.isDone());
    EXPECT_EQ(outcome.message, u"Troupeau enregistré."_s);
    ASSERT_EQ(outcome.records.size(), 5);
    const Record created = outcome.records.first();
    EXPECT_EQ(created.value(u"code"_s).toString(), u"TRP-0013"_s);
    EXPECT_EQ(created.value(u"nom"_s).toString(), u"Vaches laitières de saison sèche"_s);
    EXPECT_EQ(created.value(u"paturageId"_s).toString(), QString());
    EXPECT_EQ(created.value(u"statut"_s).toString(), u"Actif"_s);
    EXPECT_EQ(created.value(u"espece"_s).toString(), u"Bovin"_s);
    EXPECT_EQ(created.value(u"objectif"_s).toString(), u"Mixte"_s);
    // 36 characters is the length of a UUID with its hyphens and without braces.
    EXPECT_EQ(created.value(u"id"_s).toString().size(), 36);
    EXPECT_EQ(outcome.recordId, created.value(u"id"_s).toString());
    EXPECT_EQ(created.value(u"createdAt"_s).toString(), clock.nowIso());
    EXPECT_EQ(created.value(u"updatedAt"_s).toString(), clock.nowIso());
    // Reading the store back must give the returned list, so the caller can show that list without
    // reloading.
    EXPECT_EQ(HerdRegister::readHerds(store).records, outcome.records);

    // Without any farm the form is still created, with an empty farm id that the mandatory check
    // would refuse on saving.
    EXPECT_TRUE(HerdForm::forNew({}, clock.today()).elevageId.isEmpty());
}

TEST_F(HerdRegisterTest, EditLaysTheFormOverTheStoredRecord)
{
    Record herd = herdRecord(u"h1"_s, u"TRP-0001"_s);
    // A key unknown to the form stands for data written by something else. It must survive an
    // edit.
    herd.insert(u"champInconnu"_s, 7);
    HerdForm form = editForm(herd);
    form.nom = u" Lot d’embouche "_s;
    form.type = u"Lot"_s;
    form.objectif = u"Viande / embouche"_s;
    // The form was filled an hour earlier on the test clock, so updatedAt has to come from the
    // time of the save.
    clock.advanceMs(3600 * 1000);

    const Outcome outcome = operations.save({herdRecord(u"h0"_s, u"TRP-0002"_s), herd}, {}, u"h1"_s, form);
    ASSERT_TRUE(outcome.isDone());
    // The edited herd stays at its place in the list, second here, unlike a new herd, which goes
    // first.
    const Record saved = outcome.records.at(1);
    EXPECT_EQ(outcome.recordId, u"h1"_s);
    EXPECT_EQ(saved.value(u"nom"_s).toString(), u"Lot d’embouche"_s);
    EXPECT_EQ(saved.value(u"type"_s).toString(), u"Lot"_s);
    EXPECT_EQ(saved.value(u"objectif"_s).toString(), u"Viande / embouche"_s);
    // What the dialog does not show stays as it was.
    for (const char *key : {"id", "code", "paturageId", "createdAt", "champInconnu"})
        EXPECT_EQ(saved.value(QLatin1String(key)), herd.value(QLatin1String(key))) << key;
    EXPECT_EQ(saved.value(u"updatedAt"_s).toString(), clock.nowIso());
}

TEST_F(HerdRegisterTest, HerdsWithoutATextNameAreHiddenAndDroppedAtTheNextWrite)
{
    // Written as raw text to get records that the builders do not produce: h2 has no name, h3 has
    // a number for a name, and the last has a name but no id. Reading keeps h1 alone.
    store.set(
        Keys::troupeaux,
        u"[{\"id\":\"h1\",\"code\":\"TRP-0001\",\"nom\":\"Zébus\"},{\"id\":\"h2\",\"code\":\"TRP-0040\"},"
        u"{\"id\":\"h3\",\"nom\":12},{\"nom\":\"sans id\"}]"_s);
    const RecordList herds = HerdRegister::readHerds(store).records;
    ASSERT_EQ(herds.size(), 1);
    HerdForm form = HerdForm::forNew({Record{{u"id"_s, u"f"_s}}}, clock.today());
    form.nom = u"Moutons"_s;
    const Outcome outcome = operations.save(herds, {}, QString(), form);
    ASSERT_TRUE(outcome.isDone());
    // The hidden herd h2 carries TRP-0040, but numbering looks at the list passed in, where the
    // highest code is TRP-0001.
    EXPECT_EQ(outcome.records.first().value(u"code"_s).toString(), u"TRP-0002"_s);
    // The save writes the list it was given plus the new herd. The three hidden records were not
    // in that list, so they are gone and two remain.
    EXPECT_EQ(readCollection(store, Keys::troupeaux).size(), 2);
}

TEST_F(HerdRegisterTest, DeletionCountsEveryLinkAndIsRefusedWhileAnyRemains)
{
    const Record herd = herdRecord(u"h1"_s, u"TRP-0001"_s);
    // Rotations, care records and rations need just an id and a herd id to count as links.
    const auto link = [](const QString &id, const QString &herdId) {
        return Record{{u"id"_s, id}, {u"troupeauId"_s, herdId}};
    };
    struct Case
    {
        const char *what;
        QHash<QString, RecordList> collections;
        QString refusal; // empty: deleted
    };
    // Every animal of the herd counts whatever its status, so one sold animal already refuses the
    // deletion. The last row uses a different number for each kind, 2, 3, 1 and 4, so that two
    // swapped counts would show in the message. The care record s2 has no herd and is left out.
    const Case cases[] = {
        {"nothing points to it; absent collections read as empty", {}, {}},
        {"only links to other herds",
         {{Keys::animaux, {animalRecord(u"a"_s, u"h2"_s)}}, {Keys::rotations, {link(u"r"_s, u"h2"_s)}}},
         {}},
        {"an exited animal",
         {{Keys::animaux, {animalRecord(u"a"_s, u"h1"_s, u"Bovin"_s, u"Vendu"_s)}}},
         u"Suppression refusée : 1 animal(aux), 0 rotation(s), 0 soin(s) et 0 ration(s) liés. "
         u"Passez le troupeau en « Dissous »."_s},
        {"every kind of link",
         {{Keys::animaux,
           {animalRecord(u"a1"_s, u"h1"_s), animalRecord(u"a2"_s, u"h1"_s, u"Bovin"_s, u"Mort"_s)}},
          {Keys::rotations, {link(u"r1"_s, u"h1"_s), link(u"r2"_s, u"h1"_s), link(u"r3"_s, u"h1"_s)}},
          {Keys::sante, {link(u"s1"_s, u"h1"_s), link(u"s2"_s, QString())}},
          {Keys::distributions,
           {link(u"d1"_s, u"h1"_s), link(u"d2"_s, u"h1"_s), link(u"d3"_s, u"h1"_s), link(u"d4"_s, u"h1"_s)}}},
         u"Suppression refusée : 2 animal(aux), 3 rotation(s), 1 soin(s) et 4 ration(s) liés. "
         u"Passez le troupeau en « Dissous »."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the row before stored. Assigning to the same object matters, since the
        // operations keep working on it.
        store = MemoryStore();
        put(Keys::troupeaux, {herd});
        for (auto it = c.collections.cbegin(); it != c.collections.cend(); ++it)
            put(it.key(), it.value());
        const Outcome outcome = operations.remove({herd}, u"h1"_s);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(outcome.status, Outcome::Status::Done);
            EXPECT_EQ(outcome.message, u"Troupeau supprimé."_s);
            EXPECT_EQ(outcome.recordId, u"h1"_s);
            EXPECT_TRUE(readCollection(store, Keys::troupeaux).isEmpty());
        } else {
            EXPECT_EQ(outcome.status, Outcome::Status::Refused);
            EXPECT_EQ(outcome.message, c.refusal);
            // The herd must still be stored after a refusal.
            EXPECT_EQ(readCollection(store, Keys::troupeaux).size(), 1);
        }
    }
}

TEST_F(HerdRegisterTest, FailedWritesChangeNothing)
{
    const Record herd = herdRecord(u"h1"_s, u"TRP-0001"_s);
    put(Keys::troupeaux, {herd});
    put(Keys::animaux, {animalRecord(u"a1"_s, QString())});
    const QString herdsBefore = stored(Keys::troupeaux);
    const QString animalsBefore = stored(Keys::animaux);
    // Turned on after the setup, because the records above have to be written first.
    store.failAllWrites(true);

    HerdForm created = HerdForm::forNew({Record{{u"id"_s, u"f"_s}}}, clock.today());
    created.nom = u"Nouveau"_s;
    HerdForm edited = HerdForm::fromRecord(herd);
    edited.nom = u"Renommé"_s;
    // Creating, editing and deleting would all be accepted by the rules, so what stops them is the
    // write alone.
    const Outcome outcomes[] = {
        operations.save({herd}, {}, QString(), created),
        operations.save({herd}, {}, u"h1"_s, edited),
        operations.remove({herd}, u"h1"_s),
    };
    for (const Outcome &outcome : outcomes) {
        EXPECT_EQ(outcome.status, Outcome::Status::WriteFailed);
        EXPECT_EQ(outcome.message, u"Erreur : impossible de sauvegarder."_s);
        // A failed write returns no records, so a caller must check the status before replacing
        // its own list with this one.
        EXPECT_TRUE(outcome.records.isEmpty());
    }
    // Assignment writes the animals and not the herds, and has its own message for a failure.
    const Outcome assigned = operations.assign(herd, {u"a1"_s});
    EXPECT_EQ(assigned.status, Outcome::Status::WriteFailed);
    EXPECT_EQ(assigned.message, u"Erreur : affectation non enregistrée."_s);
    EXPECT_EQ(stored(Keys::troupeaux), herdsBefore);
    EXPECT_EQ(stored(Keys::animaux), animalsBefore);
}

TEST_F(HerdRegisterTest, AssignmentRereadsTheAnimalsAndSkipsThoseThatLeft)
{
    const Record herd = herdRecord(u"h1"_s, u"TRP-0004"_s);
    // As stored at confirmation time: "dead" died and "goat" changed species
    // after the dialog listed them.
    put(Keys::animaux,
        {animalRecord(u"free"_s, QString()), animalRecord(u"moved"_s, u"h2"_s),
         animalRecord(u"dead"_s, QString(), u"Bovin"_s, u"Mort"_s),
         animalRecord(u"goat"_s, QString(), u"Caprin"_s), animalRecord(u"untouched"_s, QString())});
    clock.advanceMs(60 * 1000);

    // Four ids are selected, and each is judged again on its stored record. An animal that already
    // belongs to another herd may move, while one that is no longer present or is of another
    // species is passed over.
    const Outcome outcome = operations.assign(herd, {u"free"_s, u"moved"_s, u"dead"_s, u"goat"_s});
    ASSERT_TRUE(outcome.isDone());
    // The number in the message is that of the ids passed in, four, and not that of the animals
    // moved, two.
    EXPECT_EQ(outcome.message, u"4 animal(aux) affecté(s) à TRP-0004."_s);
    EXPECT_EQ(readCollection(store, Keys::animaux), outcome.records);
    struct Expected
    {
        const char *id;
        bool moved;
    };
    // A moved animal gets three changes together: the herd, the herd's farm and a new updatedAt.
    // The skipped ones and the one not selected must show none of them.
    for (const Expected &e : {Expected{"free", true}, Expected{"moved", true}, Expected{"dead", false},
                              Expected{"goat", false}, Expected{"untouched", false}}) {
        SCOPED_TRACE(e.id);
        const Record animal = findById(outcome.records, QString::fromLatin1(e.id));
        EXPECT_EQ(animal.value(u"troupeauId"_s).toString() == u"h1"_s, e.moved);
        EXPECT_EQ(animal.value(u"elevageId"_s).toString(), e.moved ? u"farm-1"_s : u"farm-animal"_s);
        EXPECT_EQ(animal.value(u"updatedAt"_s).toString() == clock.nowIso(), e.moved);
    }

    // An empty selection is answered with a message of its own.
    EXPECT_EQ(operations.assign(herd, {}).message, u"Sélectionnez au moins un animal."_s);
}

TEST_F(HerdRegisterTest, AssignmentToAHerdWithoutFarmKeepsEachAnimalsFarm)
{
    Record herd = herdRecord(u"h1"_s, u"TRP-0001"_s);
    // An empty farm on the herd must not be copied, or the animals would lose the farm they have.
    herd.insert(u"elevageId"_s, QString());
    Record other = animalRecord(u"b"_s, QString());
    // The two animals start with different farms, so a farm taken from one and given to the other
    // would be noticed.
    other.insert(u"elevageId"_s, u"farm-b"_s);
    put(Keys::animaux, {animalRecord(u"a"_s, QString()), other});

    const Outcome outcome = operations.assign(herd, {u"a"_s, u"b"_s});
    ASSERT_TRUE(outcome.isDone());
    EXPECT_EQ(findById(outcome.records, u"a"_s).value(u"elevageId"_s).toString(), u"farm-animal"_s);
    EXPECT_EQ(findById(outcome.records, u"b"_s).value(u"elevageId"_s).toString(), u"farm-b"_s);
    EXPECT_EQ(findById(outcome.records, u"b"_s).value(u"troupeauId"_s).toString(), u"h1"_s);
}

// Collections the store cannot read stop the assignment and the deletion:
// nothing is written from an empty list, and no link is counted as absent.
TEST_F(HerdRegisterTest, ReadFailuresStopTheOperationsAndWriteNothing)
{
    const Record herd = herdRecord(u"h1"_s, u"TRP-0001"_s);
    put(Keys::troupeaux, {herd});
    // The animal is in no herd, so nothing links to h1 and the deletion would pass if all
    // collections could be read.
    put(Keys::animaux, {animalRecord(u"a1"_s, QString())});
    // Taken once, before the first failure, and compared at the very end, so it covers all the
    // operations in between.
    const QMap<QString, QString> before = store.values();
    const QString error = u"Lecture des données impossible : "_s + MemoryStore::readError();
    // These are the four collections whose links the deletion counts. Failing one at a time shows
    // that each read is checked by itself.
    for (const QString &key : {Keys::animaux, Keys::rotations, Keys::sante, Keys::distributions}) {
        SCOPED_TRACE(key.toStdString());
        store.failReadsOf({key});
        const Outcome removed = operations.remove({herd}, u"h1"_s);
        EXPECT_EQ(removed.status, Outcome::Status::Refused);
        EXPECT_EQ(removed.message, error);
    }
    store.failReadsOf({Keys::animaux});
    const Outcome assigned = operations.assign(herd, {u"a1"_s});
    EXPECT_EQ(assigned.status, Outcome::Status::Refused);
    EXPECT_EQ(assigned.message, error);
    store.failReadsOf({Keys::troupeaux});
    // Reading the herds reports the same error text, so a caller can tell a failed read from a
    // register with no herds.
    EXPECT_EQ(HerdRegister::readHerds(store).error, error);
    EXPECT_EQ(store.values(), before);
}
