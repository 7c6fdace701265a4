// The pastures screen on the full demo store: 100 000 animals, 5 000 herds,
// 1 000 pastures and 20 000 rotations (about 2 000 open), read from the
// SQLite store as the application does: opening, a search keystroke, and a
// pasture saved from its form (an edit). Run from the build folder:
//   bench/pastures/bench_pastures --benchmark_min_time=2
#include "DemoBench.h"

#include "core/Keys.h"
#include "territory/PasturesScreen.h"
#include "ui/FormDialog.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace veldra;
using bench::settle;
using namespace Qt::StringLiterals;

namespace {

bench::DemoStore &demoStore()
{
    return bench::sharedStore<bench::DemoStore>();
}

// Puts a collection back as it was before the measured changes.
void restore(const QString &key, const QString &text)
{
    if (!demoStore().store->set(key, text))
        qFatal("collection not restored");
}

void BM_PasturesOpen(benchmark::State &state)
{
    bench::shownScreen<PasturesScreen>(demoStore().context).reset();
    for (auto _ : state) {
        auto screen = bench::shownScreen<PasturesScreen>(demoStore().context);
        state.PauseTiming();
        state.counters["pastures"] = double(screen->page()->table()->recordCount());
        screen.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasturesOpen)->Unit(benchmark::kMillisecond);

void BM_PasturesKeystroke(benchmark::State &state)
{
    auto screen = bench::shownScreen<PasturesScreen>(demoStore().context);
    bench::timeKeystrokes(state, *screen, u"tagri"_s, u"tagris"_s);
}
BENCHMARK(BM_PasturesKeystroke)->Unit(benchmark::kMillisecond);

// "Modifier" on a row in the middle, a new name, then "Enregistrer": the
// collection read again, written with the change, the occupancy and the
// register shown again.
void BM_PasturesSave(benchmark::State &state)
{
    const QString stored = *demoStore().store->get(Keys::paturages);
    auto screen = bench::shownScreen<PasturesScreen>(demoStore().context);
    const QString id = screen->data().pastures().at(500).text(u"id");
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        screen->openEditForm(id);
        settle();
        FormDialog *dialog = screen->formDialog();
        dialog->setValue(u"nom"_s, u"Mare de Guidan %1"_s.arg(++i));
        state.ResumeTiming();
        dialog->submit();
        settle();
        if (screen->formDialog() && screen->formDialog()->isVisible())
            state.SkipWithError("pasture not saved");
    }
    restore(Keys::paturages, stored);
}
BENCHMARK(BM_PasturesSave)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] { demoStore(); }); // the demo store, made before any timing
}
