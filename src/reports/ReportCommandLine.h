#pragma once

#include "reports/BackupCommandLine.h"

#include <QString>
#include <QStringList>

namespace veldra {

// The report commands for administrators and scripts, with the texts of the
// report centre:
//   report ID --pdf|--csv [--data-dir DOSSIER]
//   report --list
// The report is written where the window writes it (the Downloads folder)
// and its path printed. Exit status as the backup commands: 0 on success, 1
// when the export fails (its French text on the error stream), 2 for a wrong
// command line (the usage on the error stream).
int runReportCommandLine(const QStringList &arguments, const BackupCommandEnvironment &environment);
// The same on the running system (see runBackupCommandLine).
int runReportCommandLine(const QStringList &arguments);

bool isReportCommand(const QStringList &arguments);
QString reportCommandUsage();

} // namespace veldra
