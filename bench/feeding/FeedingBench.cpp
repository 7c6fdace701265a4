// The feeding screen on the full demo store: 100 000 animals, 5 000 herds,
// 2 000 stock articles of which about 700 feeds, 150 000 movements and about
// 50 000 rations (about 5 000 of them in the last 30 days), read from the SQLite store as
// the application does: opening, the ration form, a ration given from the
// screen (three collections in one write, then the screen shown again) and
// the autonomy of every feed. Run from the build folder:
//   bench/feeding/bench_feeding --benchmark_min_time=2
#include "DemoBench.h"

#include "core/Keys.h"
#include "followup/FeedWindow.h"
#include "followup/FeedingRegister.h"
#include "followup/FeedingScreen.h"
#include "ui/HistorySection.h"

#include <QPushButton>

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

std::unique_ptr<FeedingScreen> shownScreen()
{
    return bench::shownScreen<FeedingScreen>(bigRegister().context);
}

void BM_Open(benchmark::State &state)
{
    shownScreen().reset();
    for (auto _ : state) {
        auto screen = shownScreen();
        state.PauseTiming();
        state.counters["feeds"] = double(screen->page()->table()->recordCount());
        state.counters["herds"] = double(screen->requirementsSection()->table()->recordCount());
        state.counters["rations"] = double(screen->rationsSection()->table()->recordCount());
        screen.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

// The ration form opened over the shown screen: 5 000 herds, the feeds in stock.
void BM_RationForm(benchmark::State &state)
{
    auto screen = shownScreen();
    for (auto _ : state) {
        screen->openRationForm();
        settle();
        state.PauseTiming();
        if (!screen->rationDialog() || !screen->rationDialog()->submitButton()->isEnabled())
            state.SkipWithError("no ration form");
        screen->rationDialog()->close();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RationForm)->Unit(benchmark::kMillisecond);

// Puts the three lists back as they were before a measured ration.
void restore(const RecordList &articles, const RecordList &movements, const RecordList &distributions)
{
    if (!bigRegister().shell->applyLists({StoreChange::writeRecords(Keys::stocks, articles),
                                          StoreChange::writeRecords(Keys::mouvements, movements),
                                          StoreChange::writeRecords(Keys::distributions, distributions)}))
        qFatal("lists not restored");
    settle();
}

// A ration given with the screen shown: the feed, its "Sortie" and the
// distribution in one write, then the screen shows the three lists again.
void BM_Ration(benchmark::State &state)
{
    Register &r = bigRegister();
    auto screen = shownScreen();
    const RecordList articles = r.shell->list(Keys::stocks);
    const RecordList movements = r.shell->list(Keys::mouvements);
    const RecordList distributions = r.shell->list(Keys::distributions);
    const Record form = FeedingRegister::newRationForm(r.shell->list(Keys::troupeaux), articles,
                                                       r.clock.todayUtc());
    Record ration = form;
    ration.insert(u"quantite"_s, 0.5);
    for (auto _ : state) {
        const Outcome outcome = FeedingRegister::distributeRation(*r.shell, ration);
        settle();
        if (!outcome.isDone())
            state.SkipWithError("ration refused");
        state.PauseTiming();
        restore(articles, movements, distributions);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Ration)->Unit(benchmark::kMillisecond);

// The same without a screen: the rules and the one write alone.
void BM_RationRulesOnly(benchmark::State &state)
{
    Register &r = bigRegister();
    const RecordList articles = r.shell->list(Keys::stocks);
    const RecordList movements = r.shell->list(Keys::mouvements);
    const RecordList distributions = r.shell->list(Keys::distributions);
    Record ration = FeedingRegister::newRationForm(r.shell->list(Keys::troupeaux), articles, r.clock.todayUtc());
    ration.insert(u"quantite"_s, 0.5);
    for (auto _ : state) {
        const Outcome outcome = FeedingRegister::distributeRation(*r.shell, ration);
        if (!outcome.isDone())
            state.SkipWithError("ration refused");
        state.PauseTiming();
        restore(articles, movements, distributions);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RationRulesOnly)->Unit(benchmark::kMillisecond);

// The autonomy of every feed: one pass over the rations' window keyed by
// article, then each feed's days.
void BM_AutonomyOfEveryFeed(benchmark::State &state)
{
    Register &r = bigRegister();
    const RecordList &articles = r.shell->list(Keys::stocks);
    const RecordList &distributions = r.shell->list(Keys::distributions);
    RecordList feeds;
    for (const Record &article : articles) {
        if (FeedingRegister::isFeed(article))
            feeds.append(article);
    }
    int known = 0;
    for (auto _ : state) {
        const FeedWindow window(distributions, r.clock.todayUtc());
        known = 0;
        for (const Record &feed : feeds)
            known += FeedingRegister::autonomyDays(feed, window.sumOf(feed.text(u"id"))).has_value();
    }
    state.counters["feeds"] = double(feeds.size());
    state.counters["with_autonomy"] = double(known);
}
BENCHMARK(BM_AutonomyOfEveryFeed)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] { bigRegister(); }); // the demo store, made before any timing
}
