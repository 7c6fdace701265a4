// The animals screen on a large register: 100 000 animals, 300 000 weighings,
// 200 000 health interventions and 20 000 reproduction events (demo data),
// read from the SQLite store as the application does. Run from the build
// folder: bench/animals/bench_animals --benchmark_min_time=3
#include "DemoData.h"

#include "core/Clock.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/ShellState.h"
#include "core/SqliteStore.h"
#include "register/AnimalForm.h"
#include "register/AnimalRegister.h"
#include "register/AnimalsScreen.h"
#include "ui/FilterBar.h"
#include "ui/OverlayDialog.h"
#include "ui/RecordTable.h"
#include "ui/RegisterPage.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <memory>

using namespace veldra;

namespace {

constexpr int animalCount = 100000;

struct Register
{
    QTemporaryDir dir;
    std::unique_ptr<SqliteStore> store;
    FixedClock clock{QDateTime(QDate(2026, 12, 1), QTime(10, 0))};
    std::unique_ptr<ShellState> shell;
    ScreenContext context;
    demo::Collections data;
    QString richest; // the animal with the most weighings

    Register()
    {
        demo::Scale scale;
        scale.animals = animalCount;
        data = demo::generate(scale);
        store = SqliteStore::open(dir.filePath(QStringLiteral("bench.db")));
        if (!store || !demo::writeAll(*store, data))
            qFatal("demo data not written");
        shell = std::make_unique<ShellState>(*store, clock);
        shell->start();
        context.store = store.get();
        context.clock = &clock;
        context.shell = shell.get();
        QHash<QString, int> counts;
        int most = 0;
        for (const Record &weighing : data.value(Keys::pesees)) {
            const QString id = weighing.value(QStringLiteral("animalId")).toString();
            if (++counts[id] > most) {
                most = counts[id];
                richest = id;
            }
        }
    }
};

Register &bigRegister()
{
    static Register instance;
    return instance;
}

void settle()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

std::unique_ptr<AnimalsScreen> shownScreen(const Register &r)
{
    auto screen = std::make_unique<AnimalsScreen>(r.context);
    screen->resize(1440, 900);
    screen->show();
    settle();
    return screen;
}

// Another module's write of one of the screen's collections (a field that
// nothing reads changes in its first record): the next opening makes again
// what was made from that collection.
bool touch(Register &r, const QString &key)
{
    static int serial = 0;
    RecordList records = readCollection(*r.store, key);
    records[0].insert(QStringLiteral("observations"), QString::number(++serial));
    return writeCollection(*r.store, key, records);
}

// The data part of opening the module: reading and grouping the collections.
void BM_LoadData(benchmark::State &state)
{
    Register &r = bigRegister();
    for (auto _ : state)
        benchmark::DoNotOptimize(AnimalRegisterData::load(*r.store, r.data.value(Keys::elevages)));
}
BENCHMARK(BM_LoadData)->Unit(benchmark::kMillisecond);

// Opening the module after another module wrote one of its collections:
// reading the collections, grouping what changed, filtering and painting the
// first rows.
void BM_OpenAfterWrite(benchmark::State &state, const QString &key)
{
    Register &r = bigRegister();
    shownScreen(r).reset();
    for (auto _ : state) {
        state.PauseTiming();
        if (!touch(r, key))
            state.SkipWithError("write failed");
        settle();
        state.ResumeTiming();
        auto screen = shownScreen(r);
        state.PauseTiming();
        screen.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_OpenAfterWrite, herds, Keys::troupeaux)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenAfterWrite, animals, Keys::animaux)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenAfterWrite, weighings, Keys::pesees)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenAfterWrite, interventions, Keys::sante)->Unit(benchmark::kMillisecond);

// The first opening of a session: the store has just been opened and the
// shell has read its lists, so the screen reads the weighings and the other
// collections it alone uses from the disk before grouping everything.
void BM_FirstOpening(benchmark::State &state)
{
    Register &r = bigRegister();
    const QString path = r.dir.filePath(QStringLiteral("bench.db"));
    for (auto _ : state) {
        state.PauseTiming();
        auto store = SqliteStore::open(path);
        ShellState shell(*store, r.clock);
        shell.start();
        ScreenContext context = r.context;
        context.store = store.get();
        context.shell = &shell;
        state.ResumeTiming();
        auto screen = std::make_unique<AnimalsScreen>(context);
        screen->resize(1440, 900);
        screen->show();
        settle();
        state.PauseTiming();
        screen.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstOpening)->Unit(benchmark::kMillisecond)->Iterations(3);

// Opening the module again with nothing changed meanwhile: the grouped data
// of the previous opening is taken again.
void BM_ReopenScreen(benchmark::State &state)
{
    Register &r = bigRegister();
    shownScreen(r).reset();
    for (auto _ : state) {
        auto screen = shownScreen(r);
        state.PauseTiming();
        screen.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReopenScreen)->Unit(benchmark::kMillisecond);

// One more letter in the search field, over every status, then painted.
void BM_SearchKeystroke(benchmark::State &state)
{
    Register &r = bigRegister();
    auto screen = shownScreen(r);
    screen->page()->filterBar()->setFilterValue(QStringLiteral("statut"), QStringLiteral("Tous"));
    QLineEdit *search = screen->page()->filterBar()->searchEdit();
    const QString queries[] = {QStringLiteral("ne-1000-4"), QStringLiteral("ne-1000-49")};
    int i = 0;
    for (auto _ : state) {
        search->setText(queries[i++ % 2]);
        settle();
    }
    state.counters["rows"] = screen->page()->table()->recordCount();
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

// The first letter typed, at once or after a pause, after the screen opened
// on a register whose herds just changed (their names are searched too): the
// search texts of every animal are made again, starting when the screen shows.
void BM_FirstSearchKeystroke(benchmark::State &state)
{
    Register &r = bigRegister();
    const int pauseMs = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        if (!touch(r, Keys::troupeaux))
            state.SkipWithError("write failed");
        auto screen = shownScreen(r);
        QLineEdit *search = screen->page()->filterBar()->searchEdit();
        QThread::msleep(pauseMs);
        state.ResumeTiming();
        search->setText(QStringLiteral("n"));
        settle();
        state.PauseTiming();
        screen.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSearchKeystroke)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond);

// A search matching a herd name: every animal of the herds named so.
void BM_SearchHerdName(benchmark::State &state)
{
    Register &r = bigRegister();
    auto screen = shownScreen(r);
    QLineEdit *search = screen->page()->filterBar()->searchEdit();
    const QString queries[] = {QStringLiteral("lot bovin"), QStringLiteral("troupeau ovin")};
    int i = 0;
    for (auto _ : state) {
        search->setText(queries[i++ % 2]);
        settle();
    }
}
BENCHMARK(BM_SearchHerdName)->Unit(benchmark::kMillisecond);

// Changing the species filter.
void BM_FilterChange(benchmark::State &state)
{
    Register &r = bigRegister();
    auto screen = shownScreen(r);
    const QString species[] = {QStringLiteral("Bovin"), QStringLiteral("Toutes")};
    int i = 0;
    for (auto _ : state) {
        screen->page()->filterBar()->setFilterValue(QStringLiteral("espece"), species[i++ % 2]);
        settle();
    }
}
BENCHMARK(BM_FilterChange)->Unit(benchmark::kMillisecond);

// Opens a dialog of the screen and paints it, once per iteration; the dialogs
// are closed outside the timing.
template <typename Open> void timeDialogOpening(benchmark::State &state, AnimalsScreen &screen, Open open)
{
    for (auto _ : state) {
        open();
        settle();
        state.PauseTiming();
        for (OverlayDialog *dialog : screen.findChildren<OverlayDialog *>())
            dialog->close();
        settle();
        state.ResumeTiming();
    }
}

// The file of the animal with the most weighings, opened and painted.
void BM_OpenAnimalFile(benchmark::State &state)
{
    Register &r = bigRegister();
    auto screen = shownScreen(r);
    timeDialogOpening(state, *screen, [&] { screen->openFile(r.richest); });
}
BENCHMARK(BM_OpenAnimalFile)->Unit(benchmark::kMillisecond);

// The creation form, with every female and male of the species offered as parents.
void BM_OpenNewForm(benchmark::State &state)
{
    Register &r = bigRegister();
    auto screen = shownScreen(r);
    timeDialogOpening(state, *screen, [&] { screen->openNewForm(); });
}
BENCHMARK(BM_OpenNewForm)->Unit(benchmark::kMillisecond);

// Saving an edited animal: the checks and the write of the whole register.
void BM_SaveEdit(benchmark::State &state)
{
    Register &r = bigRegister();
    RecordList current = readCollection(*r.store, Keys::animaux);
    const Record target = current.at(current.size() / 2);
    AnimalForm form = AnimalForm::fromRecord(target);
    const QString id = target.value(QStringLiteral("id")).toString();
    const RecordList herds = r.data.value(Keys::troupeaux);
    const AnimalRegister operations(*r.store, r.clock);
    int i = 0;
    for (auto _ : state) {
        form.nom = QStringLiteral("Baaba %1").arg(i++);
        const Outcome outcome = operations.save(current, herds, form, id);
        if (!outcome.isDone())
            state.SkipWithError(qPrintable(outcome.message));
        current = outcome.records;
    }
}
BENCHMARK(BM_SaveEdit)->Unit(benchmark::kMillisecond);

// The screen taking the saved list: indexes, cards and rows made again.
void BM_TakeSavedList(benchmark::State &state)
{
    Register &r = bigRegister();
    AnimalRegisterData data = AnimalRegisterData::load(*r.store, r.data.value(Keys::elevages));
    RecordList current = data.animals();
    const qsizetype middle = current.size() / 2;
    int i = 0;
    for (auto _ : state) {
        Record edited = current.at(middle);
        edited.insert(QStringLiteral("nom"), QStringLiteral("Baaba %1").arg(i++));
        current.replace(middle, edited);
        data.setAnimals(current);
    }
}
BENCHMARK(BM_TakeSavedList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Theme::apply(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
