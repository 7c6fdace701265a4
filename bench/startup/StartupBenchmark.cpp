// The whole program on the demo store: a fresh process started, the window
// shown behind its splash screen until it is usable, then the animals
// screen opened, with the process's peak resident memory. While it starts,
// a timer measures the longest time the window did not answer. Each start is a
// child process (this program run with --child), as the user starts the
// program; the daily automatic backup is not run.
//   bench/startup/bench_startup --benchmark_min_time=1
#include "DemoData.h"
#include "ProcessMemory.h"

#include "app/MainWindow.h"
#include "app/SplashOverlay.h"
#include "core/Clock.h"
#include "core/DataFolder.h"
#include "host/FakePlatform.h"
#include "host/HostService.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace veldra;

namespace {

// A data folder holding the demo store, kept for the whole run.
const QString &demoFolder(int animals)
{
    static QHash<int, std::shared_ptr<QTemporaryDir>> folders;
    static QHash<int, QString> paths;
    if (!folders.contains(animals)) {
        auto dir = std::make_shared<QTemporaryDir>();
        DataFolder::Opened data = DataFolder::open(dir->path());
        demo::Scale scale;
        scale.animals = animals;
        if (!data || !demo::writeAll(*data.store, demo::generate(scale)))
            qFatal("demo store not written");
        folders.insert(animals, dir);
        paths.insert(animals, dir->path());
    }
    return paths[animals];
}

void report(const char *line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The child: the program's window on the folder; says when it is usable,
// then opens the animals screen and says how long that took.
int runChild(int argc, char **argv, const QString &folder)
{
    QApplication app(argc, argv);
    Theme::apply(app);
    DataFolder::Opened data = DataFolder::open(folder);
    if (!data)
        return 1;
    FakePlatform platform;
    HostService host(platform);
    MainWindow window(*data.store, SystemClock::instance(), host, ModuleScreens::standard());
    window.resize(1440, 900);
    window.show();
    window.start();
    if (auto *splash = window.findChild<SplashOverlay *>())
        QObject::connect(splash, &SplashOverlay::firstPainted, &window, [] { report("painted"); });
    // The event loop's longest pause until the window is usable, seen by a
    // timer that asks to run every millisecond.
    QElapsedTimer sinceTick;
    sinceTick.start();
    qint64 longestStallNs = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        longestStallNs = std::max(longestStallNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
        if (window.splashShown())
            return;
        poll.stop();
        report("usable");
        const QByteArray stall = "stall " + QByteArray::number(double(longestStallNs) / 1e6);
        report(stall.constData());
        QElapsedTimer timer;
        timer.start();
        window.openModule(QStringLiteral("animaux"));
        QApplication::processEvents();
        QApplication::processEvents();
        const QByteArray opened = "opened " + QByteArray::number(double(timer.nsecsElapsed()) / 1e6);
        report(opened.constData());
        const QByteArray peak = "peak " + QByteArray::number(bench::statusKb("VmHWM"));
        report(peak.constData());
        app.quit();
    });
    poll.start(1);
    return app.exec();
}

struct Start
{
    double paintedMs = -1;
    double stallMs = -1;
    double usableMs = -1;
    double openedMs = -1;
    double peakMb = 0;
};

Start startChild(const QString &folder)
{
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), folder});
    Start start;
    QByteArray pending;
    while (child.state() != QProcess::NotRunning || child.bytesAvailable() > 0) {
        child.waitForReadyRead(100);
        pending += child.readAllStandardOutput();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line == "painted")
                start.paintedMs = double(timer.nsecsElapsed()) / 1e6;
            else if (line.startsWith("stall "))
                start.stallMs = line.mid(6).toDouble();
            else if (line == "usable")
                start.usableMs = double(timer.nsecsElapsed()) / 1e6;
            else if (line.startsWith("opened "))
                start.openedMs = line.mid(7).toDouble();
            else if (line.startsWith("peak "))
                start.peakMb = line.mid(5).toDouble() / 1024.0;
        }
        if (timer.elapsed() > 120000)
            break;
    }
    child.waitForFinished(5000);
    return start;
}

// Starts the program once per iteration and times the part `figure` picks
// out of the start; the counters are the peak resident memory of the
// process once the animals screen is shown and the longest pause of its
// window while it started (of the last start).
template <typename Figure> void timeStarts(benchmark::State &state, Figure figure)
{
    const QString &folder = demoFolder(int(state.range(0)));
    Start start;
    for (auto _ : state) {
        start = startChild(folder);
        if (figure(start) < 0) {
            state.SkipWithError("child failed");
            break;
        }
        state.SetIterationTime(figure(start) / 1000.0);
    }
    state.counters["peak_rss_MB"] = start.peakMb;
    state.counters["longest_stall_ms"] = start.stallMs;
}

// From the start of the process until the splash screen is first painted.
void BM_FirstSplashPaint(benchmark::State &state)
{
    timeStarts(state, [](const Start &start) { return start.paintedMs; });
}
BENCHMARK(BM_FirstSplashPaint)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// From the start of the process until the splash screen is gone and the
// dashboard answers.
void BM_StartUntilUsable(benchmark::State &state)
{
    timeStarts(state, [](const Start &start) { return start.usableMs; });
}
BENCHMARK(BM_StartUntilUsable)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The first opening of the animals screen after that start, painted.
void BM_FirstAnimalsOpening(benchmark::State &state)
{
    timeStarts(state, [](const Start &start) { return start.openedMs; });
}
BENCHMARK(BM_FirstAnimalsOpening)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
