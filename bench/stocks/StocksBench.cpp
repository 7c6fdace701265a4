// The stocks screen on the full demo store: 100 000 animals, 2 000 stock
// articles and 150 000 movements, read from the SQLite store as the
// application does: opening, search keystrokes, a movement and a new article
// saved from the screen (two collections in one write), the article list
// read again and written back at a module switch, and the cards. Run from
// the build folder:
//   bench/stocks/bench_stocks --benchmark_min_time=2
#include "DemoBench.h"

#include "commerce/StockDisplay.h"
#include "commerce/StockRegister.h"
#include "commerce/StocksScreen.h"
#include "core/Clock.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/ShellState.h"
#include "core/SqliteStore.h"
#include "ui/FilterBar.h"
#include "ui/RecordTable.h"
#include "ui/RegisterPage.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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

std::unique_ptr<StocksScreen> shownScreen()
{
    return bench::shownScreen<StocksScreen>(bigRegister().context);
}

// Puts both lists back as they were before a measured change.
void restore(const RecordList &articles, const RecordList &movements)
{
    if (!bigRegister().shell->applyLists({StoreChange::writeRecords(Keys::stocks, articles),
                                          StoreChange::writeRecords(Keys::mouvements, movements)}))
        qFatal("lists not restored");
    settle();
}

void BM_Open(benchmark::State &state)
{
    shownScreen().reset();
    for (auto _ : state) {
        auto screen = shownScreen();
        state.PauseTiming();
        state.counters["articles"] = double(screen->page()->table()->recordCount());
        state.counters["movements"] = double(screen->movementsTable()->recordCount());
        screen.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

void BM_Cards(benchmark::State &state)
{
    const RecordList &articles = bigRegister().shell->list(Keys::stocks);
    for (auto _ : state)
        benchmark::DoNotOptimize(stockCards(articles));
}
BENCHMARK(BM_Cards)->Unit(benchmark::kMillisecond);

// The first letter typed the moment the screen shows: it makes the search texts.
void BM_FirstSearchKeystroke(benchmark::State &state)
{
    bench::timeFirstLetter<StocksScreen>(state, shownScreen, u"f"_s, bench::Typed::AtOnce);
}
BENCHMARK(BM_FirstSearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same once the screen has made its search texts behind the scenes.
void BM_FirstSearchKeystrokeAfterAMoment(benchmark::State &state)
{
    bench::timeFirstLetter<StocksScreen>(state, shownScreen, u"f"_s, bench::Typed::AfterAMoment);
}
BENCHMARK(BM_FirstSearchKeystrokeAfterAMoment)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SearchKeystroke(benchmark::State &state)
{
    auto screen = shownScreen();
    bench::timeKeystrokes(state, *screen, u"magasi"_s, u"magasin"_s);
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

// A movement saved with the screen shown: the article and the movement are
// written in one write, then the screen shows both lists again.
void BM_SaveMovement(benchmark::State &state)
{
    Register &r = bigRegister();
    auto screen = shownScreen();
    const RecordList articles = r.shell->list(Keys::stocks);
    const RecordList movements = r.shell->list(Keys::mouvements);
    const QString id = articles.at(articles.size() / 2).text(u"id");
    for (auto _ : state) {
        const Outcome outcome
            = StockRegister::recordStockMovement(*r.shell, id, StockOperation::Entry, 2.5, u"Réception"_s);
        settle();
        if (!outcome.isDone())
            state.SkipWithError("movement refused");
        state.PauseTiming();
        restore(articles, movements);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveMovement)->Unit(benchmark::kMillisecond);

// The same without a screen: the rules and the write alone.
void BM_SaveMovementRulesOnly(benchmark::State &state)
{
    Register &r = bigRegister();
    const RecordList articles = r.shell->list(Keys::stocks);
    const RecordList movements = r.shell->list(Keys::mouvements);
    const QString id = articles.at(articles.size() / 2).text(u"id");
    for (auto _ : state) {
        const Outcome outcome
            = StockRegister::recordStockMovement(*r.shell, id, StockOperation::Entry, 2.5, u"Réception"_s);
        if (!outcome.isDone())
            state.SkipWithError("movement refused");
        state.PauseTiming();
        restore(articles, movements);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveMovementRulesOnly)->Unit(benchmark::kMillisecond);

// A new article with an initial quantity (article and "Stock initial").
void BM_SaveArticle(benchmark::State &state)
{
    Register &r = bigRegister();
    auto screen = shownScreen();
    const RecordList articles = r.shell->list(Keys::stocks);
    const RecordList movements = r.shell->list(Keys::mouvements);
    Record form = StockRegister::newForm();
    form.insert(u"produit"_s, u"Tourteau d’arachide"_s);
    form.insert(u"quantite"_s, 40);
    for (auto _ : state) {
        const Outcome outcome = StockRegister::createStockArticle(*r.shell, form);
        settle();
        if (!outcome.isDone())
            state.SkipWithError("article refused");
        state.PauseTiming();
        restore(articles, movements);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveArticle)->Unit(benchmark::kMillisecond);

// The shell's work at a module switch when nothing changed: every list read
// again at a switch, those it owns written back.
void BM_SwitchReload(benchmark::State &state)
{
    Register &r = bigRegister();
    for (auto _ : state)
        r.shell->reloadForSwitch();
}
BENCHMARK(BM_SwitchReload)->Unit(benchmark::kMillisecond);

// The same for the two stock lists alone: read again with no filtering and
// written back unchanged.
void BM_SwitchStockLists(benchmark::State &state)
{
    Register &r = bigRegister();
    for (auto _ : state) {
        for (const QString &key : {Keys::stocks, Keys::mouvements}) {
            const CollectionRead read = readWholeCollection(*r.store, key);
            if (read.failed() || !writeCollection(*r.store, key, read.records))
                state.SkipWithError("not read or not written");
        }
    }
}
BENCHMARK(BM_SwitchStockLists)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] { bigRegister(); }); // the demo store, made before any timing
}
