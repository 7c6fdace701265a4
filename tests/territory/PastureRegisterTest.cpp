/*
 * Tests which pastures can be entered, what load they carry, which forms are accepted and when a
 * deletion is refused. The first two tests run the rules on literal records; the others use a
 * fixture with a seeded memory store and a fixed clock. There the path is load() into a
 * PastureData, then save or remove through a PastureRegister, which answers with an Outcome and
 * brings the store and the loaded list up to date together. The store keeps its state between the
 * cases of one test, so the loops load again before each case.
 */
#include "TerritoryTestData.h"

#include "core/Clock.h"
#include "core/Collections.h"
#include "core/MemoryStore.h"
#include "core/RawCollection.h"
#include "territory/PastureData.h"
#include "territory/PastureIndicators.h"
#include "territory/PastureOccupancy.h"
#include "territory/PastureRegister.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace veldra;
using namespace veldra::territory_test;
using namespace Qt::StringLiterals;

// Failures show the texts.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << text.toStdString();
}

namespace {

// Takes the parsed value without a check, so the text must be one valid JSON record.
Record record(const QString &json)
{
    return Record::fromJson(json.toUtf8()).value();
}

// Malformed JSON gives an empty list here instead of an error, because QJsonDocument then holds no
// array. A typo in the test data shows up only as a wrong count or load further on.
RecordList records(const QString &json)
{
    RecordList list;
    const QJsonArray array = QJsonDocument::fromJson(json.toUtf8()).array();
    for (const QJsonValue &value : array)
        list.append(Record::fromJsonObject(value.toObject()));
    return list;
}

// Takes the form by value and returns the changed copy, so it can wrap form() to set a second
// field in a single table entry.
Record with(Record form, const QString &key, const QJsonValue &value)
{
    form.insert(RecordKey(key), value);
    return form;
}

// The id "p" is also the default pasture of rotation(), so the two helpers match unless a case
// names another pasture. The defaults describe an active pasture with 30 days of rest.
Record pasture(const QString &status = u"Actif"_s, int rest = 30)
{
    return Record{{u"id"_s, u"p"_s}, {u"statut"_s, status}, {u"reposMinJours"_s, rest}};
}

// An empty exit makes the rotation an open one, that is, a herd still on the pasture.
Record rotation(const QString &entry, const QString &exit, const QString &pastureId = u"p"_s,
                const QString &herd = u"h"_s)
{
    return Record{{u"paturageId"_s, pastureId}, {u"troupeauId"_s, herd}, {u"dateEntree"_s, entry},
                  {u"dateSortie"_s, exit}};
}

// GoogleTest builds a new fixture for each test, so writes and simulated failures never reach the
// next test. Within one test they stay in force until changed.
class Pastures : public ::testing::Test
{
protected:
    Pastures()
        : store(storedFarm())
        , clock(noonOfToday())
    { }

    // The farms are read separately and handed in, since the pasture data needs them to turn an
    // elevageId into a farm name.
    PastureData load() const { return PastureData::load(store, readCollection(store, Keys::elevages)); }
    // Builds a new register at each call; what lasts between calls is in the store and in the
    // PastureData passed to it.
    PastureRegister rules() { return PastureRegister(store, clock); }
    // Returns the raw stored text, so a comparison before and after also notices a changed order
    // or a lost entry. A missing key reads as an empty string.
    QString stored(const QString &key) const { return store.get(key).value_or(QString()); }
    // Reads the store directly, not a loaded PastureData, to prove that a change was really
    // written. Without a matching object the result is an empty Record, whose texts then fail the
    // comparison.
    Record storedPasture(const QString &id) const
    {
        const RawCollection raw = RawCollection::read(store, Keys::paturages);
        return raw.objectAt(raw.indexOf(RecordKey(u"id"), id)).value_or(Record());
    }
    // A valid creation form with one change.
    static Record form(const QString &key = {}, const QJsonValue &value = {})
    {
        // Starts from the register's own defaults, which tests rely on: the rest of 30 days
        // expected after a creation comes from here. The spaces around the name are there to be
        // trimmed by save.
        Record f = PastureRegister::newForm();
        f.insert(RecordKey(u"nom"), u"  Mare de Guidan  "_s);
        f.insert(RecordKey(u"superficie"), 12.5);
        // Inserted last, so that the change can also replace the valid name or area set above.
        if (!key.isEmpty())
            f.insert(RecordKey(key), value);
        return f;
    }

    MemoryStore store;
    FixedClock clock;
};

} // namespace

// Each case stops at a different point of the rule: inactive first, then an open rotation, then no
// exit at all, then the days since the latest exit against the minimum rest. From 17 May to 15
// June is 29 days, one short of 30, so the pasture is ready on 16 June; an exit on 16 May gives
// exactly 30 and is enough.
TEST(PastureAvailabilityRules, FiveStepsForToday)
{
    const QString today = u"2025-06-15"_s;
    const struct
    {
        const char *name;
        Record pasture;
        RecordList rotations;
        PastureAvailability expected;
    } cases[] = {
        {"inactive", pasture(u"Inactif"_s), {rotation(u"2025-06-01"_s, {})},
         {u"Inactif"_s, false, u"Hors rotation"_s}},
        {"first open rotation met", pasture(),
         {rotation(u"2025-01-01"_s, u"2025-02-01"_s), rotation(u"2025-06-03"_s, {}), rotation(u"2025-06-01"_s, {})},
         {u"Occupé"_s, false, u"depuis le 03/06/2025"_s}},
        {"never occupied", pasture(), {rotation(u"2025-06-01"_s, {}, u"other"_s)},
         {u"Disponible"_s, true, u"Jamais occupé"_s}},
        {"29 days of 30", pasture(), {rotation(u"2025-05-01"_s, u"2025-05-17"_s)},
         {u"En repos"_s, false, u"prêt le 16/06/2025"_s}},
        {"30 days of 30", pasture(), {rotation(u"2025-05-01"_s, u"2025-05-16"_s)},
         {u"Disponible"_s, true, u"30 j de repos"_s}},
        {"latest exit counts, not list order", pasture(),
         {rotation(u"2025-01-01"_s, u"2025-01-10"_s), rotation(u"2025-06-01"_s, u"2025-06-05"_s),
          rotation(u"2025-02-01"_s, u"2025-02-10"_s)},
         {u"En repos"_s, false, u"prêt le 05/07/2025"_s}},
        {"no minimum rest: available on the exit day", pasture(u"Actif"_s, 0),
         {rotation(u"2025-06-01"_s, u"2025-06-15"_s)}, {u"Disponible"_s, true, u"0 j de repos"_s}},
        {"a rest that is not a number counts 0",
         Record{{u"id"_s, u"p"_s}, {u"statut"_s, u"Actif"_s}, {u"reposMinJours"_s, u"trente"_s}},
         {rotation(u"2025-06-01"_s, u"2025-06-10"_s)}, {u"Disponible"_s, true, u"5 j de repos"_s}},
    };
    for (const auto &c : cases) {
        // The rule exists in two forms, a function that takes the plain rotation list and an
        // object that groups the rotations beforehand. Both must give the same answer for every
        // case.
        EXPECT_EQ(pastureAvailability(c.pasture, c.rotations, today), c.expected) << c.name;
        // The animals can stay empty because availability depends on rotations only.
        const PastureOccupancy grouped(c.rotations, {});
        EXPECT_EQ(grouped.availability(c.pasture, today), c.expected) << c.name << " (grouped)";
    }
}

TEST(PastureLoads, ExactHundredthsOfTheHerdsOnThePasture)
{
    // The qualified name is required: in its own initializer the plain name already means the new
    // variable, not the function.
    const RecordList animals = records(territory_test::animals());
    const RecordList rotations = records(kRotations);
    // In hundredths the sum for p1 is 8 × 80 + 24 × 15 = 640 + 360 = 1000. Whole numbers keep the
    // comparison with the capacity exact.
    const PastureOccupancy occupancy(rotations, animals);
    const Record p1 = record(uR"({"id":"p1","capaciteUBT":10})"_s);

    // 8 × 0.8 + 24 × 0.15 is 10 exactly: no overgrazing at a capacity of 10.
    EXPECT_EQ(occupancy.load(u"p1"_s).hundredths, 1000);
    // The text drops useless zeros and uses the French comma: 1000 gives "10" and 1060 gives
    // "10,6".
    EXPECT_EQ(occupancy.load(u"p1"_s).text(), u"10"_s);
    // A load equal to the capacity is still allowed; only a greater one exceeds it.
    EXPECT_FALSE(occupancy.load(u"p1"_s).exceeds(p1));
    EXPECT_EQ(pastureLoad(u"p1"_s, rotations, animals).hundredths, 1000);
    // With the goats of h2 (the sold camel not counted): 10.6, overgrazing.
    EXPECT_EQ(occupancy.load(u"p1"_s, u"h2"_s).hundredths, 1060);
    // The second argument is a herd about to enter: its 60 hundredths are added to the 1000
    // already there.
    EXPECT_EQ(occupancy.load(u"p1"_s, u"h2"_s).text(), u"10,6"_s);
    EXPECT_TRUE(occupancy.load(u"p1"_s, u"h2"_s).exceeds(p1));
    EXPECT_EQ(pastureLoad(u"p1"_s, rotations, animals, u"h2"_s).hundredths, 1060);
    // A herd already on the pasture counts once; closed rotations not at all.
    EXPECT_EQ(occupancy.load(u"p1"_s, u"h1"_s).hundredths, 1000);
    EXPECT_EQ(occupancy.load(u"p3"_s).hundredths, 0);
    // No capacity set: never overgrazed.
    EXPECT_FALSE(occupancy.load(u"p1"_s, u"h2"_s).exceeds(record(uR"({"capaciteUBT":0})"_s)));
}

TEST_F(Pastures, ScreenListLeavesOutWhatHasNoName)
{
    const PastureData data = load();
    // Asserted, because the positions read below need a filled list.
    ASSERT_TRUE(data.readError().isEmpty());
    QStringList codes;
    for (const Record &p : data.pastures())
        codes.append(p.text(u"code"));
    // Ids and codes run in opposite directions in the seeded farm: p1 has PAT-0004 and p4 has
    // PAT-0001. Keep this in mind when a later test mixes the two.
    EXPECT_EQ(codes, (QStringList{u"PAT-0004"_s, u"PAT-0003"_s, u"PAT-0002"_s, u"PAT-0001"_s}));
    EXPECT_EQ(data.farmName(data.pastures().at(0)), u"Campement de Dakoro"_s);
    // A pasture without a known farm gives an empty name, not an error.
    EXPECT_EQ(data.farmName(data.pastures().at(1)), QString());
}

// A refusal carries one message and the one field it concerns, so the order of the checks is
// visible to the user. The blank name combined with a capacity of -1 must report the name. A
// latitude alone blames the longitude, the field still to be filled. 1e1 would be 10 and in range,
// yet it is refused: the notation is checked as well as the value.
TEST_F(Pastures, ChecksInOrder)
{
    const struct
    {
        const char *name;
        Record form;
        QString message;
        QString field;
    } cases[] = {
        {"blank name", form(u"nom"_s, u"   "_s), u"Nom et superficie positive obligatoires."_s, u"nom"_s},
        {"area 0", form(u"superficie"_s, 0), u"Nom et superficie positive obligatoires."_s, u"superficie"_s},
        {"area empty", form(u"superficie"_s, QJsonValue::Null), u"Nom et superficie positive obligatoires."_s,
         u"superficie"_s},
        {"name before numbers", with(form(u"nom"_s, u""_s), u"capaciteUBT"_s, -1),
         u"Nom et superficie positive obligatoires."_s, u"nom"_s},
        {"negative capacity", form(u"capaciteUBT"_s, -0.5),
         u"Capacité et durée de repos doivent être des nombres positifs."_s, u"capaciteUBT"_s},
        {"negative rest", form(u"reposMinJours"_s, -1),
         u"Capacité et durée de repos doivent être des nombres positifs."_s, u"reposMinJours"_s},
        {"rest not a number", form(u"reposMinJours"_s, u"trente"_s),
         u"Capacité et durée de repos doivent être des nombres positifs."_s, u"reposMinJours"_s},
        {"unknown farm", form(u"elevageId"_s, u"f9"_s), u"Élevage inconnu."_s, u"elevageId"_s},
        {"latitude alone", form(u"latitude"_s, u"13.5"_s),
         u"Coordonnées GPS invalides : latitude -90 à 90, longitude -180 à 180."_s, u"longitude"_s},
        {"decimal comma", with(form(u"latitude"_s, u"13,5"_s), u"longitude"_s, u"2.1"_s),
         u"Coordonnées GPS invalides : latitude -90 à 90, longitude -180 à 180."_s, u"latitude"_s},
        {"latitude 90.0001", with(form(u"latitude"_s, u"90.0001"_s), u"longitude"_s, u"0"_s),
         u"Coordonnées GPS invalides : latitude -90 à 90, longitude -180 à 180."_s, u"latitude"_s},
        {"longitude -180.5", with(form(u"latitude"_s, u"0"_s), u"longitude"_s, u"-180.5"_s),
         u"Coordonnées GPS invalides : latitude -90 à 90, longitude -180 à 180."_s, u"longitude"_s},
        {"exponent", with(form(u"latitude"_s, u"1e1"_s), u"longitude"_s, u"2"_s),
         u"Coordonnées GPS invalides : latitude -90 à 90, longitude -180 à 180."_s, u"latitude"_s},
    };
    const QString before = stored(Keys::paturages);
    for (const auto &c : cases) {
        PastureData data = load();
        // An empty id asks for a creation; an edit passes the id of its record.
        const Outcome outcome = rules().save(data, {}, c.form);
        EXPECT_TRUE(outcome.isRefused()) << c.name;
        EXPECT_EQ(outcome.message, c.message) << c.name;
        EXPECT_EQ(outcome.field, c.field) << c.name;
        EXPECT_EQ(data.pastures().size(), 4) << c.name;
    }
    // Compared once after the loop, which is enough: a write by any of the cases would show in the
    // text.
    EXPECT_EQ(stored(Keys::paturages), before);
}

// Values exactly on or just inside the limits. An area must be above 0 but may be tiny, null
// numbers pass as 0, and 90 and -180 are themselves valid once the spaces are trimmed.
TEST_F(Pastures, AcceptedEdges)
{
    const struct
    {
        const char *name;
        Record form;
    } cases[] = {
        {"smallest area", form(u"superficie"_s, 0.0001)},
        {"empty numbers count 0", with(form(u"capaciteUBT"_s, QJsonValue::Null), u"reposMinJours"_s, QJsonValue::Null)},
        {"corner coordinates", with(form(u"latitude"_s, u" 90 "_s), u"longitude"_s, u"-180"_s)},
    };
    for (const auto &c : cases) {
        PastureData data = load();
        EXPECT_TRUE(rules().save(data, {}, c.form).isDone()) << c.name;
    }
}

TEST_F(Pastures, CreationGoesFirstWithItsCodeAndKeepsWhatTheScreenSkips)
{
    PastureData data = load();
    Record typed = form(u"latitude"_s, u" 13.5 "_s);
    typed.insert(RecordKey(u"longitude"), u"2.1 "_s);
    typed.insert(RecordKey(u"elevageId"), u"f2"_s);
    // The id is made during the save, so the test can learn it only from the outcome.
    const Outcome outcome = rules().save(data, {}, typed);
    ASSERT_TRUE(outcome.isDone()) << outcome.message.toStdString();
    EXPECT_EQ(outcome.message, u"Enregistrement effectué."_s);
    ASSERT_EQ(data.pastures().size(), 5);
    // A new pasture goes to the front of the list, and the same order is expected in the stored
    // text below.
    const Record created = data.pastures().first();
    EXPECT_EQ(created.text(u"id"), outcome.recordId);
    EXPECT_EQ(created.text(u"code"), u"PAT-0010"_s); // after PAT-0009, which the screen does not show
    EXPECT_EQ(created.text(u"nom"), u"Mare de Guidan"_s);
    EXPECT_EQ(created.text(u"latitude"), u"13.5"_s);
    EXPECT_EQ(created.text(u"longitude"), u"2.1"_s);
    EXPECT_EQ(created.text(u"createdAt"), clock.nowIso());
    EXPECT_EQ(created.text(u"updatedAt"), clock.nowIso());
    // The typed form never set this field; the value is the default from newForm().
    EXPECT_EQ(created.value(u"reposMinJours").toDouble(), 30);

    // The null and the record without a text name are still stored, in place.
    const QString text = stored(Keys::paturages);
    EXPECT_TRUE(text.startsWith(u"[{\"id\":\""_s + outcome.recordId));
    EXPECT_TRUE(text.contains(uR"(,null,{"id":"p2")"_s));
    EXPECT_TRUE(text.contains(uR"({"id":"px","code":"PAT-0009","nom":7,"superficie":50})"_s));
}

// The form holds only editable fields, and save lays them over the stored record found by id.
// Fields missing from the form must therefore survive, as contour does, and so must the code and
// creation date.
TEST_F(Pastures, EditMergesIntoTheStoredRecord)
{
    PastureData data = load();
    Record typed = PastureRegister::editForm(data.pastures().first());
    EXPECT_FALSE(typed.contains(u"id") || typed.contains(u"code") || typed.contains(u"createdAt")
                 || typed.contains(u"updatedAt"));
    typed.insert(RecordKey(u"nom"), u"Bas-fond de Tagriss sud "_s);
    typed.remove(u"contour"); // a field the form does not hold
    const Outcome outcome = rules().save(data, u"p1"_s, typed);
    ASSERT_TRUE(outcome.isDone());
    // Read back from the store first; the last line then checks that the loaded list was refreshed
    // too.
    const Record edited = storedPasture(u"p1"_s);
    EXPECT_EQ(edited.text(u"nom"), u"Bas-fond de Tagriss sud"_s);
    EXPECT_EQ(edited.text(u"code"), u"PAT-0004"_s);
    EXPECT_EQ(edited.text(u"contour"), u"x"_s);
    EXPECT_EQ(edited.text(u"createdAt"), u"2025-01-02T08:00:00.000Z"_s);
    EXPECT_EQ(edited.text(u"updatedAt"), clock.nowIso());
    EXPECT_EQ(data.pastures().first().text(u"nom"), u"Bas-fond de Tagriss sud"_s);
}

// Only the change from active to inactive is blocked, and only while a herd is on the pasture. p3
// has nothing but a closed rotation, so it may be made inactive.
TEST_F(Pastures, OccupiedPastureStaysActive)
{
    const struct
    {
        const char *name;
        QString id;
        QString status;
        bool done;
    } cases[] = {
        {"occupied made inactive", u"p1"_s, u"Inactif"_s, false},
        {"occupied kept active", u"p1"_s, u"Actif"_s, true},
        {"free made inactive", u"p3"_s, u"Inactif"_s, true},
        {"inactive made active", u"p2"_s, u"Actif"_s, true},
    };
    for (const auto &c : cases) {
        PastureData data = load();
        Record typed = PastureRegister::editForm(data.pastures().at(indexOfId(data.pastures(), c.id)));
        typed.insert(RecordKey(u"statut"), c.status);
        // Set to a valid number in every case, so that the outcome depends on the status alone.
        typed.insert(RecordKey(u"capaciteUBT"), 3); // p3 stores a text there
        const Outcome outcome = rules().save(data, c.id, typed);
        EXPECT_EQ(outcome.isDone(), c.done) << c.name;
        if (!c.done) {
            EXPECT_EQ(outcome.message, u"Pâturage occupé par un troupeau : enregistrez d’abord sa sortie dans "
                                       u"Rotation des pâturages."_s);
            EXPECT_EQ(storedPasture(c.id).text(u"statut"), u"Actif"_s);
        }
    }
}

TEST_F(Pastures, EditedRecordGone)
{
    PastureData data = load();
    const Record typed = PastureRegister::editForm(data.pastures().at(1));
    // Empties the collection after loading, as if the record had vanished meanwhile. Save must
    // look in the store, not in its loaded list, and must not create the pasture again.
    store.set(Keys::paturages, u"[]"_s);
    const Outcome outcome = rules().save(data, u"p2"_s, typed);
    EXPECT_TRUE(outcome.isRefused());
    EXPECT_EQ(outcome.message, u"Pâturage introuvable : modification refusée."_s);
}

// Herds that point to the pasture and rotations that name it both block a deletion, and closed
// rotations count as well because they are its history.
TEST_F(Pastures, DeletionRefusedWhileLinked)
{
    const struct
    {
        const char *name;
        QString id;
        QString refusal; // empty: deleted
    } cases[] = {
        {"herd and open rotation", u"p1"_s, u"Suppression refusée : 1 troupeau(x) et 1 rotation(s) liés."_s},
        {"only a closed rotation", u"p3"_s, u"Suppression refusée : 0 troupeau(x) et 1 rotation(s) liés."_s},
        {"nothing points to it", u"p4"_s, {}},
    };
    for (const auto &c : cases) {
        PastureData data = load();
        // The check only answers whether a deletion would be accepted; remove() repeats it before
        // writing.
        const Outcome check = rules().deletionCheck(c.id);
        const Outcome outcome = rules().remove(data, c.id);
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(check.isDone()) << c.name;
            EXPECT_TRUE(outcome.isDone()) << c.name;
            EXPECT_EQ(outcome.message, u"Pâturage supprimé."_s);
            EXPECT_EQ(indexOfId(data.pastures(), c.id), -1);
            // Deleting p4 must not drop the entries that the screen list leaves out, since the
            // whole collection is rewritten.
            EXPECT_TRUE(stored(Keys::paturages).contains(uR"(,null,{"id":"p2")"_s)) << c.name;
            EXPECT_TRUE(stored(Keys::paturages).contains(uR"("nom":7)"_s)) << c.name;
        } else {
            EXPECT_EQ(check.message, c.refusal) << c.name;
            EXPECT_EQ(outcome.message, c.refusal) << c.name;
            EXPECT_GE(indexOfId(data.pastures(), c.id), 0) << c.name;
        }
    }
    // Links made after the first check are counted again on confirmation.
    PastureData data = load();
    // Written behind the loaded data, which still knows no herd on p2. The count of 1 can only
    // come from a new read of the store.
    store.set(Keys::troupeaux, uR"([{"id":"h9","paturageId":"p2"}])"_s);
    EXPECT_EQ(rules().remove(data, u"p2"_s).message,
              u"Suppression refusée : 1 troupeau(x) et 0 rotation(s) liés."_s);
}

TEST_F(Pastures, FailedWriteChangesNothing)
{
    const QString before = stored(Keys::paturages);
    // Reads still work, so both operations get as far as their write.
    store.failWritesOf({Keys::paturages});
    PastureData data = load();
    const RecordList shown = data.pastures();
    const Outcome saved = rules().save(data, {}, form());
    EXPECT_TRUE(saved.isWriteFailure());
    EXPECT_EQ(saved.message, u"Erreur : impossible de sauvegarder. Les modifications n’ont pas été appliquées."_s);
    // p4 has no links; any other choice could be refused before the write is tried.
    const Outcome removed = rules().remove(data, u"p4"_s);
    EXPECT_TRUE(removed.isWriteFailure());
    EXPECT_EQ(removed.message, saved.message);
    EXPECT_EQ(stored(Keys::paturages), before);
    // The loaded list must not show a creation or deletion that was never stored.
    EXPECT_EQ(data.pastures().size(), shown.size());
}

// An unreadable collection must not pass for an empty one: p4 would then seem free of links and be
// deleted. Such a failure is reported through isWriteFailure() too, with a message that speaks of
// reading.
TEST_F(Pastures, FailedReadsWriteNothing)
{
    const QString before = stored(Keys::paturages);
    for (const QString &key : {Keys::rotations, Keys::troupeaux}) {
        // Lifts the previous failure, so that each collection is tested as the only unreadable
        // one.
        store.clearFailures();
        store.failReadsOf({key});
        PastureData data = load();
        const Outcome removed = rules().remove(data, u"p4"_s);
        EXPECT_TRUE(removed.isWriteFailure()) << qPrintable(key);
        EXPECT_TRUE(removed.message.startsWith(u"Lecture des données impossible"_s)) << qPrintable(key);
    }
    store.clearFailures();
    store.failReadsOf({Keys::rotations});
    PastureData data = load();
    EXPECT_TRUE(data.readError().startsWith(u"Lecture des données impossible"_s));
    EXPECT_TRUE(rules().save(data, {}, form()).isWriteFailure());
    EXPECT_EQ(stored(Keys::paturages), before);
}

TEST_F(Pastures, SearchTakesTheFarmNameAndTheTypedSpaces)
{
    const PastureData data = load();
    // The index is built from the loaded data because the farm name is not part of the pasture
    // record; the records are set separately.
    RegisterIndex index = PastureRegister::index(data);
    index.setRecords(data.pastures());
    const auto found = [&](const QString &typed) {
        // Each call replaces the previous search in the shared index, so the searches do not
        // narrow one another.
        index.setSearch(typed);
        QStringList codes;
        for (const Record &r : index.matching())
            codes.append(r.text(u"code"));
        return codes;
    };
    // PAT-0003 has no farm name, so it is found by its commune, and PAT-0002 by its farm.
    EXPECT_EQ(found(u"kollo"_s), (QStringList{u"PAT-0003"_s, u"PAT-0002"_s})); // a commune, a farm's name
    EXPECT_EQ(found(u"DAKORO"_s), QStringList{u"PAT-0004"_s});
    EXPECT_EQ(found(u"point d'eau"_s), QStringList{u"PAT-0002"_s});
    EXPECT_EQ(found(u"bergerie "_s), QStringList{u"PAT-0001"_s}); // followed by its type
    EXPECT_EQ(found(u"bergerie  "_s), QStringList{}); // the trailing spaces count
    EXPECT_EQ(found(u""_s).size(), 4);
}

// Works on the screen list, so the nameless record and its area of 50 are not in the totals. The
// area covers active and inactive pastures, while the capacity adds up active ones only.
TEST_F(Pastures, Indicators)
{
    const PastureIndicators figures = PastureIndicators::of(load().pastures());
    EXPECT_EQ(figures.pastures, 4);
    EXPECT_EQ(figures.area.toFrench(), u"123,75"_s); // the inactive paddock included
    EXPECT_EQ(figures.capacity.toFrench(), u"10"_s); // the paddock's 4 left out, a text counts 0
    EXPECT_EQ(figures.waterPoints, 1);
}
