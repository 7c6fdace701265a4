// Writing and reading back animal collections through the SQLite store.
#include "DemoData.h"

#include "core/Collections.h"
#include "core/Keys.h"
#include "core/SqliteStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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

// Reading the collection in a fresh store object, as at the start of a process.
void BM_ReadCold(benchmark::State &state)
{
    const RecordList &animals = dataFor(int(state.range(0))).value(Keys::animaux);
    Fixture fixture(animals);
    for (auto _ : state) {
        state.PauseTiming();
        fixture.reopen();
        state.ResumeTiming();
        benchmark::DoNotOptimize(readCollection(*fixture.store, Keys::animaux).size());
    }
    state.SetBytesProcessed(state.iterations() * textBytes(animals));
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

// One animal added end to end: read the collection, put the record first, write it.
void BM_AddOneRecord(benchmark::State &state)
{
    const demo::Collections &data = dataFor(int(state.range(0)));
    Fixture fixture(data.value(Keys::animaux));
    int serial = 0;
    for (auto _ : state) {
        RecordList list = readCollection(*fixture.store, Keys::animaux);
        list.prepend(demo::extraAnimal(data, ++serial));
        if (!writeCollection(*fixture.store, Keys::animaux, list))
            state.SkipWithError("write failed");
    }
}

// One record of the middle of the collection edited end to end.
void BM_EditOneRecord(benchmark::State &state)
{
    const demo::Collections &data = dataFor(int(state.range(0)));
    Fixture fixture(data.value(Keys::animaux));
    int serial = 0;
    for (auto _ : state) {
        RecordList list = readCollection(*fixture.store, Keys::animaux);
        const qsizetype at = list.size() / 2;
        Record record = list.at(at);
        record.insert(QStringLiteral("observations"), QStringLiteral("Pesée de contrôle %1").arg(++serial));
        list[at] = record;
        if (!writeCollection(*fixture.store, Keys::animaux, list))
            state.SkipWithError("write failed");
    }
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

} // namespace

BENCHMARK(BM_WriteWholeCollection)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCold)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWarm)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddOneRecord)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditOneRecord)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetText)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
