#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "core/Clock.h"
#include "core/DataFolder.h"
#include "host/HostService.h"
#include "host/SystemPlatform.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>

#include <cstdio>

namespace {

bool wantsScreenshot(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--screenshot") == 0)
            return true;
    }
    return false;
}

void printError(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char *argv[])
{
    using namespace veldra;
    const bool screenshot = wantsScreenshot(argc, argv);
    if (screenshot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VELDRA"));
    QApplication::setApplicationName(QStringLiteral("Elevage Pro"));
    QApplication::setApplicationDisplayName(QStringLiteral("VELDRA Élevage Pro"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.5"));

    const CommandLineOptions options = CommandLineOptions::parse(QApplication::arguments());
    if (options.help) {
        std::printf("%s", CommandLineOptions::usage().toLocal8Bit().constData());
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
    MainWindow window(*data.store, clock, host, ModuleScreens::standard());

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
