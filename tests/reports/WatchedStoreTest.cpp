/*
 * Checks the store wrapper that counts content changes and can be told to refuse writes. The tests
 * put a WatchedStore over a MemoryStore, write through the wrapper, and compare its change count
 * with what the memory underneath received. The second test also swaps the store underneath while
 * the wrapper stays the same object.
 */
#include "reports/WatchedStore.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"

#include <gtest/gtest.h>

namespace veldra {
namespace {

Record record(const QString &id)
{
    return Record{{QStringLiteral("id"), id}};
}

// Every write that may change what a backup reads moves the count, even one
// the store refuses; writing back the stored list does not.
TEST(WatchedStore, CountsTheWritesThatMayChangeTheContent)
{
    // Declared before the wrapper, which refers to it, and so destroyed after it.
    MemoryStore memory;
    WatchedStore store(memory);
    const QString key = QStringLiteral("k");
    const RecordList two = {record(QStringLiteral("a")), record(QStringLiteral("b"))};

    struct Step
    {
        const char *what;
        std::function<bool()> write;
        bool counted;
    };
    // The steps share one store and depend on their order: the equal lists are compared with the
    // first one written, and the unchanged batch reads back the list ending in "c".
    const Step steps[] = {
        {"first list", [&] { return store.writeRecords(key, two); }, true},
        {"same list read back", [&] { return store.writeRecords(key, readCollection(store, key)); }, false},
        {"equal list built anew",
         [&] { return store.writeRecords(key, RecordList(two.cbegin(), two.cend())); }, false},
        {"one record changed",
         [&] {
             return store.writeRecords(key, {two.at(0), record(QStringLiteral("c"))});
         },
         true},
        {"empty list on an absent key", [&] { return store.writeRecords(QStringLiteral("vide"), {}); }, true},
        {"text", [&] { return store.set(QStringLiteral("t"), QStringLiteral("x")); }, true},
        {"time of the last backup", [&] { return store.set(Keys::sauvegardeDerniere, QStringLiteral("x")); },
         false},
        {"removal", [&] { return store.remove(QStringLiteral("t")); }, true},
        {"batch of unchanged lists",
         [&] { return store.apply({StoreChange::writeRecords(key, readCollection(store, key))}); }, false},
        {"batch with a text", [&] { return store.apply({StoreChange::setText(QStringLiteral("t"), {})}); },
         true},
        {"whole content", [&] { return store.replaceAll({}); }, true},
    };
    for (const Step &step : steps) {
        const quint64 before = store.changeCount();
        EXPECT_TRUE(step.write()) << step.what;
        // A step moves the count by exactly one or not at all, so a batch or a whole replacement
        // also counts once.
        EXPECT_EQ(store.changeCount() - before, step.counted ? 1U : 0U) << step.what;
    }

    // The count moves although the write fails, so a reader comparing counts may read once too
    // often but does not miss a change.
    memory.failAllWrites(true);
    const quint64 before = store.changeCount();
    EXPECT_FALSE(store.set(QStringLiteral("t"), QStringLiteral("y")));
    EXPECT_EQ(store.changeCount(), before + 1);
    EXPECT_EQ(store.get(key), memory.get(key));
}

// While a restore replaces the data elsewhere, nothing is written; then the
// store goes on with the new connection.
TEST(WatchedStore, RefusesWritesWhileToldAndGoesOnWithAnotherStore)
{
    MemoryStore memory({{QStringLiteral("k"), QStringLiteral("[]")}});
    WatchedStore store(memory);
    store.refuseWrites(true);
    EXPECT_FALSE(store.set(QStringLiteral("k"), QStringLiteral("x")));
    EXPECT_FALSE(store.remove(QStringLiteral("k")));
    EXPECT_FALSE(store.writeRecords(QStringLiteral("k"), {record(QStringLiteral("a"))}));
    EXPECT_FALSE(store.apply({StoreChange::remove(QStringLiteral("k"))}));
    EXPECT_FALSE(store.replaceAll({}));
    // The refusal happens in the wrapper: none of the five calls reached the memory.
    EXPECT_EQ(memory.writeCount(), 0);
    store.refuseWrites(false);
    EXPECT_TRUE(store.set(QStringLiteral("k"), QStringLiteral("x")));

    const quint64 before = store.changeCount();
    // The wrapper takes ownership of the new store. The swap counts as a change, since whatever
    // was read before came from other data.
    store.replaceStore(
        std::make_unique<MemoryStore>(QMap<QString, QString>{{QStringLiteral("n"), QStringLiteral("1")}}));
    EXPECT_EQ(store.changeCount(), before + 1);
    EXPECT_EQ(store.keys(), QStringList{QStringLiteral("n")});
    EXPECT_TRUE(store.set(QStringLiteral("n"), QStringLiteral("2")));
    // The old store is still alive here, which allows the check that the later write did not go to
    // it.
    EXPECT_EQ(memory.get(QStringLiteral("n")), std::nullopt);
}

} // namespace
} // namespace veldra
