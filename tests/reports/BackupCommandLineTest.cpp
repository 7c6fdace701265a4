/*
 * Runs the backup, check-backup and restore commands inside the test process and compares exit
 * status, standard output and error output with exact texts. A test prepares a data folder on
 * disk, passes arguments to run(), then reopens the folder or reads the backup files to see what
 * the command left. The tests expect status 0 for success, 1 for a refused operation and 2 for a
 * wrong command line. The folder helpers hold the data folder only while they run, because a
 * command refuses a folder that is still open elsewhere. Time comes from the fixed clock, so file
 * names and dates can be predicted to the second.
 */
#include "BackupFixture.h"

#include "core/DataFolder.h"
#include "reports/BackupChecker.h"
#include "reports/BackupCommandLine.h"
#include "reports/BackupTexts.h"

#include <QTextStream>

namespace veldra {
namespace {

// The commands open the data folder themselves, so these tests use the platform, the clock and the
// scratch folder of the base class, not its m_store or m_service.
class BackupCommandLineTest : public BackupFixture
{
protected:
    void SetUp() override
    {
        BackupFixture::SetUp();
        // Only the path is set here. Nothing is created on disk, so a test can check that a
        // refused command did not create the folder either.
        m_dataFolder = m_root.filePath(QStringLiteral("donnees"));
    }

    struct Run
    {
        // None of the statuses the tests expect, so a result that was never filled in cannot pass
        // for one.
        int status = -1;
        QString out;
        QString err;
    };

    // Calls the entry point directly and captures both streams. They write into the strings of the
    // result and are destroyed only after the return value is made, hence the explicit flushes
    // before it.
    Run run(const QStringList &arguments)
    {
        Run result;
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        // m_dataFolder is given as the default folder: a command without --data-dir works on it,
        // and the usage text names it.
        const BackupCommandEnvironment environment{m_platform, m_clock, out, err, m_dataFolder};
        result.status = runBackupCommandLine(arguments, environment);
        out.flush();
        err.flush();
        return result;
    }

    // Replaces the whole content, so a second call leaves nothing of the first. The folder is
    // released at the end of the call, which lets the next command open it. A failed assertion
    // here ends this helper but not the test that called it.
    void fillDataFolder(const QMap<QString, QString> &content) const
    {
        DataFolder::Opened folder = DataFolder::open(m_dataFolder);
        ASSERT_TRUE(folder) << folder.error.toStdString();
        ASSERT_TRUE(folder.store->replaceAll(content));
    }

    // Reads through a fresh opening, so the comparison is made with what was stored in the folder
    // and not with anything a command held in memory. Nobody else may have the folder open at that
    // moment.
    QMap<QString, QString> dataFolderContent() const
    {
        DataFolder::Opened folder = DataFolder::open(m_dataFolder);
        QMap<QString, QString> content;
        for (const QString &key : folder.store->keys())
            content.insert(key, *folder.store->get(key));
        return content;
    }

    QString m_dataFolder;
};

TEST_F(BackupCommandLineTest, BackupCheckAndRestoreFromTheCommandLine)
{
    fillDataFolder(smallContent());
    const Run backup = run({QStringLiteral("backup")});
    EXPECT_EQ(backup.status, 0) << backup.err.toStdString();
    // With the fixed clock the name is sauvegarde-2025-03-14-092653.json, in local time.
    const QString file = backupFolder() + u"/sauvegarde-"
        + m_clock.now().toString(QStringLiteral("yyyy-MM-dd-HHmmss")) + u".json";
    // The count is 3 because the animals are an array of three elements. The structure profile is
    // an object: it adds no record, but it is the second register in the check below.
    EXPECT_EQ(backup.out, BackupTexts::backupDone(3, file) + u'\n');
    EXPECT_TRUE(backup.err.isEmpty());

    const Run check = run({QStringLiteral("check-backup"), file});
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.out,
              QStringLiteral("Logiciel : VELDRA Élevage Pro (version 1.0.5)\n"
                             "Créée le : 14 mars 2025 à 09:26\n"
                             "Contenu : 3 enregistrement(s) dans 2 registre(s)\n"
                             "Contrôle d'intégrité : ✓ fichier complet et non modifié\n"));

    // Restored into a folder that holds other data.
    fillDataFolder({{Keys::ventes, QStringLiteral(R"([{"id":"v1"}])")}});
    // Moves the clock to 09:27:53, so the safety copy and the stored date cannot be confused with
    // those of the first backup.
    m_clock.advanceMs(60'000);
    const Run restore = run({QStringLiteral("restore"), file, QStringLiteral("--data-dir"), m_dataFolder});
    EXPECT_EQ(restore.status, 0) << restore.err.toStdString();
    // The data being replaced is saved first, under its own prefix, so it cannot be mistaken for
    // an ordinary backup.
    const QString safety = backupFolder() + u"/avant-restauration-"
        + m_clock.now().toString(QStringLiteral("yyyy-MM-dd-HHmmss")) + u".json";
    EXPECT_EQ(restore.out,
              u"Copie de sécurité de l’état précédent : « " + safety + u" ».\n" + BackupTexts::restoreDone
                  + u'\n');
    // The sale is gone because a restore replaces and does not merge. The one key that is not in
    // the backup is the date of the last backup, equal to the time of the safety copy; a restore
    // that makes no safety copy leaves it out.
    QMap<QString, QString> expected = smallContent();
    expected.insert(Keys::sauvegardeDerniere, isoTimestamp(m_clock.now()));
    EXPECT_EQ(dataFolderContent(), expected);
}

TEST_F(BackupCommandLineTest, TextsOfTheFileArePrintedWithoutTheirControlCharacters)
{
    // The forged fields lie outside the digest, so the file still passes the integrity check and
    // its texts reach the output.
    const Run check = run(
        {QStringLiteral("check-backup"), writeFile(QStringLiteral("f.json"), forgedBackup(smallContent()))});
    EXPECT_EQ(check.status, 0) << check.err.toStdString();
    EXPECT_EQ(check.out.split(u'\n').mid(0, 2), forgedLines());
    // The report has four lines. A line feed let through from the product name would make a fifth.
    EXPECT_EQ(check.out.count(u'\n'), 4);

    // The name of a foreign product is named in the refusal, the same way.
    QByteArray foreign = forgedBackup(smallContent());
    // Only the product identifier changes, and it is outside the digest too, so the refusal is
    // about the product and not about damage.
    foreign.replace(R"("id":"elevage")", R"("id":"autre")");
    const Run refused = run({QStringLiteral("check-backup"), writeFile(QStringLiteral("a.json"), foreign)});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(
        refused.err,
        QStringLiteral(u"Cette sauvegarde vient de VELDRA\uFFFD[2J\uFFFDLogiciel : faux : elle ne peut pas "
                       u"être restaurée dans VELDRA Élevage Pro.\n"));
}

TEST(BackupTexts, ShownTextReplacesWhatCouldSteerAConsoleOrForgeALine)
{
    // Written as numbers because a string literal cannot spell a lone surrogate. The sequence
    // holds a high half followed by a letter, a low half with no high half before it, a complete
    // pair, and a high half at the very end. Only the pair survives; the six units stay six.
    const char16_t lone[] = {0xD800, u'a', 0xDC00, 0xD83D, 0xDC04, 0xD83D};
    const char16_t loneShown[] = {0xFFFD, u'a', 0xFFFD, 0xD83D, 0xDC04, 0xFFFD};
    // Each replaced character gives exactly one U+FFFD, so the twelve bidirectional controls give
    // twelve. Tab and line feed are replaced as well, since the text is meant for a single line.
    // Only the control character of an escape sequence goes: "[31m" stays as harmless plain text.
    // The rows also fix the edges of the ranges: U+009F is replaced, while U+00A0, next to it, is
    // kept.
    const struct
    {
        const char *label;
        QString text;
        QString shown;
    } cases[] = {
        {"plain French text", QStringLiteral(u"Coopérative « Dakoro » – 1 234"),
         QStringLiteral(u"Coopérative « Dakoro » – 1 234")},
        {"C0 controls", QStringLiteral(u"a\u0000b\tc\nd\re\u001b[31mf\u001f"),
         QStringLiteral(u"a\uFFFDb\uFFFDc\uFFFDd\uFFFDe\uFFFD[31mf\uFFFD")},
        {"DEL and C1 controls", QStringLiteral(u"\u007f\u0080\u0085\u009b\u009f\u00a0"),
         QStringLiteral(u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\u00a0")},
        {"line and paragraph separators", QStringLiteral(u"a\u2028b\u2029c"),
         QStringLiteral(u"a\uFFFDb\uFFFDc")},
        {"bidirectional controls",
         QStringLiteral(u"\u061c\u200e\u200f\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069"),
         QString(12, QChar::ReplacementCharacter)},
        {"neighbours kept", QStringLiteral(u"\u200d\u2027\u202f\u2065\u206a"),
         QStringLiteral(u"\u200d\u2027\u202f\u2065\u206a")},
        {"unpaired surrogates, a pair kept", QString::fromUtf16(lone, 6), QString::fromUtf16(loneShown, 6)},
    };
    for (const auto &c : cases) {
        // Adds the label to a failure message, as the compared texts alone would be hard to tell
        // apart.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(BackupTexts::shownText(c.text), c.shown);
    }
}

TEST_F(BackupCommandLineTest, RefusalsGoToTheErrorStreamWithAFailureStatus)
{
    // An object that is opened and never closed, so parsing fails before any field can be looked
    // at.
    const QString notJson = writeFile(QStringLiteral("n.json"), "{");
    const Run check = run({QStringLiteral("check-backup"), notJson});
    EXPECT_EQ(check.status, 1);
    EXPECT_TRUE(check.out.isEmpty());
    EXPECT_EQ(check.err, BackupTexts::unreadable + u'\n');

    // A refused file leaves the data folder untouched, not even created.
    const Run restore = run({QStringLiteral("restore"), notJson});
    EXPECT_EQ(restore.status, 1);
    EXPECT_EQ(restore.err, BackupTexts::unreadable + u'\n');
    EXPECT_FALSE(QFileInfo::exists(m_dataFolder));

    fillDataFolder(smallContent());
    // Without a profile folder there is no place for backups, although the data folder itself can
    // still be read.
    m_platform.setProfileFolder(std::nullopt);
    const Run backup = run({QStringLiteral("backup"), QStringLiteral("--data-dir"), m_dataFolder});
    EXPECT_EQ(backup.status, 1);
    EXPECT_EQ(backup.err, QStringLiteral("Sauvegarde impossible : Dossier utilisateur introuvable\n"));

    // The safety backup cannot be written: nothing is restored.
    MemoryStore source({{Keys::animaux, QStringLiteral("[]")}});
    const QString other
        = writeFile(QStringLiteral("o.json"), BackupDocument::build(source, m_clock.now()).json);
    // The file is valid, so it gets past the checks that stopped the first one and fails at the
    // safety copy. The message comes without the "Sauvegarde impossible" that the backup command
    // puts before it.
    const Run refused = run({QStringLiteral("restore"), other});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, QStringLiteral("Dossier utilisateur introuvable\n"));
    // The order of steps is what protects the data: the safety copy has to succeed before anything
    // is replaced.
    EXPECT_EQ(dataFolderContent(), smallContent());
}

// A mistyped folder is neither created nor backed up empty as if it were the data.
TEST_F(BackupCommandLineTest, AFolderWithoutDataIsRefusedAndNothingIsCreated)
{
    // A valid backup, so the restore rows below can be refused only because of the folder.
    MemoryStore source(smallContent());
    const QString file
        = writeFile(QStringLiteral("s.json"), BackupDocument::build(source, m_clock.now()).json);
    // Does not exist on disk, unlike the next one, which exists but holds nothing. Both must get
    // the same refusal.
    const QString mistyped = m_root.filePath(QStringLiteral("donees"));
    const QString empty = m_root.filePath(QStringLiteral("vide"));
    ASSERT_TRUE(QDir().mkpath(empty));
    // The command prints the path with the separators of the platform, so the expected text
    // converts it too.
    const auto refusal = [](const QString &folder) -> QString {
        return u"Le dossier « " + QDir::toNativeSeparators(folder)
            + u" » ne contient pas de données de VELDRA Élevage Pro.\n";
    };
    // The third row covers the default folder before it exists. A restore into that missing
    // default folder has no row because it is allowed; the next test covers it.
    const struct
    {
        QStringList arguments;
        QString folder;
    } cases[] = {
        {{QStringLiteral("backup"), QStringLiteral("--data-dir"), mistyped}, mistyped},
        {{QStringLiteral("backup"), QStringLiteral("--data-dir"), empty}, empty},
        {{QStringLiteral("backup")}, m_dataFolder},
        {{QStringLiteral("restore"), file, QStringLiteral("--data-dir"), mistyped}, mistyped},
        {{QStringLiteral("restore"), file, QStringLiteral("--data-dir"), empty}, empty},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const Run result = run(c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_EQ(result.err, refusal(c.folder));
    }
    EXPECT_FALSE(QFileInfo::exists(mistyped));
    EXPECT_FALSE(QFileInfo::exists(m_dataFolder));
    // Hidden entries are included, so a hidden file left behind by the attempt would be noticed as
    // well.
    EXPECT_TRUE(QDir(empty).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    // The refusal comes before the backup folder is made, so not even an empty one remains.
    EXPECT_FALSE(QFileInfo::exists(backupFolder()));
}

// As on a new computer where the program never ran: the default data folder
// is set up by the restore.
TEST_F(BackupCommandLineTest, ARestoreSetsUpTheDefaultDataFolder)
{
    MemoryStore source(smallContent());
    const QString file
        = writeFile(QStringLiteral("s.json"), BackupDocument::build(source, m_clock.now()).json);
    const Run restore = run({QStringLiteral("restore"), file});
    EXPECT_EQ(restore.status, 0) << restore.err.toStdString();
    // The line about the safety copy is absent, as there was no earlier data to save. For the same
    // reason the backup folder stays empty and no date of a last backup is added to the restored
    // content.
    EXPECT_EQ(restore.out, BackupTexts::restoreDone + u'\n');
    EXPECT_EQ(dataFolderContent(), smallContent());
    EXPECT_TRUE(backupFiles().isEmpty());
}

// Two data folders backed up in the same second: two files.
TEST_F(BackupCommandLineTest, BackupsOfTheSameSecondDoNotReplaceEachOther)
{
    fillDataFolder(smallContent());
    const QString first = m_dataFolder;
    // Points fillDataFolder at a second folder. The path of the first is kept, and both are then
    // named through --data-dir.
    m_dataFolder = m_root.filePath(QStringLiteral("ferme-2"));
    fillDataFolder({{Keys::ventes, QStringLiteral(R"([{"id":"v1"},{"id":"v2"},{"id":"v3"},{"id":"v4"}])")}});
    // The clock does not move between the two runs, so both ask for the same file name.
    for (const QString &folder : {first, m_dataFolder}) {
        const Run backup = run({QStringLiteral("backup"), QStringLiteral("--data-dir"), folder});
        EXPECT_EQ(backup.status, 0) << backup.err.toStdString();
    }
    const QString stem = u"sauvegarde-" + m_clock.now().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    // The second backup gets the suffix "-2" instead of replacing the first. It is listed first
    // because "-" sorts before ".".
    ASSERT_EQ(backupFiles(), (QStringList{stem + u"-2.json", stem + u".json"}));
    // The counts tell the files apart: three animals from the first folder, four sales from the
    // second.
    EXPECT_EQ(BackupChecker::checkFile(backupFolder() + u'/' + stem + u".json").value->enregistrements, 3);
    EXPECT_EQ(BackupChecker::checkFile(backupFolder() + u'/' + stem + u"-2.json").value->enregistrements, 4);
}

TEST_F(BackupCommandLineTest, AFolderInUseByTheProgramIsRefused)
{
    fillDataFolder(smallContent());
    // Stands for the running program and holds the folder until the end of the test. The folder
    // has to be filled before this, since a second opening would be refused.
    DataFolder::Opened running = DataFolder::open(m_dataFolder);
    ASSERT_TRUE(running);
    const Run backup = run({QStringLiteral("backup")});
    EXPECT_EQ(backup.status, 1);
    EXPECT_EQ(backup.err,
              QStringLiteral("VELDRA Élevage Pro est déjà ouvert avec ce dossier de données. "
                             "Fermez l’autre fenêtre avant de relancer le logiciel.\n"));
    EXPECT_TRUE(backupFiles().isEmpty());
}

TEST_F(BackupCommandLineTest, WrongCommandLinesShowTheUsage)
{
    // Besides missing, unknown and surplus words, the rows cover an option without its value, the
    // same option given twice, and --data-dir with check-backup, which reads only a file.
    const QStringList wrong[] = {
        {},
        {QStringLiteral("sauvegarde")},
        {QStringLiteral("check-backup")},
        {QStringLiteral("check-backup"), QStringLiteral("a.json"), QStringLiteral("b.json")},
        {QStringLiteral("check-backup"), QStringLiteral("a.json"), QStringLiteral("--data-dir"),
         QStringLiteral("d")},
        {QStringLiteral("restore"), QStringLiteral("--data-dir"), QStringLiteral("d")},
        {QStringLiteral("restore"), QStringLiteral("a.json"), QStringLiteral("--data-dir")},
        {QStringLiteral("backup"), QStringLiteral("a.json")},
        {QStringLiteral("backup"), QStringLiteral("--data-dir"), QStringLiteral("d"),
         QStringLiteral("--data-dir"), QStringLiteral("e")},
        {QStringLiteral("backup"), QStringLiteral("--force")},
    };
    for (const QStringList &arguments : wrong) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const Run result = run(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_TRUE(result.err.startsWith(u"Utilisation :\n  veldra backup [--data-dir DOSSIER]\n"));
        // The usage shows where the default data folder is on this computer.
        EXPECT_TRUE(result.err.contains(QDir::toNativeSeparators(m_dataFolder)));
    }
    // A wrong command line is refused before the default folder is touched.
    EXPECT_FALSE(QFileInfo::exists(m_dataFolder));
    // The first word alone decides: a restore without its file still counts as a backup command,
    // while an option or an empty list does not.
    EXPECT_TRUE(isBackupCommand({QStringLiteral("restore")}));
    EXPECT_FALSE(isBackupCommand({QStringLiteral("--data-dir")}));
    EXPECT_FALSE(isBackupCommand({}));
}

} // namespace
} // namespace veldra
