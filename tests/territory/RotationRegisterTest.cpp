/*
 * Tests the movements of herds between pastures: entry, transfer, exit and the deletion of an
 * occupation. An entry or exit touches two collections, the rotations and the herds' own
 * paturageId, so the tests check that both agree after a success and stay as they were after a
 * failure. Each operation takes a loaded RotationData, writes to the store and refreshes that
 * data, which lets one test chain several operations. The last test covers the choices, figures
 * and warning derived from the same data.
 */
#include "TerritoryTestData.h"

#include "core/Clock.h"
#include "core/Collections.h"
#include "core/MemoryStore.h"
#include "core/RawCollection.h"
#include "territory/RotationData.h"
#include "territory/RotationIndicators.h"
#include "territory/RotationRegister.h"

#include <gtest/gtest.h>

using namespace veldra;
using namespace veldra::territory_test;
using namespace Qt::StringLiterals;

// Failures show the texts.
void PrintTo(const QString &text, std::ostream *os);

namespace {

// A free meadow of 1 UBT that never rests, first in the register.
const QString kMeadow
    = uR"({"id":"p5","code":"PAT-0005","nom":"Prairie de Kollo","type":"Prairie","superficie":3,"capaciteUBT":1,"reposMinJours":0,"statut":"Actif"})"_s;

// Adds the meadow p5 to the seeded farm, because the other pastures are occupied, resting,
// inactive or a building. Its capacity of 1 UBT also makes it easy to overgraze.
class Rotation : public ::testing::Test
{
protected:
    Rotation()
        : store(storedFarm())
        , clock(noonOfToday())
    {
        // Goes through RawCollection so that entries which are not usable pastures stay in place
        // when the collection is written back.
        RawCollection pastures = RawCollection::read(store, Keys::paturages);
        pastures.prepend(Record::fromJson(kMeadow.toUtf8()).value());
        pastures.write(store);
    }

    RotationData load() const { return RotationData::load(store); }
    RotationRegister rules() { return RotationRegister(store, clock); }
    QString stored(const QString &key) const { return store.get(key).value_or(QString()); }
    // Reads from the store at each call, so it shows what was written and not what the loaded data
    // holds.
    Record storedRecord(const QString &key, const QString &id) const
    {
        return findById(readCollection(store, key), id);
    }
    // The default date is the clock's today: the cases below refuse 16 June as the future. The
    // spaces around the observation are there to be trimmed on entry.
    static Record entry(const QString &herd, const QString &pasture, const QString &date = u"2025-06-15"_s,
                        const QString &planned = {}, bool confirmed = false)
    {
        return Record{{u"troupeauId"_s, herd},         {u"paturageId"_s, pasture},
                      {u"dateEntree"_s, date},         {u"dateSortiePrevue"_s, planned},
                      {u"confirmation"_s, confirmed},  {u"observations"_s, u"  Berger présent "_s}};
    }

    MemoryStore store;
    FixedClock clock;
};

} // namespace

// The choice of herd and pasture is checked before the dates, as the case without a herd and with
// a future date shows. A planned exit must be later than the entry, so the same day is refused. h1
// entered p1 on 1 June: 31 May is too early for its next entry, while 1 June itself is accepted in
// the transfer test.
TEST_F(Rotation, EntryChecksInOrder)
{
    const struct
    {
        const char *name;
        Record form;
        QString message;
    } cases[] = {
        {"a building", entry(u"h2"_s, u"p4"_s), u"Choisissez un troupeau actif et un pâturage actif."_s},
        {"an inactive pasture", entry(u"h2"_s, u"p2"_s), u"Choisissez un troupeau actif et un pâturage actif."_s},
        {"a dissolved herd", entry(u"h3"_s, u"p5"_s), u"Choisissez un troupeau actif et un pâturage actif."_s},
        {"no herd, date in the future", entry({}, u"p5"_s, u"2025-06-16"_s),
         u"Choisissez un troupeau actif et un pâturage actif."_s},
        {"tomorrow", entry(u"h2"_s, u"p5"_s, u"2025-06-16"_s), u"La date d’entrée ne peut pas être dans le futur."_s},
        {"no date", entry(u"h2"_s, u"p5"_s, u""_s), u"La date d’entrée ne peut pas être dans le futur."_s},
        {"planned exit on the entry day", entry(u"h2"_s, u"p5"_s, u"2025-06-10"_s, u"2025-06-10"_s),
         u"La sortie prévue doit suivre l’entrée."_s},
        {"resting, not confirmed, even entering in the past", entry(u"h2"_s, u"p3"_s, u"2025-05-25"_s),
         u"Pâturage en repos (prêt le 19/06/2025) : cochez la confirmation pour l’occuper quand même."_s},
        {"already there (an occupied pasture needs no confirmation)", entry(u"h1"_s, u"p1"_s),
         u"Ce troupeau occupe déjà ce pâturage."_s},
        {"before the current entry", entry(u"h1"_s, u"p5"_s, u"2025-05-31"_s),
         u"La date d’entrée précède l’entrée dans le pâturage actuel du troupeau."_s},
    };
    const QString rotations = stored(Keys::rotations);
    const QString herds = stored(Keys::troupeaux);
    for (const auto &c : cases) {
        RotationData data = load();
        const Outcome outcome = rules().enter(data, c.form);
        EXPECT_TRUE(outcome.isRefused()) << c.name;
        EXPECT_EQ(outcome.message, c.message) << c.name;
        EXPECT_EQ(data.rotations().size(), 2) << c.name;
    }
    // Both texts are compared after the loop, so a refused entry that changed either collection
    // would be noticed.
    EXPECT_EQ(stored(Keys::rotations), rotations);
    EXPECT_EQ(stored(Keys::troupeaux), herds);
}

// A herd entering another pasture on the day it entered its current one:
// the stay it leaves is closed that day (0 days) and marked as a transfer.
TEST_F(Rotation, TransferClosesTheCurrentStay)
{
    RotationData data = load();
    // p5 holds 1 UBT and h1 brings 10, so the entry succeeds with a warning: overgrazing is
    // reported, not refused.
    const Outcome outcome = rules().enter(data, entry(u"h1"_s, u"p5"_s, u"2025-06-01"_s, u"2025-06-20"_s));
    ASSERT_TRUE(outcome.isDone()) << outcome.message.toStdString();
    EXPECT_EQ(outcome.message, u"Laitières entre sur Prairie de Kollo (sortie automatique du pâturage précédent) · "
                               u"ATTENTION surpâturage : 10 UBT pour 1 UBT de capacité."_s);
    const RecordList rotations = readCollection(store, Keys::rotations);
    // The two seeded rotations plus the new one; the stay left behind is closed in place, not
    // replaced.
    ASSERT_EQ(rotations.size(), 3);
    const Record created = rotations.first();
    EXPECT_EQ(created.text(u"code"), u"ROT-0003"_s);
    EXPECT_EQ(created.text(u"paturageId"), u"p5"_s);
    // An empty exit date is what marks a rotation as open.
    EXPECT_EQ(created.text(u"dateSortie"), u""_s);
    EXPECT_EQ(created.text(u"dateSortiePrevue"), u"2025-06-20"_s);
    EXPECT_EQ(created.text(u"observations"), u"Berger présent"_s);
    EXPECT_EQ(created.text(u"createdAt"), clock.nowIso());
    const Record closed = findById(rotations, u"r2"_s);
    EXPECT_EQ(closed.text(u"dateSortie"), u"2025-06-01"_s);
    EXPECT_EQ(closed.text(u"observations"), u"Transfert vers PAT-0005"_s);
    // The herd carries its own pointer to the pasture, which must follow the rotation in the same
    // operation.
    const Record herd = storedRecord(Keys::troupeaux, u"h1"_s);
    EXPECT_EQ(herd.text(u"paturageId"), u"p5"_s);
    EXPECT_EQ(herd.text(u"updatedAt"), clock.nowIso());
    // The pasture left rests from the day of the transfer.
    EXPECT_EQ(data.occupancy().availability(*data.pasture(u"p1"_s), u"2025-06-15"_s).detail,
              u"prêt le 01/07/2025"_s);
    // The loaded data must already give the new rotation as the open one, because the next entry
    // uses this same data to find the stay to close.
    EXPECT_EQ(data.openRotationOf(u"h1"_s)->text(u"id"), outcome.recordId);

    // The same herd again: a transfer note joins the observations.
    const Outcome back = rules().enter(data, entry(u"h1"_s, u"p3"_s, u"2025-06-15"_s, {}, true));
    ASSERT_TRUE(back.isDone());
    EXPECT_EQ(findById(readCollection(store, Keys::rotations), outcome.recordId).text(u"observations"),
              u"Berger présent · Transfert vers PAT-0002"_s);
}

// Confirmation lifts only the rest check; the same entry without it is refused in the test of the
// checks.
TEST_F(Rotation, ConfirmedEntryOnARestingPasture)
{
    RotationData data = load();
    const Outcome outcome = rules().enter(data, entry(u"h2"_s, u"p3"_s, u"2025-06-15"_s, {}, true));
    ASSERT_TRUE(outcome.isDone());
    EXPECT_EQ(outcome.message, u"Moutons entre sur Forage de Bermo."_s); // no capacity set: no warning
    EXPECT_EQ(storedRecord(Keys::troupeaux, u"h2"_s).text(u"paturageId"), u"p3"_s);
}

// The form warns before anything is saved, with the load as it would be once the herd is in. For
// h2 on p1 that is 10 + 0.6 = 10.6 against 10.
TEST_F(Rotation, LoadWarningOfTheForm)
{
    const RotationData data = load();
    const struct
    {
        QString herd;
        QString pasture;
        QString warning;
    } cases[] = {
        {u"h2"_s, u"p1"_s, u"Charge prévue 10,6 UBT pour une capacité de 10 UBT : risque de surpâturage."_s},
        {u"h1"_s, u"p1"_s, {}}, // already there: counted once, 10 for 10
        {u"h2"_s, u"p3"_s, {}}, // no capacity
        {u"h2"_s, u"p5"_s, {}}, // 0.6 for 1
        {{}, u"p5"_s, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RotationRegister::loadWarning(data, c.herd, c.pasture), c.warning) << qPrintable(c.pasture);
}

// The accepted range runs from the day of entry to today, both included, so a stay of 0 days is
// valid.
TEST_F(Rotation, ExitDates)
{
    const struct
    {
        const char *name;
        QString date;
        bool done;
    } cases[] = {
        {"before the entry", u"2025-05-31"_s, false},
        {"tomorrow", u"2025-06-16"_s, false},
        {"empty", u""_s, false},
        {"the entry day", u"2025-06-01"_s, true},
        {"today", u"2025-06-15"_s, true},
    };
    for (const auto &c : cases) {
        // A fresh farm for each case, because an accepted exit closes r2 and would spoil the next
        // one.
        MemoryStore fresh(storedFarm());
        RotationData data = RotationData::load(fresh);
        const Outcome outcome = RotationRegister(fresh, clock).exit(data, u"r2"_s, c.date);
        EXPECT_EQ(outcome.isDone(), c.done) << c.name;
        if (!c.done) {
            EXPECT_EQ(outcome.message, u"Date de sortie invalide."_s) << c.name;
        }
    }
}

TEST_F(Rotation, ExitFreesTheHerdStillOnThePasture)
{
    RotationData data = load();
    const Outcome outcome = rules().exit(data, u"r2"_s, u"2025-06-15"_s);
    ASSERT_TRUE(outcome.isDone());
    // The end of the rest is counted from the exit date: 15 June plus 30 days is 15 July.
    EXPECT_EQ(outcome.message, u"Sortie enregistrée · Bas-fond de Tagriss au repos jusqu’au 15/07/2025."_s);
    EXPECT_EQ(storedRecord(Keys::rotations, u"r2"_s).text(u"dateSortie"), u"2025-06-15"_s);
    const Record herd = storedRecord(Keys::troupeaux, u"h1"_s);
    EXPECT_EQ(herd.text(u"paturageId"), u""_s);
    EXPECT_EQ(herd.text(u"updatedAt"), clock.nowIso());
    // The herd has no open rotation left in the loaded data either, so it is free for a new entry.
    EXPECT_FALSE(data.openRotationOf(u"h1"_s));

    // A herd that points elsewhere keeps its pasture.
    MemoryStore moved(storedFarm());
    RecordList herds = readCollection(moved, Keys::troupeaux);
    // h1 now points to p9 although r2 is still open on p1. Closing r2 must clear the pointer only
    // if it still names the pasture being left.
    herds[0].insert(RecordKey(u"paturageId"), u"p9"_s);
    writeCollection(moved, Keys::troupeaux, herds);
    RotationData other = RotationData::load(moved);
    ASSERT_TRUE(RotationRegister(moved, clock).exit(other, u"r2"_s, u"2025-06-15"_s).isDone());
    EXPECT_EQ(findById(readCollection(moved, Keys::troupeaux), u"h1"_s).text(u"paturageId"), u"p9"_s);
}

// Deleting an open occupation frees its herd, much as an exit does, but leaves no closed stay
// behind, so it gives the pasture no rest period.
TEST_F(Rotation, DeletingAnOccupation)
{
    RotationData data = load();
    const Outcome open = rules().remove(data, u"r2"_s);
    ASSERT_TRUE(open.isDone());
    EXPECT_EQ(open.message, u"Occupation supprimée."_s);
    const Record herd = storedRecord(Keys::troupeaux, u"h1"_s);
    EXPECT_EQ(herd.text(u"paturageId"), u""_s);
    EXPECT_EQ(herd.text(u"updatedAt"), u"2025-06-01T08:00:00.000Z"_s); // not stamped here

    // A closed one changes no herd, but the pasture's latest exit goes with it.
    const QString herds = stored(Keys::troupeaux);
    EXPECT_EQ(data.occupancy().availability(*data.pasture(u"p3"_s), u"2025-06-15"_s).libelle, u"En repos"_s);
    // r1 is the only stay recorded on p3. Without it there is no exit to count from, and the
    // pasture goes from resting to never occupied.
    ASSERT_TRUE(rules().remove(data, u"r1"_s).isDone());
    EXPECT_EQ(stored(Keys::troupeaux), herds);
    EXPECT_EQ(readCollection(store, Keys::rotations).size(), 0);
    EXPECT_EQ(data.occupancy().availability(*data.pasture(u"p3"_s), u"2025-06-15"_s).detail, u"Jamais occupé"_s);
}

// Both collections are written together or not at all.
TEST_F(Rotation, FailedWriteLeavesBothCollections)
{
    // Makes one collection fail at a time. Whichever of the two cannot be written, the other must
    // keep its old content as well.
    for (const QString &key : {Keys::rotations, Keys::troupeaux}) {
        store.clearFailures();
        store.failWritesOf({key});
        const QString rotations = stored(Keys::rotations);
        const QString herds = stored(Keys::troupeaux);
        RotationData data = load();
        // The three operations share one loaded data, so a failed one that altered it would
        // disturb the next. Deleting the closed r1 changes no herd, yet it must fail too when only
        // the herds cannot be written.
        const Outcome outcomes[] = {
            rules().enter(data, entry(u"h2"_s, u"p5"_s)),
            rules().exit(data, u"r2"_s, u"2025-06-15"_s),
            rules().remove(data, u"r1"_s),
        };
        for (const Outcome &outcome : outcomes) {
            EXPECT_TRUE(outcome.isWriteFailure()) << qPrintable(key);
            EXPECT_EQ(outcome.message, u"Erreur : impossible de sauvegarder."_s);
        }
        EXPECT_EQ(stored(Keys::rotations), rotations) << qPrintable(key);
        EXPECT_EQ(stored(Keys::troupeaux), herds) << qPrintable(key);
        EXPECT_EQ(data.rotations().size(), 2);
        // h1 must still be on its pasture in memory, since neither the exit nor the other
        // operations were stored.
        EXPECT_TRUE(data.openRotationOf(u"h1"_s));
    }
    // Herds that cannot be read again: nothing is written.
    store.clearFailures();
    store.failReadsOf({Keys::troupeaux});
    const QString rotations = stored(Keys::rotations);
    // Loaded from a separate, working store, so that the data itself is complete. The failure can
    // then come only from enter() reading the herds again before it writes.
    RotationData data = RotationData::load(MemoryStore(storedFarm()));
    const Outcome outcome = rules().enter(data, entry(u"h2"_s, u"p3"_s, u"2025-06-15"_s, {}, true));
    EXPECT_TRUE(outcome.isWriteFailure());
    EXPECT_TRUE(outcome.message.startsWith(u"Lecture des données impossible"_s));
    EXPECT_EQ(stored(Keys::rotations), rotations);
}

TEST_F(Rotation, FormChoicesCardsAndOverdueLine)
{
    const RotationData data = load();
    const QString today = u"2025-06-15"_s;
    // Proposes the first herd that is not on a pasture, and a planned exit one week ahead: 15 June
    // gives 22 June.
    const Record form = RotationRegister::newEntryForm(data, u"p3"_s, today);
    EXPECT_EQ(form.text(u"troupeauId"), u"h2"_s); // h1 is out
    EXPECT_EQ(form.text(u"paturageId"), u"p3"_s);
    EXPECT_EQ(form.text(u"dateSortiePrevue"), u"2025-06-22"_s);

    QStringList herds;
    // The offered lists hold positions in the loaded data, not records, so they are valid only for
    // that same data. The dissolved herd h3 is not offered.
    for (const qsizetype at : RotationRegister::offeredHerds(data))
        herds.append(RotationRegister::herdChoiceText(data, data.herds().at(at)));
    EXPECT_EQ(herds, (QStringList{u"TRP-0001 · Laitières (10 UBT) — actuellement sur Bas-fond de Tagriss"_s,
                                  u"TRP-0002 · Moutons (0,6 UBT)"_s}));
    QStringList pastures;
    // The inactive p2 and the building p4 are left out, while occupied and resting pastures stay
    // on offer with their state in the text.
    for (const qsizetype at : RotationRegister::offeredPastures(data, today))
        pastures.append(RotationRegister::pastureChoiceText(data, data.pastures().at(at), today));
    EXPECT_EQ(pastures, (QStringList{u"PAT-0005 · Prairie de Kollo — Disponible (Jamais occupé)"_s,
                                     u"PAT-0004 · Bas-fond de Tagriss — Occupé (depuis le 01/06/2025)"_s,
                                     u"PAT-0002 · Forage de Bermo — En repos (prêt le 19/06/2025)"_s}));

    // The three pastures in rotation split into one occupied, one resting and one available; p2
    // and p4 count in none of these.
    const RotationIndicators figures = RotationIndicators::of(data, today);
    EXPECT_EQ(figures.inRotation, 3);
    EXPECT_EQ(figures.occupied, 1);
    EXPECT_EQ(figures.openRotations, 1);
    EXPECT_EQ(figures.resting, 1);
    EXPECT_EQ(figures.available, 1);
    EXPECT_EQ(figures.overdue, 1);
    EXPECT_EQ(RotationRegister::overdueWarning(data, today),
              u"⚠️ Sortie prévue dépassée : Laitières sur Bas-fond de Tagriss (prévue le 10/06/2025). Risque de "
              u"surpâturage."_s);
    // On the planned day itself the exit is not yet late; the warning starts the day after.
    EXPECT_EQ(RotationRegister::overdueWarning(data, u"2025-06-10"_s), QString());
}
