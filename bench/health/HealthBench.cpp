// The health screen on the full demo store: 100 000 animals and 200 000
// interventions (a fifth herd-wide, about one in twenty-five planned), read
// from the SQLite store as the application does: opening, opening after the
// interventions or the animals were written, search and filter, the form, and
// each change made from the screen. Run from the build folder:
//   bench/health/bench_health --benchmark_min_time=2
#include "DemoBench.h"

#include "core/Clock.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/ShellState.h"
#include "core/SqliteStore.h"
#include "followup/HealthIndicators.h"
#include "followup/HealthRegister.h"
#include "followup/HealthScreen.h"
#include "ui/ConfirmDialog.h"
#include "ui/FilterBar.h"
#include "ui/FormDialog.h"
#include "ui/RecordTable.h"
#include "ui/RegisterPage.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

using namespace veldra;
using bench::settle;
using namespace Qt::StringLiterals;

namespace {

using Register = bench::DemoStore;

Register &bigRegister()
{
    return bench::sharedStore<Register>();
}

std::unique_ptr<HealthScreen> shownScreen()
{
    return bench::shownScreen<HealthScreen>(bigRegister().context);
}

// Another module's write of a collection the screen reads.
bool touch(const QString &key)
{
    return bench::touch(*bigRegister().store, key);
}

// The parts of an opening: reading and grouping, the figures, the sorted list.
void BM_LoadData(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(HealthData::load(*bigRegister().store));
}
BENCHMARK(BM_LoadData)->Unit(benchmark::kMillisecond);

void BM_Indicators(benchmark::State &state)
{
    const HealthData data = HealthData::load(*bigRegister().store);
    for (auto _ : state)
        benchmark::DoNotOptimize(HealthIndicators::of(data, u"2026-12-01"_s));
}
BENCHMARK(BM_Indicators)->Unit(benchmark::kMillisecond);

void BM_SortedList(benchmark::State &state)
{
    const HealthData data = HealthData::load(*bigRegister().store);
    for (auto _ : state) {
        RegisterIndex index = HealthRegister::index(data);
        index.setRecords(data.interventions());
        benchmark::DoNotOptimize(index.matching());
    }
}
BENCHMARK(BM_SortedList)->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State &state)
{
    shownScreen().reset();
    for (auto _ : state) {
        auto screen = shownScreen();
        state.PauseTiming();
        state.counters["interventions"] = double(screen->data().interventions().size());
        screen.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

void BM_OpenAfterWrite(benchmark::State &state, const QString &key)
{
    for (auto _ : state) {
        state.PauseTiming();
        if (!touch(key))
            state.SkipWithError("write failed");
        settle();
        state.ResumeTiming();
        auto screen = shownScreen();
        state.PauseTiming();
        screen.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_OpenAfterWrite, interventions, Keys::sante)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);
BENCHMARK_CAPTURE(BM_OpenAfterWrite, animals, Keys::animaux)->Unit(benchmark::kMillisecond)->Iterations(8);

// The first letter typed the moment the screen shows: it makes the search texts.
void BM_FirstSearchKeystroke(benchmark::State &state)
{
    bench::timeFirstLetter<HealthScreen>(state, shownScreen, u"p"_s, bench::Typed::AtOnce);
}
BENCHMARK(BM_FirstSearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(8);

// The same once the screen has made its search texts behind the scenes.
void BM_FirstSearchKeystrokeAfterAMoment(benchmark::State &state)
{
    bench::timeFirstLetter<HealthScreen>(state, shownScreen, u"p"_s, bench::Typed::AfterAMoment);
}
BENCHMARK(BM_FirstSearchKeystrokeAfterAMoment)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_SearchKeystroke(benchmark::State &state)
{
    auto screen = shownScreen();
    bench::timeKeystrokes(state, *screen, u"pasteur"_s, u"pasteure"_s);
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_TypeFilterChange(benchmark::State &state)
{
    auto screen = shownScreen();
    FilterBar *bar = screen->page()->filterBar();
    const QString types[] = {u"Vaccination"_s, u"Tous"_s};
    int i = 0;
    for (auto _ : state) {
        bar->setFilterValue(u"type"_s, types[i++ % 2]);
        settle();
    }
}
BENCHMARK(BM_TypeFilterChange)->Unit(benchmark::kMillisecond);

// The form of a new care, and the edit form of a care aimed at one animal
// (its drop-down offers every present animal).
void BM_OpenForm(benchmark::State &state, bool onAnimal)
{
    auto screen = shownScreen();
    QString animalCare;
    for (const Record &r : screen->data().interventions()) {
        if (r.textEquals(u"cible", u"Animal")) {
            animalCare = r.text(u"id");
            break;
        }
    }
    for (auto _ : state) {
        if (onAnimal)
            screen->openEditForm(animalCare);
        else
            screen->openNewForm(u"Réalisé"_s);
        settle();
        state.PauseTiming();
        screen->formDialog()->close();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_OpenForm, herd, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenForm, animal, true)->Unit(benchmark::kMillisecond);

// One change made from the screen, written and shown (list, cards,
// calendar); the collections are put back between iterations.
void timeChange(benchmark::State &state, const std::function<void(HealthScreen &)> &prepare,
                const std::function<void(HealthScreen &)> &change)
{
    Register &r = bigRegister();
    const RecordList interventions = readCollection(*r.store, Keys::sante);
    const RecordList finances = readCollection(*r.store, Keys::finances);
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = shownScreen();
        prepare(*screen);
        settle();
        state.ResumeTiming();
        change(*screen);
        settle();
        state.PauseTiming();
        screen.reset();
        if (!writeCollection(*r.store, Keys::sante, interventions)
            || !writeCollection(*r.store, Keys::finances, finances))
            state.SkipWithError("put back failed");
        settle();
        state.ResumeTiming();
    }
}

QString firstWhere(const HealthScreen &screen, const std::function<bool(const Record &)> &keeps)
{
    for (const Record &r : screen.data().interventions()) {
        if (keeps(r))
            return r.text(u"id");
    }
    return {};
}

void BM_CreateWithExpense(benchmark::State &state)
{
    timeChange(
        state,
        [](HealthScreen &s) {
            s.openNewForm(u"Réalisé"_s);
            s.formDialog()->setValue(u"cout"_s, 12500);
        },
        [](HealthScreen &s) { s.formDialog()->submit(); });
}
BENCHMARK(BM_CreateWithExpense)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_MarkDone(benchmark::State &state)
{
    QString id;
    timeChange(
        state,
        [&id](HealthScreen &s) {
            id = firstWhere(s, [](const Record &r) { return r.textEquals(u"statut", u"Planifié"); });
        },
        [&id](HealthScreen &s) { s.markDone(id); });
}
BENCHMARK(BM_MarkDone)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_Edit(benchmark::State &state)
{
    timeChange(
        state,
        [](HealthScreen &s) {
            s.openEditForm(
                firstWhere(s, [](const Record &r) { return r.textEquals(u"cible", u"Troupeau"); }));
            s.formDialog()->setValue(u"produit"_s, u"Oxytétracycline"_s);
        },
        [](HealthScreen &s) { s.formDialog()->submit(); });
}
BENCHMARK(BM_Edit)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_Delete(benchmark::State &state)
{
    timeChange(
        state,
        [](HealthScreen &s) {
            s.askDeletion(firstWhere(s, [](const Record &r) { return !r.hasText(u"financeId"); }));
        },
        [](HealthScreen &s) { s.deleteDialog()->confirm(); });
}
BENCHMARK(BM_Delete)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] { bigRegister(); }); // the demo store, made before any timing
}
