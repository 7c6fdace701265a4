// The SQLite record store on demo data: one collection of animals written,
// read, changed and read as text, and the whole store read as text (backup)
// and replaced (restore). Every benchmark takes the number of animals; the
// other collections are sized in proportion (demo::Scale).
//
// Reads that start from a fresh process are measured in a child process (this
// program run with --child-read), which reports the time of the read alone
// and its resident memory.
#include "DemoData.h"
#include "ProcessMemory.h"

#include "core/Collections.h"
#include "core/Keys.h"
#include "core/SqliteStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace veldra;

namespace {

const demo::Collections &dataFor(int animals)
{
    static QHash<int, demo::Collections> cache;
    auto it = cache.find(animals);
    if (it == cache.end()) {
        demo::Scale scale;
        scale.animals = animals;
        it = cache.insert(animals, demo::generate(scale));
    }
    return *it;
}

qint64 textBytes(const RecordList &records)
{
    return recordsToJson(records).toUtf8().size();
}

// A database holding every demo collection, kept for the whole run.
struct DemoStore
{
    QTemporaryDir dir;
    QString path;
    QMap<QString, QString> texts; // every key's text, as a backup holds them
    qint64 bytes = 0; // UTF-8 size of those texts
};

const DemoStore &demoStoreFor(int animals)
{
    static QHash<int, std::shared_ptr<DemoStore>> cache;
    auto it = cache.find(animals);
    if (it == cache.end()) {
        auto demo = std::make_shared<DemoStore>();
        demo->path = demo->dir.filePath(QStringLiteral("demo.db"));
        auto store = SqliteStore::open(demo->path);
        if (!store || !demo::writeAll(*store, dataFor(animals)))
            qFatal("demo store not written");
        for (const QString &key : store->keys()) {
            const QString text = store->get(key).value();
            demo->bytes += text.toUtf8().size();
            demo->texts.insert(key, text);
        }
        it = cache.insert(animals, demo);
    }
    return **it;
}

struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<SqliteStore> store;

    explicit Fixture(const RecordList &animals)
    {
        store = SqliteStore::open(dir.filePath(QStringLiteral("bench.db")));
        if (!writeCollection(*store, Keys::animaux, animals))
            qFatal("write failed");
    }
    void reopen()
    {
        store.reset();
        store = SqliteStore::open(dir.filePath(QStringLiteral("bench.db")));
    }
};

struct ChildResult
{
    double ms = -1;
    double rssMb = 0;
    double heapMb = 0;
    double floorMs = 0;
};

// Runs this program in a fresh process to read the given keys of a database.
ChildResult readInChild(const QString &path, const QStringList &keys)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{QStringLiteral("--child-read"), path} + keys);
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return {};
    ChildResult result;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("ms "))
            result.ms = line.mid(3).toDouble();
        else if (line.startsWith("rss "))
            result.rssMb = line.mid(4).toDouble() / 1024.0;
        else if (line.startsWith("heap "))
            result.heapMb = line.mid(5).toDouble() / 1e6;
        else if (line.startsWith("floor "))
            result.floorMs = line.mid(6).toDouble();
    }
    return result;
}

// Bytes allocated on the heap (glibc), 0 elsewhere.
qint64 heapBytes()
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#else
    return 0;
#endif
}

int childRead(const QString &path, const QStringList &keys)
{
    const qint64 heapBefore = heapBytes();
    QElapsedTimer timer;
    timer.start();
    auto store = SqliteStore::open(path);
    if (!store)
        return 1;
    qsizetype records = 0;
    for (const QString &key : keys)
        records += readCollection(*store, key).size();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const qint64 heap = heapBytes() - heapBefore;
    // What writing as many bytes of memory never used before costs here: the
    // least a fresh process can take to hold what it read.
    timer.restart();
    if (char *fresh = static_cast<char *>(std::malloc(size_t(std::max<qint64>(heap, 1))))) {
        std::memset(fresh, 1, size_t(std::max<qint64>(heap, 1)));
        benchmark::DoNotOptimize(fresh[heap / 2]);
        std::free(fresh);
    }
    std::printf("ms %.3f\nrecords %lld\nrss %lld\nheap %lld\nfloor %.3f\n", ms, qlonglong(records),
                qlonglong(bench::statusKb("VmRSS")), qlonglong(heap), double(timer.nsecsElapsed()) / 1e6);
    return 0;
}

// The whole collection written at once (first write of a collection).
void BM_WriteWholeCollection(benchmark::State &state)
{
    const RecordList &animals = dataFor(int(state.range(0))).value(Keys::animaux);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto store = SqliteStore::open(dir.filePath(QStringLiteral("bench.db")));
        state.ResumeTiming();
        benchmark::DoNotOptimize(writeCollection(*store, Keys::animaux, animals));
    }
    state.SetBytesProcessed(state.iterations() * textBytes(animals));
}

// Reading the collection in a fresh store object of a process that has held
// such a list before (its memory allocator reuses the freed pages; see
// BM_ReadColdProcess for a fresh process).
void BM_ReadCold(benchmark::State &state)
{
    const RecordList &animals = dataFor(int(state.range(0))).value(Keys::animaux);
    Fixture fixture(animals);
    fixture.reopen();
    readCollection(*fixture.store, Keys::animaux);
    for (auto _ : state) {
        state.PauseTiming();
        fixture.reopen();
        state.ResumeTiming();
        benchmark::DoNotOptimize(readCollection(*fixture.store, Keys::animaux).size());
    }
    state.SetBytesProcessed(state.iterations() * textBytes(animals));
}

// Reading the collection in a fresh process, as at the start of the program.
void BM_ReadColdProcess(benchmark::State &state)
{
    const int animals = int(state.range(0));
    const DemoStore &demo = demoStoreFor(animals);
    ChildResult result;
    for (auto _ : state) {
        result = readInChild(demo.path, {Keys::animaux});
        if (result.ms < 0) {
            state.SkipWithError("child failed");
            break;
        }
        state.SetIterationTime(result.ms / 1000.0);
    }
    state.counters["rss_MB"] = result.rssMb;
    state.counters["heap_MB"] = result.heapMb;
    state.counters["fresh_memory_ms"] = result.floorMs;
    state.SetBytesProcessed(state.iterations() * textBytes(dataFor(animals).value(Keys::animaux)));
}

// Reading again in the same process.
void BM_ReadWarm(benchmark::State &state)
{
    const RecordList &animals = dataFor(int(state.range(0))).value(Keys::animaux);
    Fixture fixture(animals);
    readCollection(*fixture.store, Keys::animaux);
    for (auto _ : state)
        benchmark::DoNotOptimize(readCollection(*fixture.store, Keys::animaux).size());
}

// Times one change of the animals end to end, once per iteration: read the
// collection, change the list (given a number that differs each time), write it.
template <typename Change> void timeAnimalWrites(benchmark::State &state, Change change)
{
    const demo::Collections &data = dataFor(int(state.range(0)));
    Fixture fixture(data.value(Keys::animaux));
    int serial = 0;
    for (auto _ : state) {
        RecordList list = readCollection(*fixture.store, Keys::animaux);
        change(data, list, ++serial);
        if (!writeCollection(*fixture.store, Keys::animaux, list))
            state.SkipWithError("write failed");
    }
}

// One animal added end to end: read the collection, put the record first, write it.
void BM_AddOneRecord(benchmark::State &state)
{
    timeAnimalWrites(state, [](const demo::Collections &data, RecordList &list, int serial) {
        list.prepend(demo::extraAnimal(data, serial));
    });
}

// One record of the middle of the collection edited end to end.
void BM_EditOneRecord(benchmark::State &state)
{
    timeAnimalWrites(state, [](const demo::Collections &, RecordList &list, int serial) {
        const qsizetype at = list.size() / 2;
        Record record = list.at(at);
        record.insert(QStringLiteral("observations"), QStringLiteral("Pesée de contrôle %1").arg(serial));
        list[at] = record;
    });
}

// One animal put first and another edited in the same write, as a birth
// records the young and updates its mother.
void BM_AddOneEditAnother(benchmark::State &state)
{
    timeAnimalWrites(state, [](const demo::Collections &data, RecordList &list, int serial) {
        const qsizetype at = list.size() * 2 / 3;
        Record mother = list.at(at);
        mother.insert(QStringLiteral("observations"), QStringLiteral("Mise bas %1").arg(serial));
        list[at] = mother;
        list.prepend(demo::extraAnimal(data, serial));
    });
}

// Five records spread over the collection changed in one write, as a sale
// marks its animals sold.
void BM_EditFiveScatteredRecords(benchmark::State &state)
{
    timeAnimalWrites(state, [](const demo::Collections &, RecordList &list, int serial) {
        for (int i = 0; i < 5; ++i) {
            const qsizetype at = (list.size() - 1) * i / 4;
            Record record = list.at(at);
            record.insert(QStringLiteral("statut"),
                          serial % 2 ? QStringLiteral("Vendu") : QStringLiteral("Présent"));
            list[at] = record;
        }
    });
}

// The text of the collection, as a backup reads it.
void BM_GetText(benchmark::State &state)
{
    const RecordList &animals = dataFor(int(state.range(0))).value(Keys::animaux);
    Fixture fixture(animals);
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.store->get(Keys::animaux)->size());
    state.SetBytesProcessed(state.iterations() * textBytes(animals));
}

// The text of every key of the store, one after the other, as a backup reads them.
void BM_GetAllTexts(benchmark::State &state)
{
    const DemoStore &demo = demoStoreFor(int(state.range(0)));
    auto store = SqliteStore::open(demo.path);
    for (auto _ : state) {
        for (const QString &key : store->keys())
            benchmark::DoNotOptimize(store->get(key)->size());
    }
    state.counters["text_MB"] = double(demo.bytes) / 1e6;
    state.SetBytesProcessed(state.iterations() * demo.bytes);
}

// The whole store replaced by the texts of a backup.
void BM_ReplaceAll(benchmark::State &state)
{
    const DemoStore &demo = demoStoreFor(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("restore.db"));
    QFile::copy(demo.path, path);
    auto store = SqliteStore::open(path);
    for (auto _ : state) {
        if (!store->replaceAll(demo.texts))
            state.SkipWithError("replaceAll failed");
    }
    state.counters["text_MB"] = double(demo.bytes) / 1e6;
    state.SetBytesProcessed(state.iterations() * demo.bytes);
}

// After a restore: the first read of the animals (their stored text parsed)
// and the first write (one animal added; the collection goes from text to
// rows of records).
void BM_FirstReadAfterRestore(benchmark::State &state)
{
    const DemoStore &demo = demoStoreFor(int(state.range(0)));
    QTemporaryDir dir;
    auto store = SqliteStore::open(dir.filePath(QStringLiteral("restore.db")));
    for (auto _ : state) {
        if (!store->replaceAll(demo.texts))
            state.SkipWithError("replaceAll failed");
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(readCollection(*store, Keys::animaux).size());
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

void BM_FirstWriteAfterRestore(benchmark::State &state)
{
    const demo::Collections &data = dataFor(int(state.range(0)));
    const DemoStore &demo = demoStoreFor(int(state.range(0)));
    QTemporaryDir dir;
    auto store = SqliteStore::open(dir.filePath(QStringLiteral("restore.db")));
    int serial = 0;
    for (auto _ : state) {
        if (!store->replaceAll(demo.texts))
            state.SkipWithError("replaceAll failed");
        RecordList list = readCollection(*store, Keys::animaux);
        QElapsedTimer timer;
        timer.start();
        list.prepend(demo::extraAnimal(data, ++serial));
        if (!writeCollection(*store, Keys::animaux, list))
            state.SkipWithError("write failed");
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

// Resident memory of a fresh process holding the animals, weighings and
// health interventions in its cache.
void BM_CacheMemory(benchmark::State &state)
{
    const DemoStore &demo = demoStoreFor(int(state.range(0)));
    ChildResult result;
    for (auto _ : state) {
        result = readInChild(demo.path, {Keys::animaux, Keys::pesees, Keys::sante});
        if (result.ms < 0) {
            state.SkipWithError("child failed");
            break;
        }
        state.SetIterationTime(result.ms / 1000.0);
    }
    state.counters["rss_MB"] = result.rssMb;
    state.counters["heap_MB"] = result.heapMb;
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_WriteWholeCollection)->Apply(sizes);
BENCHMARK(BM_ReadCold)->Apply(sizes)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_ReadColdProcess)->Apply(sizes)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ReadWarm)->Apply(sizes);
BENCHMARK(BM_AddOneRecord)->Apply(sizes);
BENCHMARK(BM_EditOneRecord)->Apply(sizes);
BENCHMARK(BM_AddOneEditAnother)->Apply(sizes);
BENCHMARK(BM_EditFiveScatteredRecords)->Apply(sizes);
BENCHMARK(BM_GetText)->Apply(sizes);
BENCHMARK(BM_GetAllTexts)->Apply(sizes);
BENCHMARK(BM_ReplaceAll)->Apply(sizes)->Arg(20000);
BENCHMARK(BM_FirstReadAfterRestore)->Apply(sizes)->UseManualTime();
BENCHMARK(BM_FirstWriteAfterRestore)->Apply(sizes)->UseManualTime();
BENCHMARK(BM_CacheMemory)->Apply(sizes)->UseManualTime()->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--child-read") == 0) {
        QStringList keys;
        for (int i = 3; i < argc; ++i)
            keys.append(QString::fromUtf8(argv[i]));
        return childRead(QString::fromLocal8Bit(argv[2]), keys);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
