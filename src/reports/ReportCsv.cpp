/*
 * Writes the header and the rows through the same line and field helpers, so header texts get the
 * same quoting and formula guard as the cells.
 */
#include "reports/ReportCsv.h"

namespace veldra {

namespace {

bool readAsFormula(const QString &text)
{
    for (const QChar c : text) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            continue;
        return c == u'=' || c == u'+' || c == u'-' || c == u'@';
    }
    return false;
}

void appendField(QByteArray &csv, const ReportCell &cell)
{
    csv.append('"');
    // The apostrophe goes before the whole text, leading blanks included: " =A1" becomes "' =A1".
    // Cells of another kind skip the test, so a negative number keeps its bare minus sign.
    if (cell.kind == ReportCell::Kind::Text && readAsFormula(cell.text))
        csv.append('\'');
    QByteArray bytes = cell.text.toUtf8();
    csv.append(bytes.replace('"', "\"\""));
    csv.append('"');
}

void appendLine(QByteArray &csv, const ReportRow &cells)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            csv.append(';');
        appendField(csv, cells.at(i));
    }
}

} // namespace

QByteArray reportCsv(const QStringList &headers, const QList<ReportRow> &rows)
{
    QByteArray csv("\xEF\xBB\xBF");
    // A guess of 16 bytes a cell, only to limit reallocations.
    csv.reserve(64 + rows.size() * 16 * qMax<qsizetype>(1, headers.size()));
    ReportRow header;
    for (const QString &h : headers)
        header.append(ReportCell(h));
    appendLine(csv, header);
    for (const ReportRow &row : rows) {
        csv.append("\r\n");
        appendLine(csv, row);
    }
    return csv;
}

} // namespace veldra
