// The trade screen on the full demo store: 100 000 animals (about 87 000
// present), 20 000 sales, 30 000 payments, 3 000 customers, 80 000 finance
// entries, read from the SQLite store as the application does: opening, a
// customer search keystroke, the animal sale form and a tick in it, a sale
// of 50 animals, a product sale and a payment.
// Run from the build folder:
//   bench/sales/bench_sales --benchmark_min_time=2
#include "DemoBench.h"

#include "commerce/SaleRegister.h"
#include "commerce/SalesScreen.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/ShellState.h"
#include "core/Species.h"
#include "ui/CheckList.h"
#include "ui/RecordTable.h"
#include "ui/RegisterPage.h"

#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <memory>

using namespace veldra;
using bench::settle;
using namespace Qt::StringLiterals;

namespace {

using Lists = bench::HeldLists;

using Register = bench::DemoStore;

Register &bigRegister()
{
    return bench::sharedStore<Register>();
}

std::unique_ptr<SalesScreen> shownScreen()
{
    return bench::shownScreen<SalesScreen>(bigRegister().context);
}

// The lists a sale or a payment changes, as they were before a measured change.
Lists listsNow()
{
    return Lists(*bigRegister().shell, {Keys::ventes, Keys::animaux, Keys::stocks, Keys::mouvements,
                                        Keys::encaissements, Keys::finances});
}

void BM_Open(benchmark::State &state)
{
    shownScreen().reset();
    for (auto _ : state) {
        auto screen = shownScreen();
        state.PauseTiming();
        state.counters["sales"] = double(screen->page()->table()->recordCount());
        screen.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

// A letter typed in the customer search.
void BM_CustomerKeystroke(benchmark::State &state)
{
    auto screen = shownScreen();
    bool longer = false;
    for (auto _ : state) {
        screen->customerSearch()->setText(longer ? u"garba 1"_s : u"garba"_s);
        settle();
        longer = !longer;
    }
}
BENCHMARK(BM_CustomerKeystroke)->Unit(benchmark::kMillisecond);

// "+ Vendre des animaux": the present animals read again, with their withdrawal.
void BM_OpenAnimalSale(benchmark::State &state)
{
    auto screen = shownScreen();
    for (auto _ : state) {
        screen->openSale(SalesScreen::SaleKind::Animals);
        settle();
        state.PauseTiming();
        state.counters["animals"] = double(screen->animalList()->entryCount());
        screen->saleDialog()->close();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAnimalSale)->Unit(benchmark::kMillisecond);

// A tick in the animal list, the dialog open for a moment: the count, HT
// and TTC follow.
void BM_Tick(benchmark::State &state)
{
    auto screen = shownScreen();
    screen->openSale(SalesScreen::SaleKind::Animals);
    settle();
    // A person reads the dialog a moment before ticking: meanwhile it takes
    // the picture of the screen under it that it then paints itself.
    QElapsedTimer reading;
    reading.start();
    while (reading.elapsed() < 500) {
        QThread::msleep(5);
        settle();
    }
    CheckList *list = screen->animalList();
    // One animal stays ticked, as while a user picks a batch: the count and
    // totals change, the submit button stays enabled.
    int row = 0;
    while (!list->isAvailable(row))
        ++row;
    list->model()->setData(list->model()->index(row++, 0), Qt::Checked, Qt::CheckStateRole);
    settle();
    for (auto _ : state) {
        while (!list->isAvailable(row))
            ++row;
        const QModelIndex at = list->model()->index(row, 0);
        const bool on = at.data(Qt::CheckStateRole).toInt() != Qt::Checked;
        list->model()->setData(at, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        settle();
        if (!on)
            ++row;
    }
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMillisecond);

// Times an operation with the screen shown and following it; the lists go
// back as they were after each run, outside the timing.
template <class Operation>
void timeWithListsPutBack(benchmark::State &state, const Lists &before, Operation run)
{
    for (auto _ : state) {
        const Outcome outcome = run();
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

// Present animals out of withdrawal, from the middle of the register.
QStringList sellable(const SaleLookups &lookups, int count)
{
    QStringList ids;
    const RecordList &animals = bigRegister().shell->list(Keys::animaux);
    const QString today = bigRegister().clock.today();
    for (qsizetype i = animals.size() / 2; i < animals.size() && ids.size() < count; ++i) {
        const Record &a = animals.at(i);
        if (a.textEquals(u"statut", statusPresent) && lookups.withdrawals().endFor(a, today).isEmpty())
            ids.append(a.text(u"id"));
    }
    return ids;
}

// A sale of 50 animals with the screen shown: the animals read again, the
// sale and the animals written together, then the screen follows.
void BM_SellAnimals(benchmark::State &state)
{
    auto screen = shownScreen();
    const Lists before = listsNow();
    const auto lookups = SaleLookups::fromShell(*bigRegister().shell);
    SaleForm form;
    form.client = u"Boucherie Al Barka"_s;
    form.prix = 150000;
    form.animalIds = sellable(*lookups, 50);
    timeWithListsPutBack(state, before, [&] {
        return SaleRegister::sellAnimals(*bigRegister().shell, lookups->withdrawals(),
                                         screen->fiscalSettings(), form);
    });
}
BENCHMARK(BM_SellAnimals)->Unit(benchmark::kMillisecond);

// A product sale with the screen shown: the article read again, the
// article, its movement and the sale written together.
void BM_SellProduct(benchmark::State &state)
{
    auto screen = shownScreen();
    const Lists before = listsNow();
    SaleForm form;
    form.client = u"Hôtel Gaweye"_s;
    form.prix = 350;
    form.quantite = 0.5;
    for (const Record &article : bigRegister().shell->list(Keys::stocks)) {
        if (article.number(u"quantite").value_or(0) >= 1) {
            form.stockId = article.text(u"id");
            break;
        }
    }
    timeWithListsPutBack(state, before, [&] {
        return SaleRegister::sellProduct(*bigRegister().shell, screen->fiscalSettings(), form);
    });
}
BENCHMARK(BM_SellProduct)->Unit(benchmark::kMillisecond);

// A payment with the screen shown: the journal, the payment and its receipt
// entry, then the screen shows the receipt and the sale's balance.
void BM_Payment(benchmark::State &state)
{
    auto screen = shownScreen();
    const Lists before = listsNow();
    const auto lookups = SaleLookups::fromShell(*bigRegister().shell);
    QString saleId;
    for (const Record &sale : bigRegister().shell->list(Keys::ventes)) {
        if (lookups->paid(sale.text(u"id")) + 1 < SaleRegister::saleTotal(sale)) {
            saleId = sale.text(u"id");
            break;
        }
    }
    timeWithListsPutBack(state, before, [&] {
        return SaleRegister::confirmPayment(*bigRegister().shell, saleId, {1, u"2026-12-01"_s, u"Espèces"_s});
    });
}
BENCHMARK(BM_Payment)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] { bigRegister(); }); // the demo store, made before any timing
}
