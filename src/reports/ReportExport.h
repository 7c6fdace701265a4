#pragma once

#include "host/HostResult.h"
#include "host/HostValues.h"
#include "reports/ReportCatalogue.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace veldra {

class HostService;

// A report composed for the host: the file name of the report whitelist and
// the content, or why it could not be made (in French).
struct ReportDocument
{
    QString fileName;
    QByteArray bytes; // the PDF, or the CSV in UTF-8
    QString error;

    bool ok() const { return error.isEmpty(); }
};

ReportDocument makeReportPdf(ReportKind kind, const ReportSources &sources, const ReportFigures &figures,
                             const QDateTime &now);
ReportDocument makeReportCsv(ReportKind kind, const ReportSources &sources, const ReportFigures &figures);

// Saves a composed report through the host (the Downloads folder, a clock
// stamp, opened afterwards); the answer is the message the user reads:
// "PDF enregistré et ouvert : …", "PDF enregistré : …",
// "Impossible d'exporter le PDF : …", "CSV enregistré : …",
// "Impossible d'enregistrer le CSV : …".
struct ReportSaved
{
    bool ok = false;
    QString message;
    QString path;
};
ReportSaved saveReportPdf(const HostService &host, const ReportDocument &pdf);
ReportSaved saveReportCsv(const HostService &host, const ReportDocument &csv);

// The whole export of a report, as the screen runs it on a worker thread and
// the command line runs it: composed, then saved.
ReportSaved exportReportPdf(const HostService &host, ReportKind kind, const ReportSources &sources,
                            const ReportFigures &figures, const QDateTime &now);
ReportSaved exportReportCsv(const HostService &host, ReportKind kind, const ReportSources &sources,
                            const ReportFigures &figures);

} // namespace veldra
