#include "core/Collections.h"
#include "core/MemoryStore.h"
#include "core/SqliteStore.h"

#include <QJsonArray>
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

    QTemporaryDir m_dir;
    MemoryStore m_memory;
    std::unique_ptr<SqliteStore> m_sqlite;
    RecordStore *m_store = nullptr;
};

} // namespace

TEST_P(StoreContract, AbsentKeyHasNoValueAndTextsComeBackExactly)
{
    EXPECT_FALSE(store().get(QStringLiteral("k")).has_value());
    const QString odd = QStringLiteral("{ \"a\" : [1,2 ,3] }\n\t") + QChar(0xD800) + QStringLiteral("é😀");
    ASSERT_TRUE(store().set(QStringLiteral("k"), odd));
    EXPECT_EQ(store().get(QStringLiteral("k")).value(), odd);
    ASSERT_TRUE(store().set(QStringLiteral("k"), QString()));
    ASSERT_TRUE(store().get(QStringLiteral("k")).has_value());
    EXPECT_EQ(store().get(QStringLiteral("k")).value(), QString());
    ASSERT_TRUE(store().remove(QStringLiteral("k")));
    EXPECT_FALSE(store().get(QStringLiteral("k")).has_value());
    EXPECT_TRUE(store().remove(QStringLiteral("absent")));
}

TEST_P(StoreContract, KeysAreSorted)
{
    for (const char *key : {"veldra-b", "veldra-a", "Z", "veldra-a-2"})
        ASSERT_TRUE(store().set(QString::fromLatin1(key), QStringLiteral("x")));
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
    list[10] = rec(QStringLiteral("id9"), 900);
    ASSERT_TRUE(writeCollection(store(), key, list));
    list.removeAt(20);
    ASSERT_TRUE(writeCollection(store(), key, list));
    list.append(rec(QStringLiteral("last"), 1000));
    ASSERT_TRUE(writeCollection(store(), key, list));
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
    EXPECT_EQ(readCollection(store(), QStringLiteral("a")).value(0).value(QStringLiteral("n")).toInt(), 2);
    EXPECT_EQ(store().get(QStringLiteral("b")).value(), QStringLiteral("{}"));
    EXPECT_FALSE(store().contains(QStringLiteral("gone")));
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Sqlite" : "Memory"; });
