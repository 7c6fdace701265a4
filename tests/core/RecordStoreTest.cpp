/*
 * Checks that record stores return exactly what was written to them. The StoreContract tests run
 * the same expectations on a MemoryStore and on a SqliteStore, reached through one RecordStore
 * reference. The SqliteStoreRuns tests then work on collections spread over many rows: they change
 * a plain list in memory, write it, and compare the store with that list. The comparison goes
 * through the cached records, the stored text and, at intervals, a second store opened on the same
 * file, so that an error in the cache and one in the rows can be told apart.
 */
#include "core/Collections.h"
#include "core/MemoryStore.h"
#include "core/RecordRuns.h"
#include "core/SqliteStore.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veldra;

namespace {

Record rec(const QString &id, int n)
{
    return Record{{QStringLiteral("id"), id}, {QStringLiteral("n"), n}};
}

// Runs the contract tests on both stores.
class StoreContract : public ::testing::TestWithParam<bool>
{
protected:
    // The parameter chooses the store: true opens a database file in the temporary directory,
    // false takes the memory store. A failed ASSERT here makes GoogleTest skip the test body, so
    // store() is not used while m_store is null.
    void SetUp() override
    {
        if (GetParam()) {
            ASSERT_TRUE(m_dir.isValid());
            m_sqlite = SqliteStore::open(m_dir.filePath(QStringLiteral("db.sqlite")));
            ASSERT_TRUE(m_sqlite);
            m_store = m_sqlite.get();
        } else {
            m_store = &m_memory;
        }
    }
    RecordStore &store() { return *m_store; }

    // Declared before m_sqlite and so destroyed after it: the store is gone before the directory
    // holding its file is removed.
    QTemporaryDir m_dir;
    MemoryStore m_memory;
    std::unique_ptr<SqliteStore> m_sqlite;
    // Owns nothing; it points at m_memory or at the object held by m_sqlite.
    RecordStore *m_store = nullptr;
};

} // namespace

TEST_P(StoreContract, AbsentKeyHasNoValueAndTextsComeBackExactly)
{
    EXPECT_FALSE(store().get(QStringLiteral("k")).has_value());
    // The uneven blanks show that the text is not reformatted. The lone surrogate 0xD800 has no
    // UTF-8 form, so a store that kept only UTF-8 would lose it.
    const QString odd = QStringLiteral("{ \"a\" : [1,2 ,3] }\n\t") + QChar(0xD800) + QStringLiteral("é😀");
    ASSERT_TRUE(store().set(QStringLiteral("k"), odd));
    EXPECT_EQ(store().get(QStringLiteral("k")).value(), odd);
    // A null QString still counts as a stored value: the key must exist afterwards, unlike one
    // that was never set.
    ASSERT_TRUE(store().set(QStringLiteral("k"), QString()));
    ASSERT_TRUE(store().get(QStringLiteral("k")).has_value());
    EXPECT_EQ(store().get(QStringLiteral("k")).value(), QString());
    ASSERT_TRUE(store().remove(QStringLiteral("k")));
    EXPECT_FALSE(store().get(QStringLiteral("k")).has_value());
    EXPECT_TRUE(store().remove(QStringLiteral("absent")));
}

// The UTF-8 reading gives the bytes of get(), or the text itself where UTF-8
// cannot carry it, with the buffer reused from one key to the next.
TEST_P(StoreContract, Utf8ReadingGivesTheStoredText)
{
    RecordList records;
    for (int i = 0; i < 3000; ++i)
        records.append(QJsonObject{{QStringLiteral("id"), QString::number(i)},
                                   {QStringLiteral("nom"), QStringLiteral("Bœuf « %1 »").arg(i)}});
    ASSERT_TRUE(writeCollection(store(), QStringLiteral("records"), records));
    ASSERT_TRUE(store().set(QStringLiteral("plain"), QStringLiteral("{\"a\":\"é😀\"}")));
    ASSERT_TRUE(store().set(QStringLiteral("empty"), QString()));
    ASSERT_TRUE(store().set(QStringLiteral("lone"), QStringLiteral("x") + QChar(0xDC00)));

    // The buffer starts with unrelated bytes, and the long "records" value is read before the
    // short ones, so leftovers from an earlier content would show in the comparison.
    QByteArray utf8 = QByteArray(100, 'z');
    QString text;
    for (const QString &key : {QStringLiteral("records"), QStringLiteral("plain"), QStringLiteral("empty"),
                               QStringLiteral("lone")}) {
        SCOPED_TRACE(key.toStdString());
        const QString expected = store().get(key).value();
        switch (store().readUtf8(key, utf8, text)) {
        case RecordStore::Utf8Read::Bytes:
            EXPECT_EQ(utf8, expected.toUtf8());
            // toUtf8() replaces a lone surrogate, so the comparison above could succeed on a
            // damaged text. This key must therefore be answered with Text.
            EXPECT_NE(key, QStringLiteral("lone"));
            break;
        case RecordStore::Utf8Read::Text:
            EXPECT_EQ(text, expected);
            break;
        case RecordStore::Utf8Read::Absent:
            ADD_FAILURE() << "absent";
        }
    }
    EXPECT_EQ(store().readUtf8(QStringLiteral("absent"), utf8, text), RecordStore::Utf8Read::Absent);
}

TEST_P(StoreContract, KeysAreSorted)
{
    for (const char *key : {"veldra-b", "veldra-a", "Z", "veldra-a-2"})
        ASSERT_TRUE(store().set(QString::fromLatin1(key), QStringLiteral("x")));
    // The order goes by character code: the capital "Z" precedes the lower-case keys, and
    // "veldra-a" precedes the longer "veldra-a-2".
    EXPECT_EQ(store().keys(),
              (QStringList{QStringLiteral("Z"), QStringLiteral("veldra-a"), QStringLiteral("veldra-a-2"),
                           QStringLiteral("veldra-b")}));
}

TEST_P(StoreContract, CollectionsRoundTripThroughEveryEditShape)
{
    const QString key = QStringLiteral("c");
    RecordList list;
    for (int i = 0; i < 50; ++i)
        list.append(rec(QStringLiteral("id%1").arg(i), i));
    ASSERT_TRUE(writeCollection(store(), key, list));
    EXPECT_EQ(store().get(key).value(), recordsToJson(list));

    // Put first, edit in the middle, delete, append, replace a run with more records.
    list.prepend(rec(QStringLiteral("new"), -1));
    ASSERT_TRUE(writeCollection(store(), key, list));
    // The record put first moved the others by one, so id9 is now at position 10 and this is an
    // edit in place.
    list[10] = rec(QStringLiteral("id9"), 900);
    ASSERT_TRUE(writeCollection(store(), key, list));
    list.removeAt(20);
    ASSERT_TRUE(writeCollection(store(), key, list));
    list.append(rec(QStringLiteral("last"), 1000));
    ASSERT_TRUE(writeCollection(store(), key, list));
    // Three records leave and seven enter at the same place before a single write. Each insertion
    // goes to position 5, so they end up in reverse, from ins6 to ins0.
    list.remove(5, 3);
    for (int i = 0; i < 7; ++i)
        list.insert(5, rec(QStringLiteral("ins%1").arg(i), 2000 + i));
    ASSERT_TRUE(writeCollection(store(), key, list));
    // Many insertions at one place exhaust the gaps and force a renumbering.
    for (int i = 0; i < 40; ++i) {
        list.insert(3, rec(QStringLiteral("squeeze%1").arg(i), i));
        ASSERT_TRUE(writeCollection(store(), key, list));
    }
    EXPECT_EQ(readCollection(store(), key), list);
    EXPECT_EQ(store().get(key).value(), recordsToJson(list));
    if (m_sqlite) {
        // Without the cache, the two checks below have to rebuild the list and the text from the
        // database.
        m_sqlite->dropCacheForTests();
        EXPECT_EQ(readCollection(store(), key), list);
        EXPECT_EQ(store().get(key).value(), recordsToJson(list));
    }
    ASSERT_TRUE(writeCollection(store(), key, {}));
    EXPECT_EQ(store().get(key).value(), QStringLiteral("[]"));
}

TEST_P(StoreContract, ReplaceAllLeavesExactlyTheGivenKeys)
{
    ASSERT_TRUE(writeCollection(store(), QStringLiteral("a"), {rec(QStringLiteral("x"), 1)}));
    ASSERT_TRUE(store().set(QStringLiteral("b"), QStringLiteral("text")));
    // The keys cover three cases: "a" must vanish, "b" turns from a plain text into a collection,
    // and "c" is new.
    const QMap<QString, QString> next{{QStringLiteral("b"), QStringLiteral("[{\"id\":\"y\"}]")},
                                      {QStringLiteral("c"), QStringLiteral("oui")}};
    ASSERT_TRUE(store().replaceAll(next));
    EXPECT_EQ(store().keys(), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(store().get(QStringLiteral("b")).value(), next.value(QStringLiteral("b")));
    EXPECT_EQ(readCollection(store(), QStringLiteral("b")).size(), 1);
    EXPECT_TRUE(readCollection(store(), QStringLiteral("a")).isEmpty());
}

TEST_P(StoreContract, BatchAppliesAllChanges)
{
    ASSERT_TRUE(store().set(QStringLiteral("gone"), QStringLiteral("1")));
    ASSERT_TRUE(
        store().apply({StoreChange::writeRecords(QStringLiteral("a"), {rec(QStringLiteral("x"), 1)}),
                       StoreChange::setText(QStringLiteral("b"), QStringLiteral("{}")),
                       StoreChange::remove(QStringLiteral("gone")),
                       StoreChange::writeRecords(QStringLiteral("a"), {rec(QStringLiteral("x"), 2)})}));
    // The batch writes "a" twice, so changes must apply in the order given: n ends as 2, not 1.
    EXPECT_EQ(readCollection(store(), QStringLiteral("a")).value(0).value(QStringLiteral("n")).toInt(), 2);
    EXPECT_EQ(store().get(QStringLiteral("b")).value(), QStringLiteral("{}"));
    EXPECT_FALSE(store().contains(QStringLiteral("gone")));
}

// The name generator ends each test name in "Memory" or "Sqlite" instead of an index, so a failure
// tells which store it concerns.
INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Sqlite" : "Memory"; });

namespace {

// textSize sets most of the record's size, which lets tests choose how much of a row it fills. The
// letter follows the serial, so neighbours differ: serial 27 gives 'b', as 27 % 26 is 1. The
// accented note makes the UTF-8 length differ from the number of characters.
Record bigRecord(int serial, int textSize)
{
    return Record{{QStringLiteral("id"), QStringLiteral("r%1").arg(serial)},
                  {QStringLiteral("n"), serial},
                  {QStringLiteral("texte"), QString(textSize, QChar(u'a' + serial % 26))},
                  {QStringLiteral("note"), QStringLiteral("Né à Agadez « %1 »").arg(serial)}};
}

// The stored text, the cached list and the list read by a fresh store object
// (on several threads when large) all match the list last written.
void expectStored(SqliteStore &store, const QString &path, const QString &key, const RecordList &list,
                  bool reopen)
{
    ASSERT_EQ(readCollection(store, key), list);
    ASSERT_EQ(store.get(key).value(), recordsToJson(list));
    if (!reopen)
        return;
    // The first store is still open here. The new object has no list cached from the earlier
    // writes, so what it reads must already be in the file.
    auto fresh = SqliteStore::open(path);
    ASSERT_TRUE(fresh);
    ASSERT_EQ(readCollection(*fresh, key), list);
}

} // namespace

// Random changes of every shape on a collection of many rows: puts first,
// appends, edits that grow a record past a row's size, deletions of ranges,
// insertions of runs of records and many insertions at one place.
TEST(SqliteStoreRuns, EveryChangeKeepsTheStoredTextAndRecordsExact)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("db.sqlite"));
    auto store = SqliteStore::open(path);
    ASSERT_TRUE(store);
    const QString key = QStringLiteral("veldra-elevage-animaux-v1");
    // The fixed seed draws the same sequence on each run, so a failure at a given step can be
    // reproduced.
    QRandomGenerator random(20261215);
    int serial = 0;
    RecordList list;
    for (int i = 0; i < 3000; ++i)
        list.append(bigRecord(++serial, 200));
    ASSERT_TRUE(writeCollection(*store, key, list));
    expectStored(*store, path, key, list, true);
    // The steps below are meant to cross row boundaries, which needs a collection that does occupy
    // many rows.
    EXPECT_GT(store->rowCountForTests(key), 10);

    // Large records put again and again at one place in the middle use up the
    // room between two rows, which makes the collection be written anew.
    for (int i = 0; i < 40; ++i) {
        list.insert(list.size() / 2, bigRecord(++serial, 20000));
        ASSERT_TRUE(writeCollection(*store, key, list));
    }
    expectStored(*store, path, key, list, true);

    for (int step = 0; step < 150; ++step) {
        // Kinds 0 to 2 put a record first, which makes that the most frequent change. Kind 9 has
        // no branch of its own and falls to the last one, as do kinds 4 and 5 when the list is
        // empty.
        const int kind = random.bounded(10);
        const qsizetype at = list.isEmpty() ? 0 : random.bounded(int(list.size()));
        if (kind <= 2) {
            list.prepend(bigRecord(++serial, random.bounded(400)));
        } else if (kind == 3) {
            list.append(bigRecord(++serial, 100));
        } else if (kind == 4 && !list.isEmpty()) {
            // Records far apart edited in one write, one of them grown past a row's size.
            for (int i = 0; i < 3; ++i) {
                const qsizetype where = random.bounded(int(list.size()));
                Record edited = list.at(where);
                edited.insert(QStringLiteral("texte"), QString(i == 0 ? 40000 : 10, QLatin1Char('e')));
                list[where] = edited;
            }
        } else if (kind == 5 && !list.isEmpty()) {
            // The count is capped by what follows the position: at 2990 in a list of 3000, at most
            // 10 records go.
            list.remove(at, std::min<qsizetype>(list.size() - at, 1 + random.bounded(300)));
        } else if (kind == 6) {
            const int count = 1 + random.bounded(400);
            for (int i = 0; i < count; ++i)
                list.insert(at, bigRecord(++serial, 150));
        } else if (kind == 7) {
            for (int i = 0; i < 3; ++i) {
                list.insert(list.size() / 2, bigRecord(++serial, 20000));
                // These writes come one by one inside the step, so the room between rows shrinks
                // with each, which a single write of three records would not test.
                ASSERT_TRUE(writeCollection(*store, key, list));
            }
        } else if (kind == 8 && list.size() > 10) {
            // Several changes in one write: a record put first, others
            // edited, one removed, some inserted elsewhere.
            const int edits = random.bounded(3);
            for (int i = 0; i < edits; ++i) {
                const qsizetype where = random.bounded(int(list.size()));
                Record edited = list.at(where);
                edited.insert(QStringLiteral("n"), -step);
                list[where] = edited;
            }
            if (random.bounded(2))
                list.removeAt(random.bounded(int(list.size())));
            // Drawn after the possible removal, so that the position is valid for the shortened
            // list.
            const qsizetype where = random.bounded(int(list.size()));
            // Counting down from 0, 1 or 2 to 0 inclusive inserts one to three records, each
            // either at the front or at the drawn position.
            for (int i = random.bounded(3); i >= 0; --i)
                list.insert(random.bounded(2) ? 0 : where, bigRecord(++serial, 120));
        } else if (kind == 8) {
            list.removeFirst();
        } else {
            ASSERT_TRUE(writeCollection(*store, key, list)); // unchanged list
        }
        // Each branch ends up here, so a step that did not change the list writes the same records
        // again. The step number is printed on failure.
        ASSERT_TRUE(writeCollection(*store, key, list)) << step;
        // Opening a fresh store reads the whole collection again, so it is done only at steps 49,
        // 99 and 149. The cache is dropped more often, at steps 24, 49, 74 and so on.
        expectStored(*store, path, key, list, step % 50 == 49);
        if (step % 25 == 24) {
            store->dropCacheForTests();
            ASSERT_EQ(readCollection(*store, key), list);
        }
    }
    // Rows stay about the size they are cut to, whatever the history.
    qint64 bytes = recordsToJson(list).toUtf8().size();
    // The limit allows rows that average an eighth of the target size, plus a few more for a short
    // list. Rows split again and again but never joined would exceed it.
    EXPECT_LT(store->rowCountForTests(key), 4 + bytes / (RecordRuns::kTargetBytes / 8));

    list.clear();
    ASSERT_TRUE(writeCollection(*store, key, list));
    expectStored(*store, path, key, list, true);
    // No row is left, yet expectStored() has just read a value for the key: an emptied collection
    // is not an absent one.
    EXPECT_EQ(store->rowCountForTests(key), 0);
}

// A change that cannot be written (disk full) leaves every row and the cache
// as they were, and the next change goes on from there.
TEST(SqliteStoreRuns, AFailedChangeOfSomeRowsChangesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("db.sqlite"));
    auto store = SqliteStore::open(path);
    ASSERT_TRUE(store);
    const QString key = QStringLiteral("c");
    RecordList list;
    for (int i = 0; i < 2000; ++i)
        list.append(bigRecord(i, 300));
    ASSERT_TRUE(writeCollection(*store, key, list));
    // Taken before the failing write, so that the text can be compared with what was really stored
    // and not only with the list.
    const QString before = store->get(key).value();
    ASSERT_TRUE(store->limitGrowthForTests(0));

    RecordList bigger = list;
    // The ten records lie 100 apart, from position 0 to 900, so the change touches distant parts
    // of the collection. Together they need about two million more characters, which the growth
    // limit of 0 cannot hold.
    for (int i = 0; i < 10; ++i)
        bigger[100 * i] = bigRecord(100000 + i, 200000);
    EXPECT_FALSE(writeCollection(*store, key, bigger));
    EXPECT_EQ(readCollection(*store, key), list);
    EXPECT_EQ(store->get(key).value(), before);

    ASSERT_TRUE(store->limitGrowthForTests(1000));
    // The edit starts from the list before the failed change. Had the store kept any trace of the
    // bigger records, the comparison with the fresh store below would show them.
    RecordList edited = list;
    edited[1000] = bigRecord(7, 10);
    ASSERT_TRUE(writeCollection(*store, key, edited));
    expectStored(*store, path, key, edited, true);
}
