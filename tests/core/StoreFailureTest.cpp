/*
 * Checks that a refused write leaves the earlier data readable and unchanged, first on the
 * in-memory store with failures switched on by hand, then on SQLite with a read-only file and with
 * a database that may not grow. Each of these tests writes a baseline, arms the failure, tries
 * single writes or batches, then reads the baseline back. The last two tests go through
 * DataFolder: a folder already open is refused to a second holder, and a foreign file under the
 * database name is reported and left byte for byte.
 */
#include "core/Collections.h"
#include "core/DataFolder.h"
#include "core/MemoryStore.h"
#include "core/SqliteStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veldra;

namespace {

const QString kKey = QStringLiteral("veldra-elevage-animaux-v1");

// Deterministic, so a test can rebuild the expected list instead of keeping it: sample(2) gives
// ids a0 and a1 with n 0 and 1. A larger n adds records at the end, which makes sample(3) a real
// change over sample(2).
RecordList sample(int n, const QString &prefix = QStringLiteral("a"))
{
    RecordList list;
    for (int i = 0; i < n; ++i)
        list.append(
            Record{{QStringLiteral("id"), QString(prefix + QString::number(i))}, {QStringLiteral("n"), i}});
    return list;
}

} // namespace

TEST(StoreFailure, MemoryStoreRefusesWritesAndKeepsThePreviousValue)
{
    MemoryStore store;
    ASSERT_TRUE(writeCollection(store, kKey, sample(2)));
    const QString before = store.get(kKey).value();

    store.failAllWrites(true);
    EXPECT_FALSE(writeCollection(store, kKey, sample(3)));
    EXPECT_FALSE(store.remove(kKey));
    EXPECT_FALSE(store.replaceAll({}));
    EXPECT_EQ(store.get(kKey).value(), before);

    store.clearFailures();
    store.failWritesOf({kKey});
    // The refused key comes second, so the first change would already be in place if the batch
    // were applied one by one.
    EXPECT_FALSE(store.apply({StoreChange::setText(QStringLiteral("other"), QStringLiteral("x")),
                              StoreChange::writeRecords(kKey, sample(5))}));
    EXPECT_FALSE(store.contains(QStringLiteral("other"))); // a refused batch changes nothing
    EXPECT_TRUE(store.set(QStringLiteral("other"), QStringLiteral("x")));

    store.clearFailures();
    // One more write succeeds and the next is refused; the count starts here, not at the store's
    // creation.
    store.failWritesAfter(1);
    EXPECT_TRUE(store.set(QStringLiteral("a"), QStringLiteral("1")));
    EXPECT_FALSE(store.set(QStringLiteral("b"), QStringLiteral("2")));
    EXPECT_EQ(store.get(kKey).value(), before);
}

TEST(StoreFailure, SqliteStoreOnAReadOnlyFileRefusesWrites)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.db"));
    {
        auto store = SqliteStore::open(path);
        ASSERT_TRUE(store);
        ASSERT_TRUE(writeCollection(*store, kKey, sample(3)));
        ASSERT_TRUE(store->set(QStringLiteral("t"), QStringLiteral("avant")));
    }
    // Reopened once the writable store has left its scope; the baseline had to be written through
    // that one.
    auto store = SqliteStore::open(path, SqliteStore::Mode::ReadOnly);
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->set(QStringLiteral("t"), QStringLiteral("après")));
    EXPECT_FALSE(writeCollection(*store, kKey, sample(4)));
    EXPECT_FALSE(store->remove(QStringLiteral("t")));
    EXPECT_FALSE(store->replaceAll({}));
    EXPECT_EQ(store->get(QStringLiteral("t")).value(), QStringLiteral("avant"));
    EXPECT_EQ(readCollection(*store, kKey), sample(3));
    EXPECT_EQ(store->get(kKey).value(), recordsToJson(sample(3)));
}

TEST(StoreFailure, SqliteStoreWhenTheDiskIsFullKeepsThePreviousValue)
{
    QTemporaryDir dir;
    auto store = SqliteStore::open(dir.filePath(QStringLiteral("store.db")));
    ASSERT_TRUE(store);
    ASSERT_TRUE(writeCollection(*store, kKey, sample(10)));
    ASSERT_TRUE(store->set(QStringLiteral("t"), QStringLiteral("avant")));
    // Set after the baseline is in, since from here on the database may not grow.
    ASSERT_TRUE(store->limitGrowthForTests(0));

    RecordList bigger = sample(10);
    // About a million characters of text, far more than a ten-record database could have free.
    for (int i = 0; i < 2000; ++i)
        bigger.prepend(Record{{QStringLiteral("id"), QStringLiteral("big%1").arg(i)},
                              {QStringLiteral("texte"), QString(500, QLatin1Char('y'))}});
    EXPECT_FALSE(writeCollection(*store, kKey, bigger));
    // The change to t is short and might fit by itself; the 1,048,576 characters of u cannot.
    // Finding the old t afterwards shows that the batch was undone as a whole.
    EXPECT_FALSE(
        store->apply({StoreChange::setText(QStringLiteral("t"), QStringLiteral("après")),
                      StoreChange::setText(QStringLiteral("u"), QString(1 << 20, QLatin1Char('z')))}));
    EXPECT_EQ(readCollection(*store, kKey), sample(10));
    EXPECT_EQ(store->get(QStringLiteral("t")).value(), QStringLiteral("avant"));
    EXPECT_FALSE(store->contains(QStringLiteral("u")));
    // Without this the list could be answered from memory and say nothing about the file.
    store->dropCacheForTests();
    EXPECT_EQ(readCollection(*store, kKey), sample(10));
}

TEST(StoreFailure, ASecondProgramCannotOpenTheSameDataFolder)
{
    QTemporaryDir dir;
    DataFolder::Opened first = DataFolder::open(dir.path());
    ASSERT_TRUE(first) << first.error.toStdString();
    ASSERT_TRUE(first.store->set(QStringLiteral("k"), QStringLiteral("v")));

    DataFolder::Opened second = DataFolder::open(dir.path());
    EXPECT_FALSE(second);
    EXPECT_EQ(second.error,
              QStringLiteral("VELDRA Élevage Pro est déjà ouvert avec ce dossier de données. "
                             "Fermez l’autre fenêtre avant de relancer le logiciel."));
    EXPECT_EQ(first.store->get(QStringLiteral("k")).value(), QStringLiteral("v"));

    // Assigning an empty value releases the first holder; the folder can then be opened again and
    // still has its data.
    first = {};
    DataFolder::Opened third = DataFolder::open(dir.path());
    ASSERT_TRUE(third);
    EXPECT_EQ(third.store->get(QStringLiteral("k")).value(), QStringLiteral("v"));
}

TEST(StoreFailure, AFileThatIsNotADatabaseIsReportedNotOverwritten)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(DataFolder::databaseFileName()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray garbage(8192, 'G');
    file.write(garbage);
    file.close();
    DataFolder::Opened opened = DataFolder::open(dir.path());
    EXPECT_FALSE(opened);
    EXPECT_TRUE(
        opened.error.startsWith(QStringLiteral("Impossible d’ouvrir les données de VELDRA Élevage Pro")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);
}
