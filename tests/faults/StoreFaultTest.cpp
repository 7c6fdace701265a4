// The register operations against a store on disk whose reads, writes, syncs
// or truncations fail at every possible point in turn: each operation either
// completes or leaves the store exactly as it was, and says which.
#include "FaultyVfs.h"

#include "commerce/FinanceRegister.h"
#include "commerce/PurchaseRegister.h"
#include "commerce/RecordFinanceEntry.h"
#include "commerce/StockRegister.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/ShellState.h"
#include "core/SqliteStore.h"
#include "register/AnimalRegister.h"
#include "register/AnimalRegisterData.h"
#include "register/BreederRegister.h"
#include "register/FarmRegister.h"
#include "register/HerdRegister.h"
#include "core/Outcome.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace veldra;
using namespace veldra::test;
using namespace Qt::StringLiterals;

namespace {

// The same instant for every run. Dates and timestamps taken from it come out equal each time, so
// the content left by a faulted run can be compared as text with that of a run without faults.
// Only the random ids still differ, and content() takes care of those.
const FixedClock kClock(QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53, 589), Qt::UTC));

// Inserts the fields one by one in the order of the call, so the caller decides the order in which
// the record receives them.
Record rec(std::initializer_list<std::pair<QString, QJsonValue>> fields)
{
    Record record;
    for (const auto &[key, value] : fields)
        record.insert(key, value);
    return record;
}

// The number is padded with zeros to four digits: 3 gives ELV-0003.
Record breeder(const QString &id, int number, const QString &prenom, const QString &nom)
{
    return rec({{u"id"_s, id},
                {u"code"_s, u"ELV-%1"_s.arg(number, 4, 10, QChar(u'0'))},
                {u"prenom"_s, prenom},
                {u"nom"_s, nom},
                {u"statut"_s, u"Actif"_s}});
}

// The code is padded and the identifiant is not: 2 gives ANI-0002 and NE-2. The farm is f1 for all
// of them, which must match the farm and herd written by seed(). An empty herdId makes an animal
// that belongs to no herd.
Record animal(const QString &id, int number, const QString &sexe, const QString &herdId)
{
    return rec({{u"id"_s, id},
                {u"code"_s, u"ANI-%1"_s.arg(number, 4, 10, QChar(u'0'))},
                {u"identifiant"_s, u"NE-%1"_s.arg(number)},
                {u"espece"_s, u"Bovin"_s},
                {u"sexe"_s, sexe},
                {u"elevageId"_s, u"f1"_s},
                {u"troupeauId"_s, herdId},
                {u"statut"_s, u"Présent"_s}});
}

// A little of everything the operations read, some collections in record
// form and some as plain text.
void seed(RecordStore &store)
{
    // Enough breeders to fill several pages.
    RecordList breeders;
    // 38 breeders here and two below make the 40 that the last test counts. The name is three
    // letters repeated 20 times, 60 characters, to give each record some bulk against pages of
    // 1024 bytes.
    for (int i = 3; i <= 40; ++i)
        breeders.append(breeder(u"b%1"_s.arg(i), i, u"Prénom %1"_s.arg(i), u"Nom"_s.repeated(20)));
    // No seeded farm names b2, so "breeder delete" can remove it; b1 owns farm f1. Changing the
    // owner of f1 would change what that operation meets.
    breeders.append(breeder(u"b2"_s, 2, u"Aïcha"_s, u"Moussa"_s));
    breeders.append(breeder(u"b1"_s, 1, u"Issa"_s, u"Garba"_s));
    // b1 was appended last, so it is the record that "shell start and switch" drops from the end
    // of the list.
    writeCollection(store, Keys::eleveurs, breeders);
    writeCollection(store, Keys::elevages,
                    {rec({{u"id"_s, u"f1"_s},
                          {u"code"_s, u"ELG-0001"_s},
                          {u"nom"_s, u"Kollo"_s},
                          {u"eleveurId"_s, u"b1"_s},
                          {u"statut"_s, u"Actif"_s}})});
    writeCollection(store, Keys::troupeaux,
                    {rec({{u"id"_s, u"h1"_s},
                          {u"code"_s, u"TRP-0001"_s},
                          {u"nom"_s, u"Laitières"_s},
                          {u"espece"_s, u"Bovin"_s},
                          {u"elevageId"_s, u"f1"_s},
                          {u"statut"_s, u"Actif"_s}})});
    // a2 has no herd, which leaves it free for "herd assignment" and "animal delete". a1 is female
    // and already in h1; "animal save" names it as the mother.
    writeCollection(store, Keys::animaux,
                    {animal(u"a2"_s, 2, u"Mâle"_s, {}), animal(u"a1"_s, 1, u"Femelle"_s, u"h1"_s)});
    writeCollection(store, Keys::finances,
                    {rec({{u"id"_s, u"e1"_s},
                          {u"code"_s, u"FIN-0001"_s},
                          {u"type"_s, u"Dépense"_s},
                          {u"libelle"_s, u"Son de blé"_s},
                          {u"montant"_s, 12500}})});
    // Written as empty collections rather than left out, so their keys exist in the database from
    // the start.
    for (const QString &key : {Keys::production, Keys::encaissements})
        writeCollection(store, key, {});
    writeCollection(store, Keys::stocks,
                    {rec({{u"id"_s, u"k1"_s},
                          {u"code"_s, u"STK-0001"_s},
                          {u"produit"_s, u"Foin"_s},
                          {u"quantite"_s, 4},
                          {u"unite"_s, u"bottes"_s}})});
    // From here the values go in through set() as JSON text, the second of the two stored forms.
    // The movement agrees with the stock written above: 0 before, 4 entered, 4 after, for article
    // k1.
    store.set(Keys::mouvements,
              u"[{\"id\":\"m1\",\"stockId\":\"k1\",\"type\":\"Entrée\",\"quantite\":4,\"avant\":0,"
              u"\"apres\":4}]"_s);
    store.set(Keys::sante, u"[{\"id\":\"s1\",\"animalId\":\"a1\",\"statut\":\"Réalisé\"}]"_s);
    store.set(Keys::structure, u"{\"nom\":\"Coopérative de Kollo\"}"_s);
}

// What an operation said it did.
struct Result
{
    // False until an operation says otherwise, so a result that was never filled in counts as a
    // refusal and must then come with a message.
    bool done = false;
    QString message;
};
using Operation = std::function<Result(RecordStore &)>;

// The message is copied for successes too, but the tests look at it just when the operation was
// not done.
Result fromOutcome(const Outcome &outcome)
{
    return {outcome.isDone(), outcome.message};
}

// The operations of the screens, each run as its screen runs it.
struct Case
{
    // Printed in the failure trace with the fault and its position, which is how a failing
    // combination is found again.
    const char *name;
    Operation run;
};

// Each entry takes nothing but the store and builds its own shell or register inside the call. All
// its reads and writes therefore happen while a fault is armed, and no list loaded by an earlier
// run can hide a failed read. Each must succeed on the seeded data and change it, because the
// fault test first runs it without any fault and compares the content. A new entry must keep to
// both rules and give a message whenever it is not done.
QList<Case> operations()
{
    return {
        {"breeder save",
         [](RecordStore &store) {
             ShellState shell(store, kClock);
             shell.start();
             const Record form = rec({{u"prenom"_s, u"Mariama"_s}, {u"nom"_s, u"Issoufou"_s}});
             return fromOutcome(shell.commit(
                 Keys::eleveurs, BreederRegister::save(shell.list(Keys::eleveurs), {}, form, kClock)));
         }},
        {"breeder delete",
         [](RecordStore &store) {
             ShellState shell(store, kClock);
             shell.start();
             // The removal is decided from the list of farms. If that list could not be read it
             // must not pass for a list without farms, which would make any breeder look free to
             // delete, so the read error is turned into a refusal before remove() is called.
             const QString unread = shell.listError(Keys::elevages);
             const Outcome outcome = !unread.isEmpty()
                 ? Outcome::refusal(unread)
                 : BreederRegister::remove(shell.list(Keys::eleveurs), shell.list(Keys::elevages), u"b2"_s);
             // The refusal goes through commit() like any other outcome, so both branches end on
             // the same path.
             return fromOutcome(shell.commit(Keys::eleveurs, outcome));
         }},
        {"farm save",
         [](RecordStore &store) {
             ShellState shell(store, kClock);
             shell.start();
             const Record form
                 = rec({{u"nom"_s, u"Dosso"_s}, {u"eleveurId"_s, u"b2"_s}, {u"superficie"_s, 4}});
             return fromOutcome(shell.commit(Keys::elevages,
                                             FarmRegister::save(shell.list(Keys::elevages),
                                                                shell.list(Keys::eleveurs), {}, form, kClock)));
         }},
        {"herd save",
         [](RecordStore &store) {
             const CollectionRead herds = HerdRegister::readHerds(store);
             const CollectionRead animals = readCollectionChecked(store, Keys::animaux);
             // Both lists are inputs of the save below. An error in either stops the operation
             // before anything is written, and the error of the herds is the one told when both
             // failed.
             if (herds.failed() || animals.failed())
                 return Result{false, herds.failed() ? herds.error : animals.error};
             HerdForm form = HerdForm::forNew({}, kClock.today());
             form.nom = u"Embouche"_s;
             form.elevageId = u"f1"_s;
             return fromOutcome(HerdRegister(store, kClock).save(herds.records, animals.records, {}, form));
         }},
        {"herd assignment",
         [](RecordStore &store) {
             // The herd is given as a literal with the id, code, species and farm of the seeded
             // h1, so this operation starts without reading the herds itself.
             const Record herd = rec({{u"id"_s, u"h1"_s},
                                      {u"code"_s, u"TRP-0001"_s},
                                      {u"espece"_s, u"Bovin"_s},
                                      {u"elevageId"_s, u"f1"_s}});
             return fromOutcome(HerdRegister(store, kClock).assign(herd, {u"a2"_s}));
         }},
        {"animal save",
         [](RecordStore &store) {
             const AnimalRegisterData data = AnimalRegisterData::load(store, {});
             // load() hands back its data even when a read failed and keeps the error beside it,
             // so the error has to be asked for before the lists are used.
             if (!data.readError().isEmpty())
                 return Result{false, data.readError()};
             AnimalForm form = AnimalForm::blank({}, kClock.today());
             form.identifiant = u"NE-3"_s;
             form.elevageId = u"f1"_s;
             form.mereId = u"a1"_s;
             return fromOutcome(AnimalRegister(store, kClock).save(data.animals(), data.herds(), form));
         }},
        {"animal delete",
         [](RecordStore &store) {
             const AnimalRegisterData data = AnimalRegisterData::load(store, {});
             if (!data.readError().isEmpty())
                 return Result{false, data.readError()};
             return fromOutcome(AnimalRegister(store, kClock).remove(data.animals(), u"a2"_s));
         }},
        {"finance save",
         [](RecordStore &store) {
             ShellState shell(store, kClock);
             shell.start();
             Record form = FinanceRegister::newForm(kClock);
             form.insert(u"libelle"_s, u"Vaccins"_s);
             form.insert(u"montant"_s, 30000);
             return fromOutcome(FinanceRegister::save(shell, {}, form));
         }},
        {"finance posting",
         [](RecordStore &store) {
             const Record fields = rec({{u"type"_s, u"Dépense"_s},
                                        {u"libelle"_s, u"Soin SAN-0001"_s},
                                        {u"montant"_s, 7000},
                                        {u"origine"_s, u"sante"_s}});
             const std::optional<Record> entry = recordFinanceEntry(store, kClock, fields);
             // recordFinanceEntry() returns an entry or nothing, with no reason attached. A fixed
             // text fills the message, since the tests require one for each operation that was not
             // done.
             return Result{entry.has_value(), entry ? QString() : u"non enregistrée"_s};
         }},
        {"stock article with its initial quantity",
         [](RecordStore &store) {
             ShellState shell(store, kClock);
             shell.start();
             Record form = StockRegister::newForm();
             form.insert(u"produit"_s, u"Tourteau"_s);
             form.insert(u"quantite"_s, 12.5);
             return fromOutcome(StockRegister::createStockArticle(shell, form));
         }},
        {"stock movement",
         [](RecordStore &store) {
             ShellState shell(store, kClock);
             shell.start();
             // Takes 1.5 out of the 4 that seed() put in k1, so the stock is sufficient and a
             // refusal can come only from a fault.
             return fromOutcome(
                 StockRegister::recordStockMovement(shell, u"k1"_s, StockOperation::Exit, 1.5, u"Ration"_s));
         }},
        {"feed purchase of a new article",
         [](RecordStore &store) {
             ShellState shell(store, kClock);
             shell.start();
             PurchaseFields form = PurchaseRegister::newForm(shell);
             form.fournisseur = u"Sahel Intrants"_s;
             form.montant = 35000;
             // No existing article is chosen and a new name is given instead, so the purchase has
             // an article to create besides recording itself.
             form.stockId.clear();
             form.nouvelArticle = u"Tourteau"_s;
             form.quantite = 20;
             return fromOutcome(PurchaseRegister::recordPurchase(shell, form));
         }},
        {"purchase of two animals",
         [](RecordStore &store) {
             ShellState shell(store, kClock);
             shell.start();
             PurchaseFields form = PurchaseRegister::newForm(shell);
             form.nature = u"Animaux"_s;
             form.fournisseur = u"Marché de Tchadoua"_s;
             form.montant = 360000;
             // Two animals for one purchase: a fault between the writes would show as one animal
             // without the other, or as animals without their purchase.
             form.nombre = 2;
             form.espece = u"Bovin"_s;
             form.troupeauId = u"h1"_s;
             return fromOutcome(PurchaseRegister::recordPurchase(shell, form));
         }},
        {"shell start and switch",
         [](RecordStore &store) {
             ShellState shell(store, kClock);
             shell.start();
             // Reloads the lists after the start, so faults can also fall on the second round of
             // reads.
             shell.reloadForSwitch();
             RecordList breeders = shell.list(Keys::eleveurs);
             // A list that failed to read may be empty here, and removeLast() needs at least one
             // element. The empty list is still passed on: replaceList() then has to refuse it, or
             // the 40 stored breeders would be wiped.
             if (!breeders.isEmpty())
                 breeders.removeLast();
             if (shell.replaceList(Keys::eleveurs, breeders))
                 return Result{true, {}};
             // A read error explains the refusal better than the general save message, which is
             // used when the list itself was read without trouble.
             const QString unread = shell.listError(Keys::eleveurs);
             return Result{false, unread.isEmpty() ? Outcome::saveErrorMessage() : unread};
         }},
    };
}

// The whole content of a database, read through a connection of its own,
// with the random ids of new records blotted out.
QMap<QString, QString> content(const QString &path)
{
    // Matches random (version 4) UUIDs: the third group starts with 4 and the fourth with 8, 9, a
    // or b. New records get a different id on each run, so without the replacement two equal runs
    // would never compare equal. Seed ids such as b1 do not match and stay visible.
    static const QRegularExpression uuid(
        u"[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"_s);
    QString error;
    // Read-only, so that looking at the content cannot alter what is being checked.
    const auto store = SqliteStore::open(path, SqliteStore::Mode::ReadOnly, &error);
    EXPECT_TRUE(store) << error.toStdString();
    QMap<QString, QString> values;
    // The expectation above has already failed the test; the return avoids using a null store.
    if (!store)
        return values;
    const std::optional<QStringList> keys = store->readKeys();
    EXPECT_TRUE(keys);
    for (const QString &key : keys.value_or(QStringList())) {
        const StoreRead read = store->read(key);
        EXPECT_FALSE(read.failed()) << key.toStdString();
        // The blotting happens in the copy that is compared, not in the database.
        values.insert(key, QString(read.text).replace(uuid, u"<id>"_s));
    }
    return values;
}

// One way for the disk to fail: which kind of call, the SQLite result code it returns, and whether
// the disk recovers afterwards.
struct Fault
{
    const char *name;
    FaultyVfs::Op op;
    int code;
    bool sticky; // every later call fails too
    // Every operation that meets the fault stops (a single failed read may
    // fall on a collection the operation does not need).
    bool stops;
};

// Keeps two database files in a temporary folder. The seed is written once per test in SetUp() and
// then left alone; runs work on a copy that resetWork() renews, so no run sees what an earlier one
// left behind.
class StoreFaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_seed = m_dir.filePath(u"seed.db"_s);
        m_work = m_dir.filePath(u"work.db"_s);
        // Small pages spread the collections over many reads, each a point
        // where a read can fail.
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(m_seed.toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "PRAGMA page_size=1024; CREATE TABLE t(x); DROP TABLE t;", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        // Local to SetUp(), so the connection is closed before any test copies the file.
        // resetWork() copies the main file alone, and SQLite brings pending log content into it
        // when the last connection closes.
        auto store = SqliteStore::open(m_seed);
        ASSERT_TRUE(store);
        seed(*store);
    }

    // A fresh copy of the seeded database.
    void resetWork()
    {
        // QFile::copy() does not overwrite, so the old file has to go first. Its -wal and -shm
        // companions go too: a log left from the previous run must not be met by the fresh copy.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(m_work + QLatin1String(suffix));
        ASSERT_TRUE(QFile::copy(m_seed, m_work));
    }

    // The content after the operation ran without any fault.
    QMap<QString, QString> expectedAfter(const Operation &operation)
    {
        resetWork();
        {
            // The inner block closes the store before content() opens the file through its own
            // connection.
            auto store = SqliteStore::open(m_work);
            EXPECT_TRUE(operation(*store).done);
        }
        return content(m_work);
    }

    // Counts the calls of the chosen kind and makes one fail. It is armed only around an
    // operation, so copying, opening and checking run without faults.
    FaultyVfs m_vfs;
    QTemporaryDir m_dir;
    QString m_seed;
    QString m_work;
};

} // namespace

TEST_F(StoreFaults, EveryOperationCompletesOrChangesNothingAndSaysWhich)
{
    // Sticky entries stand for a disk that stays bad, the others for a single failure after which
    // the disk works again. The single failed read is the one entry that need not stop an
    // operation.
    const QList<Fault> faults = {
        {"read", FaultyVfs::Op::Read, SQLITE_IOERR_READ, false, false},
        {"unreadable disk", FaultyVfs::Op::Read, SQLITE_IOERR_READ, true, true},
        {"write", FaultyVfs::Op::Write, SQLITE_IOERR_WRITE, false, true},
        {"full disk", FaultyVfs::Op::Write, SQLITE_FULL, true, true},
        {"sync", FaultyVfs::Op::Sync, SQLITE_IOERR_FSYNC, false, true},
        {"truncate", FaultyVfs::Op::Truncate, SQLITE_IOERR_TRUNCATE, false, true},
    };
    resetWork();
    const QMap<QString, QString> before = content(m_work);
    for (const Case &operation : operations()) {
        const QMap<QString, QString> after = expectedAfter(operation.run);
        // If the operation changed nothing, before and after would be equal and the checks below
        // could not tell a completed run from a refused one.
        ASSERT_NE(after, before) << operation.name;
        for (const Fault &fault : faults) {
            int refused = 0;
            int n = 1;
            // n is the position of the call that fails. An operation with 5 writes meets the fault
            // for n = 1 to 5; at n = 6 nothing fires, the run must succeed and the loop ends. The
            // limit of 400 stops the loop if that point is never reached.
            for (; n < 400; ++n) {
                SCOPED_TRACE(std::string(operation.name) + ", " + fault.name + " " + std::to_string(n));
                resetWork();
                Result result;
                bool fired = false;
                {
                    auto store = SqliteStore::open(m_work);
                    ASSERT_TRUE(store);
                    // Armed after the store is open, so the count starts with the calls of the
                    // operation and opening cannot fail.
                    m_vfs.fail(fault.op, n, fault.code, fault.sticky);
                    result = operation.run(*store);
                    fired = m_vfs.fired();
                    // Disarmed while the store is still open: closing it and reading the content
                    // afterwards must work, or the check would measure the fault instead of the
                    // result.
                    m_vfs.disarm();
                }
                const QMap<QString, QString> now = content(m_work);
                // An operation may succeed although the fault fired, but then the whole change
                // must be there. Anything between before and after fails in both branches.
                if (result.done) {
                    EXPECT_EQ(now, after);
                } else {
                    ++refused;
                    EXPECT_EQ(now, before);
                    EXPECT_FALSE(result.message.isEmpty());
                }
                if (!fired) { // every call of this kind went through
                    EXPECT_TRUE(result.done);
                    break;
                }
            }
            // n is still 1 when the operation made no call of this kind, and then there is nothing
            // to require. Otherwise at least one run must have been refused, or errors are being
            // swallowed.
            if (fault.stops && n > 1) { // the fault was met
                EXPECT_GT(refused, 0) << operation.name << ", " << fault.name;
            }
        }
    }
}

TEST_F(StoreFaults, AReadOnlyDatabaseRefusesEveryOperationAndKeepsItsContent)
{
    resetWork();
    const QMap<QString, QString> before = content(m_work);
    for (const Case &operation : operations()) {
        SCOPED_TRACE(operation.name);
        auto store = SqliteStore::open(m_work, SqliteStore::Mode::ReadOnly);
        ASSERT_TRUE(store);
        const Result result = operation.run(*store);
        EXPECT_FALSE(result.done);
        EXPECT_FALSE(result.message.isEmpty());
        // Closes the read-only connection before the content is read through another.
        store.reset();
        EXPECT_EQ(content(m_work), before);
    }
}

TEST_F(StoreFaults, AFailedReadIsReportedAndNotKeptAsAnEmptyCollection)
{
    resetWork();
    // Taken before the other connection adds its key, for the comparison at the end.
    const qsizetype keyCount = content(m_work).size();
    auto store = SqliteStore::open(m_work);
    ASSERT_TRUE(store);
    // A change by another connection makes the pages this one holds stale,
    // so that what follows reads the file.
    auto other = SqliteStore::open(m_work);
    // This key is not among the seeded ones, so it also adds one to the number of keys. The second
    // connection stays open to the end of the test.
    ASSERT_TRUE(other && other->set(Keys::meteoVille, u"{}"_s));
    // Sticky from the first read, so that each of the ways of reading tried below meets the
    // failure, however many reads the ones before it made.
    m_vfs.fail(FaultyVfs::Op::Read, 1, SQLITE_IOERR_READ, true);
    const CollectionRead failed = readCollectionChecked(*store, Keys::eleveurs);
    EXPECT_TRUE(failed.failed());
    EXPECT_TRUE(failed.error.startsWith(u"Lecture des données impossible : "_s))
        << failed.error.toStdString();
    EXPECT_EQ(store->read(Keys::animaux).state, StoreRead::State::Failed);
    // No list at all, which a caller can tell from the empty list of an empty store.
    EXPECT_EQ(store->readKeys(), std::nullopt);
    QByteArray utf8;
    QString text;
    EXPECT_EQ(store->readUtf8(Keys::sante, utf8, text), RecordStore::Utf8Read::Failed);
    m_vfs.disarm();
    // Read again once the disk answers: the failure was not cached.
    EXPECT_EQ(readCollectionChecked(*store, Keys::eleveurs).records.size(), 40);
    // One more than at the start: the key written by the other connection is seen as well.
    EXPECT_EQ(store->readKeys().value_or(QStringList()).size(), keyCount + 1);
}
