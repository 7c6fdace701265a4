// The report centre on the full demo store (100 000 animals, 300 000
// weighings, 200 000 interventions, 60 000 productions, 20 000 sales, 30 000
// payments, 10 000 purchases), read from the SQLite store as the application
// does: the screen's opening (the registers read, the figures, the twelve
// cards), the general report, and the largest exports composed as the worker
// thread composes them (the herd register as CSV and PDF, the weighings as
// PDF). Saving the file is the host's and is not timed.
// Run from the build folder:
//   bench/reports/bench_reports
#include "DemoBench.h"

#include "core/ShellState.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportExport.h"
#include "reports/ReportsScreen.h"

#include <benchmark/benchmark.h>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

bench::DemoStore &demoStore()
{
    return bench::sharedStore<bench::DemoStore>();
}

struct Prepared
{
    ReportSources sources;
    ReportFigures figures;
    Prepared()
    {
        ShellState &shell = *demoStore().shell;
        sources = ReportSources::read(shell.store(), &shell, QDate(2026, 12, 1));
        figures = ReportFigures::of(sources);
    }
};

const Prepared &prepared()
{
    static const Prepared instance;
    return instance;
}

const QDateTime kNow(QDate(2026, 12, 1), QTime(10, 0));

void BM_Open(benchmark::State &state)
{
    for (auto _ : state) {
        auto screen = bench::shownScreen<ReportsScreen>(demoStore().context);
        state.PauseTiming();
        screen.reset();
        bench::settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

void BM_GeneralReportPdf(benchmark::State &state)
{
    const Prepared &p = prepared();
    for (auto _ : state) {
        // The figures are worked out again, as an export from a screen
        // opened a while ago would not.
        const ReportFigures figures = ReportFigures::of(p.sources);
        const ReportDocument pdf = makeReportPdf(ReportKind::General, p.sources, figures, kNow);
        benchmark::DoNotOptimize(pdf.bytes.size());
    }
}
BENCHMARK(BM_GeneralReportPdf)->Unit(benchmark::kMillisecond);

void timeExport(benchmark::State &state, ReportKind kind, bool pdf)
{
    const Prepared &p = prepared();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const ReportDocument document = pdf ? makeReportPdf(kind, p.sources, p.figures, kNow)
                                            : makeReportCsv(kind, p.sources, p.figures);
        if (!document.ok())
            state.SkipWithError(document.error.toStdString().c_str());
        bytes = document.bytes.size();
    }
    state.counters["MB"] = double(bytes) / 1e6;
}

void BM_HerdRegisterCsv(benchmark::State &state)
{
    timeExport(state, ReportKind::Animals, false);
}
BENCHMARK(BM_HerdRegisterCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HerdRegisterPdf(benchmark::State &state)
{
    timeExport(state, ReportKind::Animals, true);
}
BENCHMARK(BM_HerdRegisterPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_WeighingsPdf(benchmark::State &state)
{
    timeExport(state, ReportKind::Weighings, true);
}
BENCHMARK(BM_WeighingsPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] {
        demoStore();
        prepared();
    });
}
