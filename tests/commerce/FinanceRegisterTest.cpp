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
    void start(const char *finances, const char *payments = "[]")
    {
        m_store.set(Keys::finances, QString::fromUtf8(finances));
        m_store.set(Keys::encaissements, QString::fromUtf8(payments));
        m_shell.start();
    }

    FinanceForm form(const QString &libelle, const QString &montant) const
    {
        FinanceForm f = m_register.newForm();
        f.libelle = libelle;
        f.montant = montant;
        return f;
    }

    QString storedFinances() const { return m_store.get(Keys::finances).value_or(QString()); }

    MemoryStore m_store;
    // 23:30 UTC: the local date may already be the next day, the form takes the UTC one.
    FixedClock m_clock{QDateTime(QDate(2026, 3, 14), QTime(23, 30, 5, 120), Qt::UTC)};
    ShellState m_shell{m_store, m_clock};
    FinanceRegister m_register{m_shell, m_clock};
};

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
    const FinanceForm first = m_register.newForm();
    EXPECT_EQ(first.type, u"Dépense"_s);
    EXPECT_EQ(first.dateOperation, u"2026-03-14"_s);
    EXPECT_EQ(first.categorie, u"Alimentation"_s);
    EXPECT_EQ(first.montant, u"0"_s);
    EXPECT_EQ(first.modePaiement, u"Espèces"_s);
    EXPECT_TRUE(first.libelle.isEmpty());
    EXPECT_FALSE(first.isComplete()) << "no label yet";

    m_clock.advanceMs(3600 * 1000);
    EXPECT_EQ(m_register.newForm().dateOperation, u"2026-03-15"_s);
}

TEST_F(FinanceRegisterTest, TheDialogSubmitsOnlyWithDateLabelAndAWholeAmountOfAtLeastZero)
{
    struct Case
    {
        QString date;
        QString libelle;
        QString montant;
        bool complete;
    };
    const Case cases[] = {
        {u"2026-03-14"_s, u"Foin"_s, u"0"_s, true},     {u"2026-03-14"_s, u"   "_s, u"5000"_s, true},
        {QString(), u"Foin"_s, u"5000"_s, false},       {u"2026-03-14"_s, QString(), u"5000"_s, false},
        {u"2026-03-14"_s, u"Foin"_s, QString(), false}, {u"2026-03-14"_s, u"Foin"_s, u"-1"_s, false},
        {u"2026-03-14"_s, u"Foin"_s, u"12.5"_s, false}, {u"2026-03-14"_s, u"Foin"_s, u"douze"_s, false},
    };
    for (const Case &c : cases) {
        FinanceForm f;
        f.dateOperation = c.date;
        f.libelle = c.libelle;
        f.montant = c.montant;
        EXPECT_EQ(f.isComplete(), c.complete) << c.libelle.toStdString() << " / " << c.montant.toStdString();
    }
}

TEST_F(FinanceRegisterTest, BlankLabelOrAmountNotAboveZeroIsRefusedAndNothingIsWritten)
{
    start(kThreeEntries);
    const QString before = storedFinances();
    const int writes = m_store.writeCount();
    const std::pair<QString, QString> cases[] = {
        {u"Achat de foin"_s, u"0"_s},
        {u"   "_s, u"5000"_s},
        {u"\t"_s, u"0"_s},
        {u"Achat de foin"_s, u"illisible"_s},
    };
    for (const auto &[libelle, montant] : cases) {
        const FinanceOutcome outcome = m_register.save(form(libelle, montant));
        EXPECT_FALSE(outcome.changed);
        EXPECT_EQ(outcome.message, u"Libellé et montant positif obligatoires"_s);
    }
    // The same rule holds when editing.
    EXPECT_EQ(m_register.save(form(u"  "_s, u"100"_s), u"f1"_s).message,
              u"Libellé et montant positif obligatoires"_s);
    EXPECT_EQ(m_store.writeCount(), writes);
    EXPECT_EQ(storedFinances(), before);
    EXPECT_EQ(m_register.entries().size(), 3);
}

TEST_F(FinanceRegisterTest, NewEntryIsPutFirstWithTheNextCodeOverAllDigitsOfTheCodes)
{
    start(kThreeEntries);
    FinanceForm f = form(u"  Location de camion "_s, u"35000"_s);
    f.modePaiement = u"Mobile Money"_s;
    const FinanceOutcome outcome = m_register.save(f);
    ASSERT_TRUE(outcome.changed);
    EXPECT_EQ(outcome.message, u"Opération financière enregistrée"_s);

    const RecordList stored = readCollection(m_store, Keys::finances);
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(stored, m_register.entries());
    const Record &created = stored.first();
    EXPECT_EQ(created.value(u"id"_s).toString(), outcome.entryId);
    EXPECT_EQ(created.value(u"id"_s).toString().size(), 36);
    // "FIN-12B3" reads 123 over all its digits.
    EXPECT_EQ(created.value(u"code"_s).toString(), u"FIN-0124"_s);
    EXPECT_EQ(created.value(u"libelle"_s).toString(), u"  Location de camion "_s);
    EXPECT_TRUE(created.value(u"montant"_s).isDouble());
    EXPECT_EQ(created.value(u"montant"_s).toDouble(), 35000);
    EXPECT_EQ(created.value(u"dateOperation"_s).toString(), u"2026-03-14"_s);
    EXPECT_EQ(created.value(u"createdAt"_s).toString(), u"2026-03-14T23:30:05.120Z"_s);
    EXPECT_FALSE(created.contains(u"origine"_s));
}

TEST_F(FinanceRegisterTest, EditLaysTheFormOverTheStoredEntry)
{
    start(kThreeEntries);
    const FinanceFormOpening opening = m_register.editForm(u"f1"_s);
    ASSERT_TRUE(opening.form);
    EXPECT_EQ(opening.form->libelle, u"Salaire du berger"_s);
    EXPECT_EQ(opening.form->montant, u"45000"_s);
    EXPECT_EQ(opening.form->categorie, u"Main-d’œuvre"_s);
    EXPECT_EQ(opening.form->observations, u"Mars"_s);

    FinanceForm f = *opening.form;
    f.montant = u"47500"_s;
    f.type = u"Recette"_s;
    const FinanceOutcome outcome = m_register.save(f, u"f1"_s);
    ASSERT_TRUE(outcome.changed);
    EXPECT_EQ(outcome.message, u"Opération financière modifiée"_s);
    const RecordList stored = readCollection(m_store, Keys::finances);
    ASSERT_EQ(stored.size(), 3);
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
        const FinanceFormOpening opening = m_register.editForm(id);
        EXPECT_FALSE(opening.form);
        EXPECT_EQ(opening.refusal, u"Écriture liée à un autre module : modification interdite"_s);
        EXPECT_EQ(m_register.save(form(u"Corrigé"_s, u"10"_s), id).message,
                  u"Écriture liée à un autre module : modification interdite"_s);
        const FinanceOutcome removal = m_register.remove(id);
        EXPECT_FALSE(removal.changed);
        EXPECT_EQ(removal.message, u"Écriture liée à un autre module : suppression interdite"_s);
    }
    EXPECT_EQ(storedFinances(), before);
    EXPECT_EQ(m_register.protection().protectedCount(m_register.entries()), 2);

    // The damaged payment pointing at f1 protects nothing.
    const FinanceOutcome removal = m_register.remove(u"f1"_s);
    EXPECT_TRUE(removal.changed);
    EXPECT_EQ(removal.message, u"Opération financière supprimée"_s);
    EXPECT_EQ(indexOfId(readCollection(m_store, Keys::finances), u"f1"_s), -1);
}

TEST_F(FinanceRegisterTest, AFailedWriteIsReportedAndKeepsTheStoreAndTheList)
{
    start(kThreeEntries);
    const QString before = storedFinances();
    const RecordList list = m_register.entries();
    m_store.failAllWrites(true);

    const FinanceOutcome outcomes[] = {
        m_register.save(form(u"Achat de foin"_s, u"12000"_s)),
        m_register.save(form(u"Salaire"_s, u"50000"_s), u"f1"_s),
        m_register.remove(u"f1"_s),
    };
    for (const FinanceOutcome &outcome : outcomes) {
        EXPECT_FALSE(outcome.changed);
        EXPECT_EQ(outcome.message, u"Erreur : impossible de sauvegarder."_s);
    }
    EXPECT_EQ(storedFinances(), before);
    EXPECT_EQ(m_register.entries(), list);
}

TEST_F(FinanceRegisterTest, DeletingTheOnlyEntryEmptiesTheRegister)
{
    start(R"([{"id":"f1","code":"FIN-0001","type":"Dépense","libelle":"Foin","montant":100}])");
    EXPECT_EQ(m_register.remove(u"f1"_s).message, u"Opération financière supprimée"_s);
    EXPECT_TRUE(m_register.entries().isEmpty());
    EXPECT_EQ(storedFinances(), u"[]"_s);
}

// Entries or payments the store could not read: nothing is written, and the
// message says why.
TEST_F(FinanceRegisterTest, ARegisterThatCannotBeReadIsNeitherChangedNorWrittenOver)
{
    start(kThreeEntries, kPayments);
    const QString before = storedFinances();
    const QString error = u"Lecture des données impossible : "_s + MemoryStore::readError();
    for (const QString &key : {Keys::finances, Keys::encaissements}) {
        SCOPED_TRACE(key.toStdString());
        m_store.failReadsOf({key});
        ShellState shell(m_store, m_clock);
        shell.start();
        FinanceRegister finances(shell, m_clock);
        for (const FinanceOutcome &outcome :
             {finances.save(form(u"Achat de foin"_s, u"12000"_s)), finances.remove(u"f1"_s)}) {
            EXPECT_FALSE(outcome.changed);
            EXPECT_EQ(outcome.message, error);
        }
        m_store.clearFailures();
        EXPECT_EQ(storedFinances(), before);
    }
}
