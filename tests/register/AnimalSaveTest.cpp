/*
 * Checks how AnimalRegister::save accepts or refuses a new or edited animal, and how AnimalForm
 * and the candidate lists prepare its input. The fixture holds a memory store, a stopped clock and
 * two lists; save receives the lists and the form as arguments, but looks for an animal's history
 * in the store. An empty edited id means a new animal. The Outcome carries a message, for some
 * refusals a form field, and on success the complete new list, which is also what gets written.
 * Several cases depend on the positions and birth dates set in SetUp, so changing those changes
 * what they prove.
 */
#include "AnimalTestData.h"

#include "register/AnimalForm.h"
#include "register/AnimalRegister.h"
#include "register/AnimalRegisterData.h"

#include <gtest/gtest.h>

#include <functional>

using namespace veldra;
using namespace veldra::testing;

namespace {

// GoogleTest builds a new fixture object for each test, so stored data, edited lists and
// switched-on failures do not pass from one test to the next.
class AnimalSave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The birth dates are spaced for the parent checks: bull-1 in 2019, cow-1 in 2020, and
        // heifer-1 on 2025-03-01, late enough to be refused as a parent. The two sheep have no
        // birth date. Tests reach ewe-1 by index 3, so a new row belongs at the end.
        animals = {
            animal(u"cow-1"_s, u"NE-0001"_s, u"Bovin"_s, u"Femelle"_s,
                   {{u"dateNaissance"_s, u"2020-02-01"_s}}),
            animal(u"bull-1"_s, u"NE-0002"_s, u"Bovin"_s, u"Mâle"_s, {{u"dateNaissance"_s, u"2019-05-01"_s}}),
            animal(u"heifer-1"_s, u"NE-0003"_s, u"Bovin"_s, u"Femelle"_s,
                   {{u"dateNaissance"_s, u"2025-03-01"_s}}),
            animal(u"ewe-1"_s, u"NE-0004"_s, u"Ovin"_s, u"Femelle"_s),
            animal(u"ram-1"_s, u"NE-0005"_s, u"Ovin"_s, u"Mâle"_s, {{u"troupeauId"_s, u"flock-1"_s}}),
        };
        // The herds cover the branches of the herd rule: herd-1 is active but on another farm than
        // the form, herd-old is dissolved, flock-1 is of another species and herd-nofarm has an
        // empty elevageId. They are only handed to save as a list and never written to the store.
        herds = {herd(u"herd-1"_s, u"Laitières"_s, u"Bovin"_s, u"Actif"_s, u"farm-2"_s),
                 herd(u"herd-old"_s, u"Ancien"_s, u"Bovin"_s, u"Dissous"_s),
                 herd(u"flock-1"_s, u"Moutons"_s, u"Ovin"_s, u"Actif"_s),
                 herd(u"herd-nofarm"_s, u"Sans ferme"_s, u"Bovin"_s, u"Actif"_s, u""_s)};
        // The store starts with the same animals as the list, which lets a test prove that a
        // refusal wrote nothing by comparing the stored text before and after.
        writeCollection(store, Keys::animaux, animals);
    }

    // A form that save accepts as it stands: Bovin, Femelle, on farm-1, entered on 2025-06-15,
    // with an identifiant no fixture animal has. The birth date stays empty, so a case about dates
    // has to set it.
    AnimalForm validForm() const
    {
        AnimalForm form = AnimalForm::blank({farm(u"farm-1"_s, u"Ferme"_s)}, u"2025-06-15"_s);
        form.identifiant = u"NE-0100"_s;
        return form;
    }

    // The register is built for this one call, and the animals member is not replaced by the
    // outcome's list. Two saves in a row therefore start from the same list, although the store
    // may have changed in between.
    Outcome save(const AnimalForm &form, const QString &editedId = QString())
    {
        return AnimalRegister(store, clock).save(animals, herds, form, editedId);
    }

    MemoryStore store;
    // Today is 2025-06-15 for the date checks, whatever day the tests run.
    FixedClock clock{testNow()};
    RecordList animals;
    RecordList herds;
};

} // namespace

// A form broken in every way at once is refused check by check, in order,
// as each fault is corrected.
TEST_F(AnimalSave, ChecksRunInOrder)
{
    // Gives ewe-1 a history for the last rung to object to. It goes into its own collection, so
    // the animals text compared below is not affected.
    writeCollection(store, Keys::pesees, {weighing(u"w1"_s, u"ewe-1"_s, u"2025-01-01"_s, 30)});
    AnimalForm form = validForm();
    form.identifiant = u"   "_s;
    form.elevageId.clear();
    // One day after the clock's date, the smallest step into the future.
    form.dateNaissance = u"2025-06-16"_s;
    form.dateEntree = u"2025-02-01"_s;
    form.mereId = u"bull-1"_s;
    form.pereId = u"cow-1"_s;
    form.troupeauId = u"herd-old"_s;
    // No animal has this id, yet the refusal for it comes only after those about the form's
    // contents, so it can stay in place through the earlier rungs.
    QString editedId = u"ghost"_s;

    // Each refusal with the form field it is about, when it is about one.
    const struct
    {
        QString expected;
        QString field;
        // Runs once the refusal has been checked. The lambdas capture form and editedId by
        // reference, so a correction holds for the rungs below it and the rungs cannot be
        // reordered.
        std::function<void()> correct;
    } ladder[] = {
        {u"L’identifiant (numéro de boucle, marque ou puce) est obligatoire."_s, u"identifiant"_s,
         [&] {
             // Cures the blank with a value that clashes: trimmed and compared without regard to
             // case, it equals cow-1's NE-0001.
             form.identifiant = u" ne-0001 "_s;
         }},
        {u"Cet identifiant est déjà attribué à un autre animal."_s,
         {},
         [&] {
             form.identifiant = u"NE-0100"_s;
         }},
        {u"Rattachez l’animal à un élevage."_s,
         {},
         [&] {
             form.elevageId = u"farm-1"_s;
         }},
        {u"La date de naissance ne peut pas être dans le futur."_s, u"dateNaissance"_s,
         [&] {
             // No longer in the future, but later than the entry date 2025-02-01, which brings up
             // the next refusal.
             form.dateNaissance = u"2025-03-01"_s;
         }},
        {u"La date d’entrée doit suivre la date de naissance."_s, u"dateEntree"_s,
         [&] {
             // The same day as the birth is enough; entry need not come later.
             form.dateEntree = u"2025-03-01"_s;
         }},
        {u"La mère doit être une femelle de la même espèce."_s,
         {},
         [&] {
             // A Bovin female, so the mother check passes, but she was born on 2025-03-01 like the
             // animal itself. That surfaces two rungs later, because the ages are compared after
             // both parents have passed on sex and species.
             form.mereId = u"heifer-1"_s;
         }},
        {u"Le père doit être un mâle de la même espèce."_s,
         {},
         [&] {
             form.pereId = u"bull-1"_s;
         }},
        {u"Un parent ne peut pas être plus jeune que l’animal."_s,
         {},
         [&] {
             form.mereId = u"cow-1"_s;
         }},
        {u"Le troupeau choisi doit être actif et de la même espèce."_s,
         {},
         [&] {
             form.troupeauId = u"herd-1"_s;
         }},
        {u"Animal introuvable : modification refusée."_s,
         {},
         [&] {
             // ewe-1 is stored as Ovin while the form says Bovin, so aiming the edit at her turns
             // it into a species change.
             editedId = u"ewe-1"_s;
         }},
        {u"Animal avec historique : espèce non modifiable."_s,
         {},
         [&] {
             // Emptying the weighings removes her only history, and the species change goes
             // through.
             writeCollection(store, Keys::pesees, {});
         }},
    };
    const QString storedBefore = store.values().value(Keys::animaux);
    for (const auto &step : ladder) {
        const Outcome outcome = save(form, editedId);
        EXPECT_TRUE(outcome.isRefused());
        EXPECT_EQ(outcome.message, step.expected);
        EXPECT_EQ(outcome.field, step.field);
        EXPECT_EQ(store.values().value(Keys::animaux), storedBefore);
        step.correct();
    }
    // The last correction has no rung after it, so the accepted save is checked here. It is an
    // edit of ewe-1, hence the message for a modified animal.
    const Outcome outcome = save(form, editedId);
    EXPECT_TRUE(outcome.isDone()) << qPrintable(outcome.message);
    EXPECT_EQ(outcome.message, u"Fiche animal modifiée."_s);
}

TEST_F(AnimalSave, RefusalsOfOneCheck)
{
    const QString mother = u"La mère doit être une femelle de la même espèce."_s;
    const QString father = u"Le père doit être un mâle de la même espèce."_s;
    const QString younger = u"Un parent ne peut pas être plus jeune que l’animal."_s;
    const QString herdRefusal = u"Le troupeau choisi doit être actif et de la même espèce."_s;
    const struct
    {
        const char *name;
        // Empty for a new animal. Otherwise this animal's own row does not count as a clash of
        // identifiant.
        QString editedId;
        // Applied to a new validForm for each case, so changes do not add up from one case to the
        // next.
        std::function<void(AnimalForm &)> change;
        QString expected; // empty: accepted
    } cases[] = {
        {"identifiant differing by case and spaces",
         {},
         [](AnimalForm &f) { f.identifiant = u"  ne-0002"_s; },
         u"Cet identifiant est déjà attribué à un autre animal."_s},
        {"editing keeps its own identifiant",
         u"cow-1"_s,
         [](AnimalForm &f) { f.identifiant = u"NE-0001 "_s; },
         {}},
        {"birth date today",
         {},
         [](AnimalForm &f) {
             // The limits are inclusive: a birth today is not in the future, and entry on the day
             // of birth is in order.
             f.dateNaissance = u"2025-06-15"_s;
             f.dateEntree = u"2025-06-15"_s;
         },
         {}},
        {"no entry date",
         {},
         [](AnimalForm &f) {
             f.dateNaissance = u"2025-01-01"_s;
             f.dateEntree.clear();
         },
         {}},
        {"mother not found", {}, [](AnimalForm &f) { f.mereId = u"nobody"_s; }, mother},
        {"mother of another species", {}, [](AnimalForm &f) { f.mereId = u"ewe-1"_s; }, mother},
        {"mother is the animal itself", u"cow-1"_s,
         [](AnimalForm &f) {
             // cow-1 has the right species and sex, and without a birth date on the form there are
             // no ages to compare. The refusal can only come from her being the edited animal.
             f.identifiant = u"NE-0001"_s;
             f.mereId = u"cow-1"_s;
         },
         mother},
        {"father is a female", {}, [](AnimalForm &f) { f.pereId = u"heifer-1"_s; }, father},
        {"father of another species", {}, [](AnimalForm &f) { f.pereId = u"ram-1"_s; }, father},
        {"father is the animal itself", u"bull-1"_s,
         [](AnimalForm &f) {
             f.identifiant = u"NE-0002"_s;
             f.sexe = u"Mâle"_s;
             f.pereId = u"bull-1"_s;
         },
         father},
        {"mother born the same day",
         {},
         [](AnimalForm &f) {
             // The age comparison is strict. A mother born on 2025-03-01 is refused for an animal
             // born that day, and accepted below for one born on 2025-03-02.
             f.dateNaissance = u"2025-03-01"_s;
             f.dateEntree = u"2025-03-01"_s;
             f.mereId = u"heifer-1"_s;
         },
         younger},
        {"father born after",
         {},
         [](AnimalForm &f) {
             // Some four months before bull-1's own birth on 2019-05-01.
             f.dateNaissance = u"2019-01-01"_s;
             f.dateEntree = u"2019-01-01"_s;
             f.pereId = u"bull-1"_s;
         },
         younger},
        {"no birth date: parents' dates not checked",
         {},
         [](AnimalForm &f) { f.mereId = u"heifer-1"_s; },
         {}},
        {"parents a day older",
         {},
         [](AnimalForm &f) {
             f.dateNaissance = u"2025-03-02"_s;
             f.dateEntree = u"2025-03-02"_s;
             f.mereId = u"heifer-1"_s;
             f.pereId = u"bull-1"_s;
         },
         {}},
        {"herd not found", {}, [](AnimalForm &f) { f.troupeauId = u"nowhere"_s; }, herdRefusal},
        {"herd of another species", {}, [](AnimalForm &f) { f.troupeauId = u"flock-1"_s; }, herdRefusal},
        {"dissolved herd", {}, [](AnimalForm &f) { f.troupeauId = u"herd-old"_s; }, herdRefusal},
        {"species changed without history",
         u"ewe-1"_s,
         [](AnimalForm &f) {
             // Nothing in the store refers to ewe-1 at this point. If the last accepted case
             // before this one named her as a parent, its stored animal would count as a
             // descendant and the change would be refused.
             f.identifiant = u"NE-0004"_s;
             f.espece = u"Caprin"_s;
         },
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AnimalForm form = validForm();
        c.change(form);
        // An accepted case writes to the store, but the list passed in remains the fixture's. That
        // is why many cases can reuse NE-0100 without clashing.
        const Outcome outcome = save(form, c.editedId);
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(outcome.isDone()) << qPrintable(outcome.message);
        } else {
            EXPECT_TRUE(outcome.isRefused());
            EXPECT_EQ(outcome.message, c.expected);
        }
    }
}

TEST_F(AnimalSave, SpeciesOfAnAnimalWithHistoryIsKept)
{
    // Each entry fills a single collection, showing that one kind of history is enough. In the
    // birth, ewe-1 is among the young and not the mother. The lamb of the last entry exists only
    // in the store, not in the list given to save, so the refusal proves that descendants are
    // looked up in the store.
    const struct
    {
        const char *name;
        QString key;
        RecordList records;
    } histories[] = {
        {"weighing", Keys::pesees, {weighing(u"w"_s, u"ewe-1"_s, u"2025-01-01"_s, 30)}},
        {"health",
         Keys::sante,
         {Record{{u"id"_s, u"s"_s}, {u"cible"_s, u"Animal"_s}, {u"animalId"_s, u"ewe-1"_s}}}},
        {"young in a birth",
         Keys::reproduction,
         {Record{{u"id"_s, u"r"_s}, {u"femelleId"_s, u"x"_s}, {u"petitsIds"_s, QJsonArray{u"ewe-1"_s}}}}},
        {"descendant",
         Keys::animaux,
         {animals.at(3), animal(u"lamb"_s, u"NE-0200"_s, u"Ovin"_s, u"Mâle"_s, {{u"mereId"_s, u"ewe-1"_s}})}},
    };
    for (const auto &h : histories) {
        SCOPED_TRACE(h.name);
        // A store per entry keeps the previous history from causing the refusal. The collections
        // not written here count as no history.
        MemoryStore fresh;
        writeCollection(fresh, h.key, h.records);
        // Index 3 is ewe-1. Starting from her own record leaves the species as the single
        // difference.
        AnimalForm form = AnimalForm::fromRecord(animals.at(3));
        form.espece = u"Caprin"_s;
        const Outcome outcome = AnimalRegister(fresh, clock).save(animals, herds, form, u"ewe-1"_s);
        EXPECT_EQ(outcome.message, u"Animal avec historique : espèce non modifiable."_s);
    }
}

TEST_F(AnimalSave, NewAnimalIsPresentFirstAndTrimmed)
{
    AnimalForm form = validForm();
    form.identifiant = u"  NE-0452-1187 "_s;
    form.nom = u" Baaba "_s;
    form.race = u" Azawak  "_s;
    form.troupeauId = u"herd-1"_s; // a herd of another farm
    form.signes = u" robe blanche "_s;
    const Outcome outcome = save(form);
    // Stops the test on a refusal, because first() below needs a list that is not empty.
    ASSERT_TRUE(outcome.isDone());
    EXPECT_EQ(outcome.records.size(), animals.size() + 1);
    const Record created = outcome.records.first();
    EXPECT_EQ(outcome.message, u"Animal %1 enregistré."_s.arg(created.value(u"code"_s).toString()));
    EXPECT_EQ(created.value(u"code"_s).toString(), u"ANI-0002"_s); // the fixture's codes all end in 1
    // The outcome names the record it created, so a caller need not rely on its position.
    EXPECT_EQ(created.value(u"id"_s).toString(), outcome.recordId);
    EXPECT_EQ(created.value(u"identifiant"_s).toString(), u"NE-0452-1187"_s);
    EXPECT_EQ(created.value(u"nom"_s).toString(), u"Baaba"_s);
    EXPECT_EQ(created.value(u"race"_s).toString(), u"Azawak"_s);
    EXPECT_EQ(created.value(u"signes"_s).toString(), u" robe blanche "_s); // stored as typed
    EXPECT_EQ(created.value(u"elevageId"_s).toString(), u"farm-2"_s); // the herd's farm
    EXPECT_EQ(created.value(u"statut"_s).toString(), u"Présent"_s);
    EXPECT_EQ(created.value(u"dateSortie"_s).toString(), u""_s);
    EXPECT_EQ(created.value(u"motifSortie"_s).toString(), u""_s);
    EXPECT_EQ(created.value(u"createdAt"_s).toString(), clock.nowIso());
    EXPECT_EQ(created.value(u"updatedAt"_s).toString(), clock.nowIso());
    // Compared as a JSON value, so an absent field or the text "false" would fail, which a
    // conversion to bool would hide.
    EXPECT_EQ(created.value(u"naissanceEstimee"_s), QJsonValue(false));
    EXPECT_EQ(readCollection(store, Keys::animaux), outcome.records);

    // A herd without a farm leaves the form's farm.
    AnimalForm second = validForm();
    second.identifiant = u"NE-0453"_s;
    second.troupeauId = u"herd-nofarm"_s;
    // The list passed in now contains the animal created above, whose ANI-0002 moves the next code
    // to ANI-0003.
    const Outcome other = AnimalRegister(store, clock).save(outcome.records, herds, second);
    EXPECT_EQ(other.records.first().value(u"elevageId"_s).toString(), u"farm-1"_s);
    EXPECT_EQ(other.records.first().value(u"code"_s).toString(), u"ANI-0003"_s);
}

TEST_F(AnimalSave, EditKeepsStatusCodeAndCreation)
{
    // Replaced in the list only; the store still has the version from SetUp. Finding these values
    // in the result shows that the edit builds on the list it was given.
    animals[3] = animal(u"ewe-1"_s, u"NE-0004"_s, u"Ovin"_s, u"Femelle"_s,
                        {{u"statut"_s, u"Mort"_s},
                         {u"dateSortie"_s, u"2025-05-01"_s},
                         {u"motifSortie"_s, u"Maladie"_s},
                         {u"extra"_s, u"kept"_s}});
    AnimalForm form = AnimalForm::fromRecord(animals.at(3));
    form.nom = u"Daneeji"_s;
    const Outcome outcome = save(form, u"ewe-1"_s);
    ASSERT_TRUE(outcome.isDone());
    // An edited animal keeps its place, unlike a new one, which goes first.
    const Record edited = outcome.records.at(3);
    EXPECT_EQ(outcome.message, u"Fiche animal modifiée."_s);
    EXPECT_EQ(edited.value(u"nom"_s).toString(), u"Daneeji"_s);
    EXPECT_EQ(edited.value(u"statut"_s).toString(), u"Mort"_s);
    EXPECT_EQ(edited.value(u"dateSortie"_s).toString(), u"2025-05-01"_s);
    EXPECT_EQ(edited.value(u"motifSortie"_s).toString(), u"Maladie"_s);
    EXPECT_EQ(edited.value(u"extra"_s).toString(), u"kept"_s);
    // An edit does not renumber: the code remains the fixture's, where a new animal would get
    // ANI-0002.
    EXPECT_EQ(edited.value(u"code"_s).toString(), u"ANI-ewe-1"_s);
    EXPECT_EQ(edited.value(u"createdAt"_s).toString(), u"2024-01-01T08:00:00.000Z"_s);
    EXPECT_EQ(edited.value(u"updatedAt"_s).toString(), clock.nowIso());
    EXPECT_EQ(outcome.records.size(), animals.size());
}

TEST_F(AnimalSave, FailedWriteChangesNothing)
{
    const QString storedBefore = store.values().value(Keys::animaux);
    // Set after SetUp has written the animals, so there is stored content to preserve.
    store.failAllWrites(true);
    const Outcome outcome = save(validForm());
    EXPECT_TRUE(outcome.isWriteFailure());
    EXPECT_EQ(outcome.message,
              u"Erreur : impossible de sauvegarder. Les modifications n’ont pas été appliquées."_s);
    // A failed write returns no list, so a caller must check the outcome before replacing its own
    // records.
    EXPECT_TRUE(outcome.records.isEmpty());
    EXPECT_EQ(store.values().value(Keys::animaux), storedBefore);
}

TEST(AnimalFormTest, DefaultsSpeciesChangeAndCandidates)
{
    const AnimalForm blank
        = AnimalForm::blank({farm(u"f1"_s, u"A"_s), farm(u"f2"_s, u"B"_s)}, u"2025-06-15"_s);
    EXPECT_EQ(blank.espece, u"Bovin"_s);
    EXPECT_EQ(blank.sexe, u"Femelle"_s);
    EXPECT_EQ(blank.origine, u"Né sur place"_s);
    EXPECT_EQ(blank.elevageId, u"f1"_s);
    EXPECT_EQ(blank.dateEntree, u"2025-06-15"_s);
    EXPECT_FALSE(blank.naissanceEstimee);
    // With no farm to choose from, the form opens without one, and save would ask for it.
    EXPECT_TRUE(AnimalForm::blank({}, u"2025-06-15"_s).elevageId.isEmpty());

    AnimalForm form = blank;
    form.race = u"Azawak"_s;
    form.mereId = u"m"_s;
    form.pereId = u"p"_s;
    form.troupeauId = u"t"_s;
    form.setSpecies(u"Bovin"_s); // unchanged: nothing emptied
    EXPECT_EQ(form.race, u"Azawak"_s);
    // Race, parents and herd belong to a species, so a real change empties them together. The farm
    // does not depend on it and stays.
    form.setSpecies(u"Ovin"_s);
    EXPECT_EQ(form.espece, u"Ovin"_s);
    EXPECT_TRUE(form.race.isEmpty() && form.mereId.isEmpty() && form.pereId.isEmpty()
                && form.troupeauId.isEmpty());
    EXPECT_EQ(form.elevageId, u"f1"_s);

    // Animal a is dead but remains a possible parent, since descent can be recorded after a death.
    const RecordList animals = {
        animal(u"a"_s, u"A"_s, u"Bovin"_s, u"Femelle"_s, {{u"statut"_s, u"Mort"_s}}),
        animal(u"b"_s, u"B"_s, u"Bovin"_s, u"Mâle"_s),
        animal(u"c"_s, u"C"_s, u"Ovin"_s, u"Femelle"_s),
        animal(u"d"_s, u"D"_s, u"Bovin"_s, u"Femelle"_s),
    };
    const auto ids = [](const RecordList &records) {
        QStringList list;
        for (const Record &r : records)
            list.append(r.value(u"id"_s).toString());
        return list;
    };
    const AnimalRegisterData data(animals, {}, {}, {}, {}, {}, {});
    EXPECT_EQ(ids(data.parentCandidates(u"Bovin"_s, u"Femelle"_s, {})), (QStringList{u"a"_s, u"d"_s}));
    // The third argument leaves out one animal, so that an edited animal is not offered as its own
    // parent.
    EXPECT_EQ(ids(data.parentCandidates(u"Bovin"_s, u"Femelle"_s, u"d"_s)), (QStringList{u"a"_s}));
    EXPECT_EQ(ids(data.parentCandidates(u"Bovin"_s, u"Mâle"_s, {})), (QStringList{u"b"_s}));
    EXPECT_TRUE(data.parentCandidates(u"Caprin"_s, u"Femelle"_s, {}).isEmpty());
    const RecordList herds
        = {herd(u"h1"_s, u"H1"_s, u"Bovin"_s, u"Actif"_s), herd(u"h2"_s, u"H2"_s, u"Bovin"_s, u"Dissous"_s),
           herd(u"h3"_s, u"H3"_s, u"Ovin"_s, u"Actif"_s)};
    // Herds are narrowed on both points that save checks: h2 drops out as dissolved, h3 by
    // species.
    EXPECT_EQ(ids(herdCandidates(herds, u"Bovin"_s)), (QStringList{u"h1"_s}));

    // A stored animal fills the form and comes back unchanged.
    const Record stored
        = animal(u"x"_s, u"NE-9"_s, u"Caprin"_s, u"Mâle"_s,
                 {{u"naissanceEstimee"_s, true}, {u"signes"_s, u"tache"_s}, {u"observations"_s, u"calme"_s}});
    const Record fields = AnimalForm::fromRecord(stored).storedFields();
    // Goes through the fields the form writes, not those of the stored record, so id, code or
    // dates the form does not handle would not be reported here.
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        EXPECT_EQ(it.value(), stored.value(it.key())) << qPrintable(it.key());
}

// History that cannot be read counts for nothing: the species change, the
// deletion and its question are refused with the read error.
TEST_F(AnimalSave, HistoryThatCannotBeReadRefusesWhatDependsOnIt)
{
    const QString error = u"Lecture des données impossible : "_s + MemoryStore::readError();
    // Covers every collection in the store, not just the animals, so a stray write anywhere would
    // show at the end.
    const QMap<QString, QString> before = store.values();
    for (const QString &key : {Keys::sante, Keys::pesees, Keys::reproduction, Keys::animaux, Keys::ventes}) {
        SCOPED_TRACE(key.toStdString());
        store.failReadsOf({key});
        AnimalForm form = AnimalForm::fromRecord(animals.at(3));
        // A species change makes the save depend on the history, which is what brings the read
        // error out.
        form.espece = u"Caprin"_s;
        const AnimalRegister operations(store, clock);
        EXPECT_EQ(operations.save(animals, herds, form, u"ewe-1"_s).message, error);
        EXPECT_EQ(operations.deletionRefusal(u"ewe-1"_s), error);
        const Outcome removed = operations.remove(animals, u"ewe-1"_s);
        // An unreadable history must not pass for an empty one, or an animal still referred to
        // elsewhere could be deleted.
        EXPECT_FALSE(removed.isDone());
        EXPECT_EQ(removed.message, error);
    }
    // Reads work again from here, so the comparison looks at the data and not at a simulated
    // failure.
    store.clearFailures();
    EXPECT_EQ(store.values(), before);
}
