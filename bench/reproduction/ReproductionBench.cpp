// The reproduction screen on the full demo store: 100 000 animals (and the
// young born since), about 20 000 breeding events of which seven in ten are
// closed, read from the SQLite store as the application does: opening,
// opening after another module wrote the animals, the event filter, both
// dialogs, a mating, an outcome with three young, a diagnosis and a
// deletion. Run from the build folder:
//   bench/reproduction/bench_reproduction --benchmark_min_time=2
#include "DemoBench.h"

#include "core/Clock.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/ShellState.h"
#include "core/SqliteStore.h"
#include "followup/ReproductionRegister.h"
#include "followup/ReproductionScreen.h"
#include "ui/ConfirmDialog.h"
#include "ui/FilterBar.h"
#include "ui/FormDialog.h"
#include "ui/RecordTable.h"
#include "ui/RegisterPage.h"
#include "ui/ScreenMessage.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

using namespace veldra;
using bench::settle;
using namespace Qt::StringLiterals;

namespace {

using Register = bench::DemoStore;

// The benchmarks below share the store returned here, so whatever one of them leaves written is
// what the next one reads.
Register &bigRegister()
{
    return bench::sharedStore<Register>();
}

std::unique_ptr<ReproductionScreen> shownScreen()
{
    return bench::shownScreen<ReproductionScreen>(bigRegister().context);
}

void BM_Open(benchmark::State &state)
{
    // One screen is opened and dropped before the loop, so the cost of the very first opening
    // stays out of the figures.
    shownScreen().reset();
    for (auto _ : state) {
        auto screen = shownScreen();
        // Only the opening is timed. Reading the counters and taking the screen down happen with
        // the clock stopped.
        state.PauseTiming();
        const RecordList &events = screen->data().events();
        int closed = 0;
        int young = 0;
        for (const Record &r : events) {
            closed += ReproductionRegister::isPending(r) ? 0 : 1;
            young += int(ReproductionRegister::youngIds(r).size());
        }
        state.counters["events"] = double(events.size());
        state.counters["closed"] = double(closed);
        state.counters["young"] = double(young);
        state.counters["animals"] = double(screen->data().animals().size());
        state.counters["expected"] = double(screen->expectedTable()->recordCount());
        // The counters are read before this point because the event list may belong to the screen.
        // Settling here keeps the work left by the teardown out of the next timed opening.
        screen.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

// Another module wrote the animals: the screen reads and groups them anew.
void BM_OpenAfterAnimalsWritten(benchmark::State &state)
{
    // Static, so the count goes on if the library calls this function again. The text written is
    // then 1, 2, 3 and so on, and no round writes the same animals as the round before.
    static int serial = 0;
    Register &r = bigRegister();
    for (auto _ : state) {
        state.PauseTiming();
        RecordList animals = readCollection(*r.store, Keys::animaux);
        // Needs at least one animal in the store. The changed text is not put back afterwards.
        animals[0].insert(u"observations"_s, QString::number(++serial));
        if (!writeCollection(*r.store, Keys::animaux, animals))
            state.SkipWithError("write failed");
        // Events raised by the write are handled before the clock starts, so that the timed part
        // begins with the opening.
        settle();
        state.ResumeTiming();
        auto screen = shownScreen();
        state.PauseTiming();
        screen.reset();
        settle();
        // The clock has to be running again when the loop body ends, as the library stops it
        // itself after the last iteration.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAfterAnimalsWritten)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_FilterChange(benchmark::State &state)
{
    auto screen = shownScreen();
    FilterBar *bar = screen->page()->filterBar();
    const QString choices[] = {u"Terminés"_s, u"Tous"_s, u"En cours"_s};
    int i = 0;
    for (auto _ : state) {
        // The three choices follow one another in a ring, so two iterations in a row never set the
        // same value. Setting an equal value could leave nothing to filter.
        bar->setFilterValue(u"evenements"_s, choices[i++ % 3]);
        settle();
    }
    // This is the row count under the last choice set, so it depends on the number of iterations:
    // after four of them, i was 3 and the choice is "Terminés" again.
    state.counters["rows"] = screen->page()->table()->recordCount();
}
BENCHMARK(BM_FilterChange)->Unit(benchmark::kMillisecond);

// Takes the first event in list order that is still pending and whose female is found among the
// animals. Gives an empty text when there is none.
QString firstPendingWithMother(const ReproductionScreen &screen)
{
    for (const Record &r : screen.data().events()) {
        if (ReproductionRegister::isPending(r) && screen.data().animal(r.text(u"femelleId")))
            return r.text(u"id");
    }
    return {};
}

void BM_OpenMatingDialog(benchmark::State &state)
{
    auto screen = shownScreen();
    for (auto _ : state) {
        screen->openMatingForm();
        settle();
        // Closing is left out of the time, and it makes the next iteration open the dialog from
        // the closed state on the same screen.
        state.PauseTiming();
        screen->matingDialog()->close();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenMatingDialog)->Unit(benchmark::kMillisecond);

void BM_OpenBirthDialog(benchmark::State &state)
{
    auto screen = shownScreen();
    // Chosen once for the whole loop: the form is opened and closed but never submitted, so the
    // event stays pending.
    const QString id = firstPendingWithMother(*screen);
    for (auto _ : state) {
        screen->openBirthForm(id);
        settle();
        state.PauseTiming();
        screen->birthDialog()->close();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenBirthDialog)->Unit(benchmark::kMillisecond);

// One change made from the screen, written and shown (list, cards, expected
// births); the collections are put back between iterations.
void timeChange(benchmark::State &state, const std::function<void(ReproductionScreen &)> &prepare,
                const std::function<void(ReproductionScreen &)> &change)
{
    Register &r = bigRegister();
    // Both lists are held by value and read before the first change, so each iteration puts back
    // the same starting state.
    const RecordList events = readCollection(*r.store, Keys::reproduction);
    const RecordList animals = readCollection(*r.store, Keys::animaux);
    for (auto _ : state) {
        state.PauseTiming();
        // A new screen for each iteration, so that it shows the lists put back and not what the
        // previous change left.
        auto screen = shownScreen();
        prepare(*screen);
        settle();
        state.ResumeTiming();
        // The clock covers the change and the events it raises. Finding a record and filling a
        // dialog belong in prepare, which is not timed.
        change(*screen);
        settle();
        state.PauseTiming();
        // The screen goes before the lists are written back, so it does not follow that write.
        // Both lists are written, whichever of them the change touched.
        screen.reset();
        if (!writeCollection(*r.store, Keys::reproduction, events)
            || !writeCollection(*r.store, Keys::animaux, animals))
            state.SkipWithError("put back failed");
        settle();
        state.ResumeTiming();
    }
}

// A natural mating of a present female without a running gestation.
void BM_Mating(benchmark::State &state)
{
    timeChange(
        state,
        [](ReproductionScreen &s) {
            // Females already in gestation are gathered in one pass over the events. The loop
            // below then needs one set lookup per female instead of a search through all the
            // events.
            QSet<QString> busy;
            for (const Record &r : s.data().events()) {
                if (ReproductionRegister::isRunningGestation(r))
                    busy.insert(r.text(u"femelleId"));
            }
            const RecordList &animals = s.data().animals();
            // The females and males come as positions in the animal list, so they are only valid
            // with this same list.
            for (const qsizetype at : s.data().presentFemales()) {
                const Record &female = animals.at(at);
                const QString birth = female.text(u"dateNaissance");
                const QList<qsizetype> males = s.data().presentMales(&female);
                // Dates are compared as text, year first: "2026-01-15" is passed over and
                // "2025-11-30" is kept. An empty date would sort before the limit, hence its own
                // test.
                if (busy.contains(female.text(u"id")) || birth.isEmpty() || birth > u"2025-12-01"
                    || males.isEmpty())
                    continue;
                s.openMatingForm();
                s.matingDialog()->setValue(u"femelleId"_s, female.text(u"id"));
                s.matingDialog()->setValue(u"maleId"_s, animals.at(males.first()).text(u"id"));
                return;
            }
        },
        [](ReproductionScreen &s) {
            // A dialog still visible after submitting means the mating was refused. The program
            // then stops, so that a refusal is never timed as a recorded mating.
            s.matingDialog()->submit();
            if (s.matingDialog()->isVisible())
                qFatal("mating not recorded: %s",
                       qPrintable(s.matingDialog()->error() + s.page()->message()->text()));
        });
}
BENCHMARK(BM_Mating)->Unit(benchmark::kMillisecond)->Iterations(8);

// An outcome with three live young: the identifiers checked against the
// register read again, the young and the event written together.
void BM_BirthWithThreeYoung(benchmark::State &state)
{
    timeChange(
        state,
        [](ReproductionScreen &s) {
            s.openBirthForm(firstPendingWithMother(s));
            FormDialog *dialog = s.birthDialog();
            // Both counts go in through their line edits and must be such widgets, as the cast
            // gives null for another type.
            qobject_cast<QLineEdit *>(dialog->fieldWidget(u"nbNes"_s))->setText(u"3"_s);
            qobject_cast<QLineEdit *>(dialog->fieldWidget(u"nbVivants"_s))->setText(u"3"_s);
            // Fields are numbered from 1, giving VEAU-BANC-1 to VEAU-BANC-3. The same identifiers
            // serve in each iteration because timeChange puts the animals back without these
            // young.
            for (int k = 1; k <= 3; ++k)
                dialog->setValue(ReproductionRegister::youngIdentifierField(k), u"VEAU-BANC-%1"_s.arg(k));
        },
        [](ReproductionScreen &s) {
            s.birthDialog()->submit();
            if (s.birthDialog()->isVisible())
                qFatal("outcome not recorded: %s", qPrintable(s.page()->message()->text()));
        });
}
BENCHMARK(BM_BirthWithThreeYoung)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_Diagnosis(benchmark::State &state)
{
    // Shared by the two steps: the first stores the event found, the second diagnoses it.
    // Capturing it by reference works because timeChange runs both before it returns.
    QString id;
    timeChange(
        state,
        [&id](ReproductionScreen &s) {
            for (const Record &r : s.data().events()) {
                // Since the events are put back each time, the search finds the same undiagnosed
                // event again.
                if (ReproductionRegister::isPending(r) && r.textEquals(u"diagnostic", u"Non fait")) {
                    id = r.text(u"id");
                    break;
                }
            }
        },
        [&id](ReproductionScreen &s) { s.diagnose(id, true); });
}
BENCHMARK(BM_Diagnosis)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_Delete(benchmark::State &state)
{
    timeChange(
        state,
        [](ReproductionScreen &s) {
            for (const Record &r : s.data().events()) {
                // An empty refusal means the event may be deleted. The question is asked here, off
                // the clock, so the time covers the confirmation and what follows it.
                if (ReproductionRegister::deletionRefusal(r).isEmpty()) {
                    s.askDeletion(r.text(u"id"));
                    return;
                }
            }
        },
        [](ReproductionScreen &s) { s.deleteDialog()->confirm(); });
}
BENCHMARK(BM_Delete)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] { bigRegister(); }); // the demo store, made before any timing
}
