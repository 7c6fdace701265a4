/*
 * Posts one fixed finance entry into an in-memory store and checks the value returned against what
 * the store then holds. A table of starting registers drives the numbering, with a fresh store for
 * each row. The second test makes either the reading or the writing of the register fail and
 * compares the stored text before and after. A fixed clock lets the creation time be compared as
 * exact text.
 */
#include "commerce/RecordFinanceEntry.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"

#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// The posting has no id, code or createdAt, so what the tests read under those keys comes from
// recordFinanceEntry.
Record healthPosting()
{
    return Record{{u"type"_s, u"Dépense"_s},
                  {u"dateOperation"_s, u"2026-03-12"_s},
                  {u"libelle"_s, u"Vaccination SAN-0042 · Pasteurellose"_s},
                  {u"categorie"_s, u"Santé vétérinaire"_s},
                  {u"montant"_s, 7500},
                  {u"modePaiement"_s, u"Espèces"_s},
                  {u"observations"_s, u"Écriture créée par le module Santé (vétérinaire non précisé)"_s},
                  {u"origine"_s, u"Santé SAN-0042"_s}};
}

// createdAt is compared down to the 589 milliseconds, and the UTC instant is what gives the
// closing Z.
const FixedClock kClock(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53, 589), Qt::UTC));

} // namespace

TEST(RecordFinanceEntry, PutsTheEntryFirstWithTheNextCodeOverTrailingDigits)
{
    struct Case
    {
        const char *stored; // absent when null
        QString code;
        // Length of the collection as readCollection returns it, new entry included. The third row
        // stores three elements but only one has a text id, hence 2.
        qsizetype size;
    };
    const Case cases[] = {
        {nullptr, u"FIN-0001"_s, 1},
        // Trailing digits: "FIN-12B3" reads 3 (the screen's form would read 123).
        {R"([{"id":"a","code":"FIN-12B3"},{"id":"b","code":"FIN-0002"}])", u"FIN-0004"_s, 3},
        // Records without a text id are not part of the collection read.
        {R"([{"id":"a","code":"FIN-0007"},{"code":"FIN-0050"},{"id":3,"code":"FIN-0060"}])", u"FIN-0008"_s,
         2},
        {R"({"pas":"un tableau"})", u"FIN-0001"_s, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        MemoryStore store;
        if (c.stored)
            store.set(Keys::finances, QString::fromUtf8(c.stored));
        const std::optional<Record> entry = recordFinanceEntry(store, kClock, healthPosting());
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->value(u"code"_s).toString(), c.code);
        EXPECT_EQ(entry->value(u"createdAt"_s).toString(), u"2026-03-14T09:26:53.589Z"_s);
        EXPECT_EQ(entry->value(u"id"_s).toString().size(), 36);
        EXPECT_EQ(entry->value(u"origine"_s).toString(), u"Santé SAN-0042"_s);
        const RecordList stored = readCollection(store, Keys::finances);
        ASSERT_EQ(stored.size(), c.size);
        // The returned record must equal the one at the front of the register, generated id
        // included.
        EXPECT_EQ(stored.first(), *entry);
    }
}

// A register that cannot be written, or cannot be read (and would be written
// over from nothing), gives no value and stays as it was.
TEST(RecordFinanceEntry, AFailedReadOrWriteGivesNoValueAndLeavesTheCollection)
{
    const QString before = uR"([{"id":"a","code":"FIN-0001","type":"Recette","montant":100}])"_s;
    for (const bool failRead : {false, true}) {
        MemoryStore store;
        store.set(Keys::finances, before);
        if (failRead)
            store.failReadsOf({Keys::finances});
        else
            store.failWritesOf({Keys::finances});
        EXPECT_FALSE(recordFinanceEntry(store, kClock, healthPosting())) << failRead;
        // Failures are lifted before the comparison, because the row with failing reads could not
        // read the register back otherwise.
        store.clearFailures();
        EXPECT_EQ(store.get(Keys::finances).value(), before) << failRead;
    }
}
