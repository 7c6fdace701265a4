// The purchases of the trade screen on the full demo store: 100 000 animals,
// 10 000 purchases, 2 000 stock articles and 150 000 movements, about 90 000
// finance entries, read from the SQLite store as the application does: the
// dialog "Nouvel achat" opening, a purchase of 200 head and a feed purchase,
// each with the screen shown and following the change.
// Run from the build folder:
//   bench/purchases/bench_purchases --benchmark_min_time=2
#include "DemoBench.h"

#include "commerce/PurchaseForm.h"
#include "commerce/PurchasePanel.h"
#include "commerce/PurchaseRegister.h"
#include "commerce/SalesScreen.h"
#include "core/Keys.h"
#include "core/ShellState.h"
#include "ui/FormDialog.h"
#include "ui/RecordTable.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <QElapsedTimer>
#include <QDebug>

using namespace veldra;
using bench::settle;
using namespace Qt::StringLiterals;

namespace {

using Lists = bench::HeldLists;

bench::DemoStore &bigRegister()
{
    return bench::sharedStore<bench::DemoStore>();
}

std::unique_ptr<SalesScreen> shownScreen()
{
    return bench::shownScreen<SalesScreen>(bigRegister().context);
}

// The lists a purchase changes, as they were before a measured purchase.
Lists listsNow()
{
    return Lists(*bigRegister().shell, {Keys::achats, Keys::animaux, Keys::stocks, Keys::mouvements, Keys::finances});
}

// "+ Nouvel achat": the dialog with its articles, farms and herds.
void BM_OpenPurchaseDialog(benchmark::State &state)
{
    auto screen = shownScreen();
    for (auto _ : state) {
        screen->openPurchase();
        settle();
        state.PauseTiming();
        state.counters["purchases"] = double(screen->purchasesSection()->table()->recordCount());
        screen->purchaseDialog()->close();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPurchaseDialog)->Unit(benchmark::kMillisecond);

// Times a purchase with the screen shown and following it; the lists go
// back as they were after each run, outside the timing.
void timePurchase(benchmark::State &state, const PurchaseFields &form)
{
    auto screen = shownScreen();
    const Lists before = listsNow();
    for (auto _ : state) {
        QElapsedTimer t; t.start();
        const Outcome outcome = PurchaseRegister::recordPurchase(*bigRegister().shell, form);
        const double rules = t.nsecsElapsed() / 1e6;
        settle();
        qWarning() << "T rules" << rules << "settled" << t.nsecsElapsed() / 1e6;
        if (!outcome.isDone()) {
            state.SkipWithError(outcome.message.toStdString().c_str());
            break;
        }
        state.PauseTiming();
        before.restore();
        state.ResumeTiming();
    }
}

// 200 sheep: the identifiers checked against the register in one walk, the
// 200 records numbered on from the highest ANI code, written with the
// expense and the purchase.
void BM_Purchase200Head(benchmark::State &state)
{
    PurchaseFields form = PurchaseRegister::newForm(*bigRegister().shell);
    form.date = u"2026-11-30"_s;
    form.nature = u"Animaux"_s;
    form.fournisseur = u"Marché à bétail de Tchadoua"_s;
    form.montant = 9000000;
    form.nombre = 200;
    form.race = u"Balami"_s;
    form.prefixe = u"BENCH-2026"_s;
    timePurchase(state, form);
}
BENCHMARK(BM_Purchase200Head)->Unit(benchmark::kMillisecond);

// 20 sacks into the first feed article: the article, its entry, the
// expense and the purchase written together.
void BM_PurchaseFeed(benchmark::State &state)
{
    PurchaseFields form = PurchaseRegister::newForm(*bigRegister().shell);
    form.date = u"2026-11-30"_s;
    form.fournisseur = u"Sahel Intrants"_s;
    form.montant = 280000;
    form.quantite = 20;
    if (form.stockId.isEmpty())
        qFatal("no feed article");
    timePurchase(state, form);
}
BENCHMARK(BM_PurchaseFeed)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] { bigRegister(); }); // the demo store, made before any timing
}
