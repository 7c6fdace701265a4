/*
 * Turns the words of a report command into one export, or into the list of reports, and an exit
 * status. The words are parsed in full before a folder is opened, so a wrong command line ends
 * with the usage and touches no data. An export then opens the data folder, reads the sources,
 * works out the figures from them and hands both to the PDF or CSV export, whose message is
 * printed. Streams, clock, platform and default folder come from the environment.
 */
#include "reports/ReportCommandLine.h"

#include "core/Clock.h"
#include "core/DataFolder.h"
#include "host/HostService.h"
#include "reports/ReportExport.h"

#include <QTextStream>

#include <optional>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

const QString kReport = u"report"_s;

struct Invocation
{
    // Must stay the first member: parse() answers --list with Invocation{true}, which fills the
    // structure by position.
    bool list = false;
    ReportKind kind = ReportKind::General;
    bool pdf = false;
    QString dataFolder;
    bool dataFolderGiven = false;
};

// None stands for a wrong command line. Position 0 holds the report word itself, so the id is read
// at 1 and the options from 2 on, in either order.
std::optional<Invocation> parse(const QStringList &arguments)
{
    if (arguments.size() == 2 && arguments.at(1) == u"--list")
        return Invocation{true};
    if (arguments.size() < 3)
        return std::nullopt;
    const std::optional<ReportEntry> entry = reportEntryById(arguments.at(1));
    if (!entry)
        return std::nullopt;
    Invocation invocation;
    invocation.kind = entry->kind;
    bool formatGiven = false;
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // A second format fails this test and ends in the refusal below, so "--pdf --csv" is a
        // usage error and not a silent choice of one.
        if ((argument == u"--pdf" || argument == u"--csv") && !formatGiven) {
            formatGiven = true;
            invocation.pdf = argument == u"--pdf";
        } else if (argument == u"--data-dir" && !invocation.dataFolderGiven && i + 1 < arguments.size()
                   && !arguments.at(i + 1).isEmpty()) {
            // The increment steps over the folder: for "report eleveurs --data-dir D --pdf", i
            // goes from 2 to 3 here and the loop resumes at 4.
            invocation.dataFolder = arguments.at(++i);
            invocation.dataFolderGiven = true;
        } else {
            return std::nullopt;
        }
    }
    if (!formatGiven)
        return std::nullopt;
    return invocation;
}

} // namespace

bool isReportCommand(const QStringList &arguments)
{
    return !arguments.isEmpty() && arguments.first() == kReport;
}

QString reportCommandUsage()
{
    return u"Utilisation :\n"
           u"  veldra report RAPPORT --pdf|--csv [--data-dir DOSSIER]\n"
           u"      Enregistre le rapport dans le dossier Téléchargements, comme la fenêtre, et en affiche "
           u"le chemin.\n"
           u"  veldra report --list\n"
           u"      Affiche les rapports disponibles.\n"
           u"Le logiciel ne doit pas être ouvert sur le même dossier de données pendant la commande."_s;
}

int runReportCommandLine(const QStringList &arguments, const BackupCommandEnvironment &environment)
{
    const std::optional<Invocation> invocation = parse(arguments);
    if (!invocation) {
        environment.err << reportCommandUsage() << Qt::endl;
        return kUsage;
    }
    if (invocation->list) {
        // Answered before the data folder is opened, so the list needs neither data nor the
        // folder's lock.
        for (const ReportEntry &entry : reportEntries())
            environment.out << entry.id << u'\t' << entry.pdfTitle << '\n';
        environment.out.flush();
        return kSuccess;
    }
    // The folder's lock is taken: a program running on the same folder makes
    // the command fail, and a folder without data is refused.
    DataFolder::Opened folder = DataFolder::openExisting(
        invocation->dataFolderGiven ? invocation->dataFolder : environment.defaultDataFolder);
    if (!folder) {
        environment.err << folder.error << Qt::endl;
        return kFailure;
    }
    // One clock reading gives both the day of the sources and the time stamped on the PDF, so the
    // two agree even around midnight.
    const QDateTime now = environment.clock.now().toLocalTime();
    const ReportSources sources = ReportSources::read(*folder.store, nullptr, now.date());
    const ReportFigures figures = ReportFigures::of(sources);
    const HostService host(environment.platform);
    const ReportSaved saved = invocation->pdf ? exportReportPdf(host, invocation->kind, sources, figures, now)
                                              : exportReportCsv(host, invocation->kind, sources, figures);
    if (!saved.ok) {
        environment.err << saved.message << Qt::endl;
        return kFailure;
    }
    environment.out << saved.message << Qt::endl;
    return kSuccess;
}

int runReportCommandLine(const QStringList &arguments)
{
    return runWithSystemEnvironment([&arguments](const BackupCommandEnvironment &environment) {
        return runReportCommandLine(arguments, environment);
    });
}

} // namespace veldra
