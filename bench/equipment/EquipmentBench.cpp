// The equipment screen on the full demo store: 100 000 animals, 2 000 pieces
// of equipment and 10 000 maintenances, read from the SQLite store as the
// application does: opening, a search keystroke, a change of the condition
// filter, an equipment saved from the form (an edit and an addition) and a
// maintenance recorded, each with the screen shown. Run from the build
// folder:
//   bench/equipment/bench_equipment --benchmark_min_time=2
#include "DemoBench.h"

#include "core/Keys.h"
#include "operations/EquipmentScreen.h"
#include "ui/FilterBar.h"
#include "ui/FormFields.h"
#include "ui/HistorySection.h"
#include "ui/PageForm.h"
#include "ui/RecordTable.h"
#include "ui/RegisterPage.h"

#include <QLineEdit>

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

std::unique_ptr<EquipmentScreen> shownScreen()
{
    return bench::shownScreen<EquipmentScreen>(demoStore().context);
}

// Puts a collection back as it was before the measured changes.
void restore(const QString &key, const QString &text)
{
    if (!demoStore().store->set(key, text))
        qFatal("collection not restored");
}

void BM_Open(benchmark::State &state)
{
    shownScreen().reset();
    for (auto _ : state) {
        auto screen = shownScreen();
        state.PauseTiming();
        state.counters["equipment"] = double(screen->page()->table()->recordCount());
        state.counters["maintenances"] = double(screen->history()->table()->recordCount());
        screen.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State &state)
{
    auto screen = shownScreen();
    bench::timeKeystrokes(state, *screen, u"pomp"_s, u"pompe"_s);
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_ConditionFilter(benchmark::State &state)
{
    auto screen = shownScreen();
    FilterBar *bar = screen->page()->filterBar();
    const QString choices[] = {u"En panne"_s, u"Tous les états"_s, u"En service"_s, u"Hors service"_s};
    int i = 0;
    for (auto _ : state) {
        bar->setFilterValue(u"etat"_s, choices[i++ % 4]);
        settle();
    }
}
BENCHMARK(BM_ConditionFilter)->Unit(benchmark::kMillisecond);

// "Modifier" on a row in the middle, then "Enregistrer les modifications".
void BM_EditEquipment(benchmark::State &state)
{
    const QString stored = *demoStore().store->get(Keys::equipements);
    auto screen = shownScreen();
    const QString code = screen->data().equipment().at(1000).text(u"code");
    FormFields *fields = screen->equipmentForm()->fields();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        screen->editEquipment(code);
        fields->setValue(u"affectation"_s, u"Parc %1"_s.arg(++i));
        settle();
        state.ResumeTiming();
        screen->saveEquipment();
        settle();
        if (!screen->editedCode().isEmpty())
            state.SkipWithError("equipment not saved");
    }
    restore(Keys::equipements, stored);
}
BENCHMARK(BM_EditEquipment)->Unit(benchmark::kMillisecond);

// "+ Ajouter l'équipement": one more record at the end of the list.
void BM_AddEquipment(benchmark::State &state)
{
    const QString stored = *demoStore().store->get(Keys::equipements);
    auto screen = shownScreen();
    FormFields *fields = screen->equipmentForm()->fields();
    const qsizetype before = screen->data().equipment().size();
    for (auto _ : state) {
        state.PauseTiming();
        fields->setValues(Record{{u"nom"_s, u"Abreuvoir galvanisé"_s}, {u"categorie"_s, u"Abreuvement"_s},
                                 {u"affectation"_s, u"Forage de Tamaya"_s}});
        state.ResumeTiming();
        screen->saveEquipment();
        settle();
    }
    if (screen->data().equipment().size() != before + qsizetype(state.iterations()))
        state.SkipWithError("equipment not added");
    restore(Keys::equipements, stored);
}
BENCHMARK(BM_AddEquipment)->Unit(benchmark::kMillisecond);

// "Enregistrer la maintenance": the log read again, numbered, appended and
// written, then shown again.
void BM_RecordMaintenance(benchmark::State &state)
{
    const QString stored = *demoStore().store->get(Keys::maintenances);
    auto screen = shownScreen();
    FormFields *fields = screen->maintenanceForm()->fields();
    const QString equipment = screen->data().equipment().at(500).text(u"code");
    fields->setValues(Record{{u"equipementCode"_s, equipment}, {u"date"_s, u"2026-12-15"_s},
                             {u"statut"_s, u"Prévue"_s}});
    const qsizetype before = screen->data().maintenances().size();
    for (auto _ : state) {
        state.PauseTiming();
        fields->setValue(u"description"_s, u"Vidange et filtre à huile"_s);
        state.ResumeTiming();
        screen->recordMaintenance();
        settle();
    }
    if (screen->data().maintenances().size() != before + qsizetype(state.iterations()))
        state.SkipWithError("maintenance not recorded");
    restore(Keys::maintenances, stored);
}
BENCHMARK(BM_RecordMaintenance)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] { demoStore(); }); // the demo store, made before any timing
}
