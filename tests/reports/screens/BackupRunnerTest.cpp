/*
 * Tests backups and restores that run on a worker thread against a real SQLite file while the
 * test's thread, acting as the interface, keeps the store and its event loop. The fixture opens
 * the database, wraps it in a WatchedStore, gives the runner that store and the file's path, and
 * fills it with demo data. Answers come back through the event loop, so each test starts an
 * operation and then waits with qWaitFor. Saved files are read back with BackupChecker and
 * compared with the store. Hooks in the runner let tests change data or block the database at
 * chosen moments.
 */
#include "reports/BackupRunner.h"
#include "DemoData.h"
#include "core/Clock.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/SqliteStore.h"
#include "host/FakePlatform.h"
#include "host/HostService.h"
#include "reports/BackupChecker.h"
#include "reports/BackupPanel.h"
#include "reports/BackupPanelModel.h"
#include "reports/BackupTexts.h"
#include "reports/WatchedStore.h"
#include "ui/ScreenMessage.h"
#include "ui/Tile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace veldra {
namespace {

// The backups of a database file, read on the worker thread while the
// interface's thread keeps the store.
class BackgroundBackups : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_profile = m_root.filePath(u"profile"_s);
        // The backup folder expected below lies under Documents in this made-up profile, so no
        // real user folder is touched.
        ASSERT_TRUE(QDir().mkpath(m_profile + u"/Documents"));
        m_platform.setProfileFolder(m_profile);
        m_platform.setTempFolder(m_root.filePath(u"tmp"_s));
        m_file = m_root.filePath(u"veldra-elevage.db"_s);
        std::unique_ptr<SqliteStore> database = SqliteStore::open(m_file);
        ASSERT_NE(database, nullptr);
        m_store = std::make_unique<WatchedStore>(std::move(database));
        // The path lets the runner work on the file from its own thread; the store stays with the
        // interface's thread.
        m_runner = std::make_unique<BackupRunner>(*m_store, m_file, m_host, m_clock);
        demo::Scale scale;
        scale.animals = 300;
        m_data = demo::generate(scale);
        ASSERT_TRUE(demo::writeAll(*m_store, m_data));
        m_records = 0;
        // The total over all collections, which a backup of the untouched store must report as its
        // record count.
        for (const RecordList &list : std::as_const(m_data))
            m_records += list.size();
    }

    QString backupFolder() const { return m_profile + u"/Documents/VELDRA Sauvegardes/Elevage"; }
    QStringList backupFiles() const
    {
        return QDir(backupFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }

    // The saved file, checked, and the value it holds for a key.
    static std::optional<QString> valueIn(const BackupPreview &preview, const QString &key)
    {
        for (const BackupPreview::Member &member : preview.members) {
            if (member.key == key)
                return preview.value(member);
        }
        // Distinguishes a key that the backup lacks from one saved with an empty value.
        return std::nullopt;
    }

    // Writes on the interface's thread, from the worker.
    void writeFromWorker(const QString &key, const QString &value)
    {
        // The worker stops until the interface's event loop has done the write, so the change
        // surely falls between its read and what follows. It needs that loop to be running, as it
        // is inside qWaitFor; called on the interface's own thread, it would wait for itself
        // forever.
        QMetaObject::invokeMethod(
            qApp, [this, key, value] { ASSERT_TRUE(m_store->set(key, value)); },
            Qt::BlockingQueuedConnection);
    }

    HostResult<SavedBackup> saveAndWait(BackupKind kind)
    {
        std::optional<HostResult<SavedBackup>> answer;
        m_runner->saveBackup(kind, &m_receiver,
                             [&](const HostResult<SavedBackup> &saved) { answer = saved; });
        // Even a quick backup must not answer inside the call, because the answer has to pass
        // through the event loop.
        EXPECT_FALSE(answer) << "answered on the calling thread";
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 20000));
        // After 20 seconds without an answer the caller gets a failure to test, not an empty
        // optional.
        return answer.value_or(HostResult<SavedBackup>::failure(u"pas de réponse"_s));
    }

    // Members are destroyed in reverse order: the runner goes before the store it refers to, and
    // the folder with the database goes last.
    QTemporaryDir m_root;
    QString m_profile;
    QString m_file;
    FakePlatform m_platform;
    HostService m_host{m_platform};
    FixedClock m_clock{QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53, 589))};
    std::unique_ptr<WatchedStore> m_store;
    std::unique_ptr<BackupRunner> m_runner;
    demo::Collections m_data;
    qint64 m_records = 0;
    QObject m_receiver;
};

TEST_F(BackgroundBackups, ABackupWrittenOffTheInterfaceThreadIsNotedOnIt)
{
    const auto saved = saveAndWait(BackupKind::Manual);
    ASSERT_TRUE(saved.ok()) << saved.error.toStdString();
    EXPECT_EQ(saved.value->enregistrements, m_records);
    // The time of the backup is noted in the store with the very value written in the file.
    EXPECT_EQ(m_store->get(Keys::sauvegardeDerniere), saved.value->creeLe);
    const auto checked = BackupChecker::checkFile(saved.value->path);
    ASSERT_TRUE(checked.ok()) << checked.error.toStdString();
    EXPECT_EQ(checked.value->enregistrements, m_records);
    EXPECT_EQ(valueIn(*checked.value, Keys::animaux), m_store->get(Keys::animaux));
}

TEST_F(BackgroundBackups, AChangeMadeWhileTheStoreIsReadMakesItReadAgain)
{
    int reads = 0;
    m_runner->setAfterReadForTests([&] {
        // Only the first read is disturbed. The count has then moved, so that document is dropped
        // and the second read, left in peace, is kept.
        if (++reads == 1)
            writeFromWorker(u"veldra-elevage-ajout"_s, u"[1,2]"_s);
    });
    const auto saved = saveAndWait(BackupKind::Manual);
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(reads, 2);
    // The added list "[1,2]" counts as two records.
    EXPECT_EQ(saved.value->enregistrements, m_records + 2);
    const auto checked = BackupChecker::checkFile(saved.value->path);
    ASSERT_TRUE(checked.ok());
    EXPECT_EQ(valueIn(*checked.value, u"veldra-elevage-ajout"_s), u"[1,2]"_s);
}

TEST_F(BackgroundBackups, AStoreThatKeepsChangingIsReadOnTheInterfaceThreadInTheEnd)
{
    int reads = 0;
    // A write follows each read, so no attempt on the worker ever finds the store unchanged.
    m_runner->setAfterReadForTests(
        [&] { writeFromWorker(u"veldra-elevage-ajout"_s, u"[%1]"_s.arg(++reads)); });
    const auto saved = saveAndWait(BackupKind::Manual);
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(reads, BackupRunner::kAttempts);
    const auto checked = BackupChecker::checkFile(saved.value->path);
    ASSERT_TRUE(checked.ok());
    // The third write comes after the third read, so "[3]" can only come from one more read. That
    // one is made on the interface's thread, where no write can slip in, and it does not run the
    // hook: reads stays at kAttempts.
    EXPECT_EQ(valueIn(*checked.value, u"veldra-elevage-ajout"_s), u"[3]"_s);
}

TEST_F(BackgroundBackups, TheAutomaticBackupRunsOnceADay)
{
    m_runner->autoBackupAtStart();
    const QString expected = u"sauvegarde-auto-2025-03-14.json"_s;
    // The date of the automatic backup appears in the store when the work is done, which makes it
    // the signal to wait for.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_store->get(Keys::sauvegardeDerniereAuto).has_value(); }, 20000));
    EXPECT_EQ(m_store->get(Keys::sauvegardeDerniereAuto), u"2025-03-14"_s);
    EXPECT_EQ(backupFiles(), QStringList{expected});
    const QString last = m_store->get(Keys::sauvegardeDerniere).value_or(QString());

    // One hour later is 10:26 on the same day, so no second backup is due.
    m_clock.advanceMs(3'600'000);
    m_runner->autoBackupAtStart();
    QTest::qWait(300);
    // A second backup would have noted a later time here; the wait above gives it the chance to
    // show itself.
    EXPECT_EQ(m_store->get(Keys::sauvegardeDerniere), last);
}

TEST_F(BackgroundBackups, ARestoreCopiesTheDataFirstAndLeavesTheStoreFresh)
{
    const QString small = m_root.filePath(u"petite.json"_s);
    {
        // The block closes the file, so all bytes are on disk before the checker reads it.
        QFile file(small);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        MemoryStore source({{Keys::animaux, uR"([{"id":"a1","nom":"Baaba"}])"_s}});
        file.write(BackupDocument::build(source, m_clock.now()).json);
    }
    const auto preview = BackupChecker::checkFile(small);
    ASSERT_TRUE(preview.ok());
    // Reading the list now gives the store a chance to keep it; the size of 1 expected after the
    // restore shows that no old list is served.
    EXPECT_EQ(readCollection(*m_store, Keys::animaux).size(), m_data.value(Keys::animaux).size());
    int restored = 0;
    QObject::connect(m_runner.get(), &BackupRunner::restored, [&] { ++restored; });

    std::optional<RestoreOutcome> outcome;
    m_runner->restore(*preview.value, &m_receiver, [&](const RestoreOutcome &o) { outcome = o; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
    ASSERT_TRUE(outcome->ok) << outcome->message.toStdString();
    EXPECT_EQ(restored, 1);
    ASSERT_TRUE(outcome->safetyBackup);
    const auto safety = BackupChecker::checkFile(outcome->safetyBackup->path);
    ASSERT_TRUE(safety.ok());
    // The safety copy holds all records from before the restore, not the single one restored.
    EXPECT_EQ(safety.value->enregistrements, m_records);
    // All other collections are gone. The time of the last backup is there although the small file
    // was built without it.
    EXPECT_EQ(m_store->keys(), (QStringList{Keys::animaux, Keys::sauvegardeDerniere}));
    EXPECT_EQ(readCollection(*m_store, Keys::animaux).size(), 1);

    // The screens still hold the lists read before: nothing is written until
    // they read the restored data.
    QCoreApplication::processEvents();
    // Handling the waiting events does not lift the refusal; only resumeWrites does.
    EXPECT_FALSE(m_store->set(Keys::ventes, u"[]"_s));
    m_runner->resumeWrites();
    EXPECT_TRUE(m_store->set(Keys::ventes, u"[]"_s));
}

// The data are replaced through the worker's connection, but the interface
// can neither open a new one nor write them again through its own, which
// still holds the lists read before: that is no success, and nothing more
// is written through it.
TEST_F(BackgroundBackups, ARestoreTheInterfaceCannotReadAgainIsNoSuccess)
{
    // The interface gets a store of its own in memory, apart from the file, so it shows whether
    // the restore in the file ever reached it.
    MemoryStore interfaceData({{Keys::animaux, u"[]"_s}});
    WatchedStore interfaceStore(interfaceData);
    BackupRunner runner(interfaceStore, m_file, m_host, m_clock);
    // Both ways back are cut at the last moment: the memory refuses writes, and a folder takes the
    // place of the database file, so it cannot be opened.
    runner.setBeforeReopenForTests([&] {
        interfaceData.failAllWrites(true);
        ASSERT_TRUE(QFile::rename(m_file, m_file + u".ailleurs"));
        ASSERT_TRUE(QDir().mkdir(m_file));
    });
    MemoryStore source({{Keys::animaux, uR"([{"id":"a1"}])"_s}});
    const auto preview = BackupChecker::checkBytes(BackupDocument::build(source, m_clock.now()).json);
    ASSERT_TRUE(preview.ok());
    int restored = 0;
    QObject::connect(&runner, &BackupRunner::restored, [&] { ++restored; });

    std::optional<RestoreOutcome> outcome;
    runner.restore(*preview.value, &m_receiver, [&](const RestoreOutcome &o) { outcome = o; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
    EXPECT_FALSE(outcome->ok);
    EXPECT_EQ(outcome->message, BackupTexts::restoredButNotReread);
    EXPECT_EQ(restored, 0);
    // The memory accepts writes again, so the refusal checked next can only come from the
    // WatchedStore itself.
    interfaceData.failAllWrites(false);
    EXPECT_FALSE(interfaceStore.set(Keys::ventes, u"[]"_s));
    EXPECT_EQ(interfaceData.get(Keys::animaux), u"[]"_s);
}

// Whenever the user writes during a restore, the write is in the safety copy
// or refused: none is lost, none lands in the restored data.
TEST_F(BackgroundBackups, AWriteDuringARestoreIsInTheSafetyCopyOrRefused)
{
    const QString small = m_root.filePath(u"petite.json"_s);
    {
        QFile file(small);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        MemoryStore source({{Keys::animaux, uR"([{"id":"a1"}])"_s}});
        file.write(BackupDocument::build(source, m_clock.now()).json);
    }
    const auto preview = BackupChecker::checkFile(small);
    ASSERT_TRUE(preview.ok());
    const QString key = u"veldra-elevage-essai"_s;
    std::optional<RestoreOutcome> outcome;
    m_runner->restore(*preview.value, &m_receiver, [&](const RestoreOutcome &o) { outcome = o; });
    int tries = 0;
    std::optional<int> lastWritten;
    // The condition is tried again and again between rounds of the event loop, so writes with
    // rising numbers fall before, during and after the making of the safety copy.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (!outcome) {
                if (m_store->set(key, QString::number(++tries)))
                    lastWritten = tries;
            }
            return outcome.has_value();
        },
        20000));
    ASSERT_TRUE(outcome->ok) << outcome->message.toStdString();
    // At least one write must have been accepted, or the comparison below would prove nothing.
    ASSERT_TRUE(lastWritten);
    const auto safety = BackupChecker::checkFile(outcome->safetyBackup->path);
    ASSERT_TRUE(safety.ok());
    // If writes 1 to 5 were accepted and the rest refused, the copy must hold "5": a lower number
    // would mean a lost write.
    EXPECT_EQ(valueIn(*safety.value, key), QString::number(*lastWritten));
    // The key is not in the small file, so finding it would mean that a write landed in the
    // restored data.
    EXPECT_FALSE(m_store->contains(key));
}

TEST_F(BackgroundBackups, ThePanelIsBusyUntilTheBackupIsWritten)
{
    BackupPanel panel(*m_runner);
    panel.show();
    auto *count = panel.findChild<Tile *>(u"currentDataTile"_s);
    // Counting the records also runs in the background, so the tile shows a placeholder at first.
    EXPECT_EQ(count->value(), u"…"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return count->value() != u"…"_s; }, 20000));
    EXPECT_EQ(count->value(), BackupTexts::records(m_records));

    auto *backupNow = panel.findChild<QPushButton *>(u"backupNowButton"_s);
    auto *restore = panel.findChild<QPushButton *>(u"restoreBackupButton"_s);
    auto *message = panel.findChild<ScreenMessage *>();
    QTest::mouseClick(backupNow, Qt::LeftButton);
    // The panel is busy before the click returns, and the buttons are disabled with it, so a
    // second operation cannot be started from them meanwhile.
    EXPECT_EQ(panel.model()->state(), BackupPanelModel::State::Busy);
    EXPECT_FALSE(backupNow->isEnabled());
    EXPECT_FALSE(restore->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return message->isVisible(); }, 20000));
    EXPECT_TRUE(message->text().startsWith(u"Sauvegarde terminée : "_s)) << message->text().toStdString();
    EXPECT_TRUE(backupNow->isEnabled());
    EXPECT_TRUE(restore->isEnabled());

    // The count read with the backup serves the next panel until the data change.
    EXPECT_EQ(BackupPanel(*m_runner).findChild<Tile *>(u"currentDataTile"_s)->value(),
              BackupTexts::records(m_records));
    // Any counted change makes the kept number stale, so the next panel starts with the
    // placeholder again.
    ASSERT_TRUE(m_store->set(Keys::ventes, u"[{}]"_s));
    EXPECT_EQ(BackupPanel(*m_runner).findChild<Tile *>(u"currentDataTile"_s)->value(), u"…"_s);
}

TEST_F(BackgroundBackups, ClosingWaitsForTheBackupUnderWay)
{
    bool answered = false;
    m_runner->saveBackup(BackupKind::Manual, &m_receiver,
                         [&](const HostResult<SavedBackup> &) { answered = true; });
    QTest::qWait(1); // the document is being read
    // Destroying the runner waits for the worker to finish.
    m_runner.reset();
    // An answer still queued would be delivered here. None may arrive, since the runner that
    // started the backup no longer exists.
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

} // namespace
} // namespace veldra
