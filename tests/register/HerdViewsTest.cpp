/*
 * Checks the views built over herd and animal records: composition, indicators, headcounts, search
 * index, display texts, assignment candidates and herder suggestions. The tests build records in
 * memory with the fixture's builders, change single fields where a case needs it, pass them to the
 * code under test and compare the resulting numbers, ids or French texts. Dates are passed in as
 * fixed "today" strings, so ages do not depend on the day of the run. Only the herder suggestions
 * go through a store; the other tests need no setup and share no state.
 */
#include "HerdFixture.h"

#include "register/HerdAssignment.h"
#include "register/HerdComposition.h"
#include "register/HerdDisplay.h"
#include "register/HerdHeadcounts.h"
#include "register/HerdIndicators.h"
#include "register/HerdRegister.h"
#include "register/HerderSuggestions.h"

#include "core/Livestock.h"
#include "core/Species.h"

using namespace veldra;
using namespace veldra::test;

namespace {

// Takes the record by value, so the caller's record stays as it was and the builder call can be
// wrapped in place. An empty or impossible date goes in unchecked, which the composition test
// relies on.
Record bornOn(Record animal, const QString &birth)
{
    animal.insert(u"dateNaissance"_s, birth);
    return animal;
}

} // namespace

// Membership needs both the herd id and the status "Présent": "gone" is dead and "else" belongs to
// h2, so neither is listed. Young is a strict limit: from 2025-06-16 to 2026-06-15 is 364 days and
// counts, while one day more does not.
TEST(HerdComposition, CountsPresentMembersBySexAndYoungBelow365Days)
{
    const QString today = u"2026-06-15"_s;
    const RecordList animals = {
        bornOn(animalRecord(u"d364"_s, u"h1"_s), u"2025-06-16"_s), // 364 days: young
        bornOn(animalRecord(u"d365"_s, u"h1"_s, u"Bovin"_s, u"Présent"_s, u"Mâle"_s), u"2025-06-15"_s),
        bornOn(animalRecord(u"nodate"_s, u"h1"_s, u"Bovin"_s, u"Présent"_s, u"Mâle"_s), QString()),
        bornOn(animalRecord(u"bad"_s, u"h1"_s), u"2026-02-30"_s), // not a real date: not young
        bornOn(animalRecord(u"other"_s, u"h1"_s, u"Bovin"_s, u"Présent"_s, u"Inconnu"_s), u"2026-01-01"_s),
        bornOn(animalRecord(u"gone"_s, u"h1"_s, u"Bovin"_s, u"Mort"_s), u"2026-05-01"_s),
        bornOn(animalRecord(u"else"_s, u"h2"_s), u"2026-05-01"_s),
    };
    const HerdComposition composition = HerdComposition::of(u"h1"_s, animals, today);
    QStringList ids;
    for (const Record &member : composition.members)
        ids.append(member.value(u"id"_s).toString());
    // The members keep the order of the input list, so this comparison fails on a reordering as
    // well as on a wrong selection.
    EXPECT_EQ(ids, (QStringList{u"d364"_s, u"d365"_s, u"nodate"_s, u"bad"_s, u"other"_s}));
    // The sexes need not add up to the total: "other" has sex "Inconnu", so 2 females and 2 males
    // stand beside 5 present animals. It still counts as young, since age and sex are judged
    // separately.
    EXPECT_EQ(composition.present(), 5);
    EXPECT_EQ(composition.females, 2);
    EXPECT_EQ(composition.males, 2);
    EXPECT_EQ(composition.young, 2); // d364 and "other"

    // The two dates lie exactly 28 calendar months apart, yet the expected age is 2 years 3
    // months. The span is 851 days, just short of 28 average months, so replacing the age rule by
    // a calendar-month difference would change this text.
    Record shown = bornOn(animalRecord(u"x"_s, u"h1"_s), u"2024-02-15"_s);
    shown.insert(u"nom"_s, u"Baaba"_s);
    shown.insert(u"dateEntree"_s, u"2024-03-01"_s);
    EXPECT_EQ(HerdComposition::memberCells(shown, today),
              (QStringList{u"NE-x · Baaba"_s, u"—"_s, u"Femelle"_s, u"2 ans 3 mois"_s, u"01/03/2024"_s}));
}

// A dissolved herd still counts among the herds and its animals in the headcount; only the active
// caption leaves it out. Headcount and unassigned split the present animals by whether their herd
// id is found in the herd list, so an animal pointing to a deleted herd is unassigned just like
// one with no herd.
TEST(HerdIndicators, CountPresentAnimalsOfExistingHerdsAndTheOthers)
{
    const RecordList herds
        = {herdRecord(u"h1"_s, u"TRP-0001"_s), herdRecord(u"h2"_s, u"TRP-0002"_s, u"Ovin"_s, u"Dissous"_s),
           herdRecord(u"h3"_s, u"TRP-0003"_s, u"Volaille"_s)};
    RecordList animals = {animalRecord(u"b1"_s, u"h1"_s),
                          animalRecord(u"b2"_s, u"h1"_s),
                          animalRecord(u"o1"_s, u"h2"_s, u"Ovin"_s),
                          animalRecord(u"v1"_s, u"h3"_s, u"Volaille"_s),
                          animalRecord(u"odd"_s, u"h3"_s, u"Zèbre"_s), // counts as "Autre": 0.1
                          animalRecord(u"dead"_s, u"h1"_s, u"Bovin"_s, u"Mort"_s),
                          animalRecord(u"none"_s, QString()),
                          animalRecord(u"lost"_s, u"h-deleted"_s),
                          animalRecord(u"goneNone"_s, QString(), u"Bovin"_s, u"Vendu"_s)};
    const HerdIndicators indicators = HerdIndicators::compute(herds, animals);
    EXPECT_EQ(indicators.herdsValue(), u"3"_s);
    EXPECT_EQ(indicators.activeCaption(), u"2 actif(s)"_s);
    // b1, b2, o1, v1 and odd. The dead animal is left out although its herd exists.
    EXPECT_EQ(indicators.headcountValue(), u"5"_s);
    EXPECT_EQ(indicators.livestockUnitsValue(), u"1,9 UBT"_s); // 0.8 + 0.8 + 0.15 + 0.01 + 0.1 = 1.86
    // "none" has no herd and "lost" names one that is not in the list. "goneNone" has no herd
    // either, but it is sold and so not counted.
    EXPECT_EQ(indicators.unassignedValue(), u"2"_s);
    // Compares the unrounded sum with the separate function that takes herd ids, so the two
    // calculations cannot drift apart behind the one-decimal text.
    EXPECT_DOUBLE_EQ(indicators.livestockUnits, herdLivestockUnits({u"h1"_s, u"h2"_s, u"h3"_s}, animals));

    // A herd stored with an empty id does not adopt the animals without herd,
    // and a repeated id does not count its animals twice.
    Record blank = herdRecord(QString(), u"TRP-0009"_s);
    // With no usable herd id in the list, all seven present animals are unassigned: the five
    // counted above plus "none" and "lost".
    EXPECT_EQ(HerdIndicators::compute({blank}, animals).unassigned, 7);
    EXPECT_EQ(HerdIndicators::compute({herds.at(0), herds.at(0)}, animals).headcount, 2);
    EXPECT_EQ(HerdIndicators::compute({}, RecordList()).livestockUnitsValue(), u"0 UBT"_s);

    animals.clear();
    // Enough animals to need a thousands separator, which is the narrow no-break space U+202F and
    // not an ordinary space. The units are 1234 × 0.8 = 987.2, so no rounding is involved here.
    for (int i = 0; i < 1234; ++i)
        animals.append(animalRecord(QString::number(i), u"h1"_s));
    EXPECT_EQ(HerdIndicators::compute(herds, animals).headcountValue(), u"1\u202F234"_s);
    EXPECT_EQ(HerdIndicators::compute(herds, animals).livestockUnitsValue(), u"987,2 UBT"_s);
}

// others() is what remains after the females, so an animal with no recorded sex falls in it
// together with the males: 3 present less 1 female gives 2. The slaughtered animal is in none of
// the figures, and a herd id that was never seen gives zero.
TEST(HerdHeadcounts, PresentFemalesAndOthersPerHerd)
{
    const HerdHeadcounts counts({animalRecord(u"f"_s, u"h1"_s),
                                 animalRecord(u"m"_s, u"h1"_s, u"Bovin"_s, u"Présent"_s, u"Mâle"_s),
                                 animalRecord(u"u"_s, u"h1"_s, u"Bovin"_s, u"Présent"_s, QString()),
                                 animalRecord(u"x"_s, u"h1"_s, u"Bovin"_s, u"Abattu"_s)});
    EXPECT_EQ(counts.of(u"h1"_s).present, 3);
    EXPECT_EQ(counts.of(u"h1"_s).females, 1);
    EXPECT_EQ(counts.of(u"h1"_s).others(), 2);
    EXPECT_EQ(counts.of(u"h2"_s).present, 0);
    EXPECT_EQ(HerdDisplay::headcount(3), u"3 tête(s)"_s);
    // The second figure is printed as "M", so passing others() here would show animals of
    // unrecorded sex under that letter.
    EXPECT_EQ(HerdDisplay::sexSplit(1, 2), u"1 F · 2 M"_s);
}

// The search ignores case and surrounding spaces, and a row matches only if both the text and the
// status agree. The farm is found by its name from the map, which the herd record itself does not
// hold.
TEST(HerdRegisterIndex, SearchesTheListedFieldsAndTheFarmNameWithinTheStatus)
{
    Record herd = herdRecord(u"h1"_s, u"TRP-0001"_s);
    herd.insert(u"objectif"_s, u"Viande / embouche"_s);
    const QHash<QString, QString> farmNames = {{u"farm-1"_s, u"Ferme de Ténéré"_s}};
    RegisterIndex index = HerdRegister::index(farmNames);
    index.setRecords({herd});
    struct Case
    {
        QString typed;
        QString status;
        bool matches;
    };
    const Case cases[] = {
        {QString(), u"Tous"_s, true},      {u"  trp-0001 "_s, u"Tous"_s, true},
        {u"EMBOUCHE"_s, u"Actif"_s, true}, {u"ténéré"_s, u"Tous"_s, true},
        {u"moussa"_s, u"Tous"_s, true},    {u"bovin"_s, u"Tous"_s, true},
        {u"troupeau"_s, u"Tous"_s, true},  {u"lait"_s, u"Tous"_s, false}, // objectif replaced
        {u"pat-1"_s, u"Tous"_s, false},    {QString(), u"Dissous"_s, false},
    };
    // One index serves all the cases, so each round sets both the search and the status; leaving
    // one out would carry over the value of the case before.
    for (const Case &c : cases) {
        index.setSearch(c.typed);
        index.choose(u"statut"_s, c.status);
        EXPECT_EQ(index.matching().size(), c.matches ? 1 : 0) << c.typed.toStdString();
    }
    // "Dissous" is offered although the only record is active, so the choices do not depend on the
    // statuses present in the data.
    EXPECT_EQ(index.choiceTexts(u"statut"_s), (QStringList{u"Tous"_s, u"Actif"_s, u"Dissous"_s}));
    // A search of blanks counts as no search. Together with "Tous" nothing is filtered, which is
    // what keepsEverything() reports.
    index.setSearch(u" "_s);
    index.choose(u"statut"_s, u"Tous"_s);
    EXPECT_TRUE(index.keepsEverything());
}

// Restored data may hold two herds with one id: each is searched by its own
// fields, and the list keeps stored order.
TEST(HerdRegisterIndex, HerdsSharingAnIdAreSearchedEachByItsOwnFields)
{
    Record zebus = herdRecord(u"h1"_s, u"TRP-0001"_s);
    zebus.insert(u"nom"_s, u"Zébus"_s);
    Record sheep = herdRecord(u"h1"_s, u"TRP-0002"_s, u"Ovin"_s);
    sheep.insert(u"nom"_s, u"Moutons"_s);
    const QHash<QString, QString> farmNames;
    RegisterIndex index = HerdRegister::index(farmNames);
    // The first two records share h1 and the third has its own id, so a search text looked up by
    // id would mix up the first two.
    index.setRecords({zebus, sheep, herdRecord(u"h2"_s, u"TRP-0003"_s)});
    index.setSearch(u"zébus"_s);
    EXPECT_EQ(index.matching(), RecordList{zebus});
    index.setSearch(u"moutons"_s);
    EXPECT_EQ(index.matching(), RecordList{sheep});
    index.setSearch(u"trp-000"_s);
    // The common code prefix matches all three. Positions tell the two h1 herds apart where ids
    // could not.
    EXPECT_EQ(index.matchingPositions(), (QList<qsizetype>{0, 1, 2}));
}

// The cow is also the fallback: "Porcin", "Lapin" and an empty species all get it. "Équin" and
// "Asin" share the horse.
TEST(HerdDisplay, SpeciesBadgesAndTexts)
{
    const std::pair<QString, QString> badges[] = {
        {u"Volaille"_s, u"🐔"_s}, {u"Ovin"_s, u"🐑"_s}, {u"Caprin"_s, u"🐐"_s}, {u"Camelin"_s, u"🐪"_s},
        {u"Équin"_s, u"🐴"_s},    {u"Asin"_s, u"🐴"_s}, {u"Bovin"_s, u"🐄"_s},  {u"Porcin"_s, u"🐄"_s},
        {u"Lapin"_s, u"🐄"_s},    {QString(), u"🐄"_s},
    };
    for (const auto &[species, badge] : badges)
        EXPECT_EQ(HerdDisplay::speciesBadge(species), badge) << species.toStdString();
    EXPECT_EQ(HerdDisplay::typeAndSpecies(herdRecord(u"h"_s, u"TRP-1"_s)), u"Troupeau · Bovin"_s);
    EXPECT_EQ(HerdDisplay::orDash(QString()), u"—"_s);
}

// An animal of another herd is still a candidate, since assigning it moves it. The candidates
// leave out "inside" for its herd, "sheep" for its species and "sold" for its status.
TEST(HerdAssignment, OffersPresentAnimalsOfTheSpeciesOutsideTheHerd)
{
    const Record herd = herdRecord(u"h1"_s, u"TRP-0001"_s);
    Record young
        = bornOn(animalRecord(u"free"_s, QString(), u"Bovin"_s, u"Présent"_s, u"Mâle"_s), u"2026-05-01"_s);
    const RecordList animals = {young,
                                animalRecord(u"inside"_s, u"h1"_s),
                                animalRecord(u"other"_s, u"h2"_s),
                                animalRecord(u"orphan"_s, u"h-deleted"_s),
                                animalRecord(u"sheep"_s, QString(), u"Ovin"_s),
                                animalRecord(u"sold"_s, QString(), u"Bovin"_s, u"Vendu"_s)};
    const RecordList offered = HerdAssignment::candidates(herd, animals);
    QStringList ids;
    for (const Record &animal : offered)
        ids.append(animal.value(u"id"_s).toString());
    EXPECT_EQ(ids, (QStringList{u"free"_s, u"other"_s, u"orphan"_s}));

    // Only h2 has a code here. The orphan's herd id is not in the map, so its line reads "sans
    // troupeau", the same as for an animal with no herd.
    const QHash<QString, QString> codes = {{u"h2"_s, u"TRP-0002"_s}};
    const QString today = u"2026-06-15"_s;
    // From 2026-05-01 to 2026-06-15 is 45 days, shown in days at this age. The two animals below
    // have no birth date and show a dash.
    EXPECT_EQ(HerdDisplay::assignmentLine(young, codes, today),
              u"NE-free · Mâle · 45 j · actuellement : sans troupeau"_s);
    EXPECT_EQ(HerdDisplay::assignmentLine(offered.at(1), codes, today),
              u"NE-other · Femelle · — · actuellement : TRP-0002"_s);
    EXPECT_EQ(HerdDisplay::assignmentLine(offered.at(2), codes, today),
              u"NE-orphan · Femelle · — · actuellement : sans troupeau"_s);
    EXPECT_EQ(HerdAssignment::countLine(herd, 3),
              u"Animaux présents de l’espèce Bovin hors de ce troupeau : 3"_s);
    EXPECT_EQ(HerdAssignment::confirmLabel(2), u"Affecter 2 animal(aux)"_s);
}

// Names come back in stored order and without repeats. Absent data, text that is not JSON and an
// object in place of an array all give an empty list, not an error.
TEST_F(HerdStoreTest, HerderSuggestionsComeFromTheEmployeeNames)
{
    struct Case
    {
        std::optional<QString> stored;
        QStringList names;
    };
    // In the last case only entries that are objects with a non-blank text "nom" yield a name. The
    // number, bare text, null, nested array and blank name are skipped without losing the valid
    // entries around them, and "matricule" is not needed.
    const Case cases[] = {
        {std::nullopt, {}},
        {u"pas du json"_s, {}},
        {u"{\"nom\":\"Objet seul\"}"_s, {}},
        {u"[{\"matricule\":\"E1\",\"nom\":\"Issa Maïga\"},{\"nom\":\"Hawa Bello\"},{\"nom\":7},"
         u"\"Texte\",null,[{\"nom\":\"x\"}],{\"nom\":\"  \"},{\"nom\":\"Issa Maïga\"}]"_s,
         {u"Issa Maïga"_s, u"Hawa Bello"_s}},
    };
    for (const Case &c : cases) {
        // A fresh store for each case, so that the absent key is really absent and no earlier
        // value remains.
        store = MemoryStore();
        if (c.stored)
            store.set(Keys::personnel, *c.stored);
        EXPECT_EQ(herderSuggestions(store), c.names);
    }
}

// The counts compare stored bytes: members written with escapes, or that
// are not texts, read as their texts do.
TEST(HerdHeadcounts, EscapedMembersCountAsTheirTexts)
{
    // The result is dereferenced without a check, so each literal must be valid JSON. The raw
    // strings keep the backslashes, which lets the escapes reach the JSON parser undecoded.
    const auto parsed = [](const char *json) { return *Record::fromJson(QByteArrayView(json)); };
    const HerdHeadcounts counts({
        parsed(R"({"id":"a","statut":"Pr\u00e9sent","troupeauId":"h\u0031","sexe":"Femell\u0065","espece":"Ovin"})"),
        parsed(R"({"id":"b","statut":"Présent","troupeauId":"h1","sexe":"Mâle","espece":"Bovin"})"),
        parsed(R"({"id":"c","statut":"Présent","troupeauId":"h1","espece":"\u004fvin"})"),
        parsed(R"({"id":"d","statut":"Présent","troupeauId":"h1","espece":7})"),
        parsed(R"({"id":"e","statut":["Présent"],"troupeauId":"h1","espece":"Bovin"})"),
        parsed(R"({"id":"f","statut":"Présent","troupeauId":"","espece":"Bovin"})"),
    });
    // a, b, c and d. Record e has an array as its status and so is not present, even though the
    // array holds the right word.
    EXPECT_EQ(counts.of(u"h1"_s).present, 4);
    EXPECT_EQ(counts.of(u"h1"_s).females, 1);
    // Ovin 0.15 twice, Bovin 0.80, an unknown species as "Autre".
    EXPECT_EQ(counts.of(u"h1"_s).ubtHundredths,
              15 + 80 + 15 + speciesInfo(u"Autre"_s).ubtHundredths);
    // One more than the herd's four: f is present but has an empty herd id, so it enters the total
    // without belonging to h1.
    EXPECT_EQ(counts.presentTotal(), 5);
}
