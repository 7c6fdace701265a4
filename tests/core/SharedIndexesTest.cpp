/*
 * Compares three indexes, built once from a whole list, with the plain operations that go through
 * that list on every call. A seeded fixture supplies animals, weighings and interventions that
 * refer to each other by id, with odd values mixed in. The plain operation's result is taken as
 * the expected one, so an index must treat malformed records exactly as that operation does.
 */
#include "core/Dates.h"
#include "core/Livestock.h"
#include "core/LivestockUnitsByHerd.h"
#include "core/Species.h"
#include "core/WeighingsByAnimal.h"
#include "core/WithdrawalIndex.h"

#include <QRandomGenerator>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// A small register full of odd values: missing and empty ids, texts where
// numbers belong, invalid dates, unknown species and targets.
struct Fixture
{
    RecordList animals;
    RecordList weighings;
    RecordList interventions;
    QStringList herds{u"h0"_s, u"h1"_s, u"h2"_s, u""_s};

    // The seed fixes the whole sequence of draws, so a failing register can be rebuilt. Adding or
    // moving a draw changes the data that follows it.
    explicit Fixture(quint32 seed)
    {
        QRandomGenerator random(seed);
        auto pick = [&random](const QList<QJsonValue> &values) {
            return values.at(random.bounded(int(values.size())));
        };
        // About one date in twenty is odd, either empty or the impossible 30 February; the others
        // fall within 120 days from 2024-03-01.
        auto date = [&random] {
            if (random.bounded(20) == 0)
                return random.bounded(2) ? u""_s : u"2024-02-30"_s;
            return addDays(u"2024-03-01"_s, random.bounded(120));
        };
        // Starts with an empty id, one that no animal has and a number; the animals' own ids are
        // added below, so the animals must be made before the lists that draw from these ids.
        QList<QJsonValue> animalIds{u""_s, u"ghost"_s, 7};
        for (int i = 0; i < 60; ++i) {
            Record animal{{u"statut"_s, pick({u"Présent"_s, u"Présent"_s, u"Mort"_s, u"Vendu"_s})},
                          {u"espece"_s, pick({u"Bovin"_s, u"Ovin"_s, u"Volaille"_s, u"Chat"_s, 3})}};
            const QJsonValue herd = pick({u"h0"_s, u"h1"_s, u"h2"_s, u""_s, QJsonValue()});
            if (!herd.isUndefined())
                animal.insert(u"troupeauId"_s, herd);
            // Animals 19, 39 and 59 get no id at all, which leaves 57 that weighings and
            // interventions can name.
            if (i % 20 != 19) {
                animal.insert(u"id"_s, u"a%1"_s.arg(i));
                animalIds.append(u"a%1"_s.arg(i));
            }
            animals.append(animal);
        }
        for (int i = 0; i < 800; ++i) {
            weighings.append(Record{{u"id"_s, u"w%1"_s.arg(i)},
                                    {u"animalId"_s, pick(animalIds)},
                                    {u"date"_s, date()},
                                    {u"poids"_s, pick({random.bounded(500.0), 0, -2, u"120"_s, 35.5})}});
        }
        for (int i = 0; i < 800; ++i) {
            interventions.append(Record{
                {u"id"_s, u"s%1"_s.arg(i)},
                {u"cible"_s, pick({u"Animal"_s, u"Animal"_s, u"Troupeau"_s, u"Lot"_s})},
                {u"animalId"_s, pick(animalIds)},
                {u"troupeauId"_s, pick({u"h0"_s, u"h1"_s, u"h2"_s, u""_s})},
                {u"statut"_s, pick({u"Réalisé"_s, u"Réalisé"_s, u"Planifié"_s})},
                {u"date"_s, date()},
                {u"delaiAttenteJours"_s, pick({0, 3, 10, 28, u"7"_s, 2.5, -1, u"x"_s, QJsonValue()})}});
        }
    }
};

// The groups answer for every animal what the plain operations give on the list.
void expectWeighingsOf(const WeighingsByAnimal &byAnimal, const RecordList &weighings,
                       const RecordList &animals)
{
    for (const Record &animal : animals) {
        const QString id = animal.value(u"id"_s).toString();
        RecordList own;
        // An animal without an id is looked up by an empty text, and so owns the weighings whose
        // animalId is an empty text. A numeric animalId such as 7 also converts to an empty text,
        // so the type is tested first to keep it out.
        for (const Record &w : weighings) {
            if (w.value(u"animalId"_s).isString() && w.value(u"animalId"_s).toString() == id)
                own.append(w);
        }
        const GrowthSummary expected = growthSummary(own);
        for (int pass = 0; pass < 2; ++pass) { // the second pass answers from the cache
            const GrowthSummary actual = byAnimal.summaryFor(id);
            EXPECT_EQ(actual.last, expected.last) << id.toStdString();
            EXPECT_EQ(actual.recentGainGPerDay, expected.recentGainGPerDay) << id.toStdString();
            EXPECT_EQ(actual.overallGainGPerDay, expected.overallGainGPerDay) << id.toStdString();
        }
        EXPECT_EQ(byAnimal.weighingsOf(id), own);
    }
}

} // namespace

TEST(SharedIndexes, GiveTheSameAnswersAsThePlainOperations)
{
    for (const quint32 seed : {1u, 2u, 3u}) {
        const Fixture data(seed);

        const WeighingsByAnimal byAnimal(data.weighings);
        expectWeighingsOf(byAnimal, data.weighings, data.animals);
        const WithdrawalIndex withdrawals(data.interventions);
        for (const Record &animal : data.animals) {
            const QString id = animal.value(u"id"_s).toString();
            // The references run from day 0 to day 153. The latest valid intervention date, day
            // 119, plus the longest delay on offer, 28 days, gives day 147, so the last reference
            // lies beyond it.
            for (int offset = 0; offset < 160; offset += 9) {
                const QString reference = addDays(u"2024-03-01"_s, offset);
                EXPECT_EQ(withdrawals.endFor(animal, reference),
                          withdrawalEndDate(animal, data.interventions, reference))
                    << id.toStdString() << " " << reference.toStdString();
            }
        }

        const LivestockUnitsByHerd units(data.animals);
        // The sets cover no herd, one herd, several herds, and an empty herd id, which some
        // animals carry.
        for (const QSet<QString> &herds : {QSet<QString>{}, QSet<QString>{u"h0"_s},
                                           QSet<QString>{u"h1"_s, u"h2"_s}, QSet<QString>{u"h0"_s, u""_s}}) {
            EXPECT_EQ(units.unitsFor(herds), herdLivestockUnits(herds, data.animals));
        }
        EXPECT_EQ(units.unitsOf(u"h1"_s), herdLivestockUnits({u"h1"_s}, data.animals));
    }
}
