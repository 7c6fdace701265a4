// The pastures and rotation screens on the full demo store: 100 000 animals,
// 5 000 herds, 1 000 pastures and 20 000 rotations (about 2 000 open), read
// from the SQLite store as the application does. Pastures: opening, a search
// keystroke, a pasture saved from its form (an edit). Rotation: opening, the
// entry form opened, a choice changed with its load warning, an entry (a
// transfer), an exit and a deletion, each written with the herds. Run from
// the build folder:
//   bench/pastures/bench_pastures --benchmark_min_time=2
#include "DemoBench.h"

#include "core/Keys.h"
#include "territory/PasturesScreen.h"
#include "territory/RotationRegister.h"
#include "territory/RotationScreen.h"
#include "ui/ConfirmDialog.h"

#include <QComboBox>
#include "ui/FormDialog.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace veldra;
using bench::settle;
using namespace Qt::StringLiterals;

namespace {

bench::DemoStore &demoStore()
{
    return bench::sharedStore<bench::DemoStore>();
}

// Puts a collection back as it was before the measured changes.
void restore(const QString &key, const QString &text)
{
    if (!demoStore().store->set(key, text))
        qFatal("collection not restored");
}

void BM_PasturesOpen(benchmark::State &state)
{
    bench::shownScreen<PasturesScreen>(demoStore().context).reset();
    for (auto _ : state) {
        auto screen = bench::shownScreen<PasturesScreen>(demoStore().context);
        state.PauseTiming();
        state.counters["pastures"] = double(screen->page()->table()->recordCount());
        screen.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasturesOpen)->Unit(benchmark::kMillisecond);

void BM_PasturesKeystroke(benchmark::State &state)
{
    auto screen = bench::shownScreen<PasturesScreen>(demoStore().context);
    bench::timeKeystrokes(state, *screen, u"tagri"_s, u"tagris"_s);
}
BENCHMARK(BM_PasturesKeystroke)->Unit(benchmark::kMillisecond);

// "Modifier" on a row in the middle, a new name, then "Enregistrer": the
// collection read again, written with the change, the occupancy and the
// register shown again.
void BM_PasturesSave(benchmark::State &state)
{
    const QString stored = *demoStore().store->get(Keys::paturages);
    auto screen = bench::shownScreen<PasturesScreen>(demoStore().context);
    const QString id = screen->data().pastures().at(500).text(u"id");
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        screen->openEditForm(id);
        settle();
        FormDialog *dialog = screen->formDialog();
        dialog->setValue(u"nom"_s, u"Mare de Guidan %1"_s.arg(++i));
        state.ResumeTiming();
        dialog->submit();
        settle();
        if (screen->formDialog() && screen->formDialog()->isVisible())
            state.SkipWithError("pasture not saved");
    }
    restore(Keys::paturages, stored);
}
BENCHMARK(BM_PasturesSave)->Unit(benchmark::kMillisecond);

// The rotations and the herds as they were before the measured changes.
struct RotationKeys
{
    QString rotations = *demoStore().store->get(Keys::rotations);
    QString herds = *demoStore().store->get(Keys::troupeaux);

    ~RotationKeys()
    {
        restore(Keys::rotations, rotations);
        restore(Keys::troupeaux, herds);
    }
};

std::unique_ptr<RotationScreen> shownRotation()
{
    return bench::shownScreen<RotationScreen>(demoStore().context);
}

void BM_RotationOpen(benchmark::State &state)
{
    shownRotation().reset();
    for (auto _ : state) {
        auto screen = shownRotation();
        state.PauseTiming();
        state.counters["lines"] = double(screen->page()->table()->recordCount());
        state.counters["rotations"] = double(screen->data().rotations().size());
        screen.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RotationOpen)->Unit(benchmark::kMillisecond);

// "+ Entrée d’un troupeau": the form with every active herd and every
// pasture in rotation offered.
void BM_RotationEntryForm(benchmark::State &state)
{
    auto screen = shownRotation();
    for (auto _ : state) {
        screen->openEntryForm();
        settle();
        state.PauseTiming();
        screen->entryDialog()->cancel();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RotationEntryForm)->Unit(benchmark::kMillisecond);

// Another herd chosen in the open form: the warning follows.
void BM_RotationChoiceChange(benchmark::State &state)
{
    auto screen = shownRotation();
    screen->openEntryForm();
    settle();
    auto *herds = qobject_cast<QComboBox *>(screen->entryDialog()->fieldWidget(u"troupeauId"_s));
    auto *pastures = qobject_cast<QComboBox *>(screen->entryDialog()->fieldWidget(u"paturageId"_s));
    pastures->setCurrentIndex(1);
    settle();
    int i = 0;
    for (auto _ : state) {
        herds->setCurrentIndex(1 + (i++ % 500) * 7 % (herds->count() - 1));
        settle();
    }
    state.counters["herds"] = herds->count() - 1;
}
BENCHMARK(BM_RotationChoiceChange)->Unit(benchmark::kMillisecond);

// "Enregistrer l’entrée" for a herd out on a pasture: a transfer.
void BM_RotationEntry(benchmark::State &state)
{
    const RotationKeys kept;
    auto screen = shownRotation();
    const QList<qsizetype> pastures = RotationRegister::offeredPastures(screen->data(), screen->today());
    QStringList out; // herds out grazing, each transferred once
    for (const qsizetype at : RotationRegister::offeredHerds(screen->data())) {
        const QString herd = screen->data().herds().at(at).text(u"id");
        if (screen->data().openRotationOf(herd))
            out.append(herd);
    }
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString herd = out.at(i % out.size());
        const Record *open = screen->data().openRotationOf(herd);
        QString pasture = screen->data().pastures().at(pastures.at(i % 50)).text(u"id");
        if (open && open->textEquals(u"paturageId", pasture))
            pasture = screen->data().pastures().at(pastures.at(i % 50 + 1)).text(u"id");
        ++i;
        screen->openEntryForm(pasture);
        settle();
        FormDialog *dialog = screen->entryDialog();
        dialog->setValue(u"troupeauId"_s, herd);
        dialog->setValue(u"dateEntree"_s, open ? open->text(u"dateEntree") : screen->today());
        dialog->setValue(u"confirmation"_s, true);
        state.ResumeTiming();
        dialog->submit();
        settle();
        if (screen->entryDialog() && screen->entryDialog()->isVisible())
            state.SkipWithError("entry refused");
    }
}
BENCHMARK(BM_RotationEntry)->Unit(benchmark::kMillisecond);

// "Sortie TRP-…" then "Enregistrer la sortie" dated today.
void BM_RotationExit(benchmark::State &state)
{
    const RotationKeys kept;
    auto screen = shownRotation();
    for (auto _ : state) {
        state.PauseTiming();
        QString open;
        for (const Record &rotation : screen->data().rotations()) {
            if (rotation.text(u"dateSortie").isEmpty()) {
                open = rotation.text(u"id");
                break;
            }
        }
        screen->openExitForm(open);
        settle();
        state.ResumeTiming();
        screen->exitDialog()->submit();
        settle();
        if (screen->data().rotation(open)->text(u"dateSortie").isEmpty())
            state.SkipWithError("exit not recorded");
    }
}
BENCHMARK(BM_RotationExit)->Unit(benchmark::kMillisecond);

// "Supprimer" in the history, then "Supprimer" in the confirmation.
void BM_RotationDeletion(benchmark::State &state)
{
    const RotationKeys kept;
    auto screen = shownRotation();
    const qsizetype before = screen->data().rotations().size();
    for (auto _ : state) {
        state.PauseTiming();
        const QString id = screen->data().rotations().at(1000).text(u"id");
        screen->askDeletion(id);
        settle();
        state.ResumeTiming();
        screen->deleteDialog()->confirm();
        settle();
    }
    if (screen->data().rotations().size() != before - qsizetype(state.iterations()))
        state.SkipWithError("occupation not deleted");
}
BENCHMARK(BM_RotationDeletion)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] { demoStore(); }); // the demo store, made before any timing
}
