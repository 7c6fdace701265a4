/*
 * Runs the shell's state against an in-memory store that can be told to fail. ShellState reads its
 * lists when start is called and again on reloadForSwitch; between the two it answers from memory,
 * and changes go through replaceList or applyLists. The tests look at both sides, what the shell
 * holds and what the store contains, because a failed read or write must not let them drift apart.
 * The module catalogue and the structure profile are checked on their own.
 */
#include "core/ShellState.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/ModuleCatalogue.h"

#include <gtest/gtest.h>

using namespace veldra;

namespace {

FixedClock fixedClock()
{
    return FixedClock(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53, 589), Qt::UTC));
}

} // namespace

TEST(ModuleCatalogue, HasTheThirtyOneModulesInMenuOrderAndFallsBackToTheDashboard)
{
    const auto &entries = ModuleCatalogue::entries();
    // The entries are read by position below, so a wrong count has to end the test here.
    ASSERT_EQ(entries.size(), 31);
    EXPECT_EQ(entries.first().id, QStringLiteral("dashboard"));
    EXPECT_EQ(entries.first().route, QStringLiteral("/"));
    EXPECT_EQ(entries.at(15).id, QStringLiteral("ventes-achats"));
    EXPECT_EQ(entries.at(15).route, QStringLiteral("/ventes-achats"));
    EXPECT_EQ(entries.last().label, QStringLiteral("Paramètres"));
    EXPECT_EQ(ModuleCatalogue::resolve(QStringLiteral("animaux")), QStringLiteral("animaux"));
    // The same unknown id gives two answers: resolve falls back to the dashboard, so its caller
    // has a module to show, while find returns null and must be checked.
    EXPECT_EQ(ModuleCatalogue::resolve(QStringLiteral("inconnu")), QStringLiteral("dashboard"));
    EXPECT_EQ(ModuleCatalogue::find(QStringLiteral("inconnu")), nullptr);
}

TEST(StructureProfile, ReadsDefaultsForAbsentOrUnreadableValuesAndKeepsTextsAsTyped)
{
    struct Case
    {
        std::optional<QString> stored;
        QString nom;
        QString responsable;
    };
    // The default name covers a missing key, broken JSON, JSON that is not an object and a name of
    // the wrong type. The number 12 is replaced by the default, while a text is kept with its
    // outer spaces.
    const Case cases[] = {
        {std::nullopt, QStringLiteral("Coopérative d'éleveurs pilote"), QString()},
        {QStringLiteral("{pas du json"), QStringLiteral("Coopérative d'éleveurs pilote"), QString()},
        {QStringLiteral("[1,2]"), QStringLiteral("Coopérative d'éleveurs pilote"), QString()},
        {QStringLiteral("{\"nom\":\"  GIE Tarka \",\"responsable\":\"Aïssa\"}"),
         QStringLiteral("  GIE Tarka "), QStringLiteral("Aïssa")},
        {QStringLiteral("{\"nom\":12,\"responsable\":\"\"}"), QStringLiteral("Coopérative d'éleveurs pilote"),
         QString()},
    };
    for (const Case &c : cases) {
        MemoryStore store;
        if (c.stored)
            store.set(Keys::structure, *c.stored);
        const StructureProfile profile = StructureProfile::read(store);
        EXPECT_EQ(profile.nom, c.nom);
        EXPECT_EQ(profile.responsable, c.responsable);
    }
    StructureProfile profile;
    EXPECT_EQ(profile.greeting(), QStringLiteral("Bonjour, Administrateur"));
    profile.responsable = QStringLiteral("Moussa Garba");
    EXPECT_EQ(profile.greeting(), QStringLiteral("Bonjour, Moussa Garba"));
    profile.nom.clear();
    EXPECT_EQ(profile.sidebarName(), QStringLiteral("À configurer"));
}

TEST(ShellState, FirstStartWritesTheSixHostedListsAndNoProfile)
{
    MemoryStore store;
    const FixedClock fixed = fixedClock();
    ShellState shell(store, fixed);
    shell.start();
    const QStringList expected
        = {Keys::eleveurs, Keys::elevages, Keys::finances, Keys::mouvements, Keys::production, Keys::stocks};
    // The store gives its keys in sorted order. Comparing the full list of keys also shows that no
    // profile was written.
    QStringList sorted = expected;
    sorted.sort();
    EXPECT_EQ(store.keys(), sorted);
    for (const QString &key : expected)
        EXPECT_EQ(store.get(key).value(), QStringLiteral("[]"));
    EXPECT_EQ(shell.profile().nom, QStringLiteral("Coopérative d'éleveurs pilote"));
}

TEST(ShellState, StartDropsRecordsWithoutIdAndSwitchReadsAnimalsAgain)
{
    MemoryStore store;
    // A record without an id and one whose id is the number 3 are both dropped, since an id must
    // be a text. The stored list itself is rewritten, not just the one in memory.
    store.set(Keys::eleveurs, QStringLiteral("[{\"id\":\"a\"},{\"nom\":\"sans id\"},{\"id\":3}]"));
    const FixedClock fixed = fixedClock();
    ShellState shell(store, fixed);
    shell.start();
    EXPECT_EQ(store.get(Keys::eleveurs).value(), QStringLiteral("[{\"id\":\"a\"}]"));

    // This write goes to the store directly, so the shell goes on showing an empty list until
    // reloadForSwitch reads the animals.
    writeCollection(store, Keys::animaux, {Record{{QStringLiteral("id"), QStringLiteral("x")}}});
    EXPECT_TRUE(shell.list(Keys::animaux).isEmpty());
    shell.reloadForSwitch();
    EXPECT_EQ(shell.list(Keys::animaux).size(), 1);
}

TEST(ShellState, AFailedWriteKeepsThePreviousList)
{
    MemoryStore store;
    const FixedClock fixed = fixedClock();
    ShellState shell(store, fixed);
    shell.start();
    const RecordList one = {Record{{QStringLiteral("id"), QStringLiteral("e1")}}};
    ASSERT_TRUE(shell.replaceList(Keys::eleveurs, one));
    // The first write has to succeed, so that there is a previous list to keep. After the refusal,
    // memory and store must both still hold e1.
    store.failAllWrites(true);
    EXPECT_FALSE(shell.replaceList(Keys::eleveurs, {}));
    EXPECT_EQ(shell.list(Keys::eleveurs), one);
    EXPECT_EQ(readCollection(store, Keys::eleveurs), one);
}

TEST(ShellState, PendingWorkRunsBeforeItsKeyIsRead)
{
    MemoryStore store;
    const FixedClock fixed = fixedClock();
    ShellState shell(store, fixed);
    int runs = 0;
    // The work writes the very key it is registered for, so the record appears in the list only if
    // the work runs before the read. It has to be registered before start, and it runs again on a
    // switch: one run, then two.
    shell.addBeforeRead(Keys::finances, [&runs](RecordStore &s) {
        ++runs;
        writeCollection(s, Keys::finances, {Record{{QStringLiteral("id"), QStringLiteral("f")}}});
    });
    shell.start();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(shell.list(Keys::finances).size(), 1);
    shell.reloadForSwitch();
    EXPECT_EQ(runs, 2);
}

// A list the store could not read is not written back, and nothing is
// written from it until a read succeeds; the profile likewise.
TEST(ShellState, AListThatCannotBeReadIsNeverWrittenOver)
{
    MemoryStore store;
    const RecordList breeders = {Record{{QStringLiteral("id"), QStringLiteral("b1")}}};
    const RecordList entries = {Record{{QStringLiteral("id"), QStringLiteral("e1")}}};
    writeCollection(store, Keys::eleveurs, breeders);
    writeCollection(store, Keys::finances, entries);
    store.set(Keys::structure, QStringLiteral("{\"nom\":\"Kollo\"}"));
    const QMap<QString, QString> stored = store.values();
    // Looks only at the keys stored at the outset, because start adds the hosted lists that were
    // missing. A comparison of the whole store would fail on those.
    const auto unchanged = [&store, &stored] {
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            EXPECT_EQ(store.values().value(it.key()), it.value()) << it.key().toStdString();
    };
    store.failReadsOf({Keys::eleveurs, Keys::structure});
    const FixedClock fixed = fixedClock();
    ShellState shell(store, fixed);
    shell.start();

    // The message joins a fixed opening with the store's own error. A list that was read has an
    // empty message, which is how the two are told apart.
    const QString error = QStringLiteral("Lecture des données impossible : ") + MemoryStore::readError();
    EXPECT_EQ(shell.listError(Keys::eleveurs), error);
    EXPECT_TRUE(shell.listError(Keys::finances).isEmpty());
    EXPECT_FALSE(shell.replaceList(Keys::eleveurs, {Record{{QStringLiteral("id"), QStringLiteral("b2")}}}));
    EXPECT_FALSE(shell.saveProfile());
    unchanged();

    // A switch that fails to read the finances keeps the list on screen and
    // refuses to write over the stored one.
    store.failReadsOf({Keys::finances});
    shell.reloadForSwitch();
    EXPECT_EQ(shell.list(Keys::finances), entries);
    EXPECT_FALSE(shell.replaceList(Keys::finances, {}));
    unchanged();
    // Once the store can read again, the shell reads the list anew through reloadForSwitch; after
    // that read the error is gone and writing is allowed.
    store.clearFailures();
    shell.reloadForSwitch();
    EXPECT_TRUE(shell.listError(Keys::finances).isEmpty());
    EXPECT_TRUE(shell.replaceList(Keys::finances, {}));
}

// Held lists, another list and a journal written together: all or nothing,
// and the shell takes the held lists only once they are written.
TEST(ShellState, ApplyListsWritesEveryKeyOnceOrNothingAndAdoptsTheHeldLists)
{
    MemoryStore store;
    const FixedClock fixed = fixedClock();
    ShellState shell(store, fixed);
    shell.start();
    const RecordList breeders = {Record{{QStringLiteral("id"), QStringLiteral("b1")}}};
    const RecordList movements = {Record{{QStringLiteral("id"), QStringLiteral("m1")}}};
    const RecordList equipment = {Record{{QStringLiteral("code"), QStringLiteral("EQP-0001")}}};
    const auto batch = [&](const RecordList &moves) {
        // The movements appear twice, first emptied and then filled, and the later change must
        // win. The journal and the equipment are not lists held by the shell, but they belong to
        // the same all-or-nothing write.
        return QList<StoreChange>{
            StoreChange::writeRecords(Keys::eleveurs, breeders),
            StoreChange::setText(Keys::productionJournal, QStringLiteral("{\"id\":\"j\"}")),
            StoreChange::writeRecords(Keys::mouvements, {}),
            StoreChange::writeRecords(Keys::mouvements, moves),
            StoreChange::writeRecords(Keys::equipements, equipment),
        };
    };

    // A refused write: nothing in the store, nothing in memory, no signal.
    const QMap<QString, QString> before = store.values();
    QStringList changed;
    QObject::connect(&shell, &ShellState::listChanged, [&](const QString &key) {
        // Emitted once the whole batch is stored.
        EXPECT_TRUE(store.values().contains(Keys::equipements));
        changed.append(key);
    });
    // The refused key comes last in the batch, so the changes listed before it must leave no trace
    // either.
    store.failWritesOf({Keys::equipements});
    EXPECT_FALSE(shell.applyLists(batch(movements)));
    EXPECT_EQ(store.values(), before);
    EXPECT_TRUE(shell.list(Keys::eleveurs).isEmpty());
    EXPECT_TRUE(changed.isEmpty());

    store.clearFailures();
    ASSERT_TRUE(shell.applyLists(batch(movements)));
    // The movements are announced once despite their two changes, and the keys the shell does not
    // hold are not announced.
    EXPECT_EQ(changed, QStringList({Keys::eleveurs, Keys::mouvements}));
    EXPECT_EQ(shell.list(Keys::eleveurs), breeders);
    EXPECT_EQ(shell.list(Keys::mouvements), movements);
    EXPECT_EQ(readCollection(store, Keys::mouvements), movements);
    // The equipment record has a code but no id, so it is read back with the loose reader.
    EXPECT_EQ(readLooseCollection(store, Keys::equipements).records, equipment);
    EXPECT_EQ(store.get(Keys::productionJournal), QStringLiteral("{\"id\":\"j\"}"));

    // A held list that could not be read, or a held list set as a text, is
    // refused before anything is written.
    store.failReadsOf({Keys::mouvements});
    shell.reloadForSwitch();
    changed.clear();
    // Counting writes also reveals a list written again with the same content, as the breeders in
    // this batch would be; comparing contents would miss that.
    const int writes = store.writeCount();
    // A plain text is refused for a held list even when it would be a valid empty list.
    EXPECT_FALSE(shell.applyLists({StoreChange::setText(Keys::eleveurs, QStringLiteral("[]"))}));
    EXPECT_FALSE(shell.applyLists(batch({})));
    EXPECT_EQ(store.writeCount(), writes);
    EXPECT_EQ(shell.list(Keys::eleveurs), breeders);
    EXPECT_TRUE(changed.isEmpty());
}
