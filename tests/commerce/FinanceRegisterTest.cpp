/*
 * Tests creating, editing and deleting finance entries through FinanceRegister, on a started shell
 * over an in-memory store. Each test calls start() with JSON for the entries and, where needed,
 * the payments, then acts through the register. Results are checked on the outcome, on the stored
 * text and on the list the shell keeps in memory, which must agree after success and stay
 * untouched after a refusal or a failed write.
 */
#include "commerce/FinanceRegister.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/ShellState.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// A shell started on a store holding the given finance entries and payments.
class FinanceRegisterTest : public ::testing::Test
{
protected:
    // Both keys are written before the shell starts, because that is when it loads its lists.
    // Payments default to an empty list, which leaves the origin of an entry as the one possible
    // reason for protection.
    void start(const char *finances, const char *payments = "[]")
    {
        m_store.set(Keys::finances, QString::fromUtf8(finances));
        m_store.set(Keys::encaissements, QString::fromUtf8(payments));
        m_shell.start();
    }

    // A new form as the dialog gives it back, with a label and an amount.
    Record form(const QString &libelle, const QJsonValue &montant) const
    {
        // The amount is a QJsonValue so that tests can pass text or null as well as numbers. The
        // other fields keep the defaults of a new form, dated by the fixed clock.
        Record f = FinanceRegister::newForm(m_clock);
        f.insert(u"libelle"_s, libelle);
        f.insert(u"montant"_s, montant);
        return f;
    }

    // A reference to the shell's live list; a test that compares before and after has to copy it
    // first.
    const RecordList &entries() const { return m_shell.list(Keys::finances); }

    // The raw text shows any change of content, including one that parsing would hide. A missing
    // key gives an empty string, which differs from the "[]" of an empty list.
    QString storedFinances() const { return m_store.get(Keys::finances).value_or(QString()); }

    MemoryStore m_store;
    // 23:30 UTC: the local date may already be the next day, the form takes the UTC one.
    FixedClock m_clock{QDateTime(QDate(2026, 3, 14), QTime(23, 30, 5, 120), Qt::UTC)};
    // Declared last because it is built on the store and the clock.
    ShellState m_shell{m_store, m_clock};
};

// Newest first. Each entry serves a purpose: f3 has an origin and a code with a letter among its
// digits, f2 can be tied to a payment, and f1 has a "piece" field that the form does not know.
const char *const kThreeEntries = R"([
 {"id":"f3","code":"FIN-12B3","type":"Dépense","dateOperation":"2026-03-10","libelle":"Vaccination SAN-0004",
  "categorie":"Santé vétérinaire","montant":7500,"modePaiement":"Espèces","observations":"","origine":"Santé SAN-0004",
  "createdAt":"2026-03-10T08:00:00.000Z"},
 {"id":"f2","code":"FIN-0002","type":"Recette","dateOperation":"2026-03-09","libelle":"Encaissement REC-0001",
  "categorie":"Vente d'animaux","montant":150000,"modePaiement":"Mobile Money","observations":"",
  "createdAt":"2026-03-09T08:00:00.000Z"},
 {"id":"f1","code":"FIN-0001","type":"Dépense","dateOperation":"2026-03-01","libelle":"Salaire du berger",
  "categorie":"Main-d’œuvre","montant":45000,"modePaiement":"Espèces","observations":"Mars",
  "createdAt":"2026-03-01T08:00:00.000Z","piece":"B-17"}
])";

// f2 is the receipt of a valid payment; a damaged payment points at f1 and protects nothing.
const char *const kPayments = R"([
 {"id":"p1","code":"REC-0001","venteId":"v1","financeId":"f2","montant":150000},
 {"id":"p2","code":"REC-0002","venteId":"v2","financeId":"f1","montant":0}
])";

} // namespace

TEST_F(FinanceRegisterTest, NewFormTakesTheUtcDateAtTheMomentOfOpening)
{
    start("[]");
    const Record first = FinanceRegister::newForm(m_clock);
    EXPECT_EQ(first.value(u"type"_s), u"Dépense"_s);
    EXPECT_EQ(first.value(u"dateOperation"_s), u"2026-03-14"_s);
    EXPECT_EQ(first.value(u"categorie"_s), u"Alimentation"_s);
    EXPECT_EQ(first.value(u"montant"_s), 0);
    EXPECT_EQ(first.value(u"modePaiement"_s), u"Espèces"_s);
    EXPECT_EQ(first.value(u"libelle"_s), QString());
    EXPECT_EQ(first.value(u"observations"_s), QString());

    // One hour takes 23:30:05 UTC on the 14th to 00:30:05 on the 15th, so the second form must
    // carry the new date.
    m_clock.advanceMs(3600 * 1000);
    EXPECT_EQ(FinanceRegister::newForm(m_clock).value(u"dateOperation"_s), u"2026-03-15"_s);
}

TEST_F(FinanceRegisterTest, BlankLabelOrAmountNotAboveZeroIsRefusedAndNothingIsWritten)
{
    start(kThreeEntries);
    const QString before = storedFinances();
    // Counted after start(), so that filling the store is left out.
    const int writes = m_store.writeCount();
    // Covers a bad amount with a good label, a blank label with a good amount, and both at fault.
    // Text that is no number and null count as amounts not above zero.
    const std::pair<QString, QJsonValue> cases[] = {
        {u"Achat de foin"_s, 0},
        {u"   "_s, 5000},
        {u"\t"_s, 0},
        {u"Achat de foin"_s, u"illisible"_s},
        {u"Achat de foin"_s, QJsonValue::Null},
    };
    for (const auto &[libelle, montant] : cases) {
        const Outcome outcome = FinanceRegister::save(m_shell, {}, form(libelle, montant));
        EXPECT_TRUE(outcome.isRefused());
        EXPECT_EQ(outcome.message, u"Libellé et montant positif obligatoires"_s);
    }
    // The same rule holds when editing.
    EXPECT_EQ(FinanceRegister::save(m_shell, u"f1"_s, form(u"  "_s, 100)).message,
              u"Libellé et montant positif obligatoires"_s);
    // The count would reveal a write even if it put back identical text, which the comparison of
    // contents cannot do.
    EXPECT_EQ(m_store.writeCount(), writes);
    EXPECT_EQ(storedFinances(), before);
    EXPECT_EQ(entries().size(), 3);
}

// The digits of the existing codes read 123, 2 and 1; the highest plus one gives 124, padded to
// four digits as FIN-0124. Counting entries or stopping at the letter would give another code.
TEST_F(FinanceRegisterTest, NewEntryIsPutFirstWithTheNextCodeOverAllDigitsOfTheCodes)
{
    start(kThreeEntries);
    Record f = form(u"  Location de camion "_s, 35000);
    f.insert(u"modePaiement"_s, u"Mobile Money"_s);
    const Outcome outcome = FinanceRegister::save(m_shell, {}, f);
    ASSERT_TRUE(outcome.isDone());
    EXPECT_EQ(outcome.message, u"Opération financière enregistrée"_s);

    const RecordList stored = readCollection(m_store, Keys::finances);
    ASSERT_EQ(stored.size(), 4);
    // The shell's list must match the store after the save, with no restart in between.
    EXPECT_EQ(stored, entries());
    const Record &created = stored.first();
    EXPECT_EQ(created.value(u"id"_s).toString(), outcome.recordId);
    // 36 characters is the length of a UUID written with hyphens and without braces.
    EXPECT_EQ(created.value(u"id"_s).toString().size(), 36);
    // "FIN-12B3" reads 123 over all its digits.
    EXPECT_EQ(created.value(u"code"_s).toString(), u"FIN-0124"_s);
    // The outer spaces survive: trimming serves to detect a blank label, not to alter what is
    // stored.
    EXPECT_EQ(created.value(u"libelle"_s).toString(), u"  Location de camion "_s);
    EXPECT_TRUE(created.value(u"montant"_s).isDouble());
    EXPECT_EQ(created.value(u"montant"_s).toDouble(), 35000);
    EXPECT_EQ(created.value(u"modePaiement"_s).toString(), u"Mobile Money"_s);
    EXPECT_EQ(created.value(u"dateOperation"_s).toString(), u"2026-03-14"_s);
    EXPECT_EQ(created.value(u"createdAt"_s).toString(), u"2026-03-14T23:30:05.120Z"_s);
    // Without an origin, an entry made by hand stays open to editing and deletion.
    EXPECT_FALSE(created.contains(u"origine"_s));
}

TEST_F(FinanceRegisterTest, EditLaysTheFormOverTheStoredEntry)
{
    start(kThreeEntries);
    const FinanceFormOpening opening = FinanceRegister::editForm(m_shell, u"f1"_s);
    ASSERT_TRUE(opening.form);
    Record f = *opening.form;
    EXPECT_EQ(f.value(u"libelle"_s), u"Salaire du berger"_s);
    // The form holds the amount as text although the store has the number 45000; the save below
    // turns the edited value into a stored number.
    EXPECT_EQ(f.value(u"montant"_s), u"45000"_s);
    EXPECT_EQ(f.value(u"categorie"_s), u"Main-d’œuvre"_s);
    EXPECT_EQ(f.value(u"observations"_s), u"Mars"_s);
    // These fields stay out of the form. As saving lays the form over the stored record, whatever
    // the form does not name keeps its stored value, which is how "piece" survives.
    for (const char *kept : {"id", "code", "createdAt", "piece"})
        EXPECT_FALSE(f.contains(QLatin1String(kept))) << kept;

    f.insert(u"montant"_s, 47500);
    f.insert(u"type"_s, u"Recette"_s);
    const Outcome outcome = FinanceRegister::save(m_shell, u"f1"_s, f);
    ASSERT_TRUE(outcome.isDone());
    EXPECT_EQ(outcome.message, u"Opération financière modifiée"_s);
    EXPECT_EQ(outcome.recordId, u"f1"_s);
    const RecordList stored = readCollection(m_store, Keys::finances);
    ASSERT_EQ(stored.size(), 3);
    // Still at position 2: an edited entry keeps its place, unlike a new one, which goes first.
    const Record &edited = stored.at(2);
    EXPECT_EQ(edited.value(u"code"_s).toString(), u"FIN-0001"_s);
    EXPECT_EQ(edited.value(u"createdAt"_s).toString(), u"2026-03-01T08:00:00.000Z"_s);
    EXPECT_EQ(edited.value(u"piece"_s).toString(), u"B-17"_s);
    EXPECT_EQ(edited.value(u"montant"_s).toDouble(), 47500);
    EXPECT_EQ(edited.value(u"type"_s).toString(), u"Recette"_s);
}

TEST_F(FinanceRegisterTest, ProtectedEntriesCanBeNeitherEditedNorDeleted)
{
    start(kThreeEntries, kPayments);
    const QString before = storedFinances();
    // f3 by its origin, f2 by the payment that posted it.
    for (const QString &id : {u"f3"_s, u"f2"_s}) {
        SCOPED_TRACE(id.toStdString());
        const FinanceFormOpening opening = FinanceRegister::editForm(m_shell, id);
        EXPECT_FALSE(opening.form);
        EXPECT_TRUE(opening.refusal.isRefused());
        EXPECT_EQ(opening.refusal.message, u"Écriture liée à un autre module : modification interdite"_s);
        // Saving checks the protection itself and does not rely on the form having been refused
        // earlier.
        EXPECT_EQ(FinanceRegister::save(m_shell, id, form(u"Corrigé"_s, 10)).message,
                  u"Écriture liée à un autre module : modification interdite"_s);
        const Outcome removal = FinanceRegister::remove(m_shell, id);
        EXPECT_TRUE(removal.isRefused());
        EXPECT_EQ(removal.message, u"Écriture liée à un autre module : suppression interdite"_s);
    }
    EXPECT_EQ(storedFinances(), before);
    EXPECT_EQ(FinanceRegister::protection(m_shell).protectedCount(entries()), 2);

    // The damaged payment pointing at f1 protects nothing.
    const Outcome removal = FinanceRegister::remove(m_shell, u"f1"_s);
    EXPECT_TRUE(removal.isDone());
    EXPECT_EQ(removal.message, u"Opération financière supprimée"_s);
    EXPECT_EQ(indexOfId(readCollection(m_store, Keys::finances), u"f1"_s), -1);
}

TEST_F(FinanceRegisterTest, AFailedWriteIsReportedAndKeepsTheStoreAndTheList)
{
    start(kThreeEntries);
    const QString before = storedFinances();
    // A copy, since entries() returns a reference that would follow any change and make the final
    // comparison meaningless.
    const RecordList list = entries();
    m_store.failAllWrites(true);

    // Runs a creation, an edit and a deletion in this order. Each must leave the state as it was,
    // so one comparison after the loop covers the three.
    const Outcome outcomes[] = {
        FinanceRegister::save(m_shell, {}, form(u"Achat de foin"_s, 12000)),
        FinanceRegister::save(m_shell, u"f1"_s, form(u"Salaire"_s, 50000)),
        FinanceRegister::remove(m_shell, u"f1"_s),
    };
    for (const Outcome &outcome : outcomes) {
        EXPECT_TRUE(outcome.isWriteFailure());
        EXPECT_EQ(outcome.message, u"Erreur : impossible de sauvegarder."_s);
    }
    EXPECT_EQ(storedFinances(), before);
    EXPECT_EQ(entries(), list);
}

TEST_F(FinanceRegisterTest, DeletingTheOnlyEntryEmptiesTheRegister)
{
    start(R"([{"id":"f1","code":"FIN-0001","type":"Dépense","libelle":"Foin","montant":100}])");
    EXPECT_EQ(FinanceRegister::remove(m_shell, u"f1"_s).message, u"Opération financière supprimée"_s);
    EXPECT_TRUE(entries().isEmpty());
    // An empty list is written as "[]"; the key is not removed.
    EXPECT_EQ(storedFinances(), u"[]"_s);
}

// Entries or payments the store could not read: nothing is written, and the
// message says why.
TEST_F(FinanceRegisterTest, ARegisterThatCannotBeReadIsNeitherChangedNorWrittenOver)
{
    start(kThreeEntries, kPayments);
    const QString before = storedFinances();
    const QString error = u"Lecture des données impossible : "_s + MemoryStore::readError();
    // Unreadable payments block changes just as unreadable entries do, because without them nobody
    // can tell which entries are protected. Even a new entry is refused.
    for (const QString &key : {Keys::finances, Keys::encaissements}) {
        SCOPED_TRACE(key.toStdString());
        m_store.failReadsOf({key});
        // A new shell is started after the failure is set, since the fixture's shell has already
        // loaded its lists successfully.
        ShellState shell(m_store, m_clock);
        shell.start();
        for (const Outcome &outcome : {FinanceRegister::save(shell, {}, form(u"Achat de foin"_s, 12000)),
                                       FinanceRegister::remove(shell, u"f1"_s)}) {
            EXPECT_FALSE(outcome.isDone());
            EXPECT_EQ(outcome.message, error);
        }
        // Reads must work again before the stored text can be compared.
        m_store.clearFailures();
        EXPECT_EQ(storedFinances(), before);
    }
}
