#include "core/Journal.h"
#include "core/Collections.h"
#include "core/MemoryStore.h"

#include <gtest/gtest.h>

using namespace veldra;

namespace {

const QString kJournal = QStringLiteral("journal");
const QString kA = QStringLiteral("a");
const QString kB = QStringLiteral("b");

QList<JournalPart> parts()
{
    return {{kA, Record{{QStringLiteral("id"), QStringLiteral("x1")}}},
            {kB, Record{{QStringLiteral("id"), QStringLiteral("y1")}}}};
}

} // namespace

// Interrupted after every possible write, the next start completes the
// operation exactly once.
TEST(Journal, AnInterruptedOperationIsCompletedOnceAtNextStart)
{
    for (int allowed = 0; allowed <= 4; ++allowed) {
        MemoryStore store;
        ASSERT_TRUE(writeCollection(store, kA, {Record{{QStringLiteral("id"), QStringLiteral("old")}}}));
        store.failWritesAfter(allowed);
        const Journal::Step step
            = Journal::write(store, kJournal, QJsonObject{{QStringLiteral("op"), 1}}, parts());
        store.clearFailures();
        EXPECT_EQ(step == Journal::Step::Done, allowed >= 4) << allowed;

        if (store.contains(kJournal)) {
            ASSERT_TRUE(Journal::complete(store, kJournal, parts()));
            ASSERT_TRUE(Journal::complete(store, kJournal, parts())); // again: nothing more
        }
        EXPECT_FALSE(store.contains(kJournal));
        if (allowed == 0) {
            EXPECT_EQ(readCollection(store, kA).size(), 1);
            EXPECT_FALSE(store.contains(kB));
            continue;
        }
        const RecordList a = readCollection(store, kA);
        ASSERT_EQ(a.size(), 2) << allowed;
        EXPECT_EQ(a.first().value(QStringLiteral("id")).toString(), QStringLiteral("x1"));
        EXPECT_EQ(readCollection(store, kB).size(), 1) << allowed;
    }
}

// A collection that cannot be read is not written, neither by the operation
// nor by its completion, which keeps the journal for another start.
TEST(Journal, ACollectionThatCannotBeReadIsNotWrittenOver)
{
    MemoryStore store;
    ASSERT_TRUE(writeCollection(store, kA, {Record{{QStringLiteral("id"), QStringLiteral("old")}}}));
    store.failReadsOf({kA});
    EXPECT_EQ(Journal::write(store, kJournal, QJsonObject{{QStringLiteral("op"), 1}}, parts()),
              Journal::Step::PartNotRead);
    EXPECT_FALSE(Journal::complete(store, kJournal, parts()));
    EXPECT_TRUE(store.contains(kJournal));
    store.clearFailures();
    EXPECT_EQ(readCollection(store, kA).size(), 1);
    EXPECT_FALSE(store.contains(kB));
    ASSERT_TRUE(Journal::complete(store, kJournal, parts()));
    EXPECT_EQ(readCollection(store, kA).size(), 2);
}
