#include "app/Application.h"
#include "app/BackupWiring.h"
#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/ParentConsole.h"
#include "core/Clock.h"
#include "core/DataFolder.h"
#include "host/HostService.h"
#include "host/SystemPlatform.h"
#include "reports/BackupCommandLine.h"
#include "reports/BackupRunner.h"
#include "reports/ReportCommandLine.h"
#include "reports/WatchedStore.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

bool wantsScreenshot(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--screenshot") == 0)
            return true;
    }
    return false;
}

// The commands are plain ASCII words: they are recognised before any
// application object exists, so that they run without a display.
bool wantsCommand(int argc, char **argv)
{
    const QStringList first = argc > 1 ? QStringList{QString::fromLatin1(argv[1])} : QStringList();
    return veldra::isBackupCommand(first) || veldra::isReportCommand(first);
}

// The command line and the window share the default data folder, which
// derives from these names.
void nameApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("VELDRA"));
    QCoreApplication::setApplicationName(QStringLiteral("Elevage Pro"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.5"));
}

// Texts for a console go out in UTF-8, the code page attachParentConsole() sets.
void printError(const QString &text)
{
    veldra::attachParentConsole();
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

int runCommand(int argc, char **argv)
{
    veldra::attachParentConsole();
    QCoreApplication app(argc, argv);
    nameApplication();
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (veldra::isReportCommand(arguments))
        return veldra::runReportCommandLine(arguments);
    return veldra::runBackupCommandLine(arguments);
}

} // namespace

int main(int argc, char *argv[])
{
    using namespace veldra;
    if (wantsCommand(argc, argv))
        return runCommand(argc, argv);

    const bool screenshot = wantsScreenshot(argc, argv);
    if (screenshot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    nameApplication();
    QApplication::setApplicationDisplayName(QStringLiteral("VELDRA Élevage Pro"));

    const CommandLineOptions options = CommandLineOptions::parse(QApplication::arguments());
    if (options.help) {
        attachParentConsole();
        std::printf("%s", CommandLineOptions::usage().toUtf8().constData());
        return 0;
    }
    if (!options.error.isEmpty()) {
        printError(options.error + QLatin1Char('\n') + CommandLineOptions::usage());
        return 2;
    }
    Theme::apply(app);

    // A screenshot without a data folder shows a first start on empty registers.
    QTemporaryDir scratch;
    QString dataDir = options.dataDir;
    if (dataDir.isEmpty())
        dataDir = options.screenshot ? scratch.path() : DataFolder::defaultPath();

    DataFolder::Opened data = DataFolder::open(dataDir);
    if (!data) {
        if (options.screenshot) {
            printError(data.error);
        } else {
            QMessageBox::critical(
                nullptr, QStringLiteral("Erreur pendant le démarrage de VELDRA Élevage Pro"), data.error);
        }
        return 1;
    }

    const Clock &clock = SystemClock::instance();
    SystemPlatform platform;
    HostService host(platform);
    // Every write goes through `store`, so that the backups, which read the
    // database file on a worker thread, know whether it changed under them.
    // A screenshot runs them at once, to show their figures, and makes none.
    WatchedStore store(std::move(data.store));
    const auto backups = options.screenshot
        ? std::make_unique<BackupRunner>(store, host, clock)
        : std::make_unique<BackupRunner>(
            store, QDir(dataDir).absoluteFilePath(DataFolder::databaseFileName()), host, clock);
    MainWindow window(store, clock, host, ModuleScreens::standard(*backups));
    wireBackups(window, *backups, !options.screenshot);
    window.setDataFolder(dataDir);

    if (options.screenshot) {
        window.resize(options.screenshot->size);
        QString error;
        if (!renderScreenshot(window, options.screenshot->module, options.screenshot->file, &error)) {
            printError(error);
            return 1;
        }
        return 0;
    }

    window.show();
    window.start();
    return app.exec();
}
