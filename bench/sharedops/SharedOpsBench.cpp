// Shared operations at register sizes: 100 000 animals, 500 000 weighings
// and health interventions.
#include "core/Codes.h"
#include "core/Dates.h"
#include "core/Livestock.h"
#include "core/LivestockUnitsByHerd.h"
#include "core/Numbers.h"
#include "core/Search.h"
#include "core/SearchQuery.h"
#include "core/WeighingsByAnimal.h"
#include "core/WithdrawalIndex.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// Also the bound for the animal numbers drawn below. The bound itself is never drawn, so the
// numbers run from 0 to 99999 and match an existing animal.
constexpr int animalCount = 100000;
// Five weighings per animal on average, spread at random, so some animals have more and some may
// have none.
constexpr int eventCount = 500000;

// Built at the first call and kept for the whole run. A benchmark that calls it before its loop
// keeps the building out of its time.
const RecordList &animals()
{
    static const RecordList list = [] {
        RecordList records;
        records.reserve(animalCount);
        for (int i = 0; i < animalCount; ++i) {
            // Codes are padded to four digits and grow beyond that: ANI-0001 for i = 0, ANI-100000
            // for the last. One animal in three has a name. Each of the 500 herds gets 200 animals
            // of a single species, since i and i % 500 are both even or both odd.
            records.append(Record{{u"id"_s, u"animal-%1"_s.arg(i)},
                                  {u"code"_s, u"ANI-%1"_s.arg(i + 1, 4, 10, QLatin1Char('0'))},
                                  {u"identifiant"_s, u"NE-%1-%2"_s.arg(i % 9000).arg(i)},
                                  {u"nom"_s, i % 3 ? u""_s : u"Baaba %1"_s.arg(i)},
                                  {u"espece"_s, i % 2 ? u"Bovin"_s : u"Ovin"_s},
                                  {u"statut"_s, u"Présent"_s},
                                  {u"troupeauId"_s, u"herd-%1"_s.arg(i % 500)}});
        }
        return records;
    }();
    return list;
}

const RecordList &weighings()
{
    static const RecordList list = [] {
        // The fixed seed gives the same weighings in every run, so that times can be compared.
        // Adding or moving a draw changes all the records after it.
        QRandomGenerator random(7);
        RecordList records;
        records.reserve(eventCount);
        for (int i = 0; i < eventCount; ++i) {
            // Dates run from 2023-01-01 to 2024-11-30, 699 days later. The bound 400.0 is a double
            // on purpose of the overload: weights are fractions from 20 up to, but not reaching,
            // 420.
            records.append(Record{{u"id"_s, u"w-%1"_s.arg(i)},
                                  {u"animalId"_s, u"animal-%1"_s.arg(random.bounded(animalCount))},
                                  {u"date"_s, addDays(u"2023-01-01"_s, random.bounded(700))},
                                  {u"poids"_s, 20 + random.bounded(400.0)}});
        }
        return records;
    }();
    return list;
}

const RecordList &interventions()
{
    static const RecordList list = [] {
        QRandomGenerator random(8);
        RecordList records;
        records.reserve(eventCount);
        for (int i = 0; i < eventCount; ++i) {
            // One intervention in ten is for a herd, so 50 000 herd records and 450 000 animal
            // records. The identifier that does not apply is left empty.
            const bool herd = i % 10 == 0;
            records.append(
                Record{{u"id"_s, u"s-%1"_s.arg(i)},
                       {u"cible"_s, herd ? u"Troupeau"_s : u"Animal"_s},
                       {u"animalId"_s, herd ? u""_s : u"animal-%1"_s.arg(random.bounded(animalCount))},
                       {u"troupeauId"_s, herd ? u"herd-%1"_s.arg(random.bounded(500)) : u""_s},
                       {u"statut"_s, u"Réalisé"_s},
                       {u"date"_s, addDays(u"2023-01-01"_s, random.bounded(700))},
                       {u"delaiAttenteJours"_s, random.bounded(30)}});
        }
        return records;
    }();
    return list;
}

// Last weight of every row of the animal register.
void BM_GrowthOfEveryAnimal(benchmark::State &state)
{
    animals();
    weighings();
    for (auto _ : state) {
        // Made anew in each iteration, so the time holds the grouping of 500 000 weighings as well
        // as the 100 000 lookups.
        const WeighingsByAnimal growth(weighings());
        for (const Record &animal : animals())
            benchmark::DoNotOptimize(growth.summaryFor(animal.value(u"id"_s).toString()));
    }
}
BENCHMARK(BM_GrowthOfEveryAnimal)->Unit(benchmark::kMillisecond);

// Withdrawal column of every row of the animal register.
void BM_WithdrawalOfEveryAnimal(benchmark::State &state)
{
    animals();
    interventions();
    for (auto _ : state) {
        // The index is rebuilt each time too. The day asked about, 2024-11-15, lies inside the
        // generated dates, so there are interventions both before and after it.
        const WithdrawalIndex withdrawals(interventions());
        int running = 0;
        for (const Record &animal : animals())
            running += !withdrawals.endFor(animal, u"2024-11-15"_s).isEmpty();
        benchmark::DoNotOptimize(running);
    }
}
BENCHMARK(BM_WithdrawalOfEveryAnimal)->Unit(benchmark::kMillisecond);

// One keystroke in the search field over pre-built haystacks.
void BM_SearchKeystroke(benchmark::State &state)
{
    QStringList haystacks;
    haystacks.reserve(animalCount);
    for (const Record &animal : animals())
        haystacks.append(searchHaystack(animal, {u"code"_s, u"identifiant"_s, u"nom"_s, u"espece"_s}));
    for (auto _ : state) {
        // The query is made inside the loop because each keystroke brings a new text to prepare.
        const SearchQuery query(u" Baaba 99"_s);
        int matches = 0;
        // as_const keeps the loop from asking the list for writable access, which could make Qt
        // copy it.
        for (const QString &haystack : std::as_const(haystacks))
            matches += query.matches(haystack);
        benchmark::DoNotOptimize(matches);
    }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_SearchHaystacksOnLoad(benchmark::State &state)
{
    for (auto _ : state) {
        // Declared inside the loop, so allocating and freeing 100 000 texts is part of the time.
        QStringList haystacks;
        haystacks.reserve(animalCount);
        for (const Record &animal : animals())
            haystacks.append(searchHaystack(animal, {u"code"_s, u"identifiant"_s, u"nom"_s, u"espece"_s}));
        benchmark::DoNotOptimize(haystacks);
    }
}
BENCHMARK(BM_SearchHaystacksOnLoad)->Unit(benchmark::kMillisecond);

void BM_NextCode(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(nextCode(animals(), u"ANI"_s));
}
BENCHMARK(BM_NextCode)->Unit(benchmark::kMillisecond);

// Age and weight columns of every row.
void BM_FormatRowColumns(benchmark::State &state)
{
    for (auto _ : state) {
        for (int i = 0; i < animalCount; ++i) {
            // Birth dates repeat every 3000 rows. Offsets above 1780 days fall after 2024-11-15,
            // so formatAge is also given births later than the reference day.
            benchmark::DoNotOptimize(formatAge(addDays(u"2020-01-01"_s, i % 3000), u"2024-11-15"_s));
            benchmark::DoNotOptimize(formatNumber(i * 1.37, 1));
        }
    }
}
BENCHMARK(BM_FormatRowColumns)->Unit(benchmark::kMillisecond);

void BM_LivestockUnitsOfEveryHerd(benchmark::State &state)
{
    for (auto _ : state) {
        const LivestockUnitsByHerd units(animals());
        double total = 0;
        // The 500 must agree with the i % 500 used for the herds in animals(), or some herds would
        // be left out or asked for in vain.
        for (int herd = 0; herd < 500; ++herd)
            total += units.unitsOf(u"herd-%1"_s.arg(herd));
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_LivestockUnitsOfEveryHerd)->Unit(benchmark::kMillisecond);

} // namespace
