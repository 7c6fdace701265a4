// The finance register at 100 000 animals (50 000 entries in the demo data):
// building the screen, the first and the next search keystrokes, a type
// filter change, saving an entry, posting one from another module, and the
// totals of the dashboard.
#include "DemoData.h"
#include "commerce/FinanceRegister.h"
#include "commerce/FinanceTotals.h"
#include "commerce/FinancesScreen.h"
#include "commerce/RecordFinanceEntry.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/ShellState.h"
#include "ui/FilterBar.h"
#include "ui/RecordTable.h"
#include "ui/RegisterPage.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <memory>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// One store and shell for every benchmark, filled once.
struct Fixture
{
    // The shell is built from the store and the clock, so both are declared before it; members are
    // destroyed in reverse order, which lets the shell go first.
    MemoryStore store;
    FixedClock clock{QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC)};
    ShellState shell{store, clock};
    ScreenContext context;

    Fixture()
    {
        demo::Scale scale;
        scale.animals = 100000;
        // The collections are written before the shell starts, so it starts on the full data.
        demo::writeAll(store, demo::generate(scale));
        shell.start();
        context.store = &store;
        context.clock = &clock;
        context.shell = &shell;
        context.showNotice = [](const QString &) {
        };
    }
};

Fixture &fixture()
{
    // Built on the first call and kept for the whole run, so what one benchmark writes is seen by
    // the next unless it puts the list back.
    static Fixture f;
    return f;
}

void settle()
{
    // Handles the events already waiting, paints among them, so a call inside the timed part
    // counts the drawing as well as the change.
    QApplication::processEvents();
}

std::unique_ptr<FinancesScreen> shownScreen()
{
    auto screen = std::make_unique<FinancesScreen>(fixture().context);
    // The fixed size gives each screen the same area to lay out and paint, so timings can be
    // compared.
    screen->resize(1440, 900);
    screen->show();
    settle();
    return screen;
}

void BM_BuildScreen(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        // The screen is destroyed at the end of the loop body while the timer runs, so the figure
        // covers closing as well as building.
        auto screen = shownScreen();
        benchmark::DoNotOptimize(screen.get());
    }
    state.counters["entries"] = double(f.shell.list(Keys::finances).size());
}
BENCHMARK(BM_BuildScreen)->Unit(benchmark::kMillisecond);

// The first letter typed after opening: the search texts are prepared then.
void BM_FirstSearchKeystroke(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // A new screen is needed for each iteration: on a reused one the search texts would be
        // ready and only a later keystroke would be timed. Building and destroying it stay outside
        // the timer.
        auto screen = shownScreen();
        QLineEdit *search = screen->page()->filterBar()->searchEdit();
        state.ResumeTiming();
        search->setText(u"m"_s);
        settle();
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSearchKeystroke)->Unit(benchmark::kMillisecond);

// Typing one more letter, then taking it back: each step is one keystroke.
void BM_SearchKeystroke(benchmark::State &state)
{
    auto screen = shownScreen();
    QLineEdit *search = screen->page()->filterBar()->searchEdit();
    // This first search runs before the loop, so preparing the search texts is not counted.
    search->setText(u"mobil"_s);
    settle();
    bool longer = true;
    for (auto _ : state) {
        // The two words alternate because QLineEdit reports a text change only when the text
        // differs: iteration 1 sets "mobile", iteration 2 "mobil", and so on.
        search->setText(longer ? u"mobile"_s : u"mobil"_s);
        settle();
        longer = !longer;
    }
    state.counters["rows"] = screen->page()->table()->recordCount();
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_TypeFilterChange(benchmark::State &state)
{
    auto screen = shownScreen();
    FilterBar *bar = screen->page()->filterBar();
    bool receipts = true;
    for (auto _ : state) {
        // Switching between two values makes each iteration a real change; the reported time is
        // the mean of both directions.
        bar->setFilterValue(u"type"_s, receipts ? u"Recette"_s : u"Toutes"_s);
        settle();
        receipts = !receipts;
    }
}
BENCHMARK(BM_TypeFilterChange)->Unit(benchmark::kMillisecond);

// Saving one new entry from the screen's register: the whole collection is
// written and the screen rebuilds its index and cards.
void BM_SaveEntryWithScreenShown(benchmark::State &state)
{
    Fixture &f = fixture();
    auto screen = shownScreen();
    Record form = FinanceRegister::newForm(f.clock);
    form.insert(u"libelle"_s, u"Location de camion"_s);
    form.insert(u"montant"_s, 35000);
    // A copy rather than a reference, since the list itself changes with each save.
    const RecordList before = f.shell.list(Keys::finances);
    for (auto _ : state) {
        const Outcome outcome = FinanceRegister::save(f.shell, {}, form);
        settle();
        benchmark::DoNotOptimize(outcome.status);
        state.PauseTiming();
        // Without this the list would grow by one entry per iteration and later saves would cost
        // more. The settle() after it keeps the redraw caused by the restore out of the next timed
        // part.
        f.shell.replaceList(Keys::finances, before);
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveEntryWithScreenShown)->Unit(benchmark::kMillisecond);

void BM_RecordFinanceEntry(benchmark::State &state)
{
    Fixture &f = fixture();
    // The collection is kept as its stored text, so putting it back needs no parsing or rebuilding
    // of records.
    const QString stored = f.store.get(Keys::finances).value();
    const Record posting{{u"type"_s, u"Dépense"_s},
                         {u"dateOperation"_s, u"2026-11-30"_s},
                         {u"libelle"_s, u"Vaccination SAN-9999"_s},
                         {u"categorie"_s, u"Santé vétérinaire"_s},
                         {u"montant"_s, 7500},
                         {u"modePaiement"_s, u"Espèces"_s},
                         {u"origine"_s, u"Santé SAN-9999"_s}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(recordFinanceEntry(f.store, f.clock, posting));
        state.PauseTiming();
        f.store.set(Keys::finances, stored);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RecordFinanceEntry)->Unit(benchmark::kMillisecond);

void BM_FinanceTotals(benchmark::State &state)
{
    // Nothing writes the finances during the loop, so the reference can be held throughout.
    const RecordList &entries = fixture().shell.list(Keys::finances);
    for (auto _ : state)
        benchmark::DoNotOptimize(financeTotals(entries).balance);
}
BENCHMARK(BM_FinanceTotals)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when the QApplication is constructed, so the variable must be
    // set before that. A value already in the environment is kept, which allows a run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Theme::apply(app);
    // QApplication has already taken its own options out of argv and this call takes out the
    // benchmark ones; whatever is left is unknown and ends the program with 1 before anything is
    // timed.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
