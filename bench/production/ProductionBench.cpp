// The production screen on the full demo store: 100 000 animals, 60 000
// productions, 20 000 postings, 2 000 stock articles and 150 000 movements,
// read from the SQLite store as the application does: opening, search
// keystrokes, the form, a save, an entry into stock (journal, article,
// movement and posting) and the start-up replay of a journal left behind.
// Run from the build folder:
//   bench/production/bench_production --benchmark_min_time=2
#include "DemoBench.h"

#include "commerce/ProductionDisplay.h"
#include "commerce/ProductionLookups.h"
#include "commerce/ProductionRegister.h"
#include "commerce/ProductionsScreen.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/ShellState.h"
#include "ui/FilterBar.h"
#include "ui/RecordTable.h"
#include "ui/RegisterPage.h"

#include <QLineEdit>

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

std::unique_ptr<ProductionsScreen> shownScreen()
{
    return bench::shownScreen<ProductionsScreen>(bigRegister().context);
}

// The four lists an entry changes, as they were before a measured change.
struct Lists
{
    RecordList productions;
    RecordList postings;
    RecordList articles;
    RecordList movements;

    static Lists now()
    {
        const ShellState &shell = *bigRegister().shell;
        return {shell.list(Keys::production), shell.list(Keys::productionEntrees), shell.list(Keys::stocks),
                shell.list(Keys::mouvements)};
    }
    void restore() const
    {
        Register &r = bigRegister();
        r.store->remove(Keys::productionJournal);
        if (!r.shell->applyLists({StoreChange::writeRecords(Keys::production, productions),
                                  StoreChange::writeRecords(Keys::productionEntrees, postings),
                                  StoreChange::writeRecords(Keys::stocks, articles),
                                  StoreChange::writeRecords(Keys::mouvements, movements)}))
            qFatal("lists not restored");
        settle();
    }
};

// A production that may enter the stock: no posting, no withdrawal.
QString enterableProduction(const ProductionLookups &lookups)
{
    const RecordList &productions = bigRegister().shell->list(Keys::production);
    for (qsizetype i = productions.size() / 2; i < productions.size(); ++i) {
        const Record &p = productions.at(i);
        if (!lookups.posting(p.text(u"id")) && lookups.withdrawalDate(p).isEmpty()
            && p.number(u"quantite").value_or(0) > 0)
            return p.text(u"id");
    }
    qFatal("no production to enter");
}

void BM_Open(benchmark::State &state)
{
    shownScreen().reset();
    for (auto _ : state) {
        auto screen = shownScreen();
        state.PauseTiming();
        state.counters["productions"] = double(screen->page()->table()->recordCount());
        screen.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

// The look-ups alone (names, animals, withdrawal periods, postings).
void BM_Lookups(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ProductionLookups::fromShell(*bigRegister().shell));
}
BENCHMARK(BM_Lookups)->Unit(benchmark::kMillisecond);

void BM_Cards(benchmark::State &state)
{
    const RecordList &productions = bigRegister().shell->list(Keys::production);
    for (auto _ : state)
        benchmark::DoNotOptimize(productionCards(productionTotals(productions)));
}
BENCHMARK(BM_Cards)->Unit(benchmark::kMillisecond);

// A keystroke once the search texts are made (a moment after opening).
void BM_SearchKeystroke(benchmark::State &state)
{
    auto screen = shownScreen();
    state.counters["waited_ms"] = double(bench::waitForSearchTexts(*screen));
    bench::timeKeystrokes(state, *screen, u"troupeau bovi"_s, u"troupeau bovin"_s);
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

// The first letter typed the moment the screen shows: it makes the search texts.
void BM_FirstSearchKeystroke(benchmark::State &state)
{
    bench::timeFirstLetter<ProductionsScreen>(state, shownScreen, u"l"_s, bench::Typed::AtOnce);
}
BENCHMARK(BM_FirstSearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same once the screen has made its search texts behind the scenes.
void BM_FirstSearchKeystrokeAfterAMoment(benchmark::State &state)
{
    bench::timeFirstLetter<ProductionsScreen>(state, shownScreen, u"l"_s, bench::Typed::AfterAMoment);
}
BENCHMARK(BM_FirstSearchKeystrokeAfterAMoment)->Unit(benchmark::kMillisecond)->Iterations(5);

// "+ Nouvelle production": the form with its choices, shown.
void BM_OpenForm(benchmark::State &state)
{
    auto screen = shownScreen();
    for (auto _ : state) {
        screen->openNewForm();
        settle();
        state.PauseTiming();
        screen->productionDialog()->close();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenForm)->Unit(benchmark::kMillisecond);

// A new production saved with the screen shown: the collection written,
// then the screen shows it.
void BM_Save(benchmark::State &state)
{
    Register &r = bigRegister();
    auto screen = shownScreen();
    const Lists before = Lists::now();
    const ProductionLookups lookups = ProductionLookups::fromShell(*r.shell);
    // The breeder and farm of a stored production, another date and quantity.
    Record form = editableFields(r.shell->list(Keys::production).at(100));
    form.insert(u"dateProduction"_s, r.clock.todayUtc());
    form.insert(u"quantite"_s, 14.5);
    form.insert(u"prixUnitaire"_s, 400);
    for (auto _ : state) {
        const Outcome outcome = ProductionRegister::saveProduction(*r.shell, lookups, form, {});
        settle();
        if (!outcome.isDone()) {
            state.SkipWithError(outcome.message.toStdString().c_str());
            break;
        }
        state.PauseTiming();
        before.restore();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

// The same without a screen: the rules and the write alone.
void BM_SaveRulesOnly(benchmark::State &state)
{
    Register &r = bigRegister();
    const Lists before = Lists::now();
    const ProductionLookups lookups = ProductionLookups::fromShell(*r.shell);
    Record form = editableFields(r.shell->list(Keys::production).at(100));
    form.insert(u"dateProduction"_s, r.clock.todayUtc());
    form.insert(u"quantite"_s, 14.5);
    for (auto _ : state) {
        const Outcome outcome = ProductionRegister::saveProduction(*r.shell, lookups, form, {});
        if (!outcome.isDone()) {
            state.SkipWithError(outcome.message.toStdString().c_str());
            break;
        }
        state.PauseTiming();
        before.restore();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveRulesOnly)->Unit(benchmark::kMillisecond);

// An entry into stock with the screen shown: the checks, the journal, the
// three collections in one write, then the screen shows the posting.
void BM_EnterInStock(benchmark::State &state)
{
    Register &r = bigRegister();
    auto screen = shownScreen();
    const Lists before = Lists::now();
    const ProductionLookups lookups = ProductionLookups::fromShell(*r.shell);
    const QString id = enterableProduction(lookups);
    for (auto _ : state) {
        const Outcome outcome = ProductionRegister::enterProductionInStock(*r.shell, lookups, id);
        settle();
        if (!outcome.isDone()) {
            state.SkipWithError(outcome.message.toStdString().c_str());
            break;
        }
        state.PauseTiming();
        before.restore();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EnterInStock)->Unit(benchmark::kMillisecond);

// The start-up replay of an entry stopped right after its journal: the
// article, the movement and the posting added, the journal removed.
void BM_Replay(benchmark::State &state)
{
    Register &r = bigRegister();
    const Lists before = Lists::now();
    const ProductionLookups lookups = ProductionLookups::fromShell(*r.shell);
    if (!ProductionRegister::enterProductionInStock(*r.shell, lookups, enterableProduction(lookups)).isDone())
        qFatal("entry refused");
    const QString journal
        = QString::fromUtf8("{\"posting\":" + r.shell->list(Keys::productionEntrees).first().toJson()
                            + ",\"stock\":" + r.shell->list(Keys::stocks).first().toJson()
                            + ",\"movement\":" + r.shell->list(Keys::mouvements).first().toJson() + "}");
    for (auto _ : state) {
        state.PauseTiming();
        before.restore();
        r.store->set(Keys::productionJournal, journal);
        state.ResumeTiming();
        const Outcome outcome = ProductionRegister::replayProductionJournal(*r.store);
        if (!outcome.isDone() || r.store->contains(Keys::productionJournal)) {
            state.SkipWithError("replay refused");
            break;
        }
    }
    before.restore();
}
BENCHMARK(BM_Replay)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] { bigRegister(); }); // the demo store, made before any timing
}
