/*
 * Keeps the table from module ids to the functions that build their screens, with two lists of
 * work to run beforehand. The standard() functions fill all three. MainWindow then runs the shell
 * setups in its constructor, the preparations on its read-ahead thread, and create each time it
 * shows a module.
 */
#include "app/ModuleScreens.h"

#include "app/SettingsScreen.h"
#include "commerce/FinancesScreen.h"
#include "commerce/ProductionRegister.h"
#include "commerce/ProductionsScreen.h"
#include "commerce/SaleRegister.h"
#include "commerce/SalesScreen.h"
#include "commerce/StocksScreen.h"
#include "core/ShellState.h"
#include "followup/FeedingScreen.h"
#include "followup/HealthScreen.h"
#include "followup/ReproductionScreen.h"
#include "followup/WeighingsScreen.h"
#include "operations/EquipmentScreen.h"
#include "register/AnimalsScreen.h"
#include "register/BreedersScreen.h"
#include "register/FarmsScreen.h"
#include "register/HerdsScreen.h"
#include "reports/BackupPanel.h"
#include "reports/ReportsScreen.h"
#include "territory/PasturesScreen.h"
#include "territory/RotationScreen.h"
#include "territory/WeatherScreen.h"
#include "territory/MapScreen.h"

namespace veldra {

// Builds a fresh widget on each call and caches none. The lookup never inserts, so an unknown id
// leaves the table as it was, and MainWindow answers the null with a PlaceholderPanel.
QWidget *ModuleScreens::create(const QString &moduleId, const ScreenContext &context, QWidget *parent) const
{
    const auto it = m_factories.constFind(moduleId);
    return it == m_factories.constEnd() ? nullptr : (*it)(context, parent);
}

// Setups run one after the other in the order they were added, so standard() decides that the
// production replay is installed before the sales one.
void ModuleScreens::setUpShell(ShellState &shell) const
{
    for (const ShellSetup &setup : m_shellSetups)
        setup(shell);
}

// MainWindow's worker calls this through a pointer to the window's own table, so nothing may be
// added to the table until the call returns.
void ModuleScreens::prepare(const RecordStore &store) const
{
    for (const Preparation &preparation : m_preparations)
        preparation(store);
}

ModuleScreens ModuleScreens::standard(BackupRunner &backups)
{
    // Starting from the full table, the add below replaces the plain settings entry, since
    // inserting an existing key in a QHash overwrites its value.
    ModuleScreens screens = standard();
    // Both lambdas hold the runner by reference: it must outlive this table, its copies and the
    // settings screens made from them.
    screens.add(QStringLiteral("parametres"), [&backups](const ScreenContext &context, QWidget *parent) {
        return new SettingsScreen(
            *context.shell, context.openStructureDialog,
            [&backups](QWidget *panelParent) { return createBackupPanel(backups, panelParent); }, parent);
    });
    return screens;
}

ModuleScreens ModuleScreens::standard()
{
    ModuleScreens screens;
    screens.add(QStringLiteral("parametres"), [](const ScreenContext &context, QWidget *parent) {
        return new SettingsScreen(*context.shell, context.openStructureDialog, {}, parent);
    });
    // Keys are matched exactly with the id that ModuleCatalogue::resolve returns to MainWindow; a
    // key spelled otherwise would bring up the placeholder instead of the screen.
    screens.add(QStringLiteral("eleveurs"), createBreedersScreen);
    screens.add(QStringLiteral("elevages"), createFarmsScreen);
    screens.add(QStringLiteral("troupeaux"), createHerdsScreen);
    screens.add(QStringLiteral("animaux"), createAnimalsScreen);
    // The largest register: its weighings and history are read ahead.
    screens.addPreparation(prepareAnimalsScreen);
    screens.add(QStringLiteral("sante"), createHealthScreen);
    screens.add(QStringLiteral("reproduction"), createReproductionScreen);
    screens.add(QStringLiteral("pesees"), createWeighingsScreen);
    screens.add(QStringLiteral("alimentation"), createFeedingScreen);
    screens.add(QStringLiteral("finances"), createFinancesScreen);
    screens.add(QStringLiteral("production"), createProductionsScreen);
    // A stock entry left half-written is completed before production is read.
    screens.addShellSetup(ProductionRegister::installJournalReplay);
    screens.add(QStringLiteral("stocks"), createStocksScreen);
    screens.add(QStringLiteral("equipements"), createEquipmentScreen);
    screens.add(QStringLiteral("paturages"), createPasturesScreen);
    screens.add(QStringLiteral("rotation"), createRotationScreen);
    screens.add(QStringLiteral("meteo-alertes"), createWeatherScreen);
    screens.add(QStringLiteral("carte"), createMapScreen);
    screens.add(QStringLiteral("ventes-achats"), createSalesScreen);
    screens.add(QStringLiteral("rapports"), createReportsScreen);
    // A payment left half-written is completed before the finances or payments are read.
    screens.addShellSetup(SaleRegister::installJournalReplay);
    return screens;
}

} // namespace veldra
