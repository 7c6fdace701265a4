/*
 * Runs the host's backup commands on real files below a test profile, with a platform object that
 * records file operations and launches and can be told to fail a given step. A save checks
 * content, stamp and kind in that order, settles on a folder, writes a temporary file, forces it
 * to disk and only then moves it to its final name. An automatic save replaces the file of the
 * same stamp and afterwards prunes old automatic backups; the other kinds look for a free name and
 * delete nothing. The tests compare error texts, the files left on disk and the recorded
 * operations.
 */
#include "HostFixture.h"

#include <QFileInfo>
#include <QJsonObject>

namespace veldra {
namespace {

// 29 characters, left without the closing brace so that a test can add further members, or cut one
// character off to fall just short of what is accepted.
const QString kHeader = QStringLiteral(R"({"format":"veldra-sauvegarde")");

// The marker tells one backup's content from another's. The é takes two bytes in UTF-8, so
// comparing the file with toUtf8() also checks the encoding.
QString backupDocument(const QString &marker = QStringLiteral("1"))
{
    return kHeader + u",\"versionFormat\":1,\"note\":\"é " + marker + u"\"}";
}

// Adds helpers for the usual backup folder. They apply only while the profile has a usable
// Documents folder; without one the host saves directly below the profile, and a test must build
// that path itself.
class BackupCommandTest : public HostFixture
{
protected:
    QString backupFolder() const { return inProfile(QStringLiteral("Documents/VELDRA Sauvegardes/Elevage")); }

    // The content is a mere "{}", which saveBackup() would refuse: pruning goes by file name, so
    // these files need not be real backups.
    void makeAutomaticBackups(const QStringList &dates) const
    {
        for (const QString &date : dates)
            writeFile(backupFolder() + u"/sauvegarde-auto-" + date + u".json", "{}");
    }

    // Lists folders and temporary files as well, so leftovers make a comparison fail. The explicit
    // sort fixes the order by character code, whatever order the directory listing has.
    QStringList backupFiles() const
    {
        QStringList names = QDir(backupFolder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
};

TEST_F(BackupCommandTest, WritesEachKindIntoTheDocumentsFolderThroughATemporaryFile)
{
    makeFolder(inProfile(QStringLiteral("Documents")));
    // The kind decides the name: "manuelle" adds nothing to the plain prefix, "auto" adds its own
    // word, and "avant-restauration" replaces the prefix.
    const struct
    {
        QString motif;
        QString fileName;
    } cases[] = {
        {QStringLiteral("manuelle"), QStringLiteral("sauvegarde-2025-03-01-0930.json")},
        {QStringLiteral("auto"), QStringLiteral("sauvegarde-auto-2025-03-01-0930.json")},
        {QStringLiteral("avant-restauration"), QStringLiteral("avant-restauration-2025-03-01-0930.json")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.motif.toStdString());
        const QString content = backupDocument(c.motif);
        const auto result = m_host.saveBackup(content, QStringLiteral("2025-03-01-0930"), c.motif);
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        const QString file = backupFolder() + u'/' + c.fileName;
        EXPECT_EQ(*result.value, (BackupSaved{file, backupFolder()}));
        EXPECT_EQ(readFile(file), content.toUtf8());
        EXPECT_FALSE(QFile::exists(file + u".tmp"));
        // The JSON form carries the same two paths as the typed value, under the keys path and
        // dossier.
        const QJsonObject json = result.json().toObject();
        EXPECT_EQ(json.value(u"path").toString(), file);
        EXPECT_EQ(json.value(u"dossier").toString(), backupFolder());
    }
    // Forced to disk under the temporary name before it is moved to the final
    // one: over the day's automatic backup, to a new name for the others.
    const QString folder = backupFolder() + u'/';
    const QString automatic = folder + u"sauvegarde-auto-2025-03-01-0930.json";
    const QString safety = folder + u"avant-restauration-2025-03-01-0930.json";
    // Each save records two operations, a sync and a move, so mid(2) skips those of the manual
    // save. "replace" may overwrite its target, "rename" may not; that difference is what protects
    // the backups that are not automatic.
    EXPECT_EQ(m_platform.fileOperations().mid(2),
              (QStringList{u"sync " + automatic + u".tmp", u"replace " + automatic + u".tmp -> " + automatic,
                           u"sync " + safety + u".tmp", u"rename " + safety + u".tmp -> " + safety}));
}

// Two backups of one kind in the same second: the second never replaces the
// first, it takes the next free name.
TEST_F(BackupCommandTest, BackupsOtherThanTheDailyOneNeverReplaceAFile)
{
    makeFolder(inProfile(QStringLiteral("Documents")));
    const QString stamp = QStringLiteral("2025-03-01-093000");
    for (const QString &prefix : {QStringLiteral("sauvegarde"), QStringLiteral("avant-restauration")}) {
        // Only the manual kind has a prefix that differs from its name.
        const QString motif = prefix == u"sauvegarde" ? QStringLiteral("manuelle") : prefix;
        SCOPED_TRACE(motif.toStdString());
        const QString stem = backupFolder() + u'/' + prefix + u'-' + stamp;
        // The first file has no number and counting starts at 2, so three saves give .json,
        // -2.json and -3.json.
        const QStringList expected = {stem + u".json", stem + u"-2.json", stem + u"-3.json"};
        for (int i = 0; i < 3; ++i) {
            const auto saved = m_host.saveBackup(backupDocument(QString::number(i)), stamp, motif);
            ASSERT_TRUE(saved.ok()) << saved.error.toStdString();
            EXPECT_EQ(saved.value->path, expected.at(i));
        }
        // Read back only after all three saves, so that a later save overwriting an earlier file
        // would show.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(readFile(expected.at(i)), backupDocument(QString::number(i)).toUtf8());
    }
    // Three files for each of the two kinds, with no temporary file among them.
    EXPECT_EQ(backupFiles().size(), 6);
}

// The free name is not looked up first and then written: the move itself
// refuses a name that another program took in the meantime.
TEST_F(BackupCommandTest, ANameTakenJustBeforeTheMoveIsLeftAlone)
{
    makeFolder(backupFolder());
    const QString stem = backupFolder() + u"/sauvegarde-2025-03-01-093000";
    // Limits the interference to the first move. Without this flag the hook would also occupy
    // -2.json and every later name the host tries.
    bool taken = false;
    m_platform.setBeforeRename([&](const QString &to) {
        if (!taken) {
            taken = true;
            writeFile(to, "written by another program");
        }
    });
    const auto saved = m_host.saveBackup(backupDocument(), QStringLiteral("2025-03-01-093000"),
                                         QStringLiteral("manuelle"));
    ASSERT_TRUE(saved.ok()) << saved.error.toStdString();
    EXPECT_EQ(saved.value->path, stem + u"-2.json");
    EXPECT_EQ(readFile(stem + u".json"), "written by another program");
    EXPECT_EQ(readFile(stem + u"-2.json"), backupDocument().toUtf8());
    // '-' sorts before '.', so the numbered file comes first. The list also shows that the attempt
    // on the taken name left no temporary file behind.
    EXPECT_EQ(backupFiles(),
              (QStringList{QStringLiteral("sauvegarde-2025-03-01-093000-2.json"),
                           QStringLiteral("sauvegarde-2025-03-01-093000.json")}));

    // A temporary file that another save is writing, or that an interrupted
    // one left, is not written into either.
    m_platform.setBeforeRename({});
    writeFile(stem + u"-3.json.tmp", "being written");
    const auto next = m_host.saveBackup(backupDocument(), QStringLiteral("2025-03-01-093000"),
                                        QStringLiteral("manuelle"));
    ASSERT_TRUE(next.ok()) << next.error.toStdString();
    // .json and -2.json exist, and -3.json is free but its temporary name is not, so the save
    // moves on to -4.
    EXPECT_EQ(next.value->path, stem + u"-4.json");
    EXPECT_EQ(readFile(stem + u"-3.json.tmp"), "being written");
}

TEST_F(BackupCommandTest, UsesTheProfileFolderWhenThereIsNoDocumentsFolder)
{
    // A plain file named Documents is there, so a check for mere existence would pick it; the host
    // has to ask for a folder.
    writeFile(inProfile(QStringLiteral("Documents")), "a file, not a folder");
    const auto result
        = m_host.saveBackup(backupDocument(), QStringLiteral("2025-03-01"), QStringLiteral("manuelle"));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const QString folder = inProfile(QStringLiteral("VELDRA Sauvegardes/Elevage"));
    EXPECT_EQ(result.value->dossier, folder);
    EXPECT_TRUE(QFile::exists(folder + u"/sauvegarde-2025-03-01.json"));
}

TEST_F(BackupCommandTest, SecondAutomaticBackupOfTheDayReplacesTheFirst)
{
    makeFolder(inProfile(QStringLiteral("Documents")));
    ASSERT_TRUE(m_host
                    .saveBackup(backupDocument(QStringLiteral("matin")), QStringLiteral("2025-03-01"),
                                QStringLiteral("auto"))
                    .ok());
    // A temporary file left by an interrupted run is overwritten too.
    writeFile(backupFolder() + u"/sauvegarde-auto-2025-03-01.json.tmp", QByteArray(100'000, 'x'));
    const QString evening = backupDocument(QStringLiteral("soir"));
    const auto result = m_host.saveBackup(evening, QStringLiteral("2025-03-01"), QStringLiteral("auto"));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(readFile(backupFolder() + u"/sauvegarde-auto-2025-03-01.json"), evening.toUtf8());
    // A single file is left, so the temporary name is gone too once the move has succeeded.
    EXPECT_EQ(backupFiles(), QStringList{QStringLiteral("sauvegarde-auto-2025-03-01.json")});
}

TEST_F(BackupCommandTest, RefusesBadArgumentsInOrderAndLeavesTheDiskUntouched)
{
    makeFolder(inProfile(QStringLiteral("Documents")));
    const QString valid = backupDocument();
    const QString date = QStringLiteral("2025-03-01");
    const QString manual = QStringLiteral("manuelle");
    const QString badContent = QStringLiteral("Contenu de sauvegarde invalide");
    const QString badStamp = QStringLiteral("Horodatage invalide");
    const QString badKind = QStringLiteral("Type de sauvegarde inconnu");
    // Several cases are wrong in more than one argument to fix the order of the checks. The first
    // is wrong in all three and must report the content; the stamp of 21 characters comes with an
    // unknown kind and must report the stamp.
    const struct
    {
        const char *label;
        QString contenu;
        QString horodatage;
        QString motif;
        QString expected;
    } cases[] = {
        {"28 bytes, before the bad stamp", kHeader.chopped(1), QStringLiteral("x"), QStringLiteral("x"),
         badContent},
        {"empty", QString(), date, manual, badContent},
        {"blank after the brace", QStringLiteral(R"({ "format":"veldra-sauvegarde"})"), date, manual,
         badContent},
        {"other format", QStringLiteral(R"({"format":"VELDRA-sauvegarde"})"), date, manual, badContent},
        {"leading blank", u' ' + valid, date, manual, badContent},
        {"stamp of 21 characters", valid, QStringLiteral("2025-03-01-0930-12345"), QStringLiteral("x"),
         badStamp},
        {"stamp with a colon", valid, QStringLiteral("2025-03-01-09:30"), manual, badStamp},
        {"stamp with a letter", valid, QStringLiteral("2025-03-01T0930"), manual, badStamp},
        {"stamp climbing up", valid, QStringLiteral("../../x"), manual, badStamp},
        {"stamp with a slash", valid, QStringLiteral("2025/03/01"), manual, badStamp},
        {"empty stamp", valid, QString(), manual, badStamp},
        {"non-ASCII digit", valid, QStringLiteral(u"2025-03-0١"), manual, badStamp},
        {"capitalised kind", valid, date, QStringLiteral("Auto"), badKind},
        {"empty kind", valid, date, QString(), badKind},
        {"kind with blanks", valid, date, QStringLiteral(" auto"), badKind},
    };
    // Taken after the Documents folder is made, so even an empty backup folder created by a
    // refused call would show as a difference.
    const QStringList before = tree();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const auto result = m_host.saveBackup(c.contenu, c.horodatage, c.motif);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error, c.expected);
        // On failure the JSON form is the bare error text, not an object.
        EXPECT_EQ(result.json(), QJsonValue(c.expected));
    }
    EXPECT_EQ(tree(), before);
    EXPECT_TRUE(m_platform.fileOperations().isEmpty());
}

TEST_F(BackupCommandTest, AcceptsTheSmallestDocumentAndTheLongestStamp)
{
    // The header alone passes although its brace is never closed: the content is recognised by how
    // it begins, not by parsing it.
    const auto result
        = m_host.saveBackup(kHeader, QStringLiteral("2025-03-01-09301234"), QStringLiteral("manuelle"));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(readFile(result.value->path), kHeader.toUtf8());
}

TEST_F(BackupCommandTest, BytesFormChecksLikeTheTextForm)
{
    makeFolder(inProfile(QStringLiteral("Documents")));
    const QString date = QStringLiteral("2025-03-01");
    const QString manual = QStringLiteral("manuelle");
    // The content is a QByteArray here, which selects the other overload of saveBackup(). Its
    // checks must give the same texts, and the bytes must reach the file unchanged.
    const struct
    {
        const char *label;
        QByteArray contenu;
        QString horodatage;
        QString motif;
        QString expected; // empty: saved
    } cases[] = {
        {"valid", backupDocument().toUtf8(), date, manual, {}},
        {"28 bytes", kHeader.toUtf8().chopped(1), date, manual,
         QStringLiteral("Contenu de sauvegarde invalide")},
        {"other format", QByteArrayLiteral(R"({"format":"VELDRA-sauvegarde"})"), date, manual,
         QStringLiteral("Contenu de sauvegarde invalide")},
        {"bad stamp", backupDocument().toUtf8(), QStringLiteral("2025:03"), manual,
         QStringLiteral("Horodatage invalide")},
        {"bad kind", backupDocument().toUtf8(), date, QStringLiteral("Auto"),
         QStringLiteral("Type de sauvegarde inconnu")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const auto result = m_host.saveBackup(c.contenu, c.horodatage, c.motif);
        // For the valid case the expected text is empty, so this line also demands that a
        // successful save reports no error.
        EXPECT_EQ(result.error, c.expected);
        if (c.expected.isEmpty()) {
            ASSERT_TRUE(result.ok());
            EXPECT_EQ(readFile(result.value->path), c.contenu);
        }
    }
}

TEST_F(BackupCommandTest, SizeLimitIsSixHundredMillionBytesForTextAndBytes)
{
    makeFolder(inProfile(QStringLiteral("Documents")));
    const QString date = QStringLiteral("2025-03-01");
    const QString manual = QStringLiteral("manuelle");
    const QString badContent = QStringLiteral("Contenu de sauvegarde invalide");

    // A document one byte over the old limit of 60 000 000 bytes is saved whole.
    const QByteArray large = kHeader.toUtf8() + QByteArray(60'000'001 - 29 - 1, 'a') + '}';
    const auto saved = m_host.saveBackup(large, date, manual);
    ASSERT_TRUE(saved.ok()) << saved.error.toStdString();
    EXPECT_EQ(QFileInfo(saved.value->path).size(), 60'000'001);

    // Over the limit, both forms are refused before anything is converted or
    // written. The documents are mapped from sparse files, so the test holds
    // no large buffer.
    static_assert(HostService::kBackupMaxBytes == 600'000'000);
    QFile bytesFile(m_root.filePath(QStringLiteral("bytes.bin")));
    ASSERT_TRUE(bytesFile.open(QIODevice::ReadWrite));
    // The real header goes in front so that the beginning is valid and only the size can cause the
    // refusal. resize() then extends the file to one byte over the limit without writing the rest.
    ASSERT_EQ(bytesFile.write(kHeader.toUtf8()), 29);
    ASSERT_TRUE(bytesFile.resize(HostService::kBackupMaxBytes + 1));
    uchar *bytes = bytesFile.map(0, bytesFile.size());
    ASSERT_NE(bytes, nullptr);
    // fromRawData() does not copy: the array points into the mapping, so bytesFile must stay open
    // for as long as the array is used.
    const QByteArray overBytes
        = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), HostService::kBackupMaxBytes + 1);

    QFile textFile(m_root.filePath(QStringLiteral("text.bin")));
    ASSERT_TRUE(textFile.open(QIODevice::ReadWrite));
    // A QString holds UTF-16 units of two bytes, so the 29 characters take 58 bytes and the whole
    // file 1 200 000 002. The limit is counted in characters for this form.
    ASSERT_EQ(textFile.write(reinterpret_cast<const char *>(kHeader.constData()), 29 * 2), 29 * 2);
    ASSERT_TRUE(textFile.resize((HostService::kBackupMaxBytes + 1) * 2));
    uchar *units = textFile.map(0, textFile.size());
    ASSERT_NE(units, nullptr);
    const QString overText
        = QString::fromRawData(reinterpret_cast<const QChar *>(units), HostService::kBackupMaxBytes + 1);

    // Taken once the large backup and both .bin files exist, so they do not count as changes.
    const QStringList before = tree();
    EXPECT_EQ(m_host.saveBackup(overBytes, date, manual).error, badContent);
    EXPECT_EQ(m_host.saveBackup(overText, date, manual).error, badContent);
    EXPECT_EQ(tree(), before);
}

TEST_F(BackupCommandTest, MissingProfileIsRefusedWithoutCreatingAnything)
{
    // Without a profile there is no place even for the fallback folder, so both commands stop with
    // the same text and no file manager is started.
    m_platform.setProfileFolder(std::nullopt);
    const QStringList before = tree();
    EXPECT_EQ(m_host.saveBackup(backupDocument(), QStringLiteral("2025-03-01"), QStringLiteral("auto")).error,
              QStringLiteral("Dossier utilisateur introuvable"));
    EXPECT_EQ(m_host.openBackupFolder().error, QStringLiteral("Dossier utilisateur introuvable"));
    EXPECT_EQ(tree(), before);
    EXPECT_TRUE(m_platform.launches().isEmpty());
}

TEST_F(BackupCommandTest, ReportsEachFailingStepWithItsOwnText)
{
    makeFolder(inProfile(QStringLiteral("Documents")));
    const QString date = QStringLiteral("2025-03-01");
    const QString manual = QStringLiteral("manuelle");
    const QString file = backupFolder() + u"/sauvegarde-2025-03-01.json";

    // The temporary name of the daily backup is taken by a folder: it cannot be created.
    const QString daily = backupFolder() + u"/sauvegarde-auto-2025-03-01.json";
    // An automatic save would simply overwrite a leftover file of this name, so it takes a folder
    // to make the creation fail.
    makeFolder(daily + u".tmp");
    auto result = m_host.saveBackup(backupDocument(), date, QStringLiteral("auto"));
    EXPECT_TRUE(result.error.startsWith(u"Ecriture de la sauvegarde : ")) << result.error.toStdString();
    // The prefix is 28 characters long; anything beyond it is the system's own reason, whose
    // wording differs between systems and is not compared.
    EXPECT_GT(result.error.size(), 28);
    // Cleared away because the automatic save further down needs this temporary name.
    ASSERT_TRUE(QDir(daily + u".tmp").removeRecursively());

    // Forcing to disk fails: the system's text alone, nothing under the final name.
    m_platform.setSyncError(QStringLiteral("Erreur d’entrée/sortie"));
    result = m_host.saveBackup(backupDocument(), date, manual);
    EXPECT_EQ(result.error, QStringLiteral("Erreur d’entrée/sortie"));
    EXPECT_FALSE(QFile::exists(file));
    m_platform.setSyncError(QString());
    // The next manual save must find this name free: with the leftover in place it would move on
    // to -2, and the check on the first name would prove nothing. The removal also confirms that
    // the file was there.
    ASSERT_TRUE(QFile::remove(file + u".tmp")); // left behind, as a failed save leaves it

    // Closing the forced file fails.
    m_platform.setCloseFailure(true);
    result = m_host.saveBackup(backupDocument(), date, manual);
    EXPECT_TRUE(result.error.startsWith(u"Enregistrement de la sauvegarde : ")) << result.error.toStdString();
    // Again the length of the prefix, here 34 characters, so a reason must follow it.
    EXPECT_GT(result.error.size(), 34);
    EXPECT_FALSE(QFile::exists(file));
    m_platform.setCloseFailure(false);
    ASSERT_TRUE(QFile::remove(file + u".tmp"));

    // The move fails: the previous backup under that name is kept whole.
    writeFile(daily, "previous");
    // Automatic saves go through the replace operation and manual ones through rename, so each
    // needs its own simulated error.
    m_platform.setReplaceError(QStringLiteral("Accès refusé"));
    result = m_host.saveBackup(backupDocument(), date, QStringLiteral("auto"));
    EXPECT_EQ(result.error, QStringLiteral("Enregistrement de la sauvegarde : Accès refusé"));
    EXPECT_EQ(readFile(daily), "previous");
    m_platform.setRenameError(QStringLiteral("Accès refusé"));
    // Being refused access is not the same as a name already taken: the host reports it and does
    // not go on to another number.
    result = m_host.saveBackup(backupDocument(), date, manual);
    EXPECT_EQ(result.error, QStringLiteral("Enregistrement de la sauvegarde : Accès refusé"));
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(BackupCommandTest, FolderThatCannotBeCreatedIsReported)
{
    // There is no Documents folder, so the host falls back to the profile, where this file stands
    // in place of the folder to be created.
    writeFile(inProfile(QStringLiteral("VELDRA Sauvegardes")), "a file in the way");
    const auto saved
        = m_host.saveBackup(backupDocument(), QStringLiteral("2025-03-01"), QStringLiteral("auto"));
    EXPECT_TRUE(saved.error.startsWith(u"Creation du dossier de sauvegarde : ")) << saved.error.toStdString();
    EXPECT_GT(saved.error.size(), 36);
    const auto opened = m_host.openBackupFolder();
    EXPECT_TRUE(opened.error.startsWith(u"Creation du dossier de sauvegarde : "));
    EXPECT_TRUE(m_platform.launches().isEmpty());
}

TEST_F(BackupCommandTest, KeepsTheFourteenNewestAutomaticBackups)
{
    makeFolder(backupFolder());
    QStringList dates;
    // Days are padded to two digits so that the order of the names is the order of the dates.
    for (int day = 1; day <= 14; ++day)
        dates.append(QStringLiteral("2025-02-%1").arg(day, 2, 10, QLatin1Char('0')));
    makeAutomaticBackups(dates);
    // By date these would be the first to go if they counted. One has the automatic prefix but
    // ends in .tmp, so both the prefix and the ending decide what is pruned.
    const QStringList others = {
        QStringLiteral("sauvegarde-2020-01-01.json"),
        QStringLiteral("avant-restauration-2020-01-01.json"),
        QStringLiteral("sauvegarde-auto-2020-01-01.json.tmp"),
        QStringLiteral("notes.txt"),
    };
    for (const QString &name : others)
        writeFile(backupFolder() + u'/' + name, "x");

    const auto result
        = m_host.saveBackup(backupDocument(), QStringLiteral("2025-03-01"), QStringLiteral("auto"));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();

    QStringList expected = others;
    // 14 backups and the new one make 15, so only 1 February is dropped.
    for (const QString &date : dates.mid(1))
        expected.append(u"sauvegarde-auto-" + date + u".json");
    expected.append(QStringLiteral("sauvegarde-auto-2025-03-01.json"));
    expected.sort();
    EXPECT_EQ(backupFiles(), expected);
}

TEST_F(BackupCommandTest, PrunesInByteOrderOfTheFullPath)
{
    makeFolder(backupFolder());
    // Byte order puts "2024-…" first and upper-case letters before lower-case ones.
    makeAutomaticBackups(
        {QStringLiteral("2025-01-0a"), QStringLiteral("2024-12-31"), QStringLiteral("2025-01-0A")});
    QStringList dates;
    for (int day = 1; day <= 12; ++day)
        dates.append(QStringLiteral("2025-02-%1").arg(day, 2, 10, QLatin1Char('0')));
    makeAutomaticBackups(dates);
    const auto result
        = m_host.saveBackup(backupDocument(), QStringLiteral("2025-03-01"), QStringLiteral("auto"));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();

    QStringList expected{QStringLiteral("sauvegarde-auto-2025-01-0a.json")};
    for (const QString &date : dates)
        expected.append(u"sauvegarde-auto-" + date + u".json");
    expected.append(QStringLiteral("sauvegarde-auto-2025-03-01.json"));
    expected.sort();
    EXPECT_EQ(backupFiles(), expected);
}

TEST_F(BackupCommandTest, PrunesEveryExcessBackup)
{
    makeFolder(backupFolder());
    QStringList dates;
    for (int day = 1; day <= 20; ++day)
        dates.append(QStringLiteral("2025-02-%1").arg(day, 2, 10, QLatin1Char('0')));
    makeAutomaticBackups(dates);
    const auto result
        = m_host.saveBackup(backupDocument(), QStringLiteral("2025-03-01"), QStringLiteral("auto"));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();

    QStringList expected;
    // 20 and the new one make 21, so a single save has to remove seven, from 1 to 7 February.
    // Dropping just one per save would leave 20.
    for (const QString &date : dates.mid(7))
        expected.append(u"sauvegarde-auto-" + date + u".json");
    expected.append(QStringLiteral("sauvegarde-auto-2025-03-01.json"));
    EXPECT_EQ(backupFiles(), expected);
}

TEST_F(BackupCommandTest, OnlyAutomaticBackupsPrune)
{
    makeFolder(backupFolder());
    QStringList dates;
    for (int day = 1; day <= 20; ++day)
        dates.append(QStringLiteral("2025-02-%1").arg(day, 2, 10, QLatin1Char('0')));
    makeAutomaticBackups(dates);
    for (const QString &motif : {QStringLiteral("manuelle"), QStringLiteral("avant-restauration")})
        ASSERT_TRUE(m_host.saveBackup(backupDocument(), QStringLiteral("2025-03-01"), motif).ok());
    // The 20 automatic backups are all still there, over the number that is kept, plus one file of
    // each of the other kinds.
    EXPECT_EQ(backupFiles().size(), 22);
}

TEST_F(BackupCommandTest, BackupJustWrittenSurvivesAClockSetBack)
{
    makeFolder(backupFolder());
    QStringList dates;
    for (int day = 1; day <= 14; ++day)
        dates.append(QStringLiteral("2025-02-%1").arg(day, 2, 10, QLatin1Char('0')));
    makeAutomaticBackups(dates);

    // The year 2000 puts the new file at the very front of the order, where pruning by name alone
    // would delete what was just saved. It is spared, and the oldest of the others goes in its
    // place: 13 from February and the new one make 14.
    const auto result
        = m_host.saveBackup(backupDocument(), QStringLiteral("2000-01-01"), QStringLiteral("auto"));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_TRUE(QFile::exists(result.value->path));
    EXPECT_FALSE(QFile::exists(backupFolder() + u"/sauvegarde-auto-2025-02-01.json"));
    EXPECT_EQ(backupFiles().size(), 14);
}

TEST_F(BackupCommandTest, OpenBackupFolderCreatesAndShowsIt)
{
    makeFolder(inProfile(QStringLiteral("Documents")));
    const auto result = m_host.openBackupFolder();
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(*result.value, backupFolder());
    EXPECT_EQ(result.json(), QJsonValue(backupFolder()));
    // The backup folder did not exist before the call, only Documents did, so opening it on a new
    // profile works before any backup has been made.
    EXPECT_TRUE(QFileInfo(backupFolder()).isDir());
    ASSERT_EQ(m_platform.launches().size(), 1);
    const auto &launch = m_platform.launches().first();
    EXPECT_EQ(launch.command, (ProcessCommand{QStringLiteral("explorer.exe"), {backupFolder()}}));
    // The host does not wait for the file manager to close.
    EXPECT_FALSE(launch.waited);

    // The folder exists by now, so this second call gets as far as the launch, and the system's
    // reason follows the command's own prefix.
    m_platform.setStartError(QStringLiteral("Le fichier spécifié est introuvable."));
    EXPECT_EQ(m_host.openBackupFolder().error,
              QStringLiteral("Ouverture du dossier impossible : Le fichier spécifié est introuvable."));
}

} // namespace
} // namespace veldra
