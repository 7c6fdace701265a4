#include "app/BackupWiring.h"

#include "app/MainWindow.h"
#include "reports/BackupRunner.h"

#include <QTimer>

namespace veldra {

void wireBackups(MainWindow &window, BackupRunner &backups, bool autoBackup)
{
    QObject::connect(&backups, &BackupRunner::restored, &window, [&window, &backups] {
        // Until then the store refuses writes, which would come from lists
        // read before the restore; the restart reads the restored ones first.
        QTimer::singleShot(RestoreOutcome::kRestartDelayMs, &window, [&window, &backups] {
            backups.resumeWrites();
            window.restart();
        });
    });
    if (autoBackup)
        window.setStartupWork([&backups] { backups.autoBackupAtStart(); });
}

} // namespace veldra
