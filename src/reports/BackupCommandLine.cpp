/*
 * Runs the backup, check and restore commands from a list of arguments and answers an exit status.
 * The arguments are first parsed into an Invocation, and no file or folder is touched until that
 * succeeds; one function per command then does the work through BackupService. Results go to the
 * output stream and refusals to the error stream of the environment passed in, which
 * runWithSystemEnvironment builds for the real system. Backup and restore hold the data folder
 * open for the whole operation, while check works from the file alone.
 */
#include "reports/BackupCommandLine.h"

#include "core/Clock.h"
#include "core/DataFolder.h"
#include "host/HostService.h"
#include "host/SystemPlatform.h"
#include "reports/BackupService.h"
#include "reports/BackupTexts.h"

#include <QDir>
#include <QTextStream>

#include <cstdio>

namespace veldra {

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

const QString kBackup = QStringLiteral("backup");
const QString kCheck = QStringLiteral("check-backup");
const QString kRestore = QStringLiteral("restore");
const QString kDataDir = QStringLiteral("--data-dir");

// One parsed command line. The file stays null when the command takes none, and dataFolder holds
// the default when the option was absent, so dataFolderGiven is what tells a named folder from the
// default one.
struct Invocation
{
    QString command;
    QString file;
    QString dataFolder;
    bool dataFolderGiven = false;
};

// The command, its file and its data folder; none when the line is wrong.
std::optional<Invocation> parse(const QStringList &arguments, const QString &defaultDataFolder)
{
    if (arguments.isEmpty())
        return std::nullopt;
    Invocation invocation{arguments.first(), QString(), QString(), false};
    // backup takes only a folder, check-backup only a file, and restore both. A first argument
    // that is none of these leaves both flags false and is refused.
    const bool takesFile = invocation.command == kCheck || invocation.command == kRestore;
    const bool takesFolder = invocation.command == kBackup || invocation.command == kRestore;
    if (!takesFile && !takesFolder)
        return std::nullopt;
    bool &folderGiven = invocation.dataFolderGiven;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == kDataDir) {
            // The option is refused for check-backup, when repeated, and when its value is missing
            // or empty. With "restore a.json --data-dir D", i is 2 here and i + 1 is 3, below the
            // size of 4, so D is accepted.
            if (!takesFolder || folderGiven || i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty())
                return std::nullopt;
            // The increment consumes the folder's name, so that the loop does not take it for a
            // file. The name is kept as given, even when it begins with two dashes.
            invocation.dataFolder = arguments.at(++i);
            folderGiven = true;
        } else if (takesFile && invocation.file.isNull() && !argument.isEmpty()
                   && !argument.startsWith(u"--")) {
            // Only the first plain argument lands here; a second one, an empty one or an unknown
            // option reaches the refusal below. A null file can mean "not set yet" because an
            // accepted name is never empty.
            invocation.file = argument;
        } else {
            return std::nullopt;
        }
    }
    if (takesFile && invocation.file.isNull())
        return std::nullopt;
    if (!folderGiven)
        invocation.dataFolder = defaultDataFolder;
    return invocation;
}

int fail(QTextStream &err, const QString &text)
{
    err << text << Qt::endl;
    return kFailure;
}

int check(const Invocation &invocation, const BackupCommandEnvironment &environment)
{
    const auto checked = BackupService::checkBackupFile(invocation.file);
    if (!checked.ok())
        return fail(environment.err, checked.error);
    const BackupPreview &preview = *checked.value;
    QTextStream &out = environment.out;
    out << BackupTexts::softwareLine(preview.produitNom, preview.produitVersion) << '\n'
        << BackupTexts::createdLine(preview.creeLe) << '\n'
        << BackupTexts::contentLine(preview.enregistrements, preview.registres) << '\n'
        << BackupTexts::integrityLine << Qt::endl;
    return kSuccess;
}

int backup(const Invocation &invocation, const BackupCommandEnvironment &environment)
{
    // Takes the folder's lock: a program running on the same folder makes the
    // command fail. A folder without data, mistyped most likely, is refused
    // rather than created and backed up empty.
    DataFolder::Opened folder = DataFolder::openExisting(invocation.dataFolder);
    if (!folder)
        return fail(environment.err, folder.error);
    const HostService host(environment.platform);
    BackupService service(*folder.store, host, environment.clock);
    const auto saved = service.saveBackup(BackupKind::Manual);
    if (!saved.ok())
        return fail(environment.err, BackupTexts::backupFailed(saved.error));
    environment.out << BackupTexts::backupDone(saved.value->enregistrements, saved.value->path) << Qt::endl;
    return kSuccess;
}

int restore(const Invocation &invocation, const BackupCommandEnvironment &environment)
{
    // A refused file leaves the data folder untouched, even unopened.
    const auto checked = BackupService::checkBackupFile(invocation.file);
    if (!checked.ok())
        return fail(environment.err, checked.error);
    // The default data folder may be set up by a restore, as on a new
    // computer where the program never ran; a folder named on the command
    // line must hold the data already, so that a mistyped name is not
    // reported as a restore that the program will never read.
    DataFolder::Opened folder = invocation.dataFolderGiven ? DataFolder::openExisting(invocation.dataFolder)
                                                           : DataFolder::open(invocation.dataFolder);
    if (!folder)
        return fail(environment.err, folder.error);
    const HostService host(environment.platform);
    BackupService service(*folder.store, host, environment.clock);
    // Restores from the preview checked above, which carries the file's bytes, rather than from
    // the path.
    const RestoreOutcome outcome = service.restoreBackup(*checked.value);
    // The safety copy's path is printed before the outcome is judged, so a restore that fails
    // after making the copy still tells where it is.
    if (outcome.safetyBackup)
        environment.out << u"Copie de sécurité de l’état précédent : « " + outcome.safetyBackup->path + u" »."
                        << Qt::endl;
    if (!outcome.ok)
        return fail(environment.err, outcome.message);
    environment.out << outcome.message << Qt::endl;
    return kSuccess;
}

} // namespace

bool isBackupCommand(const QStringList &arguments)
{
    // Looks at the first argument only: the rest of the line may still be wrong, which parse finds
    // later and the run answers with the usage status.
    return !arguments.isEmpty()
        && (arguments.first() == kBackup || arguments.first() == kCheck || arguments.first() == kRestore);
}

QString backupCommandUsage(const QString &defaultDataFolder)
{
    return u"Utilisation :\n"
           u"  veldra backup [--data-dir DOSSIER]\n"
           u"      Enregistre une sauvegarde manuelle dans le dossier des sauvegardes et en affiche le "
           u"chemin.\n"
           u"  veldra check-backup FICHIER\n"
           u"      Vérifie un fichier de sauvegarde et en affiche le contenu, sans rien modifier.\n"
           u"  veldra restore FICHIER [--data-dir DOSSIER]\n"
           u"      Remplace toutes les données par celles de la sauvegarde, après une copie de sécurité\n"
           u"      de l’état actuel (« avant-restauration »). Un dossier donné par --data-dir doit\n"
           u"      déjà contenir des données ; sans --data-dir, le dossier par défaut est créé au besoin.\n"
           u"Dossier de données par défaut : "
        + QDir::toNativeSeparators(defaultDataFolder)
        + u"\n"
          u"Le logiciel ne doit pas être ouvert sur le même dossier de données pendant la commande.";
}

int runBackupCommandLine(const QStringList &arguments, const BackupCommandEnvironment &environment)
{
    const std::optional<Invocation> invocation = parse(arguments, environment.defaultDataFolder);
    if (!invocation) {
        environment.err << backupCommandUsage(environment.defaultDataFolder) << Qt::endl;
        return kUsage;
    }
    if (invocation->command == kCheck)
        return check(*invocation, environment);
    if (invocation->command == kRestore)
        return restore(*invocation, environment);
    // parse lets only three commands through, so what is left here is backup.
    return backup(*invocation, environment);
}

int runWithSystemEnvironment(const std::function<int(const BackupCommandEnvironment &)> &run)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    SystemPlatform platform;
    const BackupCommandEnvironment environment{platform, SystemClock::instance(), out, err,
                                               DataFolder::defaultPath()};
    // The environment refers to the local streams and platform, so run must be done with it when
    // it returns and must not keep it for later.
    return run(environment);
}

int runBackupCommandLine(const QStringList &arguments)
{
    return runWithSystemEnvironment([&arguments](const BackupCommandEnvironment &environment) {
        return runBackupCommandLine(arguments, environment);
    });
}

} // namespace veldra
