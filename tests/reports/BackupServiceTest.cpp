/*
 * Runs backups and restores end to end, then compares the files written and the store left behind
 * with exact expected values. Tests share the fixture's service, store, platform and clock: they
 * fill the store, arrange a failure where one is wanted, call the service, and look at both the
 * store and the backup folder. previewOf turns a plain map into the checked preview that a restore
 * takes. Many expected values rest on two rules: the clock moves only when a test advances it, and
 * bookkeeping keys (last backup time, last automatic day, on/off switch) are not part of a
 * backup's content.
 */
#include "BackupFixture.h"

#include "DemoData.h"
#include "core/SqliteStore.h"
#include "reports/BackupChecker.h"
#include "reports/BackupTexts.h"

namespace veldra {
namespace {

class BackupServiceTest : public BackupFixture
{
protected:
    // A checked backup of the given content, made by a store of its own.
    BackupPreview previewOf(const QMap<QString, QString> &content) const
    {
        // The content goes into a separate store, so making a preview neither changes m_store nor
        // is touched by failures set on it.
        MemoryStore source(content);
        const auto checked = BackupChecker::checkBytes(BackupDocument::build(source, m_clock.now()).json);
        // ASSERT_ macros need a function returning void, so this one uses EXPECT_ and falls back
        // to an empty preview; the test is still marked failed, and no empty optional is
        // dereferenced.
        EXPECT_TRUE(checked.ok()) << checked.error.toStdString();
        return checked.value.value_or(BackupPreview());
    }

    // Values chosen to differ from what a run would write or assume: past dates, and the switch at
    // "non". A restore that dropped or rewrote one of them would therefore show.
    static QMap<QString, QString> bookkeeping()
    {
        return {
            {Keys::sauvegardeDerniere, QStringLiteral("2025-03-10T07:00:00.000Z")},
            {Keys::sauvegardeDerniereAuto, QStringLiteral("2025-03-10")},
            {Keys::sauvegardeAutoActive, QStringLiteral("non")},
        };
    }
};

TEST_F(BackupServiceTest, ManualBackupIsWrittenAndRemembered)
{
    fill(smallContent());
    const auto saved = m_service.saveBackup(BackupKind::Manual);
    ASSERT_TRUE(saved.ok()) << saved.error.toStdString();
    // Computing the stamp after the save gives the same text as during it, because the clock has
    // not moved. The file name is precise to the second.
    const QString stamp = m_clock.now().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    EXPECT_EQ(saved.value->path, backupFolder() + u"/sauvegarde-" + stamp + u".json");
    EXPECT_EQ(saved.value->dossier, backupFolder());
    EXPECT_EQ(saved.value->enregistrements, 3);
    // The save has just stored the last backup time, yet a document built afterwards is identical
    // to the file. That holds only because bookkeeping keys stay out of the document and the clock
    // still shows the same instant.
    EXPECT_EQ(readFile(saved.value->path), m_service.buildBackup().json);
    EXPECT_EQ(m_service.lastBackupInstant(), isoTimestamp(m_clock.now()));
    // A manual backup does not count as the day's automatic one, so the automatic backup remains
    // due.
    EXPECT_FALSE(m_store.contains(Keys::sauvegardeDerniereAuto));
    EXPECT_EQ(BackupTexts::backupDone(saved.value->enregistrements, saved.value->path),
              u"Sauvegarde terminée : 3 enregistrement(s) dans « " + saved.value->path + u" ».");
}

TEST_F(BackupServiceTest, HostRefusalIsPassedOnAndNothingIsRemembered)
{
    fill(smallContent());
    // Without a profile folder there is nowhere to write. The host's text comes back unchanged in
    // error, and BackupTexts only puts its prefix before it.
    m_platform.setProfileFolder(std::nullopt);
    const auto saved = m_service.saveBackup(BackupKind::Manual);
    EXPECT_EQ(saved.error, QStringLiteral("Dossier utilisateur introuvable"));
    EXPECT_EQ(BackupTexts::backupFailed(saved.error),
              QStringLiteral("Sauvegarde impossible : Dossier utilisateur introuvable"));
    // The last backup time is recorded only once the file is written, so a refused save leaves it
    // unset.
    EXPECT_EQ(m_service.lastBackupInstant(), std::nullopt);
}

// A store whose value of one key cannot be read back, as after a disk error.
class UnreadableKeyStore final : public RecordStore
{
public:
    explicit UnreadableKeyStore(QMap<QString, QString> values)
        : m_values(std::move(values))
    { }
    StoreRead read(const QString &key) const override
    {
        // The key is still listed by readKeys but reads as absent, not as an error. The service
        // must notice this contradiction itself; taking it for a key that does not exist would
        // silently leave the animals out of the backup.
        if (key == Keys::animaux || !m_values.contains(key))
            return StoreRead::absent();
        return StoreRead::value(m_values.value(key));
    }
    // The comma operator runs the change, drops its result and returns true, so single writes and
    // replaceAll succeed here. A restore wrongly allowed to start would really alter the map.
    bool set(const QString &key, const QString &value) override { return m_values.insert(key, value), true; }
    bool remove(const QString &key) override { return m_values.remove(key), true; }
    std::optional<QStringList> readKeys() const override { return m_values.keys(); }
    bool replaceAll(const QMap<QString, QString> &values) override { return m_values = values, true; }
    // A batch is refused without touching the map.
    bool apply(const QList<StoreChange> &) override { return false; }

private:
    QMap<QString, QString> m_values;
};

TEST_F(BackupServiceTest, AValueThatCannotBeReadMakesNoBackupRatherThanAnIncompleteOne)
{
    UnreadableKeyStore store(smallContent());
    // The fixture's service works on m_store, so this store needs its own. It shares the host,
    // which is why backupFiles() still looks in the right folder.
    BackupService service(store, m_host, m_clock);
    const auto saved = service.saveBackup(BackupKind::Manual);
    EXPECT_EQ(saved.error, u"Lecture des données impossible (" + Keys::animaux + u")");
    EXPECT_TRUE(backupFiles().isEmpty());
    EXPECT_FALSE(service.autoBackupAtStart());
    // Nor is a restore done without its safety backup.
    EXPECT_FALSE(service.restoreBackup(previewOf({{Keys::ventes, QStringLiteral("[]")}})).ok);
    // The preview holds only the sales key, so a restore that had run would have removed this one
    // from the list.
    EXPECT_TRUE(store.keys().contains(Keys::animaux));
}

// Keys that cannot be listed, or a value that cannot be read, make no backup
// (rather than one that misses registers) and so no restore.
TEST_F(BackupServiceTest, AStoreThatCannotBeReadMakesNoBackupAndNoRestore)
{
    fill(smallContent());
    const QMap<QString, QString> before = m_store.values();
    const BackupPreview preview = previewOf({{Keys::ventes, QStringLiteral("[]")}});
    // When the listing itself fails there is no key to name, so the message says "liste des
    // registres" where a failed value gives its key.
    m_store.failKeyListing(true);
    EXPECT_EQ(m_service.saveBackup(BackupKind::Manual).error,
              QStringLiteral("Lecture des données impossible (liste des registres)"));
    EXPECT_FALSE(m_service.restoreBackup(preview).ok);
    m_store.failKeyListing(false);
    m_store.failReadsOf({Keys::animaux});
    EXPECT_EQ(m_service.saveBackup(BackupKind::Manual).error,
              u"Lecture des données impossible (" + Keys::animaux + u")");
    EXPECT_TRUE(backupFiles().isEmpty());
    // The comparison covers the whole store, so it also proves that no refused attempt recorded a
    // backup time.
    EXPECT_EQ(m_store.values(), before);

    // A bookkeeping key that cannot be read would be lost by the restore.
    m_store.failReadsOf({Keys::sauvegardeDerniereAuto});
    // The safety backup succeeds this time, since it does not need the bookkeeping values. The
    // restore stops afterwards, when it reads the values to carry over, and that is why the
    // message differs from the two above.
    const RestoreOutcome restored = m_service.restoreBackup(preview);
    EXPECT_FALSE(restored.ok);
    EXPECT_EQ(restored.message, u"Lecture des données impossible : " + MemoryStore::readError());
    m_store.clearFailures();
    for (const QString &key : before.keys()) // the safety backup wrote only its own time
        EXPECT_EQ(m_store.values().value(key), before.value(key)) << key.toStdString();
}

TEST_F(BackupServiceTest, BookkeepingWritesThatFailDoNotFailTheBackup)
{
    fill(smallContent());
    // An automatic backup writes both keys, so both are made to fail. The file on disk is what
    // counts: the save still reports success, and only the memory of it is lost.
    m_store.failWritesOf({Keys::sauvegardeDerniere, Keys::sauvegardeDerniereAuto});
    const auto saved = m_service.saveBackup(BackupKind::Automatic);
    ASSERT_TRUE(saved.ok()) << saved.error.toStdString();
    EXPECT_TRUE(QFile::exists(saved.value->path));
    EXPECT_EQ(m_service.lastBackupInstant(), std::nullopt);
}

TEST_F(BackupServiceTest, AutomaticBackupRunsOncePerDayWhenOnAndThereIsData)
{
    // No data: no backup.
    EXPECT_FALSE(m_service.autoBackupAtStart());
    m_store.set(Keys::structure, QStringLiteral(R"({"nom":"x"})")); // keys, but no record
    EXPECT_FALSE(m_service.autoBackupAtStart());
    EXPECT_TRUE(backupFiles().isEmpty());

    fill(smallContent());
    EXPECT_TRUE(m_service.autoBackupAtStart());
    const QString today = m_clock.today();
    // An automatic backup is named by day alone, without the time that manual ones carry.
    EXPECT_EQ(backupFiles(), QStringList{u"sauvegarde-auto-" + today + u".json"});
    EXPECT_EQ(m_store.get(Keys::sauvegardeDerniereAuto), today);
    EXPECT_EQ(m_service.lastBackupInstant(), isoTimestamp(m_clock.now()));

    // Second start the same day: nothing more.
    m_clock.advanceMs(3 * 3600 * 1000);
    // Three hours later is still the same day only if the fixture's clock starts before 21:00. The
    // stored day is compared with today, not the time elapsed.
    EXPECT_FALSE(m_service.autoBackupAtStart());
    EXPECT_EQ(backupFiles().size(), 1);

    // Next day: one more.
    m_clock.advanceMs(24 * 3600 * 1000);
    EXPECT_TRUE(m_service.autoBackupAtStart());
    EXPECT_EQ(backupFiles().size(), 2);

    // Switched off: none, whatever the day.
    ASSERT_TRUE(m_service.setAutoBackupEnabled(false));
    EXPECT_EQ(m_store.get(Keys::sauvegardeAutoActive), QStringLiteral("non"));
    // 24 * 3600 * 1000 is 86,400,000 and fits an int. The same product written for 25 days or more
    // would overflow before reaching the call.
    m_clock.advanceMs(24 * 3600 * 1000);
    EXPECT_FALSE(m_service.autoBackupAtStart());
    EXPECT_EQ(backupFiles().size(), 2);
    ASSERT_TRUE(m_service.setAutoBackupEnabled(true));
    EXPECT_EQ(m_store.get(Keys::sauvegardeAutoActive), QStringLiteral("oui"));
    EXPECT_TRUE(m_service.autoBackupEnabled());
}

TEST_F(BackupServiceTest, FailedAutomaticBackupLeavesNoTraceAndIsRetried)
{
    fill(smallContent());
    m_platform.setReplaceError(QStringLiteral("Accès refusé"));
    EXPECT_FALSE(m_service.autoBackupAtStart());
    // Neither key may be written on failure: a recorded day would block the retry until tomorrow,
    // and a recorded time would announce a backup that does not exist.
    EXPECT_FALSE(m_store.contains(Keys::sauvegardeDerniereAuto));
    EXPECT_FALSE(m_store.contains(Keys::sauvegardeDerniere));
    m_platform.setReplaceError(QString());
    // The clock has not moved, so this is a second attempt on the same day.
    EXPECT_TRUE(m_service.autoBackupAtStart());
}

TEST_F(BackupServiceTest, RestoreReplacesEveryIncludedKeyAndKeepsTheBookkeeping)
{
    fill(smallContent());
    fill(bookkeeping());
    m_store.set(Keys::ventes, QStringLiteral(R"([{"id":"v1"}])")); // absent from the backup
    // The second key belongs to no known register and its value is not JSON. Both must come back
    // as they are, so that data from an unknown module survives a restore.
    const QMap<QString, QString> restored = {
        {Keys::animaux, QStringLiteral(R"([{"id":"b1"}])")},
        {QStringLiteral("veldra-elevage-module-futur"), QStringLiteral("inconnu mais gardé")},
    };
    // Bookkeeping keys found in a file are not restored.
    QMap<QString, QString> inFile = restored;
    // These contradict the stored values ("oui" against "non", 2020 against 2025), so a
    // bookkeeping value leaking from the file would be seen.
    inFile.insert(Keys::sauvegardeAutoActive, QStringLiteral("oui"));
    inFile.insert(Keys::sauvegardeDerniere, QStringLiteral("2020-01-01T00:00:00.000Z"));
    const BackupPreview preview = previewOf(inFile);

    const RestoreOutcome outcome = m_service.restoreBackup(preview);
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.restartRequired());
    EXPECT_EQ(
        outcome.message,
        QStringLiteral("Restauration terminée. Le logiciel redémarre avec les données de la sauvegarde…"));

    // The safety backup holds the previous data and is the last backup now.
    ASSERT_TRUE(outcome.safetyBackup);
    const QString stamp = m_clock.now().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    EXPECT_EQ(outcome.safetyBackup->path, backupFolder() + u"/avant-restauration-" + stamp + u".json");
    const auto safety = BackupChecker::checkFile(outcome.safetyBackup->path);
    ASSERT_TRUE(safety.ok());
    // Only data registers are counted; the three bookkeeping keys in the store at that moment are
    // not.
    EXPECT_EQ(safety.value->registres, 3);

    QMap<QString, QString> expected = restored;
    // The order matters: the stored bookkeeping goes in first, then the last backup time is
    // overwritten by that of the safety backup. The last automatic day stays at 2025-03-10,
    // because a safety backup is not an automatic one.
    expected.insert(bookkeeping());
    expected.insert(Keys::sauvegardeDerniere, isoTimestamp(m_clock.now()));
    // Equality of the whole maps also proves that old registers missing from the file, such as the
    // sales set above, are gone.
    EXPECT_EQ(m_store.values(), expected);
    EXPECT_FALSE(m_service.autoBackupEnabled());
}

// The clock does not move: both safety copies are made in the same second.
TEST_F(BackupServiceTest, TwoRestoresInARowKeepBothSafetyCopies)
{
    fill(smallContent());
    const QMap<QString, QString> original = smallContent();
    const QMap<QString, QString> first = {{Keys::ventes, QStringLiteral(R"([{"id":"v1"}])")}};
    const RestoreOutcome one = m_service.restoreBackup(previewOf(first));
    ASSERT_TRUE(one.ok) << one.message.toStdString();
    // By now the store holds the content of the first restore, so this safety copy must contain
    // the sales key and not the original registers.
    const RestoreOutcome two = m_service.restoreBackup(previewOf({{Keys::clients, QStringLiteral("[]")}}));
    ASSERT_TRUE(two.ok) << two.message.toStdString();

    ASSERT_TRUE(one.safetyBackup && two.safetyBackup);
    EXPECT_NE(one.safetyBackup->path, two.safetyBackup->path);
    EXPECT_EQ(backupFiles().size(), 2);
    const auto keysIn = [](const QString &path) {
        const auto checked = BackupChecker::checkFile(path);
        EXPECT_TRUE(checked.ok()) << checked.error.toStdString();
        QStringList keys;
        for (const BackupPreview::Member &member : checked.value.value_or(BackupPreview()).members)
            keys.append(member.key);
        return keys;
    };
    // The lists are compared in order. QMap gives its keys sorted, so the members of a document
    // must come in ascending key order too.
    EXPECT_EQ(keysIn(one.safetyBackup->path), original.keys());
    EXPECT_EQ(keysIn(two.safetyBackup->path), first.keys());
}

TEST_F(BackupServiceTest, EmptyStoreIsRestoredWithoutASafetyBackup)
{
    m_store.set(Keys::sauvegardeAutoActive, QStringLiteral("non")); // bookkeeping only: no data
    const RestoreOutcome outcome = m_service.restoreBackup(previewOf(smallContent()));
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_FALSE(outcome.safetyBackup);
    EXPECT_TRUE(backupFiles().isEmpty());
    // No last backup time is expected: without a safety backup nothing writes one.
    QMap<QString, QString> expected = smallContent();
    expected.insert(Keys::sauvegardeAutoActive, QStringLiteral("non"));
    EXPECT_EQ(m_store.values(), expected);
}

TEST_F(BackupServiceTest, SafetyBackupThatFailsStopsTheRestore)
{
    fill(smallContent());
    const QMap<QString, QString> before = m_store.values();
    m_platform.setSyncError(QStringLiteral("Erreur d’entrée/sortie"));
    const RestoreOutcome outcome
        = m_service.restoreBackup(previewOf({{Keys::animaux, QStringLiteral("[]")}}));
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.restartRequired());
    EXPECT_EQ(outcome.message, QStringLiteral("Erreur d’entrée/sortie"));
    // Nothing may be replaced before the safety copy is complete, and the failed copy must not
    // leave a backup time either.
    EXPECT_EQ(m_store.values(), before);
}

TEST_F(BackupServiceTest, RestoreWhoseWritesFailLeavesTheStoreAsItWas)
{
    QMap<QString, QString> incoming;
    for (int i = 0; i < 10; ++i)
        incoming.insert(QStringLiteral("veldra-elevage-registre-%1").arg(i),
                        QStringLiteral("[{\"id\":\"%1\"}]").arg(i));
    const BackupPreview preview = previewOf(incoming);

    const struct
    {
        const char *label;
        // Each case breaks the store in its own way. The restore has to undo its work whether it
        // stops at the first write, among the new keys or while removing an old one.
        std::function<void(MemoryStore &)> breakStore;
    } cases[] = {
        {"half-way",
         [](MemoryStore &store) {
             // Six writes pass and the rest fail. With ten new keys to write, the restore is
             // caught with part of the data already changed.
             store.failWritesAfter(6);
         }},
        {"one new key",
         [](MemoryStore &store) {
             store.failWritesOf({QStringLiteral("veldra-elevage-registre-7")});
         }},
        {"removing an old key",
         [](MemoryStore &store) {
             // This key is in the old content but not in the preview, so the restore touches it
             // only to remove it.
             store.failWritesOf({Keys::structure});
         }},
        {"every write",
         [](MemoryStore &store) {
             store.failAllWrites(true);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh store for each case keeps one failure from carrying over into the next.
        MemoryStore store(smallContent());
        store.set(Keys::sauvegardeAutoActive, QStringLiteral("non"));
        // The safety backup goes first; then the store is made to fail.
        BackupService service(store, m_host, m_clock);
        ASSERT_TRUE(service.saveBackup(BackupKind::BeforeRestore).ok());
        // Taken after a first safety backup, so it already holds the last backup time. The restore
        // makes another copy at the same instant and would write the same value, and a failure of
        // that write is tolerated, so the final comparison stays exact in each case.
        const QMap<QString, QString> afterSafety = store.values();
        c.breakStore(store);
        const RestoreOutcome outcome = service.restoreBackup(preview);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.message,
                  QStringLiteral("Restauration impossible (espace de stockage insuffisant). "
                                 "Les données précédentes ont été remises en place."));
        EXPECT_EQ(store.values(), afterSafety);
    }
}

TEST_F(BackupServiceTest, SqliteStoreThatRunsOutOfSpaceKeepsItsData)
{
    // Declared before the store, so it is destroyed after it: the database is closed before its
    // folder is deleted.
    QTemporaryDir dir;
    auto store = SqliteStore::open(dir.filePath(QStringLiteral("donnees.db")));
    ASSERT_TRUE(store);
    demo::Scale scale;
    scale.animals = 60;
    ASSERT_TRUE(demo::writeAll(*store, demo::generate(scale)));
    store->set(Keys::sauvegardeAutoActive, QStringLiteral("non"));
    BackupService service(*store, m_host, m_clock);
    ASSERT_TRUE(service.saveBackup(BackupKind::BeforeRestore).ok()); // the bookkeeping write happens first
    QMap<QString, QString> before;
    for (const QString &key : store->keys())
        before.insert(key, *store->get(key));

    // A backup much larger than the room left in the database.
    QMap<QString, QString> large;
    // Each value has 20,000 digits, 19,999 commas and two brackets, so 40,001 characters; the
    // forty together make about 1.6 million.
    for (int i = 0; i < 40; ++i)
        large.insert(QStringLiteral("veldra-elevage-gros-%1").arg(i),
                     u'[' + QStringList(20'000, QStringLiteral("1")).join(u',') + u']');
    const BackupPreview preview = previewOf(large);
    // The limit comes after the first safety backup and just before the restore, so the setup
    // writes are not affected by it.
    ASSERT_TRUE(store->limitGrowthForTests(4));
    const RestoreOutcome outcome = service.restoreBackup(preview);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, BackupTexts::restoreFailed);

    // Reads after this must come from the database itself. A cache still holding the old values
    // could hide a rollback that never reached the file.
    store->dropCacheForTests();
    QMap<QString, QString> after;
    for (const QString &key : store->keys())
        after.insert(key, *store->get(key));
    EXPECT_EQ(after, before);
}

TEST_F(BackupServiceTest, DemoStoreRoundTripsThroughABackupFile)
{
    QTemporaryDir dir;
    auto store = SqliteStore::open(dir.filePath(QStringLiteral("donnees.db")));
    ASSERT_TRUE(store);
    demo::Scale scale;
    scale.animals = 300;
    ASSERT_TRUE(demo::writeAll(*store, demo::generate(scale)));
    // Texts the generator does not make: controls, unpaired surrogates, non-JSON.
    ASSERT_TRUE(
        store->set(QStringLiteral("veldra-elevage-notes"),
                   u"ligne\u0001\n\t« é »/\\\"" + QString(QChar(0xD800)) + u"😀" + QString(QChar(0xDC00))));
    // A key with an empty value still has to be saved and listed again after the restore.
    ASSERT_TRUE(store->set(QStringLiteral("veldra-elevage-vide"), QString()));
    QMap<QString, QString> before;
    for (const QString &key : store->keys())
        before.insert(key, *store->get(key));
    // Guards against a generator that makes almost nothing, with which the round trip would prove
    // little.
    ASSERT_GT(before.size(), 8);

    BackupService service(*store, m_host, m_clock);
    const auto saved = service.saveBackup(BackupKind::Manual);
    ASSERT_TRUE(saved.ok()) << saved.error.toStdString();
    EXPECT_GT(saved.value->enregistrements, 300);
    // The map was taken before the save, which then added this key; without this line the final
    // comparison would find one key too many.
    before.insert(Keys::sauvegardeDerniere, *store->get(Keys::sauvegardeDerniere));

    // Emptied, then restored from the file.
    ASSERT_TRUE(store->replaceAll({{Keys::sauvegardeDerniere, before.value(Keys::sauvegardeDerniere)}}));
    // The store now holds only a bookkeeping key, which counts as no data. This is why the restore
    // below makes no safety backup.
    const auto checked = service.checkBackupFile(saved.value->path);
    ASSERT_TRUE(checked.ok()) << checked.error.toStdString();
    EXPECT_EQ(checked.value->enregistrements, saved.value->enregistrements);
    // One less than the map, because the last backup time is in the store but not in the file.
    EXPECT_EQ(checked.value->registres, before.size() - 1);
    const RestoreOutcome outcome = service.restoreBackup(*checked.value);
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_FALSE(outcome.safetyBackup);

    store->dropCacheForTests();
    QMap<QString, QString> after;
    for (const QString &key : store->keys())
        after.insert(key, *store->get(key));
    // Checked first and fatally: value() returns an empty string for a missing key, which the loop
    // below could take for a stored empty value.
    ASSERT_EQ(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // EXPECT_TRUE prints neither text, so the trace is what names the key that differs.
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_TRUE(after.value(it.key()) == it.value()); // UTF-16 unit by unit
    }
    // A second backup of the restored store holds the same data.
    EXPECT_EQ(service.buildBackup().controle,
              BackupDocument::build(MemoryStore(before), m_clock.now()).controle);
}

} // namespace
} // namespace veldra
