// Backup and restore of a large register: 100 000 animals and the other
// collections in proportion, in a SQLite store in a temporary folder. The host
// writes real files into a temporary profile folder.
#include "DemoData.h"

#include "core/Clock.h"
#include "core/SqliteStore.h"
#include "host/FakePlatform.h"
#include "host/HostService.h"
#include "reports/BackupChecker.h"
#include "reports/BackupService.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace veldra;

namespace {

constexpr int kAnimals = 100'000;

struct Setup
{
    QTemporaryDir dir;
    std::unique_ptr<SqliteStore> store;
    FakePlatform platform;
    HostService host{platform};
    SystemClock clock;
    std::unique_ptr<BackupService> service;
    QString file; // a backup of the store
    qint64 fileBytes = 0;

    Setup()
    {
        if (!dir.isValid() || !QDir().mkpath(dir.filePath(QStringLiteral("profile/Documents"))))
            qFatal("no temporary folder");
        platform.setProfileFolder(dir.filePath(QStringLiteral("profile")));
        store = SqliteStore::open(dir.filePath(QStringLiteral("donnees.db")));
        demo::Scale scale;
        scale.animals = kAnimals;
        if (!store || !demo::writeAll(*store, demo::generate(scale)))
            qFatal("demo data not written");
        service = std::make_unique<BackupService>(*store, host, clock);
        const auto saved = service->saveBackup(BackupKind::Manual);
        if (!saved.ok())
            qFatal("backup failed: %s", qPrintable(saved.error));
        file = saved.value->path;
        fileBytes = QFileInfo(file).size();
    }
};

Setup &setup()
{
    static Setup instance;
    return instance;
}

// The whole manual backup: reading every key, building, writing, forcing to disk.
void BM_Backup(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state) {
        const auto saved = s.service->saveBackup(BackupKind::Manual);
        if (!saved.ok())
            state.SkipWithError("backup failed");
    }
    state.SetBytesProcessed(state.iterations() * s.fileBytes);
    state.counters["MB"] = double(s.fileBytes) / 1e6;
}

// Checking the backup file: reading, syntax, digest and record count.
void BM_CheckBackup(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state) {
        const auto checked = BackupChecker::checkFile(s.file);
        if (!checked.ok())
            state.SkipWithError("check failed");
        benchmark::DoNotOptimize(checked.value->enregistrements);
    }
    state.SetBytesProcessed(state.iterations() * s.fileBytes);
}

// Parts of the backup, to see which one dominates.
void BM_PartReadEveryKey(benchmark::State &state)
{
    Setup &s = setup();
    // As the backup reads them: in UTF-8, into one buffer.
    QByteArray utf8;
    QString text;
    for (auto _ : state) {
        qsizetype total = 0;
        for (const QString &key : s.store->keys()) {
            s.store->readUtf8(key, utf8, text);
            total += utf8.size() + text.size();
        }
        benchmark::DoNotOptimize(total);
    }
}

void BM_PartBuildDocument(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.service->buildBackup().json.size());
}

void BM_PartHostWrite(benchmark::State &state)
{
    Setup &s = setup();
    const BackupDocument document = s.service->buildBackup();
    for (auto _ : state) {
        if (!s.host.saveBackup(document.json, QStringLiteral("2025-01-01-000000"), QStringLiteral("manuelle"))
                 .ok())
            state.SkipWithError("write failed");
    }
}

// The restore of the file into the store it came from: safety backup, then
// the whole store replaced in one transaction.
void BM_Restore(benchmark::State &state)
{
    Setup &s = setup();
    const auto checked = BackupChecker::checkFile(s.file);
    if (!checked.ok()) {
        state.SkipWithError("check failed");
        return;
    }
    for (auto _ : state) {
        if (!s.service->restoreBackup(*checked.value).ok)
            state.SkipWithError("restore failed");
    }
}

} // namespace

BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CheckBackup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PartReadEveryKey)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PartBuildDocument)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PartHostWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
