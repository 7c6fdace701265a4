#pragma once

#include "host/ProcessCommand.h"

namespace veldra {

enum class OsFamily { Windows, Other };

// What the host asks the system to open; each has its own Windows program.
enum class OpenTarget {
    Folder, // the backup folder, in the file explorer
    SavedReport, // a CSV or PDF report, with its associated program
    HtmlReport, // an HTML report
    CommercialDocument, // an invoice, receipt or purchase order, in the browser
};

// The command that opens nativePath on the given system. The path is always
// one argument of its own.
ProcessCommand openCommand(OpenTarget target, const QString &nativePath, OsFamily family);

} // namespace veldra
