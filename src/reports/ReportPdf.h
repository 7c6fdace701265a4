#pragma once

#include "reports/ReportTable.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>

namespace veldra {

// The text of a report as the standard PDF fonts show it, in Latin-1 (which
// WinAnsiEncoding extends): no-break spaces become spaces, curly quotes
// straight ones, dashes "-", "…" "...", "€" "EUR", "œ"/"Œ" "oe"/"OE", and any
// other character outside printable ASCII and U+00A1–U+00FF one "?" (a
// character beyond U+FFFF included).
QByteArray reportPdfText(QStringView text);

// Widths of Helvetica or Helvetica-Bold (their standard metrics, in
// thousandths of the font size) for the bytes of reportPdfText.
class ReportPdfFont
{
public:
    enum class Face { Regular, Bold };
    static const ReportPdfFont &of(Face face);

    Face face() const { return m_face; }
    double width(QByteArrayView latin1, double size) const;
    // The text cut at its line breaks (LF or CR LF), each part filtered and
    // split into words joined by one space while the line stays within
    // `limit`; a word wider than the limit is broken between characters. A
    // part without words gives one empty line; there is at least one line.
    QList<QByteArray> wrap(QStringView text, double size, double limit) const;

private:
    ReportPdfFont(Face face, const std::array<quint16, 256> &widths);

    Face m_face;
    std::array<quint16, 256> m_widths;
};

// The finished PDF, or the reason there is none (in French).
struct ReportPdfResult
{
    QByteArray pdf;
    QString error;
    int pages = 0;

    bool ok() const { return error.isEmpty(); }
};

// The report as an A4 landscape PDF: the title block on every page, the
// summary lines on the first, the table with its header repeated on every
// page, rows in alternate colours, and the footers "n / N" stamped with the
// local date and time `now`.
ReportPdfResult reportPdf(const ReportTable &report, const QDateTime &now);

} // namespace veldra
