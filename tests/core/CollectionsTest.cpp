/*
 * Checks what reading a collection gives when the stored value is damaged or the store itself
 * fails. Damage reads as an empty collection and leaves the stored text alone, whereas a failed
 * read carries an error. The strict and the loose readers are compared on the same values, since
 * the loose one keeps records the strict one drops.
 */
#include "core/Collections.h"
#include "core/MemoryStore.h"
#include "core/SqliteStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

// Damaged collections read empty in both stores, and are left as they are.
TEST(ReadCollection, ObjectsAndElementsWithoutTextIdReadEmpty)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MemoryStore memory;
    const std::unique_ptr<SqliteStore> sqlite = SqliteStore::open(dir.filePath(u"db.sqlite"_s));
    ASSERT_TRUE(sqlite);
    const QString key = u"veldra-elevage-animaux-v1"_s;
    // Both stores go through the same checks by way of their common interface, so the in-memory
    // one can stand in for SQLite in other tests.
    for (RecordStore *store :
         {static_cast<RecordStore *>(&memory), static_cast<RecordStore *>(sqlite.get())}) {
        // A valid object, but not an array: the loose reader reports the whole value as
        // unreadable.
        const QString object = uR"({"id":"a1","code":"ANI-0001"})"_s;
        ASSERT_TRUE(store->set(key, object));
        EXPECT_TRUE(readCollection(*store, key).isEmpty());
        EXPECT_TRUE(readLooseCollection(*store, key).unreadable);
        EXPECT_EQ(store->get(key).value(), object);

        // The value is an array, so it is readable. The strict reader drops all three elements
        // because none has a text id; the loose one keeps the single object.
        ASSERT_TRUE(store->set(key, uR"([1, null, {"id": 5}])"_s));
        EXPECT_TRUE(readCollection(*store, key).isEmpty());
        const LooseCollection loose = readLooseCollection(*store, key);
        EXPECT_FALSE(loose.unreadable);
        EXPECT_EQ(loose.records.size(), 1);
    }
}

// A failed read is told apart from an absent or damaged value, and is not
// kept: the next read asks the store again.
TEST(ReadCollection, AFailedReadIsAnErrorNotAnEmptyCollection)
{
    MemoryStore store;
    const QString key = u"veldra-elevage-animaux-v1"_s;
    // Written before reads are made to fail, so the key does exist during the checks below.
    writeCollection(store, key, {Record{{u"id"_s, u"a1"_s}}});
    store.failReadsOf({key});
    const CollectionRead read = readCollectionChecked(store, key);
    EXPECT_TRUE(read.failed());
    EXPECT_EQ(read.error, u"Lecture des données impossible : "_s + MemoryStore::readError());
    EXPECT_EQ(readLooseCollection(store, key).error, read.error);
    EXPECT_EQ(store.read(key).state, StoreRead::State::Failed);
    // contains() answers false for a key that is there, so during a failure it can't be taken as
    // proof of absence.
    EXPECT_FALSE(store.contains(key));
    store.failKeyListing(true);
    EXPECT_EQ(store.readKeys(), std::nullopt);

    store.clearFailures();
    EXPECT_FALSE(readCollectionChecked(store, key).failed());
    // An absent key is no failure.
    EXPECT_FALSE(readCollectionChecked(store, u"absent"_s).failed());
    EXPECT_EQ(readCollectionChecked(store, key).records.size(), 1);
}
