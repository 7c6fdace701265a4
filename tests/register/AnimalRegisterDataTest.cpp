/*
 * Checks what the animal register shows: figures for the whole list, filters and search, the short
 * texts of a row and the complete file of one animal. A small family with its herds, weighings,
 * health and breeding records feeds most of the tests. Data flows from these lists into
 * AnimalRegisterData; an index is then filled from its animals and answers with positions in that
 * list. After a change the data is updated before the index, and the answers are compared with
 * those of data built afresh.
 */
#include "AnimalTestData.h"

#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/SqliteStore.h"
#include "register/AnimalDisplay.h"
#include "register/AnimalFile.h"
#include "register/AnimalIndicators.h"
#include "register/AnimalRegister.h"
#include "register/AnimalRegisterData.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace veldra;
using namespace veldra::testing;

namespace {

// A treatment given to a whole herd, with its withdrawal period in days.
Record herdTreatment(const QString &id, const QString &date, const QString &herd, int withdrawalDays)
{
    // There is no animalId here, so the treatment reaches an animal only through that animal's
    // troupeauId.
    return Record{{u"id"_s, id},
                  {u"date"_s, date},
                  {u"statut"_s, u"Réalisé"_s},
                  {u"cible"_s, u"Troupeau"_s},
                  {u"troupeauId"_s, herd},
                  {u"delaiAttenteJours"_s, withdrawalDays}};
}

// Lets expected lists be written with bare braces: positions({}) is empty and positions({6}) holds
// one value. The parentheses of the call also keep the commas from splitting the arguments of a
// test macro.
QList<qsizetype> positions(std::initializer_list<qsizetype> list)
{
    return QList<qsizetype>(list);
}

// Positions of the animals the register's index keeps with these choices
// ("" for a filter's default) and this search.
QList<qsizetype> kept(RegisterIndex &index, const QString &species, const QString &status,
                      const QString &query)
{
    // The index keeps its choices and search between calls, so all three are set every time;
    // otherwise the query of one case would narrow the next.
    index.choose(u"espece"_s, species);
    index.choose(u"statut"_s, status);
    index.setSearch(query);
    return index.matchingPositions();
}

QList<qsizetype> kept(const AnimalRegisterData &data, const QString &species, const QString &status,
                      const QString &query)
{
    // A new index has lived through no earlier change, which makes this overload the reference in
    // comparisons. It has to be given the records before it is asked for positions in them.
    RegisterIndex index = AnimalRegister::index(data);
    index.setRecords(data.animals());
    return kept(index, species, status, query);
}

// A small family: grandparents, parents, the animal "kid", its young and its cousins.
class AnimalData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The filter tests expect positions in this list: young 0, kid 1, mum 2, dad 3, grandma 4,
        // granddad 5, sheep 6. dad, grandma and sheep have left, so the present ones are 0, 1, 2
        // and 5. dad's pereId names a record that does not exist, which gives a broken parent link
        // to display.
        animals = {
            animal(u"young"_s, u"NE-0009"_s, u"Bovin"_s, u"Mâle"_s, {{u"mereId"_s, u"kid"_s}}),
            animal(u"kid"_s, u"NE-0008"_s, u"Bovin"_s, u"Femelle"_s,
                   {{u"nom"_s, u"Baaba"_s},
                    {u"mereId"_s, u"mum"_s},
                    {u"pereId"_s, u"dad"_s},
                    {u"troupeauId"_s, u"herd-1"_s},
                    {u"race"_s, u"Azawak"_s},
                    {u"dateNaissance"_s, u"2024-01-20"_s},
                    {u"naissanceEstimee"_s, true},
                    {u"dateEntree"_s, u"2024-01-20"_s}}),
            animal(u"mum"_s, u"NE-0006"_s, u"Bovin"_s, u"Femelle"_s, {{u"pereId"_s, u"granddad"_s}}),
            animal(u"dad"_s, u"NE-0007"_s, u"Bovin"_s, u"Mâle"_s,
                   {{u"mereId"_s, u"grandma"_s}, {u"pereId"_s, u"gone"_s}, {u"statut"_s, u"Mort"_s}}),
            animal(u"grandma"_s, u"NE-0005"_s, u"Bovin"_s, u"Femelle"_s, {{u"statut"_s, u"Vendu"_s}}),
            animal(u"granddad"_s, u"NE-0004"_s, u"Bovin"_s, u"Mâle"_s, {{u"nom"_s, u"Gorko"_s}}),
            animal(
                u"sheep"_s, u"NE-0003"_s, u"Ovin"_s, u"Femelle"_s,
                {{u"troupeauId"_s, u"flock"_s}, {u"signes"_s, u"tache noire"_s}, {u"statut"_s, u"Mort"_s}}),
        };
        herds = {herd(u"herd-1"_s, u"Laitières de Dakoro"_s, u"Bovin"_s, u"Actif"_s),
                 herd(u"flock"_s, u"Moutons du puits"_s, u"Ovin"_s, u"Actif"_s)};
        farms = {farm(u"farm-1"_s, u"Élevage Maïga 1"_s)};
        // kid's weighings are not in date order: the latest, w2, stands between the two older ones
        // and has to be found by its date.
        weighings = {weighing(u"w1"_s, u"kid"_s, u"2025-03-01"_s, 120),
                     weighing(u"w2"_s, u"kid"_s, u"2025-05-01"_s, 150.25),
                     weighing(u"w3"_s, u"kid"_s, u"2025-04-01"_s, 135),
                     weighing(u"w4"_s, u"mum"_s, u"2025-04-01"_s, 310)};
        // kid is reached twice, by s1 directly and by s2 through herd-1. s2 is only planned and
        // lies in the future, while s3 belongs to mum and has to stay out of kid's file.
        interventions = {
            Record{{u"id"_s, u"s1"_s},
                   {u"date"_s, u"2025-06-10"_s},
                   {u"type"_s, u"Traitement"_s},
                   {u"statut"_s, u"Réalisé"_s},
                   {u"cible"_s, u"Animal"_s},
                   {u"animalId"_s, u"kid"_s},
                   {u"motif"_s, u"Gale"_s},
                   {u"produit"_s, u"Ivermectine 1 %"_s},
                   {u"veterinaire"_s, u"Dr Sani"_s},
                   {u"delaiAttenteJours"_s, 10},
                   {u"prochainRappel"_s, u""_s}},
            Record{{u"id"_s, u"s2"_s},
                   {u"date"_s, u"2025-07-01"_s},
                   {u"type"_s, u"Vaccination"_s},
                   {u"statut"_s, u"Planifié"_s},
                   {u"cible"_s, u"Troupeau"_s},
                   {u"troupeauId"_s, u"herd-1"_s},
                   {u"motif"_s, u""_s},
                   {u"produit"_s, u""_s},
                   {u"prochainRappel"_s, u"2026-01-01"_s}},
            Record{{u"id"_s, u"s3"_s},
                   {u"date"_s, u"2025-01-01"_s},
                   {u"type"_s, u"Soin"_s},
                   {u"statut"_s, u"Réalisé"_s},
                   {u"cible"_s, u"Animal"_s},
                   {u"animalId"_s, u"mum"_s}},
        };
        // r1 names both partners, so it belongs in kid's file and in granddad's. r0 has an empty
        // maleId, so its partner cannot be looked up.
        events = {
            Record{{u"id"_s, u"r1"_s},
                   {u"femelleId"_s, u"kid"_s},
                   {u"maleId"_s, u"granddad"_s},
                   {u"dateSaillie"_s, u"2025-02-01"_s},
                   {u"diagnostic"_s, u"Gestante"_s},
                   {u"dateMiseBasPrevue"_s, u"2025-11-11"_s},
                   {u"issue"_s, u"En attente"_s},
                   {u"nbVivants"_s, 0},
                   {u"nbNes"_s, 0}},
            Record{{u"id"_s, u"r0"_s},
                   {u"femelleId"_s, u"kid"_s},
                   {u"maleId"_s, u""_s},
                   {u"dateSaillie"_s, u"2024-12-01"_s},
                   {u"diagnostic"_s, u"Gestante"_s},
                   {u"issue"_s, u"Mise bas normale"_s},
                   {u"nbVivants"_s, 1},
                   {u"nbNes"_s, 2}},
        };
        // The first record has no id and still counts, which gives kid two.
        production
            = {Record{{u"animalId"_s, u"kid"_s}}, Record{{u"id"_s, u"p2"_s}, {u"animalId"_s, u"kid"_s}}};
    }

    // The seven lists share one type, so the compiler would accept them in the wrong order; keep
    // the order of the constructor. Each call builds a separate instance from the lists as they
    // stand.
    AnimalRegisterData data() const
    {
        return AnimalRegisterData(animals, herds, farms, weighings, interventions, events, production);
    }

    // Every question the screen asks gets the same answer from both; the
    // followed data's index is the one that followed the changes.
    static void expectSameAnswers(const AnimalRegisterData &followed, RegisterIndex &followedIndex,
                                  const AnimalRegisterData &fresh)
    {
        // The queries go through different fields: a name, two herd names and the start of an
        // identifier. "ne-00" matches NE-0003 to NE-0009 but not the NE-0100 to NE-0102 added by
        // the change test.
        for (const QString &query : {u""_s, u"baaba"_s, u"laitières"_s, u"ne-00"_s, u"puits"_s})
            EXPECT_EQ(kept(followedIndex, {}, u"Tous"_s, query), kept(fresh, {}, u"Tous"_s, query))
                << qPrintable(query);
        EXPECT_EQ(kept(followedIndex, {}, {}, {}), kept(fresh, {}, {}, {}));
        EXPECT_EQ(followed.indicators().exitsCaption(), fresh.indicators().exitsCaption());
        EXPECT_EQ(followed.indicators().present, fresh.indicators().present);
        EXPECT_EQ(followed.indicators().presentFemales, fresh.indicators().presentFemales);
        // A fatal assertion leaves this helper at once, so two different lists do not produce a
        // further failure for each animal. It does not end the calling test, which goes on to its
        // next change.
        ASSERT_EQ(followed.animals(), fresh.animals());
        for (const Record &animal : fresh.animals()) {
            const QString id = animal.value(u"id"_s).toString();
            // Has to come before the dereference on the next line, which needs an animal to have
            // been found.
            ASSERT_TRUE(followed.animal(id));
            EXPECT_EQ(*followed.animal(id), *fresh.animal(id));
            EXPECT_EQ(followed.descendantsOf(id), fresh.descendantsOf(id)) << qPrintable(id);
            EXPECT_EQ(followed.withdrawalEnd(animal, u"2025-06-15"_s),
                      fresh.withdrawalEnd(animal, u"2025-06-15"_s));
            EXPECT_EQ(followed.weighingsOf(id), fresh.weighingsOf(id));
            EXPECT_EQ(followed.links().interventionsFor(animal), fresh.links().interventionsFor(animal));
            EXPECT_EQ(followed.links().reproductionEventsOf(id), fresh.links().reproductionEventsOf(id));
            EXPECT_EQ(followed.links().productionCount(id), fresh.links().productionCount(id));
            EXPECT_EQ(AnimalDisplay::herdName(followed, animal), AnimalDisplay::herdName(fresh, animal));
        }
    }

    RecordList animals, herds, farms, weighings, interventions, events, production;
};

} // namespace

TEST(AnimalIndicatorsTest, CountsAndMortality)
{
    RecordList animals;
    // Numbers 0 to 2 are dead, 3 and 4 sold, and 5 to 39 present, which makes 35. Multiples of 3
    // are male: there are 14, and since 0 and 3 have left, 12 males and 23 females remain.
    for (int i = 0; i < 40; ++i) {
        const QString status = i < 3 ? u"Mort"_s : i < 5 ? u"Vendu"_s : u"Présent"_s;
        animals.append(animal(QString::number(i), QString::number(i), i % 2 ? u"Ovin"_s : u"Bovin"_s,
                              i % 3 ? u"Femelle"_s : u"Mâle"_s, {{u"statut"_s, status}}));
    }
    const AnimalIndicators indicators = AnimalIndicators::of(animals);
    EXPECT_EQ(indicators.present, 35);
    EXPECT_EQ(indicators.presentSpecies, 2);
    EXPECT_EQ(indicators.presentFemales + indicators.presentMales, 35);
    EXPECT_EQ(indicators.presentMales, 12); // 6, 9, ..., 39
    EXPECT_EQ(indicators.exits, 5);
    EXPECT_EQ(indicators.dead, 3);
    EXPECT_EQ(indicators.presentCaption(), u"2 espèce(s)"_s);
    // Mortality is taken over all the animals in the list, exits included: 3 / 40 = 7.5 %. Over
    // the 35 present it would be 8.6 %.
    EXPECT_EQ(indicators.exitsCaption(), u"dont 3 mort(s) · mortalité 7,5 %"_s);

    const AnimalIndicators none = AnimalIndicators::of({});
    // An empty list has to give 0 % and not divide by zero; a whole percentage is shown without a
    // decimal.
    EXPECT_EQ(none.exitsCaption(), u"dont 0 mort(s) · mortalité 0 %"_s);
    EXPECT_EQ(none.presentCaption(), u"0 espèce(s)"_s);
    // One dead of three: 33,3 with one decimal at most.
    EXPECT_EQ(AnimalIndicators::of({animal(u"a"_s, u"a"_s, u"Bovin"_s, u"Mâle"_s, {{u"statut"_s, u"Mort"_s}}),
                                    animal(u"b"_s, u"b"_s, u"Bovin"_s, u"Mâle"_s),
                                    animal(u"c"_s, u"c"_s, u"Bovin"_s, u"Mâle"_s)})
                  .exitsCaption(),
              u"dont 1 mort(s) · mortalité 33,3 %"_s);
}

TEST_F(AnimalData, FiltersAndSearch)
{
    const AnimalRegisterData register_ = data();
    RegisterIndex index = AnimalRegister::index(register_);
    index.setRecords(register_.animals());
    const QString all = u"Tous"_s;
    // An empty choice means the default, which is all species but only present animals. That is
    // why the search cases ask for Tous: with the default status, dad, grandma and sheep could not
    // be found.
    const struct
    {
        const char *name;
        QString species;
        QString status;
        QString query;
        QList<qsizetype> expected;
    } cases[] = {
        {"default: present animals", {}, {}, {}, positions({0, 1, 2, 5})},
        {"present", u"Toutes"_s, u"Présents"_s, {}, positions({0, 1, 2, 5})},
        {"exited", {}, u"Sortis"_s, {}, positions({3, 4, 6})},
        {"all", u"Toutes"_s, all, {}, positions({0, 1, 2, 3, 4, 5, 6})},
        {"species", u"Ovin"_s, all, {}, positions({6})},
        {"species and status", u"Ovin"_s, u"Présents"_s, {}, positions({})},
        {"herd name, any case", {}, all, u"  LAITIÈRES "_s, positions({1})},
        {"second herd by name", {}, all, u"puits"_s, positions({6})},
        {"code", {}, all, u"ani-dad"_s, positions({3})},
        {"identifiant", {}, all, u"ne-0005"_s, positions({4})},
        {"name", {}, all, u"gorko"_s, positions({5})},
        {"breed", {}, all, u"azawak"_s, positions({1})},
        {"sex", {}, all, u"mâle"_s, positions({0, 3, 5})},
        {"marks", {}, all, u"tache"_s, positions({6})},
        {"nothing", {}, all, u"zzz"_s, positions({})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Queries are trimmed and matched without regard to case. "  LAITIÈRES " finds kid
        // although the record holds only the herd's id, so the search text includes the name
        // looked up from the herds.
        EXPECT_EQ(kept(index, c.species, c.status, c.query), c.expected);
    }

    EXPECT_EQ(index.choiceTexts(u"espece"_s).first(), u"Toutes"_s);
    // Toutes plus ten species. The fixture holds only Bovin and Ovin, so the choices are not drawn
    // from the animals in the list.
    EXPECT_EQ(index.choiceTexts(u"espece"_s).size(), 11);
    EXPECT_EQ(index.choiceTexts(u"statut"_s), (QStringList{u"Présents"_s, u"Sortis"_s, u"Tous"_s}));
}

TEST_F(AnimalData, SearchFollowsEditedAnimals)
{
    AnimalRegisterData register_ = data();
    RegisterIndex index = AnimalRegister::index(register_);
    index.setRecords(register_.animals());
    // Searching once before the edit matters: if the index keeps search texts from this call, they
    // have to be renewed for the new name to be found below.
    EXPECT_TRUE(kept(index, {}, u"Tous"_s, u"Wodeeji"_s).isEmpty());
    RecordList changed = animals;
    changed[6].insert(u"nom"_s, u"Wodeeji"_s);
    // The data goes first, because register_.animals() returns the new list only after this call
    // and the index is filled from it.
    register_.setAnimals(changed);
    index.setRecords(register_.animals());
    EXPECT_EQ(kept(index, {}, u"Tous"_s, u"Wodeeji"_s), positions({6}));
    EXPECT_EQ(register_.animal(u"sheep"_s)->value(u"nom"_s).toString(), u"Wodeeji"_s);
}

TEST_F(AnimalData, RowTexts)
{
    const AnimalRegisterData register_ = data();
    const Record &kid = animals.at(1);
    const Record &dad = animals.at(3);
    EXPECT_EQ(AnimalDisplay::motherLine(register_, kid), u"♀ NE-0006"_s);
    EXPECT_EQ(AnimalDisplay::fatherLine(register_, kid), u"♂ NE-0007"_s);
    // A father no longer in the register shows as unknown.
    EXPECT_EQ(AnimalDisplay::fatherLine(register_, dad), u"♂ —"_s);
    EXPECT_EQ(AnimalDisplay::motherLine(register_, animals.at(5)), u"♀ —"_s);
    EXPECT_EQ(AnimalDisplay::herdName(register_, kid), u"Laitières de Dakoro"_s);
    EXPECT_EQ(AnimalDisplay::herdName(register_, dad), u"—"_s);
    // The weighing with the latest date is used, not the last one in the list. 150.25 is exactly
    // halfway and rounds up to 150,3; rounding to even would give 150,2.
    EXPECT_EQ(AnimalDisplay::lastWeight(register_, kid), u"150,3 kg"_s);
    EXPECT_EQ(AnimalDisplay::lastWeight(register_, dad), u"—"_s);
    // kid shows its name, sheep has no name and shows its marks, and dad, with neither, shows a
    // dash.
    EXPECT_EQ(AnimalDisplay::subtitle(kid), u"Baaba"_s);
    EXPECT_EQ(AnimalDisplay::subtitle(animals.at(6)), u"tache noire"_s);
    EXPECT_EQ(AnimalDisplay::subtitle(dad), u"—"_s);
    // Treated on 10 June with 10 days: runs until 20 June included.
    EXPECT_EQ(AnimalDisplay::withdrawalLine(register_, kid, u"2025-06-20"_s), u"Attente → 20/06/2025"_s);
    EXPECT_EQ(AnimalDisplay::withdrawalLine(register_, kid, u"2025-06-21"_s), QString());

    // The grouped figures agree with the shared operations over whole registers.
    RecordList withHerdTreatment = interventions;
    // 30 days from 2025-06-01 run to 2025-07-01. The three days tried below then differ for kid:
    // on 15 June both s1 and s4 are running, on 25 June only s4, and on 2 July neither.
    withHerdTreatment.append(herdTreatment(u"s4"_s, u"2025-06-01"_s, u"herd-1"_s, 30));
    const AnimalRegisterData treated(animals, herds, farms, weighings, withHerdTreatment, events, production);
    for (const Record &animal : animals) {
        for (const QString &day : {u"2025-06-15"_s, u"2025-06-25"_s, u"2025-07-02"_s})
            EXPECT_EQ(treated.withdrawalEnd(animal, day), withdrawalEndDate(animal, withHerdTreatment, day));
    }
    EXPECT_EQ(treated.withdrawalEnd(kid, u"2025-06-25"_s), u"2025-07-01"_s);
    const AnimalIndicators whole = AnimalIndicators::of(animals);
    EXPECT_EQ(register_.indicators().present, whole.present);
    EXPECT_EQ(register_.indicators().presentCaption(), whole.presentCaption());
    EXPECT_EQ(register_.indicators().exitsCaption(), whole.exitsCaption());

    // Équin and Asin share a badge. Autre and the unlisted Zèbre get the same one as Bovin, so an
    // unknown species still has something to show.
    const struct
    {
        QString species;
        QString badge;
    } badges[]
        = {{u"Volaille"_s, u"🐔"_s}, {u"Ovin"_s, u"🐑"_s},  {u"Caprin"_s, u"🐐"_s}, {u"Camelin"_s, u"🐪"_s},
           {u"Équin"_s, u"🐴"_s},    {u"Asin"_s, u"🐴"_s},  {u"Porcin"_s, u"🐖"_s}, {u"Lapin"_s, u"🐇"_s},
           {u"Bovin"_s, u"🐄"_s},    {u"Autre"_s, u"🐄"_s}, {u"Zèbre"_s, u"🐄"_s}};
    for (const auto &b : badges)
        EXPECT_EQ(AnimalDisplay::speciesBadge(b.species), b.badge) << qPrintable(b.species);
}

TEST_F(AnimalData, FileOfAnAnimal)
{
    // The current day is passed in as text, so the age and the withdrawal period have fixed
    // answers.
    const std::optional<AnimalFile> file = AnimalFile::build(data(), u"kid"_s, u"2025-06-15"_s);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->heading, u"FICHE ANIMAL · ANI-kid"_s);
    EXPECT_EQ(file->badge, u"🐄"_s);
    EXPECT_EQ(file->title, u"NE-0008 · Baaba"_s);
    EXPECT_EQ(file->withdrawalWarning,
              u"⚠️ Délai d’attente sanitaire en cours jusqu’au 20/06/2025 : lait et viande "
              u"non commercialisables."_s);

    ASSERT_EQ(file->cards.size(), 4);
    // From 2024-01-20 to 2025-06-15 there are 16 complete months; the 17th would end on 20 June.
    // Growth compares only the last two weighings by date, w3 and w2: 15.25 kg / 30 days gives 508
    // g. Measured from w1 it would be 30.25 kg / 61 days, or 496 g.
    const QStringList cards[] = {
        {u"Espèce / race"_s, u"Bovin"_s, u"Azawak"_s},
        {u"Sexe / âge"_s, u"Femelle"_s, u"16 mois (estimé) · né le 20/01/2024"_s},
        {u"Dernier poids"_s, u"150,3 kg"_s, u"GMQ récent : 508 g/j"_s}, // 15.25 kg in 30 days
        {u"Statut"_s, u"Présent"_s, u"Laitières de Dakoro"_s},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(file->cards.at(i).label, cards[i].at(0));
        EXPECT_EQ(file->cards.at(i).value, cards[i].at(1));
        EXPECT_EQ(file->cards.at(i).caption, cards[i].at(2));
    }
    // Joining label and value lets one comparison cover the texts, their order and the number of
    // lines.
    QStringList identification;
    for (const AnimalFile::Line &line : file->identification)
        identification.append(line.label + line.value);
    EXPECT_EQ(
        identification,
        (QStringList{u"Identifiant : NE-0008"_s, u"Nom : Baaba"_s, u"Élevage : Élevage Maïga 1"_s,
                     u"Origine : Né sur place · entrée le 20/01/2024"_s, u"Signes particuliers : —"_s}));

    // Either parent can be absent, so both are checked before they are dereferenced. Among the
    // grandparents below, an unknown one is left out without a placeholder, and grandma is listed
    // although she was sold.
    ASSERT_TRUE(file->mother && file->father);
    EXPECT_EQ(file->mother->animalId, u"mum"_s);
    EXPECT_EQ(file->father->label, u"NE-0007"_s);
    // Mother's mother unknown, mother's father, father's mother, father's father gone.
    EXPECT_EQ(file->grandparents, u"NE-0004 · Gorko, NE-0005"_s);
    ASSERT_EQ(file->descendants.size(), 1);
    EXPECT_EQ(file->descendants.first().animalId, u"young"_s);

    EXPECT_EQ(file->growthHeading, u"Croissance (3 pesée(s))"_s);
    // The file puts weighings in descending date order, so w2 comes first here although w1 leads
    // the fixture list.
    EXPECT_EQ(file->weighings.first().value(u"id"_s).toString(), u"w2"_s);

    EXPECT_EQ(file->healthHeading, u"Santé (2)"_s);
    ASSERT_EQ(file->healthRows.size(), 2);
    // The later date comes first, so s2 precedes s1 although it follows it in the fixture. The
    // status is spelled out for the planned s2 and not for the completed s1. An empty motif and an
    // empty product collapse into one dash.
    EXPECT_EQ(file->healthRows.at(0),
              (QStringList{u"01/07/2025"_s, u"Vaccination (planifié)"_s, u"—"_s, u"—"_s, u"01/01/2026"_s,
                           u"Troupeau"_s}));
    EXPECT_EQ(file->healthRows.at(1),
              (QStringList{u"10/06/2025"_s, u"Traitement"_s, u"Gale · Ivermectine 1 %"_s, u"Dr Sani"_s,
                           u"—"_s, u"Individuel"_s}));

    EXPECT_EQ(file->reproductionHeading, u"Reproduction (2)"_s);
    ASSERT_EQ(file->reproductionRows.size(), 2);
    EXPECT_EQ(file->reproductionRows.at(0),
              (QStringList{u"01/02/2025"_s, u"NE-0004 · Gorko"_s, u"Gestante"_s, u"11/11/2025"_s,
                           u"En attente"_s, u"0/0"_s}));
    // r0 names no male, and the row says so in words where other empty cells show a dash. The last
    // column puts nbVivants before nbNes, hence 1/2.
    EXPECT_EQ(file->reproductionRows.at(1).at(1), u"Animal non retrouvé"_s);
    EXPECT_EQ(file->reproductionRows.at(1).at(5), u"1/2"_s);
    EXPECT_EQ(file->productionLine,
              u"Production individuelle enregistrée : 2 relevé(s) dans le module Production."_s);
}

TEST_F(AnimalData, FileOfAnAnimalThatLeft)
{
    const AnimalRegisterData register_ = data();
    const std::optional<AnimalFile> dad = AnimalFile::build(register_, u"dad"_s, u"2025-06-15"_s);
    ASSERT_TRUE(dad);
    EXPECT_TRUE(dad->withdrawalWarning.isEmpty());
    EXPECT_EQ(dad->cards.at(1).caption, u"— · né le —"_s);
    EXPECT_EQ(dad->cards.at(2).value, u"—"_s);
    EXPECT_EQ(dad->cards.at(2).caption, u"GMQ non calculable"_s);
    // For an animal that has left, this caption holds the exit date and reason in place of the
    // herd. dad is dead with neither recorded, so both parts fall back to their placeholders.
    EXPECT_EQ(dad->cards.at(3).caption, u"— · sans motif"_s);
    EXPECT_EQ(dad->cards.at(0).caption, u"Race non précisée"_s);
    EXPECT_FALSE(dad->father); // no longer in the register
    EXPECT_EQ(dad->mother->animalId, u"grandma"_s);
    // grandma has no parents recorded and the father's record is gone, so no grandparent can be
    // reached from either side.
    EXPECT_EQ(dad->grandparents, u"—"_s);
    EXPECT_EQ(dad->descendants.size(), 1);
    EXPECT_TRUE(dad->healthRows.isEmpty());
    EXPECT_TRUE(dad->reproductionRows.isEmpty());
    EXPECT_TRUE(dad->productionLine.isEmpty());

    const std::optional<AnimalFile> granddad = AnimalFile::build(register_, u"granddad"_s, u"2025-06-15"_s);
    EXPECT_EQ(granddad->reproductionRows.first().at(1), u"NE-0008 · Baaba"_s); // seen from the male
    EXPECT_EQ(granddad->cards.at(3).caption, u"Sans troupeau"_s);

    RecordList exited = animals;
    // Position 6 is sheep, already dead in the fixture but without a date or reason. A copy is
    // edited, so register_ and the fixture keep the old record.
    exited[6].insert(u"dateSortie"_s, u"2025-05-01"_s);
    exited[6].insert(u"motifSortie"_s, u"Maladie"_s);
    const AnimalRegisterData after(exited, herds, farms, weighings, interventions, events, production);
    EXPECT_EQ(AnimalFile::build(after, u"sheep"_s, u"2025-06-15"_s)->cards.at(3).caption,
              u"01/05/2025 · Maladie"_s);
    // An id that is not in the register gives an empty optional, not a file full of dashes.
    EXPECT_FALSE(AnimalFile::build(register_, u"nobody"_s, u"2025-06-15"_s));
}

// The groups follow each kind of change as if the data were read again.
TEST_F(AnimalData, ChangesGiveWhatAFreshReadGives)
{
    AnimalRegisterData followed = data();
    RegisterIndex index = AnimalRegister::index(followed);
    index.setRecords(followed.animals());
    // The reference is built from the current list at every step, whereas followed and index have
    // lived through all the steps before it. An error left behind by one change can therefore
    // still show up in a later one.
    const auto expectSame = [&](const RecordList &now) {
        expectSameAnswers(
            followed, index,
            AnimalRegisterData(now, herds, farms, weighings, interventions, events, production));
    };

    RecordList now = animals;
    // Warm the caches that a change must correct.
    for (const Record &animal : now)
        followed.withdrawalEnd(animal, u"2025-06-15"_s);
    // The result is dropped on purpose: the call only makes the index search once before the first
    // change.
    kept(index, {}, {}, u"ne"_s);

    // The changes build on one another, so the positions used depend on the earlier steps. After
    // the first two entries the order is twin-2, twin-1, new, young, kid, mum, dad, grandma,
    // granddad, sheep. Adding or moving an entry shifts which animal the later ones touch.
    const struct
    {
        const char *name;
        std::function<void(RecordList &)> change;
    } changes[] = {
        {"new animal first",
         [](RecordList &list) {
             // kid gains a second descendant, and it stands ahead of young in the list, so the
             // order within the group is tested too.
             list.prepend(animal(u"new"_s, u"NE-0100"_s, u"Bovin"_s, u"Femelle"_s,
                                 {{u"mereId"_s, u"kid"_s}, {u"nom"_s, u"Wodeeji"_s}}));
         }},
        {"two newborns first",
         [](RecordList &list) {
             // Both newborns name as mother the animal added in the step before. Two records
             // arrive in one update, with twin-2 in front because it is prepended last.
             list.prepend(
                 animal(u"twin-1"_s, u"NE-0101"_s, u"Bovin"_s, u"Mâle"_s, {{u"mereId"_s, u"new"_s}}));
             list.prepend(
                 animal(u"twin-2"_s, u"NE-0102"_s, u"Bovin"_s, u"Femelle"_s, {{u"mereId"_s, u"new"_s}}));
         }},
        {"name changed",
         [](RecordList &list) {
             list[3].insert(u"nom"_s, u"Ladde"_s);
         }},
        {"mother changed and herd left",
         [](RecordList &list) {
             // new moves from kid's descendants to grandma's, so one group has to lose it and
             // another has to gain it.
             list[2].insert(u"mereId"_s, u"grandma"_s);
             list[2].insert(u"troupeauId"_s, u""_s);
         }},
        {"two animals far apart moved to a herd",
         [](RecordList &list) {
             // twin-1 joins flock, and granddad, second from the end, joins herd-1. The herd-wide
             // intervention s2 now concerns granddad as well.
             list[1].insert(u"troupeauId"_s, u"flock"_s);
             list[list.size() - 2].insert(u"troupeauId"_s, u"herd-1"_s);
         }},
        {"exit",
         [](RecordList &list) {
             // twin-1 stays in the list but drops out of the default filter, and the figures for
             // present animals and exits move with it.
             list[1].insert(u"statut"_s, u"Mort"_s);
         }},
        {"id changed in place",
         [](RecordList &list) {
             // kid gets another id while its weighings, events and young still name the old one.
             // Those links have to come loose from the record, as they would in data built from
             // this list.
             list[4].insert(u"id"_s, u"renamed"_s);
         }},
        {"deletion",
         [](RecordList &list) {
             // twin-2 goes and every remaining animal moves up one place, so stored positions have
             // to shift even though no other record changed.
             list.removeFirst();
         }},
        {"general",
         [](RecordList &list) {
             // No record is edited here, only the order, which has to carry through to positions
             // and to the order of descendants.
             std::reverse(list.begin(), list.end());
         }},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.name);
        c.change(now);
        followed.setAnimals(now);
        index.setRecords(followed.animals());
        expectSame(now);
    }
}

TEST(AnimalDataLoad, ACollectionThatCannotBeReadIsReportedNotShownAsEmpty)
{
    MemoryStore store;
    writeCollection(store, Keys::animaux, {Record{{u"id"_s, u"a1"_s}}});
    // Only the animals have been written, so the other collections are absent from the store. An
    // absent collection is not an error; only a failed read is.
    EXPECT_TRUE(AnimalRegisterData::load(store, {}).readError().isEmpty());
    for (const QString &key :
         {Keys::animaux, Keys::troupeaux, Keys::pesees, Keys::sante, Keys::reproduction, Keys::production}) {
        // Each collection is tried in turn, since one failed read is enough to set the error.
        // Otherwise, unreadable weighings would look like an animal that was never weighed.
        store.failReadsOf({key});
        EXPECT_EQ(AnimalRegisterData::load(store, {}).readError(),
                  u"Lecture des données impossible : "_s + MemoryStore::readError())
            << key.toStdString();
    }
}
