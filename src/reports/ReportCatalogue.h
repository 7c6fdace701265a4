#pragma once

#include "core/Record.h"
#include "reports/ReportTable.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace veldra {

class RecordStore;
class ShellState;

// The twelve reports of the report centre, in the order of their cards.
enum class ReportKind {
    General,
    Breeders,
    Farms,
    Animals,
    Health,
    Reproduction,
    Weighings,
    Production,
    Stocks,
    Sales,
    Purchases,
    Finances,
};

struct ReportEntry
{
    ReportKind kind;
    QString id; // on the command line: "veldra report eleveurs --pdf"
    QString cardTitle;
    QString pictogram;
    QString pdfTitle;
    QString stem; // the file name without ".pdf" or ".csv"
    QStringList keys; // the collections the report reads

    QString pdfFileName() const { return stem + QStringLiteral(".pdf"); }
    QString csvFileName() const { return stem + QStringLiteral(".csv"); }
};

const QList<ReportEntry> &reportEntries();
const ReportEntry &reportEntry(ReportKind kind);
// The report of a command-line id, or none.
std::optional<ReportEntry> reportEntryById(const QString &id);

// The registers the reports read, with the structure's name and the day.
// Held lists come from the shell (as its screens show them), the others from
// the store; a list that could not be read keeps its error, and a report
// that needs it is not made.
struct ReportSources
{
    QHash<QString, RecordList> lists;
    QHash<QString, QString> errors;
    QString structureName;
    QDate today;

    static ReportSources read(const RecordStore &store, const ShellState *shell, const QDate &today);
    const RecordList &list(const QString &key) const;
    // The first read error among the report's collections; "" when none.
    QString errorFor(const ReportEntry &entry) const;
};

// Figures several reports and the screen share, worked out once.
struct ReportFigures
{
    qsizetype presentAnimals = 0;
    QString speciesBreakdown; // "Bovin : 12 · Ovin : 3", or "aucun"
    QString totalSurface; // French format, without " ha"
    QString totalSurfacePlain; // plain number
    qsizetype birthsOfYear = 0;
    qsizetype deathsOfYear = 0;
    QString productionQuantities;
    QString productionValue; // "… FCFA"
    QString productionValuePlain;
    qsizetype productsInStock = 0;
    qsizetype articlesAtThreshold = 0;
    double receipts = 0;
    double expenses = 0;
    double balance = 0;

    static ReportFigures of(const ReportSources &sources);
};

// The card's description ("12 fiche(s) enregistrée(s).").
QString reportDescription(ReportKind kind, const ReportSources &sources, const ReportFigures &figures);

// A report ready for both exports: the PDF's title block, summary and table,
// and the CSV's rows (the PDF's rows but for the general report).
struct BuiltReport
{
    ReportTable table;
    QList<ReportRow> csvRows;
    QStringList csvHeaders;
};
BuiltReport buildReport(ReportKind kind, const ReportSources &sources, const ReportFigures &figures);

} // namespace veldra
