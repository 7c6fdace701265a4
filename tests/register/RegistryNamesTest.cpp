/*
 * Checks two links between registers and storage: turning farm and breeder ids into names, and
 * committing a register's outcome through the shell. The name tests work on plain lists. The
 * commit tests share a fixture with a memory store, a fixed clock and a started shell; a register
 * first computes an outcome from a list, then the shell writes it and keeps its own list in step,
 * or leaves both untouched when the outcome is a refusal or the write fails.
 */
#include "register/RegistryNames.h"
#include "core/Clock.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/ShellState.h"
#include "register/BreederRegister.h"
#include "core/Outcome.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

TEST(RegistryNames, FarmAndBreederNamesForOtherRegisters)
{
    // Two farms share f1, and the first in stored order gives the name.
    const RecordList farms = {Record{{u"id"_s, u"f1"_s}, {u"nom"_s, u"Campement de Dakoro"_s}},
                              Record{{u"id"_s, u"f1"_s}, {u"nom"_s, u"Doublon"_s}},
                              Record{{u"id"_s, u""_s}, {u"nom"_s, u"Sans identifiant"_s}}};
    const RecordList breeders
        = {Record{{u"id"_s, u"b1"_s}, {u"prenom"_s, u"Aïssa"_s}, {u"nom"_s, u"Maïga"_s}}};
    const RegistryNames names(farms, breeders);

    struct Case
    {
        QString id, farm, breeder;
    };
    const Case cases[] = {
        {u"f1"_s, u"Campement de Dakoro"_s, u"Non rattaché"_s},
        {u"b1"_s, u"Non rattaché"_s, u"Aïssa Maïga"_s},
        {u"deleted"_s, u"Non rattaché"_s, u"Non rattaché"_s},
        // An empty id is no link, even where a record has an empty id.
        {u""_s, u"Non rattaché"_s, u"Non rattaché"_s},
    };
    // The lookup object and the static functions are asked the same questions, because both must
    // give the same names and the same fallback text.
    for (const Case &c : cases) {
        EXPECT_EQ(names.farmName(c.id), c.farm) << c.id.toStdString();
        EXPECT_EQ(names.breederName(c.id), c.breeder) << c.id.toStdString();
        EXPECT_EQ(RegistryNames::farmNameIn(farms, c.id), c.farm) << c.id.toStdString();
        EXPECT_EQ(RegistryNames::breederNameIn(breeders, c.id), c.breeder) << c.id.toStdString();
    }
}

// The shell is built on the store and the clock, so they are declared before it: members are
// constructed in declaration order and destroyed in reverse.
class ShellCommit : public ::testing::Test
{
protected:
    ShellCommit()
        : clock(QDateTime(QDate(2025, 1, 1), QTime(8, 0), Qt::UTC))
        , shell(store, clock)
    {
        shell.start();
    }

    MemoryStore store;
    FixedClock clock;
    ShellState shell;
};

TEST_F(ShellCommit, ASavedChangeReachesTheStoreAndTheShell)
{
    Record form = BreederRegister::newForm(shell.profile());
    form.insert(u"prenom"_s, u"Hawa"_s);
    form.insert(u"nom"_s, u"Souley"_s);
    // The empty second argument means a new record; an edit passes the id there. The save only
    // computes the new list, and nothing is stored before the commit.
    const Outcome outcome = BreederRegister::save(shell.list(Keys::eleveurs), {}, form, clock);
    const Outcome commit = shell.commit(Keys::eleveurs, outcome);
    EXPECT_TRUE(commit.isDone());
    EXPECT_EQ(commit.message, u"Éleveur enregistré"_s);
    EXPECT_EQ(shell.list(Keys::eleveurs).size(), 1);
    // Reads the collection back from the store, so a commit that updated only the shell's copy
    // would fail here.
    EXPECT_EQ(readCollection(store, Keys::eleveurs), shell.list(Keys::eleveurs));
}

TEST_F(ShellCommit, AFailedWriteKeepsBothListsAndSaysSo)
{
    const RecordList before
        = {Record{{u"id"_s, u"b1"_s}, {u"code"_s, u"ELV-0001"_s}, {u"prenom"_s, u"A"_s}, {u"nom"_s, u"B"_s}}};
    // This write must succeed before failures are switched on, so that there is stored text to
    // compare with afterwards.
    ASSERT_TRUE(shell.replaceList(Keys::eleveurs, before));
    const QString storedText = *store.get(Keys::eleveurs);
    store.failAllWrites(true);

    // Both outcomes are accepted by the register itself, so the failure can only come from the
    // commit. The second round starts from the same list because the first changed nothing.
    for (const Outcome &outcome :
         {BreederRegister::remove(before, {}, u"b1"_s),
          BreederRegister::save(before, u"b1"_s, BreederRegister::editForm(before.at(0)), clock)}) {
        ASSERT_TRUE(outcome.isDone());
        const Outcome commit = shell.commit(Keys::eleveurs, outcome);
        EXPECT_FALSE(commit.isDone());
        EXPECT_EQ(commit.message, u"Erreur : impossible de sauvegarder."_s);
        EXPECT_EQ(shell.list(Keys::eleveurs), before);
        EXPECT_EQ(*store.get(Keys::eleveurs), storedText);
    }
}

TEST_F(ShellCommit, ARefusalWritesNothing)
{
    // The count is taken after the shell has started and compared as a difference, so writes made
    // during startup do not matter.
    const int writes = store.writeCount();
    const Outcome outcome = Outcome::refusal(u"Suppression refusée : 2 élevage(s) rattaché(s) à cet éleveur"_s);
    const Outcome commit = shell.commit(Keys::eleveurs, outcome);
    EXPECT_FALSE(commit.isDone());
    EXPECT_EQ(commit.message, outcome.message);
    EXPECT_EQ(store.writeCount(), writes);
}

} // namespace
