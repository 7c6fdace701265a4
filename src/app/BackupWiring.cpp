#include "app/BackupWiring.h"

#include "app/MainWindow.h"
#include "reports/BackupRunner.h"

#include <QTimer>

namespace veldra {

void wireBackups(MainWindow &window, BackupRunner &backups, bool autoBackup)
{
    QObject::connect(&backups, &BackupRunner::restored, &window, [&window] {
        QTimer::singleShot(RestoreOutcome::kRestartDelayMs, &window, &MainWindow::restart);
    });
    if (autoBackup)
        window.setStartupWork([&backups] { backups.autoBackupAtStart(); });
}

} // namespace veldra
