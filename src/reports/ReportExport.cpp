/*
 * Composes a report in memory and then saves it through the host, as two separate steps joined by
 * the export functions. An error met while composing travels inside the document, and the save
 * step turns it into the user's message without calling the host. The French prefixes are added at
 * saving alone, so a document's error must hold the bare reason.
 */
#include "reports/ReportExport.h"

#include "host/HostService.h"
#include "reports/ReportCsv.h"
#include "reports/ReportPdf.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const QString kPdfFailed = u"Impossible d'exporter le PDF : "_s;
const QString kCsvFailed = u"Impossible d'enregistrer le CSV : "_s;

} // namespace

ReportDocument makeReportPdf(ReportKind kind, const ReportSources &sources, const ReportFigures &figures,
                             const QDateTime &now)
{
    const ReportEntry &entry = reportEntry(kind);
    ReportDocument document{entry.pdfFileName(), {}, sources.errorFor(entry)};
    // A collection that could not be read stops the report here, before rows are built from
    // incomplete lists.
    if (!document.ok())
        return document;
    ReportPdfResult pdf = reportPdf(buildReport(kind, sources, figures).table, now);
    // On a generator failure the error is set and the bytes stay empty, which makes ok() false for
    // the save step.
    document.error = pdf.error;
    document.bytes = std::move(pdf.pdf);
    return document;
}

ReportDocument makeReportCsv(ReportKind kind, const ReportSources &sources, const ReportFigures &figures)
{
    const ReportEntry &entry = reportEntry(kind);
    ReportDocument document{entry.csvFileName(), {}, sources.errorFor(entry)};
    if (!document.ok())
        return document;
    const BuiltReport report = buildReport(kind, sources, figures);
    document.bytes = reportCsv(report.csvHeaders, report.csvRows);
    return document;
}

ReportSaved saveReportPdf(const HostService &host, const ReportDocument &pdf)
{
    if (!pdf.ok())
        return {false, kPdfFailed + pdf.error, {}};
    // The host takes the PDF as base64 text, which is plain ASCII, so the Latin-1 conversion loses
    // nothing.
    const HostResult<PdfSaved> saved
        = host.saveReportPdf(pdf.fileName, QString::fromLatin1(pdf.bytes.toBase64()));
    if (!saved.ok())
        return {false, kPdfFailed + saved.error, {}};
    const QString &path = saved.value->path;
    return {true, (saved.value->opened ? u"PDF enregistré et ouvert : "_s : u"PDF enregistré : "_s) + path, path};
}

ReportSaved saveReportCsv(const HostService &host, const ReportDocument &csv)
{
    if (!csv.ok())
        return {false, kCsvFailed + csv.error, {}};
    // The byte-order mark is kept as a character: decoding would drop it.
    QString content = QString::fromUtf8(QByteArrayView(csv.bytes).sliced(3));
    // Put back in place of the three bytes skipped above. The document must therefore start with
    // the mark, as reportCsv() writes it even for a report without rows.
    content.prepend(QChar(0xFEFF));
    const HostResult<QString> saved = host.saveReportCsv(csv.fileName, content);
    if (!saved.ok())
        return {false, kCsvFailed + saved.error, {}};
    return {true, u"CSV enregistré : "_s + *saved.value, *saved.value};
}

ReportSaved exportReportPdf(const HostService &host, ReportKind kind, const ReportSources &sources,
                            const ReportFigures &figures, const QDateTime &now)
{
    return saveReportPdf(host, makeReportPdf(kind, sources, figures, now));
}

ReportSaved exportReportCsv(const HostService &host, ReportKind kind, const ReportSources &sources,
                            const ReportFigures &figures)
{
    return saveReportCsv(host, makeReportCsv(kind, sources, figures));
}

} // namespace veldra
