// The weighings screen on the full demo store: 100 000 animals (about
// 80 000 present) and 300 000 weighings, read from the SQLite store as the
// application does: opening, opening after the weighings or the animals were
// written, the search, the three dialogs and the deletion question, a single
// weighing, a herd batch of 200 weights and a deletion. One active herd is
// given 200 present animals, so that its dialog lists them all. Run from the
// build folder:
//   bench/weighings/bench_weighings --benchmark_min_time=2
#include "DemoBench.h"

#include "core/Clock.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/Livestock.h"
#include "core/Species.h"
#include "core/SqliteStore.h"
#include "followup/WeighingDialogs.h"
#include "followup/WeighingIndicators.h"
#include "followup/WeighingRegister.h"
#include "followup/WeighingsScreen.h"
#include "ui/ConfirmDialog.h"
#include "ui/EntryList.h"
#include "ui/FilterBar.h"
#include "ui/FormDialog.h"
#include "ui/RecordTable.h"
#include "ui/RegisterPage.h"
#include "ui/ScreenMessage.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

using namespace veldra;
using bench::settle;
using namespace Qt::StringLiterals;

namespace {

const QString kToday = u"2026-12-01"_s;
constexpr int kBatch = 200;

// The herd the herd dialog opens with (the first active one) and an animal
// outside it, present, born and not weighed today.
struct Batch
{
    QString herd;
    QString freeAnimal;
};

// Moves 200 present animals, born and not weighed today, into the first
// active herd (the one the herd dialog opens with).
Batch gatherBatchHerd(demo::Collections &data)
{
    Batch batch;
    for (const Record &herd : data.value(Keys::troupeaux)) {
        if (herd.textEquals(u"statut", u"Actif")) {
            batch.herd = herd.text(u"id");
            break;
        }
    }
    QSet<QString> weighedToday;
    for (const Record &weighing : data.value(Keys::pesees)) {
        if (weighing.textEquals(u"date", kToday))
            weighedToday.insert(weighing.text(u"animalId"));
    }
    RecordList &animals = data[Keys::animaux];
    // Nobody else in that herd: its dialog lists exactly the batch.
    for (Record &animal : animals) {
        if (animal.textEquals(u"troupeauId", batch.herd))
            animal.insert(u"troupeauId"_s, QString());
    }
    int moved = 0;
    for (Record &animal : animals) {
        const QString id = animal.text(u"id");
        if (!animal.textEquals(u"statut", statusPresent) || weighedToday.contains(id)
            || animal.text(u"dateNaissance") > kToday)
            continue;
        if (moved == kBatch) {
            batch.freeAnimal = id;
            break;
        }
        animal.insert(u"troupeauId"_s, batch.herd);
        ++moved;
    }
    if (batch.freeAnimal.isEmpty())
        qFatal("not enough present animals for the batch");
    return batch;
}

struct Register : bench::DemoStore
{
    Register()
        : Register(std::make_shared<Batch>())
    { }

    QString batchHerd;
    QString freeAnimal;

private:
    explicit Register(const std::shared_ptr<Batch> &batch)
        : DemoStore([batch](demo::Collections &data) { *batch = gatherBatchHerd(data); })
        , batchHerd(batch->herd)
        , freeAnimal(batch->freeAnimal)
    { }
};

Register &bigRegister()
{
    return bench::sharedStore<Register>();
}

std::unique_ptr<WeighingsScreen> shownScreen()
{
    return bench::shownScreen<WeighingsScreen>(bigRegister().context);
}

// A write of a collection the screen reads (the first record changed).
bool touch(const QString &key)
{
    return bench::touch(*bigRegister().store, key);
}

// The parts of an opening: reading and grouping, the cards, the search texts.
void BM_LoadData(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(WeighingData::load(*bigRegister().store));
}
BENCHMARK(BM_LoadData)->Unit(benchmark::kMillisecond);

void BM_Totals(benchmark::State &state)
{
    const WeighingData data = WeighingData::load(*bigRegister().store);
    for (auto _ : state) {
        benchmark::DoNotOptimize(WeighingTotals::of(data, kToday));
        benchmark::DoNotOptimize(ListedGrowth::ofAllPresent(data));
    }
}
BENCHMARK(BM_Totals)->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State &state)
{
    shownScreen().reset();
    for (auto _ : state) {
        auto screen = shownScreen();
        state.PauseTiming();
        state.counters["weighings"] = double(screen->data().weighings().size());
        state.counters["present"] = double(screen->data().presentAnimals().size());
        state.counters["rows"] = screen->page()->table()->recordCount();
        screen.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

void BM_OpenAfterWrite(benchmark::State &state, const QString &key)
{
    for (auto _ : state) {
        state.PauseTiming();
        if (!touch(key))
            state.SkipWithError("write failed");
        settle();
        state.ResumeTiming();
        auto screen = shownScreen();
        state.PauseTiming();
        screen.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_OpenAfterWrite, weighings, Keys::pesees)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK_CAPTURE(BM_OpenAfterWrite, animals, Keys::animaux)->Unit(benchmark::kMillisecond)->Iterations(8);

// The first letter typed the moment the screen shows: it makes the search texts.
void BM_FirstSearchKeystroke(benchmark::State &state)
{
    bench::timeFirstLetter<WeighingsScreen>(state, shownScreen, u"a"_s, bench::Typed::AtOnce);
}
BENCHMARK(BM_FirstSearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(8);

// The same once the screen has made its search texts behind the scenes.
void BM_FirstSearchKeystrokeAfterAMoment(benchmark::State &state)
{
    bench::timeFirstLetter<WeighingsScreen>(state, shownScreen, u"a"_s, bench::Typed::AfterAMoment);
}
BENCHMARK(BM_FirstSearchKeystrokeAfterAMoment)->Unit(benchmark::kMillisecond)->Iterations(4);

// A letter typed and taken back: list, mean gain, losses and warning.
void BM_SearchKeystroke(benchmark::State &state, const QString &query)
{
    auto screen = shownScreen();
    QLineEdit *search = screen->page()->filterBar()->searchEdit();
    search->setText(query);
    settle();
    const QString queries[] = {query + u'e', query};
    int i = 0;
    for (auto _ : state) {
        search->setText(queries[i++ % 2]);
        settle();
    }
    state.counters["rows"] = screen->page()->table()->recordCount();
}
BENCHMARK_CAPTURE(BM_SearchKeystroke, bovin, u"bovin"_s)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, rare, u"ne-00"_s)->Unit(benchmark::kMillisecond);

void BM_ClearSearch(benchmark::State &state)
{
    auto screen = shownScreen();
    QLineEdit *search = screen->page()->filterBar()->searchEdit();
    const QString queries[] = {u"z"_s, QString()};
    int i = 0;
    for (auto _ : state) {
        search->setText(queries[i++ % 2]);
        settle();
    }
}
BENCHMARK(BM_ClearSearch)->Unit(benchmark::kMillisecond);

// A dialog opened from the screen, and closed untimed.
void timeDialog(benchmark::State &state, const std::function<QWidget *(WeighingsScreen &)> &open)
{
    auto screen = shownScreen();
    for (auto _ : state) {
        QWidget *dialog = open(*screen);
        settle();
        state.PauseTiming();
        if (!dialog || !dialog->isVisible())
            state.SkipWithError("dialog not shown");
        else
            dialog->close();
        settle();
        state.ResumeTiming();
    }
}

// Its animal list offers every present animal.
void BM_OpenNewWeighingDialog(benchmark::State &state)
{
    timeDialog(state, [](WeighingsScreen &s) {
        s.openNewForm();
        return s.weighingDialog();
    });
}
BENCHMARK(BM_OpenNewWeighingDialog)->Unit(benchmark::kMillisecond);

void BM_OpenHerdDialog(benchmark::State &state)
{
    timeDialog(state, [](WeighingsScreen &s) {
        s.openHerdForm();
        return s.herdDialog();
    });
}
BENCHMARK(BM_OpenHerdDialog)->Unit(benchmark::kMillisecond);

// The animal with the most weighings.
QString mostWeighed(const WeighingsScreen &screen)
{
    QString id;
    qsizetype most = 0;
    for (const Record &animal : screen.data().presentAnimals()) {
        const qsizetype n = screen.data().growthOf(animal).weighings.size();
        if (n > most) {
            most = n;
            id = animal.text(u"id");
        }
    }
    return id;
}

void BM_OpenCurveDialog(benchmark::State &state)
{
    QString id;
    timeDialog(state, [&id](WeighingsScreen &s) {
        if (id.isEmpty())
            id = mostWeighed(s);
        s.openCurve(id);
        return s.curveDialog();
    });
}
BENCHMARK(BM_OpenCurveDialog)->Unit(benchmark::kMillisecond);

void BM_OpenDeleteQuestion(benchmark::State &state)
{
    timeDialog(state, [](WeighingsScreen &s) {
        s.askDeletion(s.data().weighings().at(0).text(u"id"));
        return s.deleteDialog();
    });
}
BENCHMARK(BM_OpenDeleteQuestion)->Unit(benchmark::kMillisecond);

// One change made from the screen, written and shown (list, cards,
// warning); the weighings are put back between iterations.
void timeChange(benchmark::State &state, const std::function<void(WeighingsScreen &)> &prepare,
                const std::function<void(WeighingsScreen &)> &change)
{
    Register &r = bigRegister();
    const RecordList weighings = readCollection(*r.store, Keys::pesees);
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = shownScreen();
        prepare(*screen);
        settle();
        state.ResumeTiming();
        change(*screen);
        settle();
        state.PauseTiming();
        screen.reset();
        if (!writeCollection(*r.store, Keys::pesees, weighings))
            state.SkipWithError("put back failed");
        settle();
        state.ResumeTiming();
    }
}

void failUnlessClosed(const WeighingsScreen &s, const FormDialog *dialog)
{
    if (dialog && dialog->isVisible())
        qFatal("not saved: %s", qPrintable(dialog->error() + u' ' + s.page()->message()->text()));
}

void BM_SingleWeighing(benchmark::State &state)
{
    timeChange(
        state,
        [](WeighingsScreen &s) {
            s.openNewForm(bigRegister().freeAnimal);
            s.weighingDialog()->setValue(u"poids"_s, u"245,5"_s);
        },
        [](WeighingsScreen &s) {
            s.weighingDialog()->submit();
            failUnlessClosed(s, s.weighingDialog());
        });
}
BENCHMARK(BM_SingleWeighing)->Unit(benchmark::kMillisecond)->Iterations(8);

// The herd dialog with 200 weights typed, saved in one write.
void BM_HerdBatch(benchmark::State &state)
{
    timeChange(
        state,
        [](WeighingsScreen &s) {
            s.openHerdForm();
            FormDialog *dialog = s.herdDialog();
            if (dialog->value(u"troupeauId"_s).toString() != bigRegister().batchHerd)
                qFatal("the herd dialog opened another herd");
            int k = 0;
            for (const Record &animal : s.data().presentIn(bigRegister().batchHerd))
                herdEntries(dialog)->entry(animal.text(u"id"))->setText(u"%1,5"_s.arg(100 + k++));
            if (k != kBatch)
                qFatal("the herd has %d present animals", k);
        },
        [](WeighingsScreen &s) {
            s.herdDialog()->submit();
            failUnlessClosed(s, s.herdDialog());
        });
}
BENCHMARK(BM_HerdBatch)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_Delete(benchmark::State &state)
{
    timeChange(
        state,
        [](WeighingsScreen &s) {
            const QString id = mostWeighed(s);
            s.openCurve(id);
            s.askDeletion(s.data().growthOf(id).weighings.at(0).text(u"id"));
        },
        [](WeighingsScreen &s) { s.deleteDialog()->confirm(); });
}
BENCHMARK(BM_Delete)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] { bigRegister(); }); // the demo store, made before any timing
}
