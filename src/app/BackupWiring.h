#pragma once

namespace veldra {

class BackupRunner;
class MainWindow;

// Connects the backups to the window: a restore makes the window restart its
// screens from the store RestoreOutcome::kRestartDelayMs later, and writes
// are let through again only then; with
// `autoBackup`, the daily automatic backup is its start-up work.
void wireBackups(MainWindow &window, BackupRunner &backups, bool autoBackup);

} // namespace veldra
