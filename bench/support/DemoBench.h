#pragma once

// What the screen benchmarks share: the full demo store as the program finds
// it, the event loop settled after a step, and the program's main.

#include "DemoData.h"

#include "core/Clock.h"
#include "core/Collections.h"
#include "core/ShellState.h"
#include "core/SqliteStore.h"
#include "ui/FilterBar.h"
#include "ui/RecordTable.h"
#include "ui/RegisterPage.h"
#include "ui/RegisterScreen.h"
#include "ui/ScreenContext.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QThread>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace veldra::bench {

// The demo generator's collections at 100 000 animals, written into a SQLite
// file and opened again: the collections are read from the file, records side
// by side, not as the generator made them one by one. `adjust` may change the
// generated collections before they are written. The shell has read its lists.
struct DemoStore
{
    QTemporaryDir dir;
    std::unique_ptr<SqliteStore> store;
    FixedClock clock{QDateTime(QDate(2026, 12, 1), QTime(10, 0))};
    std::unique_ptr<ShellState> shell;
    ScreenContext context;

    explicit DemoStore(const std::function<void(demo::Collections &)> &adjust = {})
    {
        demo::Scale scale;
        scale.animals = 100000;
        demo::Collections data = demo::generate(scale);
        if (adjust)
            adjust(data);
        const QString file = dir.filePath(QStringLiteral("bench.db"));
        store = SqliteStore::open(file);
        if (!store || !demo::writeAll(*store, data))
            qFatal("demo data not written");
        store.reset();
        store = SqliteStore::open(file);
        if (!store)
            qFatal("demo store not opened");
        shell = std::make_unique<ShellState>(*store, clock);
        shell->start();
        context.store = store.get();
        context.clock = &clock;
        context.shell = shell.get();
        context.showNotice = [](const QString &) {
        };
    }
};

// The program's one demo store, made at the first call.
template <typename Store = DemoStore>
Store &sharedStore()
{
    static Store instance;
    return instance;
}

// Another module's write of a collection a screen reads: its first record
// changed.
inline bool touch(RecordStore &store, const QString &key)
{
    static int serial = 0;
    RecordList records = readCollection(store, key);
    records[0].insert(QStringLiteral("observations"), QString::number(++serial));
    return writeCollection(store, key, records);
}

// Lets the events of a step (layout, painting) run.
inline void settle()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

// Lists of the shell as they were before a measured change, put back after
// it in one write so that each run starts from the same registers.
struct HeldLists
{
    ShellState *shell = nullptr;
    QList<std::pair<QString, RecordList>> lists;

    HeldLists(ShellState &held, const QStringList &keys)
        : shell(&held)
    {
        for (const QString &key : keys)
            lists.append({key, held.list(key)});
    }
    void restore() const
    {
        QList<StoreChange> changes;
        for (const auto &[key, records] : lists)
            changes.append(StoreChange::writeRecords(key, records));
        if (!shell->applyLists(changes))
            qFatal("lists not restored");
        settle();
    }
};

// A screen shown at 1440 × 900, its events settled.
template <typename Screen>
std::unique_ptr<Screen> shownScreen(const ScreenContext &context)
{
    auto screen = std::make_unique<Screen>(context);
    screen->resize(1440, 900);
    screen->show();
    settle();
    return screen;
}

// Lets the screen make its search texts behind the scenes (a person looks
// at the screen for a moment before typing), events running, up to 3 s;
// answers how long it took in ms.
inline qint64 waitForSearchTexts(const RegisterScreen &screen)
{
    QElapsedTimer waited;
    waited.start();
    while (!screen.index().hasSearchTexts() && waited.elapsed() < 3000) {
        QThread::msleep(5);
        settle();
    }
    return waited.elapsed();
}

// The first letter typed in the search of a screen just shown: at once
// (the letter makes the search texts), or once the screen has made them
// behind the scenes (a person reads the screen for a moment before typing;
// counter "made_in_ms"). Only the letter and what it shows are timed.
enum class Typed { AtOnce, AfterAMoment };
template <typename Screen>
void timeFirstLetter(benchmark::State &state, const std::function<std::unique_ptr<Screen>()> &show,
                     const QString &letter, Typed when)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Screen> screen = show();
        if (when == Typed::AfterAMoment)
            state.counters["made_in_ms"] = double(waitForSearchTexts(*screen));
        QLineEdit *search = screen->page()->filterBar()->searchEdit();
        state.ResumeTiming();
        search->setText(letter);
        settle();
        state.PauseTiming();
        screen.reset();
        settle();
        state.ResumeTiming();
    }
}

// Keystrokes in the search of a shown screen: the text goes from `shorter`
// to `shorter` with one more letter and back, each step timed with what it
// shows; counter "rows" is what the last one shows.
template <typename Screen>
void timeKeystrokes(benchmark::State &state, Screen &screen, const QString &shorter, const QString &longer)
{
    QLineEdit *search = screen.page()->filterBar()->searchEdit();
    search->setText(shorter);
    settle();
    const QString queries[] = {longer, shorter};
    int i = 0;
    for (auto _ : state) {
        search->setText(queries[i++ % 2]);
        settle();
    }
    state.counters["rows"] = screen.page()->table()->recordCount();
}

// A benchmark program's main: an offscreen application with the theme,
// `prepare` (making the demo store) before any timing, then the benchmarks.
inline int runBenchmarks(int argc, char **argv, const std::function<void()> &prepare)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Theme::apply(app);
    prepare();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace veldra::bench
