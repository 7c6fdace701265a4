/*
 * Checks the figures derived from livestock records: an animal's label, its daily gain, the end of
 * its withdrawal period and the livestock units of herds. The functions are given plain records,
 * and today's date where it matters, so the results do not depend on a store or on the clock. Much
 * of the data is there to be ignored: weights that are not positive numbers, planned
 * interventions, other animals' treatments and sold animals must leave the result unchanged.
 */
#include "core/Livestock.h"

#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

Record weighing(const QString &id, const QString &date, const QJsonValue &poids)
{
    return Record{{u"id"_s, id}, {u"animalId"_s, u"a1"_s}, {u"date"_s, date}, {u"poids"_s, poids}};
}

Record intervention(const QString &cible, const QString &target, const QString &date, const QJsonValue &delay,
                    const QString &statut = u"Réalisé"_s)
{
    Record record{{u"id"_s, u"s"_s},
                  {u"cible"_s, cible},
                  {u"date"_s, date},
                  {u"statut"_s, statut},
                  {u"delaiAttenteJours"_s, delay}};
    // Only "Troupeau" stores the target as a herd; any other kind, "Lot" included, puts it under
    // animalId. A kind that should carry another key needs a branch of its own here.
    record.insert(cible == u"Troupeau"_s ? u"troupeauId"_s : u"animalId"_s, target);
    return record;
}

} // namespace

TEST(AnimalLabel, Cases)
{
    EXPECT_EQ(animalLabel(nullptr), u"Animal non retrouvé"_s);
    EXPECT_EQ(animalLabel(Record()), u"Animal non retrouvé"_s);
    EXPECT_EQ(animalLabel(Record{{u"identifiant"_s, u"NE-0452-1187"_s}, {u"nom"_s, u"Baaba"_s}}),
              u"NE-0452-1187 · Baaba"_s);
    // An empty identifiant counts as missing, so code takes its place, and an empty nom leaves out
    // the separator as well.
    EXPECT_EQ(animalLabel(Record{{u"identifiant"_s, u""_s}, {u"code"_s, u"ANI-0003"_s}, {u"nom"_s, u""_s}}),
              u"ANI-0003"_s);
    EXPECT_EQ(animalLabel(Record{{u"code"_s, u"ANI-0004"_s}, {u"nom"_s, u"Wouri"_s}}), u"ANI-0004 · Wouri"_s);
}

TEST(GrowthSummary, GainsBetweenSortedValidWeighings)
{
    // Given out of date order, with weighings that must be ignored.
    const RecordList weighings = {
        weighing(u"w3"_s, u"2024-01-31"_s, 125), weighing(u"zero"_s, u"2024-02-10"_s, 0),
        weighing(u"w1"_s, u"2024-01-01"_s, 100), weighing(u"text"_s, u"2024-02-11"_s, u"180"_s),
        weighing(u"neg"_s, u"2024-02-12"_s, -4), weighing(u"w2"_s, u"2024-01-11"_s, 110),
    };
    // Sorted by date, the valid weighings are w1, w2 and w3. The recent gain uses the last two,
    // the overall gain the first and the last. The three invalid ones are dated after w3, so
    // accepting any of them would change last and fail the test.
    const GrowthSummary summary = growthSummary(weighings);
    ASSERT_TRUE(summary.last);
    EXPECT_EQ(summary.last->value(u"id"_s).toString(), u"w3"_s);
    EXPECT_EQ(summary.recentGainGPerDay, 750); // 15 kg in 20 days
    EXPECT_EQ(summary.overallGainGPerDay, 833); // 25 kg in 30 days = 833.3
    EXPECT_EQ(validWeighings(weighings).size(), 3);
}

TEST(GrowthSummary, EdgeCases)
{
    EXPECT_FALSE(growthSummary({}).last);

    const GrowthSummary single = growthSummary({weighing(u"w"_s, u"2024-01-01"_s, 40)});
    EXPECT_EQ(single.last->value(u"id"_s).toString(), u"w"_s);
    EXPECT_FALSE(single.recentGainGPerDay);
    EXPECT_FALSE(single.overallGainGPerDay);

    // Zero days apart, so a gain would mean dividing by zero and both stay unset. Of two weighings
    // on one date, the one given later is taken as the last.
    const GrowthSummary sameDay
        = growthSummary({weighing(u"a"_s, u"2024-01-01"_s, 40), weighing(u"b"_s, u"2024-01-01"_s, 42)});
    EXPECT_EQ(sameDay.last->value(u"id"_s).toString(), u"b"_s);
    EXPECT_FALSE(sameDay.recentGainGPerDay);
    EXPECT_FALSE(sameDay.overallGainGPerDay);

    const GrowthSummary onlyZero = growthSummary({weighing(u"z"_s, u"2024-01-01"_s, 0)});
    EXPECT_FALSE(onlyZero.last);

    // Halves go towards positive infinity: +62.5 → 63, -62.5 → -62.
    EXPECT_EQ(growthSummary({weighing(u"a"_s, u"2024-01-01"_s, 100), weighing(u"b"_s, u"2024-01-17"_s, 101)})
                  .recentGainGPerDay,
              63);
    // One kilogram over 16 days is 1000 / 16 = 62.5 g a day; with the weights swapped it is -62.5,
    // which tells rounding up from rounding away from zero.
    EXPECT_EQ(growthSummary({weighing(u"a"_s, u"2024-01-01"_s, 101), weighing(u"b"_s, u"2024-01-17"_s, 100)})
                  .recentGainGPerDay,
              -62);

    // A weighing with an unreadable date sorts first and gives no gain.
    const GrowthSummary badDate
        = growthSummary({weighing(u"a"_s, u"2024-01-01"_s, 100), weighing(u"b"_s, u""_s, 90)});
    // The undated weighing is given second, so last being "a" shows that it was sorted to the
    // front. No number of days can be counted from it, hence no overall gain.
    EXPECT_EQ(badDate.last->value(u"id"_s).toString(), u"a"_s);
    EXPECT_FALSE(badDate.overallGainGPerDay);
}

TEST(WithdrawalEndDate, Cases)
{
    // Passed in as an argument, so the cases stay valid whatever the real date. An end date equal
    // to today still counts as running; an earlier one gives an empty text.
    const QString today = u"2024-06-15"_s;
    const Record animal{{u"id"_s, u"a1"_s}, {u"troupeauId"_s, u"h1"_s}};
    struct Case
    {
        const char *what;
        RecordList interventions;
        QString expected;
    };
    // In the herd-wide case, the animal's own treatment ends on 10 + 7 = 17 June and that of its
    // herd h1 on 1 + 20 = 21 June, so the later date wins. Herd h2 would run until August but is
    // not the animal's herd. A delay of 4.5 days counts as 5, giving 15 June.
    const Case cases[] = {
        {"none", {}, u""_s},
        {"ends today: still running", {intervention(u"Animal"_s, u"a1"_s, u"2024-06-10"_s, 5)}, today},
        {"ended yesterday", {intervention(u"Animal"_s, u"a1"_s, u"2024-06-10"_s, 4)}, u""_s},
        {"planned is ignored",
         {intervention(u"Animal"_s, u"a1"_s, u"2024-06-10"_s, 30, u"Planifié"_s)},
         u""_s},
        {"delay as text", {intervention(u"Animal"_s, u"a1"_s, u"2024-06-10"_s, u"7"_s)}, u"2024-06-17"_s},
        {"half day rounds up", {intervention(u"Animal"_s, u"a1"_s, u"2024-06-10"_s, 4.5)}, today},
        {"no delay",
         {intervention(u"Animal"_s, u"a1"_s, u"2024-06-14"_s, 0),
          intervention(u"Animal"_s, u"a1"_s, u"2024-06-14"_s, u"abc"_s),
          intervention(u"Animal"_s, u"a1"_s, u"2024-06-14"_s, -3)},
         u""_s},
        {"another animal", {intervention(u"Animal"_s, u"a2"_s, u"2024-06-14"_s, 10)}, u""_s},
        {"unreadable date", {intervention(u"Animal"_s, u"a1"_s, u"14/06/2024"_s, 10)}, u""_s},
        // 2024-05-32 rolls over to 2024-06-01: the withdrawal runs until 2024-06-16.
        {"date the calendar lacks", {intervention(u"Animal"_s, u"a1"_s, u"2024-05-32"_s, 15)}, u"2024-06-16"_s},
        {"herd-wide, latest wins",
         {intervention(u"Animal"_s, u"a1"_s, u"2024-06-10"_s, 7),
          intervention(u"Troupeau"_s, u"h1"_s, u"2024-06-01"_s, 20),
          intervention(u"Troupeau"_s, u"h2"_s, u"2024-06-14"_s, 60)},
         u"2024-06-21"_s},
        {"other target kinds", {intervention(u"Lot"_s, u"h1"_s, u"2024-06-14"_s, 10)}, u""_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(withdrawalEndDate(animal, c.interventions, today), c.expected) << c.what;

    // A herd-wide intervention never reaches an animal without a herd.
    const Record loose{{u"id"_s, u"a3"_s}, {u"troupeauId"_s, u""_s}};
    // Both herd ids are empty here and so compare equal; without a check for an empty id, this
    // would give 2024-06-24.
    EXPECT_EQ(withdrawalEndDate(loose, {intervention(u"Troupeau"_s, u""_s, u"2024-06-14"_s, 10)}, today),
              u""_s);
}

TEST(HerdLivestockUnits, PresentAnimalsOfTheGivenHerds)
{
    auto animal = [](const QString &herd, const QString &species, const QString &status = u"Présent"_s) {
        return Record{{u"troupeauId"_s, herd}, {u"espece"_s, species}, {u"statut"_s, status}};
    };
    const RecordList animals = {
        animal(u"h1"_s, u"Bovin"_s),   animal(u"h1"_s, u"Ovin"_s), animal(u"h1"_s, u"Ovin"_s),
        animal(u"h1"_s, u"Ovin"_s),    animal(u"h2"_s, u"Chat"_s), animal(u"h1"_s, u"Bovin"_s, u"Vendu"_s),
        animal(u"h3"_s, u"Camelin"_s), animal(u""_s, u"Bovin"_s),
    };
    // In h1, one Bovin and three Ovin make 1.25, and the Chat of h2 adds 0.1. The sold Bovin, herd
    // h3 and the animal without a herd add nothing. EXPECT_EQ compares doubles exactly, so even a
    // different order of summing could matter.
    EXPECT_EQ(herdLivestockUnits({u"h1"_s, u"h2"_s}, animals), 1.35);
    EXPECT_EQ(herdLivestockUnits({u"h1"_s}, animals), 1.25);
    EXPECT_EQ(herdLivestockUnits({}, animals), 0);
}
