// The "Troupeaux & lots" screen over the demo data (100 000 animals and the
// other collections in proportion) in the SQLite store, as the program runs it.
#include "DemoData.h"

#include "core/Clock.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/ShellState.h"
#include "core/SqliteStore.h"
#include "register/HerdIndicators.h"
#include "register/HerdRegister.h"
#include "register/HerdsScreen.h"
#include "ui/FilterBar.h"
#include "ui/OverlayDialog.h"
#include "ui/RecordTable.h"
#include "ui/RegisterPage.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// A temporary store filled with demo data for a given number of animals, with the shell and
// context a screen needs. The context holds plain pointers into the fixture, so no screen may
// outlive it.
struct Fixture
{
    // Declared first so that it is destroyed last: the shell goes before the clock and store it
    // refers to, and the store is gone before the folder holding its file is removed.
    QTemporaryDir dir;
    std::unique_ptr<SqliteStore> store;
    FixedClock clock{QDateTime(QDate(2026, 12, 1), QTime(10, 0))};
    std::unique_ptr<ShellState> shell;
    ScreenContext context;

    explicit Fixture(int animals)
    {
        store = SqliteStore::open(dir.filePath(u"bench.db"_s));
        demo::Scale scale;
        scale.animals = animals;
        // A store that did not open is caught first, so it is never dereferenced; qFatal ends the
        // program rather than timing a partly filled store.
        if (!store || !demo::writeAll(*store, demo::generate(scale)))
            qFatal("demo data not written");
        shell = std::make_unique<ShellState>(*store, clock);
        shell->start();
        context.store = store.get();
        context.clock = &clock;
        context.shell = shell.get();
    }

    // The screen in a window of 1440 × 900, shown and painted once.
    std::unique_ptr<QWidget> openScreen(HerdsScreen **screen = nullptr) const
    {
        auto window = std::make_unique<QWidget>();
        window->resize(1440, 900);
        // The window owns the screen as its child, so the pointer handed out through the parameter
        // is valid only while the caller keeps the returned window.
        auto *created = new HerdsScreen(context, window.get());
        created->resize(window->size());
        window->show();
        // Runs the first layout and paint here, so they belong to the time of opening.
        QApplication::processEvents();
        if (screen)
            *screen = created;
        return window;
    }
};

Fixture &fixture(int animals)
{
    // One fixture per size, made on first use and then shared. Holding them by pointer keeps the
    // address of each fixed when another size is added.
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto &f = fixtures[animals];
    if (!f)
        f = std::make_unique<Fixture>(animals);
    return *f;
}

// Opening the screen as each module switch does: herds, animals and pastures
// read (already parsed in this process), indicators, rows, first paint.
void BM_OpenScreen(benchmark::State &state)
{
    // The argument given at registration, 10000 or 100000. The store is filled here, before the
    // loop, so that work is not timed.
    Fixture &f = fixture(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(f.openScreen().get());
}

// The same right after the program started: the store parses the collections.
void BM_OpenScreenColdStore(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // Repeated in each iteration with the timer stopped, because an opening fills the cache
        // again and only the first would otherwise be cold.
        f.store->dropCacheForTests();
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.openScreen().get());
    }
}

// One keystroke in the search field: filter, new rows, repaint.
void BM_SearchKeystroke(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    HerdsScreen *screen = nullptr;
    const auto window = f.openScreen(&screen);
    QLineEdit *search = screen->page()->filterBar()->searchEdit();
    // Eight texts used in turn, the last one empty to clear the search. Neighbours differ, also
    // when index 8 wraps round to 0, so each step changes the field.
    const QString typed[]
        = {u"t"_s, u"tr"_s, u"tro"_s, u"trou"_s, u"trp-01"_s, u"moussa"_s, u"lait"_s, QString()};
    qsizetype i = 0;
    for (auto _ : state) {
        search->setText(typed[i++ % std::size(typed)]);
        // repaint() draws at once instead of queuing a paint event, so the drawing falls inside
        // the iteration without a pass of the event loop.
        screen->page()->table()->viewport()->repaint();
    }
}

// One change of the status filter.
void BM_StatusFilterChange(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    HerdsScreen *screen = nullptr;
    const auto window = f.openScreen(&screen);
    FilterBar *bar = screen->page()->filterBar();
    const QString statuses[] = {u"Actif"_s, u"Dissous"_s, u"Tous"_s};
    qsizetype i = 0;
    for (auto _ : state) {
        bar->setFilterValue(u"statut"_s, statuses[i++ % std::size(statuses)]);
        screen->page()->table()->viewport()->repaint();
    }
}

// "Affecter" on the largest herd: animals read again, candidates listed.
void BM_OpenAssignment(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    HerdsScreen *screen = nullptr;
    const auto window = f.openScreen(&screen);
    // The identifier is copied out before the loop; first() needs at least one herd in the list.
    const QString herdId = screen->records().first().value(u"id"_s).toString();
    for (auto _ : state) {
        screen->openAssignment(herdId);
        QApplication::processEvents();
        state.PauseTiming();
        // Closes the dialogs with the timer stopped, so they do not pile up over the screen from
        // one iteration to the next.
        for (OverlayDialog *dialog : window->findChildren<OverlayDialog *>())
            dialog->close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// Confirming an assignment of ten animals: read, change, write the animals.
void BM_AssignTenAnimals(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    const RecordList herds = HerdRegister::readHerds(*f.store).records;
    // Herds and animals are read once, as the source of candidates only. The assignments
    // themselves go to the store and are not undone, so benchmarks run later on this fixture read
    // the animals as changed here.
    const RecordList animals = readCollection(*f.store, Keys::animaux);
    const HerdRegister operations(*f.store, f.clock);
    qsizetype next = 0;
    for (auto _ : state) {
        const Record &herd = herds.at(next % herds.size());
        QStringList ids;
        // Collects up to ten animals of the herd's species, starting ten places further each time
        // and wrapping at the end: with 100000 animals, next = 3 starts at index 30 and next =
        // 10000 at index 0 again. The scan stops after one full pass, so a rare species may give
        // fewer than ten. This choice is inside the timed part.
        for (qsizetype i = 0; i < animals.size() && ids.size() < 10; ++i) {
            const Record &animal = animals.at((next * 10 + i) % animals.size());
            if (animal.value(u"espece"_s) == herd.value(u"espece"_s))
                ids.append(animal.value(u"id"_s).toString());
        }
        ++next;
        if (!operations.assign(herd, ids).isDone())
            state.SkipWithError("assignment not written");
    }
}

// The one pass over the animals that feeds the rows and the indicators.
void BM_Headcounts(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    const RecordList animals = readCollection(*f.store, Keys::animaux);
    for (auto _ : state)
        benchmark::DoNotOptimize(HerdHeadcounts(animals).presentTotal());
}

// The four indicators from those counts.
void BM_Indicators(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    const RecordList herds = HerdRegister::readHerds(*f.store).records;
    // Counted once before the loop, so only the indicators are timed.
    const HerdHeadcounts headcounts(readCollection(*f.store, Keys::animaux));
    for (auto _ : state)
        benchmark::DoNotOptimize(HerdIndicators::compute(herds, headcounts).headcount);
}

} // namespace

// Each Arg reaches the function as state.range(0). The two sizes here show how opening grows with
// ten times the animals.
BENCHMARK(BM_OpenScreen)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// The count is fixed at three, so the library does not look for one by itself.
BENCHMARK(BM_OpenScreenColdStore)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchKeystroke)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatusFilterChange)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAssignment)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssignTenAnimals)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Headcounts)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Indicators)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Must come before the QApplication, which loads the platform plugin; a value already set
    // wins. The fixtures and their widgets are made later, inside the benchmarks, when the
    // application exists.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Theme::apply(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
