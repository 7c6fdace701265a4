#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QTextStream;

namespace veldra {

class Clock;
class Platform;

// What the backup commands use of the running program; tests inject their own.
struct BackupCommandEnvironment
{
    Platform &platform;
    const Clock &clock;
    QTextStream &out;
    QTextStream &err;
    QString defaultDataFolder;
};

// The backup commands for administrators and scripts, with the same checks
// and texts as the settings panel:
//   backup [--data-dir DOSSIER]
//   check-backup FICHIER
//   restore FICHIER [--data-dir DOSSIER]
// `arguments` are those after the program's name. Answers the exit status:
// 0 on success, 1 when the operation is refused or fails (its French text on
// the error stream), 2 for a wrong command line (the usage on the error stream).
int runBackupCommandLine(const QStringList &arguments, const BackupCommandEnvironment &environment);

// The same on the running system: standard output and error, the system's
// folders and clock, the default data folder. Needs a QCoreApplication with
// the application's name set, as the interface has, so that both use the
// same data folder.
int runBackupCommandLine(const QStringList &arguments);

// Runs a command with the running system's environment: standard output and
// error in UTF-8, the system's folders and clock, the default data folder.
int runWithSystemEnvironment(const std::function<int(const BackupCommandEnvironment &)> &run);

// Whether the arguments after the program's name ask for one of these commands.
bool isBackupCommand(const QStringList &arguments);

// The usage text.
QString backupCommandUsage(const QString &defaultDataFolder);

} // namespace veldra
