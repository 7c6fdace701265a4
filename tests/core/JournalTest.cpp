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

// Records without id (production postings) are kept and matched by the
// member the part names: completing twice adds the posting once and never
// drops the others.
TEST(Journal, RecordsWithoutIdAreKeptAndMatchedByTheirOwnKey)
{
    MemoryStore store;
    ASSERT_TRUE(store.set(kB, QStringLiteral(R"([{"productionId":"p0"},{"productionId":"p1","n":1}])")));
    const QList<JournalPart> posting = {
        {kB, Record{{QStringLiteral("productionId"), QStringLiteral("p2")}}, QStringLiteral("productionId")}};
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(store.set(kJournal, QStringLiteral("{}")));
        ASSERT_TRUE(Journal::complete(store, kJournal, posting));
    }
    const LooseCollection b = readLooseCollection(store, kB);
    ASSERT_EQ(b.records.size(), 3);
    EXPECT_EQ(b.records.at(0).text(QStringLiteral("productionId")), QStringLiteral("p2"));
    EXPECT_EQ(b.records.at(2).text(QStringLiteral("n")), QString()); // untouched
    EXPECT_EQ(b.records.at(2).rawValue(QStringLiteral("n")), "1");
    EXPECT_FALSE(store.contains(kJournal));

    // One that is already there, matched by productionId, is not added again.
    const QList<JournalPart> known = {
        {kB, Record{{QStringLiteral("productionId"), QStringLiteral("p1")}}, QStringLiteral("productionId")}};
    ASSERT_TRUE(store.set(kJournal, QStringLiteral("{}")));
    ASSERT_TRUE(Journal::complete(store, kJournal, known));
    EXPECT_EQ(readLooseCollection(store, kB).records.size(), 3);
}

// A stored value that does not parse, or is not an array, is never taken
// for an empty list and written over with one record.
TEST(Journal, AValueThatDoesNotParseIsNotWrittenOver)
{
    for (const QString &value : {QStringLiteral("[{\"id\":"), QStringLiteral(R"({"id":"x0"})")}) {
        MemoryStore store;
        ASSERT_TRUE(store.set(kA, value));
        EXPECT_EQ(Journal::write(store, kJournal, QJsonObject{{QStringLiteral("op"), 1}}, parts()),
                  Journal::Step::PartNotRead);
        EXPECT_FALSE(Journal::complete(store, kJournal, parts()));
        QString why;
        EXPECT_EQ(Journal::writeTogether(store, kJournal, QStringLiteral("{}"), parts(), {}, &why),
                  Journal::Step::PartNotRead);
        EXPECT_EQ(why,
                  QStringLiteral("Lecture des données impossible : la liste enregistrée est illisible."));
        EXPECT_EQ(store.get(kA), value);
        EXPECT_FALSE(store.contains(kB));
    }
}

// Written together, the parts are all written or none; when none, the
// journal stays and its completion writes them all.
TEST(Journal, PartsWrittenTogetherAreAllWrittenOrNone)
{
    const QString text = QStringLiteral(R"({"op":1})");
    // The memory store counts each change of a batch as a write: the journal
    // and a batch of three changes (two collections, the journal's removal).
    for (int allowed = 0; allowed <= 4; ++allowed) {
        MemoryStore store;
        ASSERT_TRUE(writeCollection(store, kA, {Record{{QStringLiteral("id"), QStringLiteral("old")}}}));
        store.failWritesAfter(allowed);
        const Journal::Step step = Journal::writeTogether(store, kJournal, text, parts());
        store.clearFailures();
        const Journal::Step expected = allowed == 0 ? Journal::Step::JournalNotWritten
            : allowed < 4                           ? Journal::Step::PartNotWritten
                                                    : Journal::Step::Done;
        EXPECT_EQ(step, expected) << allowed;
        const bool applied = step == Journal::Step::Done;
        EXPECT_EQ(readCollection(store, kA).size(), applied ? 2 : 1) << allowed;
        EXPECT_EQ(store.contains(kB), applied) << allowed;
        EXPECT_EQ(store.get(kJournal).value_or(QString()), applied || allowed == 0 ? QString() : text)
            << allowed;
        if (!applied && allowed > 0) {
            ASSERT_TRUE(Journal::complete(store, kJournal, parts()));
            EXPECT_EQ(readCollection(store, kA).size(), 2);
            EXPECT_EQ(readCollection(store, kB).size(), 1);
        }
    }
}
