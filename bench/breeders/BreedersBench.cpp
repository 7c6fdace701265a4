// The breeders and farms screens over the demo register of 100 000 animals
// (2 000 breeders, 2 500 farms, and the other collections in proportion) in
// an SQLite store, as the program runs them.
#include "DemoData.h"
#include "core/Clock.h"
#include "core/Keys.h"
#include "core/ShellState.h"
#include "core/SqliteStore.h"
#include "register/BreederRegister.h"
#include "register/BreedersScreen.h"
#include "register/FarmRegister.h"
#include "register/FarmsScreen.h"
#include "register/RegistryNames.h"
#include "ui/FilterBar.h"
#include "ui/RegisterPage.h"
#include "ui/ScreenContext.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

constexpr int animalCount = 100000;

struct Register
{
    Register()
        : clock(QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC))
    {
        store = SqliteStore::open(dir.filePath(u"bench.db"_s));
        demo::Scale scale;
        scale.animals = animalCount;
        if (!store || !demo::writeAll(*store, demo::generate(scale)))
            qFatal("the demo register could not be written");
        shell = std::make_unique<ShellState>(*store, clock);
        shell->start();
        context.store = store.get();
        context.clock = &clock;
        context.shell = shell.get();
        context.showNotice = [](const QString &) {
        };
        context.openModule = [](const QString &) {
        };
    }

    QTemporaryDir dir;
    std::unique_ptr<SqliteStore> store;
    FixedClock clock;
    std::unique_ptr<ShellState> shell;
    ScreenContext context;
};

Register &data()
{
    static Register r;
    return r;
}

void settle()
{
    QCoreApplication::processEvents();
}

// Building the screen from the shell's lists and painting it once, as when
// the module is chosen.
template <class Screen> void openScreen(benchmark::State &state)
{
    Register &r = data();
    for (auto _ : state) {
        auto screen = std::make_unique<Screen>(r.context);
        screen->resize(1440, 900);
        screen->show();
        settle();
        benchmark::DoNotOptimize(screen->grab());
    }
    state.counters["farms"] = double(r.shell->list(Keys::elevages).size());
    state.counters["breeders"] = double(r.shell->list(Keys::eleveurs).size());
    state.counters["animals"] = double(r.shell->list(Keys::animaux).size());
}

// One keystroke in the search field, alternately adding and removing a
// letter, with the repaint of the rows that follows.
template <class Screen> void searchKeystroke(benchmark::State &state, const QString &typed)
{
    Screen screen(data().context);
    screen.resize(1440, 900);
    screen.show();
    settle();
    FilterBar *bar = screen.page()->filterBar();
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        bar->setQuery(longer ? typed : typed.chopped(1));
        settle();
    }
}

// A change of the status filter between "Tous" and "Actif".
template <class Screen> void statusChange(benchmark::State &state)
{
    Screen screen(data().context);
    screen.resize(1440, 900);
    screen.show();
    settle();
    FilterBar *bar = screen.page()->filterBar();
    bool active = false;
    for (auto _ : state) {
        active = !active;
        bar->setFilterValue(u"statut"_s, active ? u"Actif"_s : u"Tous"_s);
        settle();
    }
}

void BM_OpenBreedersScreen(benchmark::State &state)
{
    openScreen<BreedersScreen>(state);
}
void BM_OpenFarmsScreen(benchmark::State &state)
{
    openScreen<FarmsScreen>(state);
}
void BM_BreedersSearchKeystroke(benchmark::State &state)
{
    searchKeystroke<BreedersScreen>(state, u"mous"_s);
}
void BM_FarmsSearchKeystroke(benchmark::State &state)
{
    searchKeystroke<FarmsScreen>(state, u"sidi"_s);
}
void BM_BreedersStatusFilter(benchmark::State &state)
{
    statusChange<BreedersScreen>(state);
}
void BM_FarmsStatusFilter(benchmark::State &state)
{
    statusChange<FarmsScreen>(state);
}

// The shell re-reads the animals at each module switch; an open farms screen
// then recounts the heads of every farm.
void BM_FarmsScreenAfterAnimalsReread(benchmark::State &state)
{
    Register &r = data();
    FarmsScreen screen(r.context);
    screen.resize(1440, 900);
    screen.show();
    settle();
    const RecordList animals = r.shell->list(Keys::animaux);
    for (auto _ : state) {
        r.shell->adoptList(Keys::animaux, animals);
        settle();
    }
}

// Saving one new breeder: the operation and the write of the whole list.
void BM_SaveNewBreeder(benchmark::State &state)
{
    Register &r = data();
    Record form = BreederRegister::newForm(r.shell->profile());
    form.insert(u"prenom"_s, u"Aïssa"_s);
    form.insert(u"nom"_s, u"Maïga"_s);
    const RecordList before = r.shell->list(Keys::eleveurs);
    for (auto _ : state) {
        const Outcome outcome = BreederRegister::save(r.shell->list(Keys::eleveurs), {}, form, r.clock);
        benchmark::DoNotOptimize(r.shell->commit(Keys::eleveurs, outcome));
        state.PauseTiming();
        r.shell->replaceList(Keys::eleveurs, before);
        state.ResumeTiming();
    }
}

// The links counted before a farm is deleted: animals, herds and pastures
// read from the store.
void BM_FarmDeletionCheck(benchmark::State &state)
{
    Register &r = data();
    const RecordList &farms = r.shell->list(Keys::elevages);
    const QString farmId = farms.constFirst().value("id"_L1).toString();
    for (auto _ : state)
        benchmark::DoNotOptimize(FarmRegister::remove(farms, *r.store, farmId));
}

void BM_FarmDeletionCheckFreshCache(benchmark::State &state)
{
    Register &r = data();
    const RecordList &farms = r.shell->list(Keys::elevages);
    const QString farmId = farms.constFirst().value("id"_L1).toString();
    for (auto _ : state) {
        state.PauseTiming();
        r.store->dropCacheForTests();
        state.ResumeTiming();
        benchmark::DoNotOptimize(FarmRegister::remove(farms, *r.store, farmId));
    }
}

// The production screen's names: the index over the registry, then one
// look-up per production record.
void BM_RegistryNamesIndex(benchmark::State &state)
{
    Register &r = data();
    for (auto _ : state)
        benchmark::DoNotOptimize(RegistryNames(r.shell->list(Keys::elevages), r.shell->list(Keys::eleveurs)));
}

// The head count of every farm over the animals register.
void BM_HeadCount(benchmark::State &state)
{
    Register &r = data();
    for (auto _ : state)
        benchmark::DoNotOptimize(FarmRegister::presentHeadsByFarm(r.shell->list(Keys::animaux)));
}

} // namespace

BENCHMARK(BM_OpenBreedersScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFarmsScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BreedersSearchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FarmsSearchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BreedersStatusFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FarmsStatusFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FarmsScreenAfterAnimalsReread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveNewBreeder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FarmDeletionCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FarmDeletionCheckFreshCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistryNamesIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadCount)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Theme::apply(app);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    data(); // the register is built once, outside every measurement
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
