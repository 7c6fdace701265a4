#pragma once

#include "reports/ReportTable.h"

#include <QByteArray>

namespace veldra {

// The CSV of a report table for spreadsheets, in UTF-8: the byte-order mark,
// the header line and one line per row joined by CR LF (no line end after
// the last), fields separated by ";" and each one quoted with its quotes
// doubled. A text whose first character after leading blanks or control
// characters is "=", "+", "-" or "@" gets an apostrophe in front, so that a
// spreadsheet does not read it as a formula; numbers never do.
QByteArray reportCsv(const QStringList &headers, const QList<ReportRow> &rows);

} // namespace veldra
