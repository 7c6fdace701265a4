/*
 * Drives the built program as a child process and judges it from outside: by its exit code, its
 * two output streams and what it leaves on disk. Each test gets a temporary root holding a
 * stand-alone profile, prepares files or a data folder there, runs a command through run(), then
 * reads the results back with the same core and reports classes the program's data can be opened
 * with. A data folder has to be closed in the test process before the command that uses it starts.
 */
#include "core/Clock.h"
#include "core/Collections.h"
#include "core/DataFolder.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "reports/BackupChecker.h"
#include "reports/BackupDocument.h"
#include "reports/BackupTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// The backup commands of the window program, run as a person would in a
// console: no display, the profile folder given by the environment.
class BackupCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every path of the test hangs from this root, so a root that could not be created ends
        // the test before a command can run.
        ASSERT_TRUE(m_root.isValid());
        m_profile = m_root.filePath(u"profil"_s);
        ASSERT_TRUE(QDir().mkpath(m_profile + u"/Documents"));
    }

    struct Run
    {
        // Stays at -1 when the program did not end normally, which matches none of the codes 0, 1
        // and 2 the tests expect.
        int exitCode = -1;
        QString out;
        QString err;
    };

    Run run(const QStringList &arguments) const
    {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Variables inherited from the desktop session would give the child a display; without
        // them a command that needed a window would show up as a failed run.
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        // Home is named HOME on Unix and USERPROFILE on Windows, and XDG_DATA_HOME moves the Linux
        // data location. Setting them together keeps the child inside the temporary root, away
        // from the real documents of whoever runs the tests.
        environment.insert(u"HOME"_s, m_profile);
        environment.insert(u"USERPROFILE"_s, m_profile);
        environment.insert(u"XDG_DATA_HOME"_s, m_profile + u"/share");
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VELDRA_PROGRAM), arguments);
        Run result;
        // The wait is one minute, and also fails when the program could not be started. A crash
        // does finish the wait, so the exit status is checked as well. Either way the default Run
        // goes back, with empty texts.
        if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit)
            return result;
        result.exitCode = program.exitCode();
        result.out = QString::fromUtf8(program.readAllStandardOutput());
        result.err = QString::fromUtf8(program.readAllStandardError());
        return result;
    }

    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        const QString path = m_root.filePath(name);
        QFile file(path);
        // The bytes are flushed when `file` is destroyed on return, so the child started
        // afterwards reads the whole file.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }

    static QMap<QString, QString> content()
    {
        // The array counts as three records and the single object as none, yet both keys count as
        // registers: hence "3 enregistrement(s) dans 2 registre(s)" in the expected output.
        return {{Keys::animaux, uR"([{"id":"a1","nom":"Baaba"},{"id":"a2"},{"id":"a3"}])"_s},
                {Keys::structure, uR"({"nom":"Coopérative de Dakoro"})"_s}};
    }

    // A data folder holding `values`, closed again so that the program can open it.
    QString dataFolder(const QMap<QString, QString> &values) const
    {
        const QString folder = m_root.filePath(u"donnees"_s);
        DataFolder::Opened opened = DataFolder::open(folder);
        EXPECT_TRUE(opened) << opened.error.toStdString();
        if (opened) {
            EXPECT_TRUE(opened.store->replaceAll(values));
        }
        // `opened` goes out of scope here, which releases the folder before the caller starts the
        // program.
        return folder;
    }

    QString backupFolder() const { return m_profile + u"/Documents/VELDRA Sauvegardes/Elevage"; }

    QTemporaryDir m_root;
    QString m_profile;
    const QDateTime m_now{QDate(2025, 3, 14), QTime(9, 26, 53, 589)};
};

TEST_F(BackupCommand, CheckBackupTellsAValidFileFromATamperedOne)
{
    MemoryStore source(content());
    const QByteArray valid = BackupDocument::build(source, m_now).json;
    const Run ok = run({u"check-backup"_s, writeFile(u"valide.json"_s, valid)});
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    EXPECT_EQ(ok.out,
              u"Logiciel : VELDRA Élevage Pro (version 1.0.5)\n"
                  + BackupTexts::createdLine(isoTimestamp(m_now))
                  + u"\nContenu : 3 enregistrement(s) dans 2 registre(s)\n"
                    u"Contrôle d'intégrité : ✓ fichier complet et non modifié\n");
    EXPECT_TRUE(ok.err.isEmpty());

    // Swapping one letter keeps the length and leaves the JSON well formed, so the refusal has to
    // come from the integrity check and not from a parse error.
    QByteArray tampered = valid;
    tampered.replace("Baaba", "Baabo");
    const Run refused = run({u"check-backup"_s, writeFile(u"modifiee.json"_s, tampered)});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, BackupTexts::integrityFailed + u'\n');
    EXPECT_TRUE(refused.out.isEmpty());

    // A missing argument answers 2 with the usage text, distinct from the 1 given for a file that
    // was read and refused.
    const Run usage = run({u"check-backup"_s});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_TRUE(usage.err.startsWith(u"Utilisation :"_s));
}

TEST_F(BackupCommand, BackupAndRestoreWorkOnADataFolder)
{
    const QString data = dataFolder(content());
    const Run backup = run({u"backup"_s, u"--data-dir"_s, data});
    ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    const QStringList files = QDir(backupFolder()).entryList({u"sauvegarde-*.json"_s}, QDir::Files);
    // A single file is required because its name, not known beforehand, is used to rebuild the
    // expected message and to check the content.
    ASSERT_EQ(files.size(), 1);
    const QString path = backupFolder() + u'/' + files.first();
    EXPECT_EQ(backup.out,
              u"Sauvegarde terminée : 3 enregistrement(s) dans « " + QDir::toNativeSeparators(path)
                  + u" ».\n");
    const auto checked = BackupChecker::checkFile(path);
    ASSERT_TRUE(checked.ok());
    EXPECT_EQ(checked.value->enregistrements, 3);

    // This backup shares no key with the data folder. Finding the breeder and no animals
    // afterwards shows that a restore replaces the whole content instead of merging into it.
    MemoryStore other({{Keys::eleveurs, uR"([{"id":"e1"}])"_s}});
    const Run restore
        = run({u"restore"_s, writeFile(u"autre.json"_s, BackupDocument::build(other, m_now).json),
               u"--data-dir"_s, data});
    ASSERT_EQ(restore.exitCode, 0) << restore.err.toStdString();
    EXPECT_TRUE(restore.out.startsWith(u"Copie de sécurité de l’état précédent : « "_s));
    EXPECT_TRUE(restore.out.endsWith(BackupTexts::restoreDone + u'\n'));
    // Opened only now that the program has exited, so the test reads what was really written to
    // disk.
    DataFolder::Opened opened = DataFolder::open(data);
    ASSERT_TRUE(opened);
    EXPECT_EQ(readCollection(*opened.store, Keys::eleveurs).size(), 1);
    EXPECT_FALSE(opened.store->contains(Keys::animaux));
}

#ifdef Q_OS_LINUX
// Without --data-dir the command works on the folder the window opens:
// both derive it from the same application names.
TEST_F(BackupCommand, WithoutADataFolderTheCommandUsesTheWindowsOne)
{
    // Starts with the XDG_DATA_HOME value that run() sets. The refusal must be tested before
    // DataFolder::open() below, since that call puts data in the very folder expected to be
    // absent.
    const QString folder = m_profile + u"/share/VELDRA/Elevage Pro";
    // Before the window ever ran there is nothing to back up, and nothing is created.
    const Run refused = run({u"backup"_s});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err,
              u"Le dossier « " + folder + u" » ne contient pas de données de VELDRA Élevage Pro.\n");
    EXPECT_FALSE(QFileInfo::exists(folder));

    DataFolder::Opened opened = DataFolder::open(folder);
    ASSERT_TRUE(opened) << opened.error.toStdString();
    ASSERT_TRUE(opened.store->replaceAll(content()));
    // Assigning an empty value drops the store and frees the folder, which the command is about to
    // open.
    opened = {};
    const Run backup = run({u"backup"_s});
    ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    EXPECT_TRUE(backup.out.startsWith(u"Sauvegarde terminée : 3 enregistrement(s)"_s));
}
#endif

} // namespace
