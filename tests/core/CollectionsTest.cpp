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
    for (RecordStore *store :
         {static_cast<RecordStore *>(&memory), static_cast<RecordStore *>(sqlite.get())}) {
        const QString object = uR"({"id":"a1","code":"ANI-0001"})"_s;
        ASSERT_TRUE(store->set(key, object));
        EXPECT_TRUE(readCollection(*store, key).isEmpty());
        EXPECT_TRUE(readLooseCollection(*store, key).unreadable);
        EXPECT_EQ(store->get(key).value(), object);

        ASSERT_TRUE(store->set(key, uR"([1, null, {"id": 5}])"_s));
        EXPECT_TRUE(readCollection(*store, key).isEmpty());
        const LooseCollection loose = readLooseCollection(*store, key);
        EXPECT_FALSE(loose.unreadable);
        EXPECT_EQ(loose.records.size(), 1);
    }
}
