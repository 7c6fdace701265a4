// The printable documents on the full demo store: 100 000 animals, 20 000
// sales, 30 000 payments, read from the SQLite store as the application does.
// Timed as the trade screen builds them at a click, from the look-ups it made
// when it opened: the invoice of a sale of 200 animals (the sale found, its
// animals' text, the page) and the receipt of a payment (the payment and its
// sale found, the balance over the payments, the page).
// Run from the build folder:
//   bench/documents/bench_documents --benchmark_min_time=2
#include "DemoBench.h"

#include "commerce/SaleDisplay.h"
#include "commerce/SaleDocuments.h"
#include "commerce/SaleLookups.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/ShellState.h"

#include <QJsonArray>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

bench::DemoStore &bigRegister()
{
    return bench::sharedStore<bench::DemoStore>();
}

// The look-ups of the screen at its opening, with a sale of 200 sold animals
// put first among the demo sales.
struct Printing
{
    std::shared_ptr<SaleLookups> lookups;
    QString bigSaleId;
    QString structure;

    Printing()
    {
        ShellState &shell = *bigRegister().shell;
        lookups = SaleLookups::fromShell(shell);
        QJsonArray ids;
        for (const Record &animal : shell.list(Keys::animaux)) {
            if (ids.size() < 200 && animal.textEquals(u"statut", u"Vendu"))
                ids.append(animal.text(u"id"));
        }
        if (ids.size() < 200)
            qFatal("not enough sold animals");
        RecordList sales = shell.list(Keys::ventes);
        const auto animalSale = std::find_if(sales.cbegin(), sales.cend(), [](const Record &r) {
            return r.textEquals(u"nature", u"Animal") && r.value(u"fiscal").toObject().value(u"taxes").toArray().size() > 0;
        });
        if (animalSale == sales.cend())
            qFatal("no taxed animal sale");
        Record big = *animalSale;
        bigSaleId = u"bench-200"_s;
        big.insert(u"id"_s, bigSaleId);
        big.insert(u"code"_s, u"VTE-99999"_s);
        big.insert(u"animalIds"_s, ids);
        big.insert(u"quantite"_s, 200);
        sales.prepend(big);
        lookups->setSales(sales);
        structure = shell.profile().nom;
    }
};

Printing &printing()
{
    static Printing instance;
    return instance;
}

void BM_Invoice200Animals(benchmark::State &state)
{
    Printing &p = printing();
    qsizetype size = 0;
    for (auto _ : state) {
        const Record *sale = p.lookups->sale(p.bigSaleId);
        const QString page = printInvoice(*sale, saleAnimalsText(*sale, *p.lookups), p.structure);
        size = page.size();
        benchmark::DoNotOptimize(page.constData());
    }
    state.counters["chars"] = double(size);
}
BENCHMARK(BM_Invoice200Animals)->Unit(benchmark::kMillisecond);

// The oldest payment is the last of the list: its look-up walks them all.
void BM_Receipt(benchmark::State &state)
{
    Printing &p = printing();
    const RecordList &payments = p.lookups->payments();
    if (payments.isEmpty()) {
        state.SkipWithError("no payment");
        return;
    }
    const QString paymentId = payments.last().text(u"id");
    for (auto _ : state) {
        const Record *payment = &payments.at(indexOfId(payments, paymentId));
        const Record *sale = p.lookups->sale(payment->text(u"venteId"));
        if (!sale) {
            state.SkipWithError("sale not found");
            break;
        }
        const QString page = printReceipt(*payment, *sale, payments, p.structure);
        benchmark::DoNotOptimize(page.constData());
    }
    state.counters["payments"] = double(payments.size());
}
BENCHMARK(BM_Receipt)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The demo store and the screen's look-ups, made before any timing.
    return bench::runBenchmarks(argc, argv, [] { printing(); });
}
