/*
 * Exercises production records from entry and editing to posting into stock and totals, against an
 * in-memory store and a clock that stands still. A test writes its collections with put, then
 * calls start, which loads the shell from the store and builds the look-ups from the shell; the
 * operations take both. The look-ups do not follow later changes by themselves, so the order put,
 * start, operation matters. Results are checked in the Outcome message, the shell's lists and the
 * raw text of the store. Posting into stock goes through a journal that a later start can replay.
 * The totals tests work on plain lists instead.
 */
#include "commerce/ProductionRegister.h"
#include "commerce/ProductionDisplay.h"
#include "commerce/ProductionLookups.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/ShellState.h"

#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// The visible code is derived from the id, so b1 becomes ELV-b1; farms and herds follow the same
// pattern with their own prefixes.
Record breeder(const QString &id, const QString &prenom, const QString &nom)
{
    return Record{
        {u"id"_s, id}, {u"code"_s, QString(u"ELV-"_s + id)}, {u"prenom"_s, prenom}, {u"nom"_s, nom}};
}

// eleveurId is the link that saving compares with the breeder of the form: f2 belongs to b2, so a
// form for b1 that names f2 is refused.
Record farm(const QString &id, const QString &breederId, const QString &nom)
{
    return Record{
        {u"id"_s, id}, {u"code"_s, QString(u"ELG-"_s + id)}, {u"nom"_s, nom}, {u"eleveurId"_s, breederId}};
}

Record herd(const QString &id, const QString &farmId, const QString &nom)
{
    return Record{
        {u"id"_s, id}, {u"code"_s, QString(u"TRP-"_s + id)}, {u"nom"_s, nom}, {u"elevageId"_s, farmId}};
}

// The status decides whether the animal counts for its herd's withdrawal date, so a test passes
// another value than the default to take it out. The name stays empty because no test relies on
// it.
Record animal(const QString &id, const QString &farmId, const QString &herdId,
              const QString &statut = u"Présent"_s)
{
    return Record{{u"id"_s, id},
                  {u"identifiant"_s, QString(u"NE-"_s + id)},
                  {u"nom"_s, QString()},
                  {u"elevageId"_s, farmId},
                  {u"troupeauId"_s, herdId},
                  {u"statut"_s, statut}};
}

// A realised treatment with a withdrawal period, on an animal or a herd.
Record treatment(const QString &id, const QString &cible, const QString &target, const QString &date,
                 int days)
{
    // Exactly one of the two links is filled. A target kind other than Animal is taken as a herd,
    // so a misspelt kind would put the animal's id into troupeauId.
    const bool onAnimal = cible == u"Animal"_s;
    return Record{{u"id"_s, id},
                  {u"date"_s, date},
                  {u"type"_s, u"Traitement"_s},
                  {u"cible"_s, cible},
                  {u"animalId"_s, onAnimal ? target : QString()},
                  {u"troupeauId"_s, onAnimal ? QString() : target},
                  {u"delaiAttenteJours"_s, days},
                  {u"statut"_s, u"Réalisé"_s}};
}

// Quantity and price are JSON values rather than numbers so that a test can also store text such
// as "beaucoup" or "abc" and see how unreadable amounts are treated. Breeder b1, farm f1 and the
// 14th are fixed; a test that needs others overwrites the field afterwards.
Record production(const QString &id, const QString &code, const QString &produit, const QJsonValue &quantite,
                  const QString &unite = u"litres"_s, const QJsonValue &prix = 0)
{
    return Record{{u"id"_s, id},
                  {u"code"_s, code},
                  {u"eleveurId"_s, u"b1"_s},
                  {u"elevageId"_s, u"f1"_s},
                  {u"produit"_s, produit},
                  {u"troupeauId"_s, QString()},
                  {u"animalId"_s, QString()},
                  {u"dateProduction"_s, u"2026-03-14"_s},
                  {u"quantite"_s, quantite},
                  {u"unite"_s, unite},
                  {u"prixUnitaire"_s, prix},
                  {u"observations"_s, QString()},
                  {u"createdAt"_s, u"2026-03-14T08:00:00.000Z"_s}};
}

// Works on its own copy, so the record passed in stays as it was. Both links are set each time:
// leaving out the animal clears a link the record already had.
Record linked(Record record, const QString &herdId, const QString &animalId = {})
{
    record.insert(u"troupeauId"_s, herdId);
    record.insert(u"animalId"_s, animalId);
    return record;
}

// Breeder b1 (farms f1 and f3) and b2 (farm f2); herd h1 of f1 holds a1, a2
// (present) and a3 (sold); herd h2 of f2 holds a4; h1 had a treatment with
// a 7-day withdrawal two days before the 14th.
class ProductionRegisterTest : public ::testing::Test
{
protected:
    // Besides the animals named above, herd h3 of f1 holds a5, treated on 1 March for 5 days, so
    // its period ends on the 6th and is over by the 14th. The shell is not started here, which
    // leaves each test free to add productions or postings before it calls start.
    void SetUp() override
    {
        put(Keys::eleveurs,
            {breeder(u"b1"_s, u"Awa"_s, u"Diallo"_s), breeder(u"b2"_s, u"Moussa"_s, u"Abdou"_s)});
        put(Keys::elevages,
            {farm(u"f1"_s, u"b1"_s, u"Campement de Dakoro"_s), farm(u"f2"_s, u"b2"_s, u"Ferme de Say"_s),
             farm(u"f3"_s, u"b1"_s, u"Parc de Tahoua"_s)});
        put(Keys::troupeaux,
            {herd(u"h1"_s, u"f1"_s, u"Vaches laitières"_s), herd(u"h2"_s, u"f2"_s, u"Béliers"_s),
             herd(u"h3"_s, u"f1"_s, u"Chèvres rousses"_s)});
        put(Keys::animaux,
            {animal(u"a1"_s, u"f1"_s, u"h1"_s), animal(u"a2"_s, u"f1"_s, u"h1"_s),
             animal(u"a3"_s, u"f1"_s, u"h1"_s, u"Vendu"_s), animal(u"a4"_s, u"f2"_s, u"h2"_s),
             animal(u"a5"_s, u"f1"_s, u"h3"_s)});
        put(Keys::sante,
            {treatment(u"s1"_s, u"Troupeau"_s, u"h1"_s, u"2026-03-12"_s, 7),
             treatment(u"s2"_s, u"Animal"_s, u"a5"_s, u"2026-03-01"_s, 5)});
    }

    // Replaces the whole collection under the key. A fatal assertion only leaves this helper, not
    // the test that called it; when it fails during SetUp, the test body is not run.
    void put(const QString &key, const RecordList &records)
    {
        ASSERT_TRUE(writeCollection(m_store, key, records));
    }

    // The shell has to load first because the look-ups are built from its lists. Collections
    // written with put after a start are seen only once this is called again.
    void start()
    {
        m_shell.start();
        m_lookups = ProductionLookups::fromShell(m_shell);
    }

    // A form that passes the checks as it stands: f1 belongs to b1, the date is today's and there
    // is no herd or animal. Refusal tests change one field of it, so the message they get points
    // to that field. It has no id, code or creation time, since these are not fields of the form.
    static Record form(const QJsonValue &quantite = 12, const QString &produit = u"Lait"_s)
    {
        return Record{{u"eleveurId"_s, u"b1"_s},  {u"elevageId"_s, u"f1"_s},
                      {u"produit"_s, produit},    {u"troupeauId"_s, QString()},
                      {u"animalId"_s, QString()}, {u"dateProduction"_s, u"2026-03-14"_s},
                      {u"quantite"_s, quantite},  {u"unite"_s, ProductionRegister::unitFor(produit)},
                      {u"prixUnitaire"_s, 350},   {u"observations"_s, u"Traite du matin"_s}};
    }

    // An empty editedId means a new production, otherwise the record of that id is edited. The
    // look-ups are left as they were, so a test that goes on to use what it saved rebuilds them
    // first.
    Outcome save(const Record &f, const QString &editedId = {})
    {
        return ProductionRegister::saveProduction(m_shell, m_lookups, f, editedId);
    }
    // Passes the shell's postings on to the look-ups after the attempt, whatever its outcome, so
    // that the next operation of the test knows which productions have been entered.
    Outcome enter(const QString &id)
    {
        const Outcome outcome = ProductionRegister::enterProductionInStock(m_shell, m_lookups, id);
        m_lookups.setPostings(m_shell.list(Keys::productionEntrees));
        return outcome;
    }

    const RecordList &productions() const { return m_shell.list(Keys::production); }
    // A missing key reads as a marker text rather than as an empty string, so a before and after
    // comparison also notices a key that was created or removed.
    QString stored(const QString &key) const { return m_store.get(key).value_or(u"<absent>"_s); }
    // Postings have no id of their own, unlike the other records here, so they are read back with
    // the loose reader.
    RecordList loose(const QString &key) const { return readLooseCollection(m_store, key).records; }

    // Members are initialised in the order of their declaration, and m_shell is built from the
    // store and the clock. Both must therefore stay above it.
    MemoryStore m_store;
    // Half past eleven at night in UTC: one hour further east it is already 00:30 on the 15th. A
    // date taken from local time instead of UTC would differ there and fail the date checks.
    FixedClock m_clock{QDateTime(QDate(2026, 3, 14), QTime(23, 30), Qt::UTC)};
    ShellState m_shell{m_store, m_clock};
    ProductionLookups m_lookups;
};

} // namespace

TEST_F(ProductionRegisterTest, TheNewFormTakesTheFirstBreederItsFirstFarmAndTheUtcDate)
{
    start();
    // b1 owns f1 and f3; f1 is proposed because it comes first in the stored farms.
    const Record f = ProductionRegister::newForm(m_lookups, m_clock.todayUtc());
    EXPECT_EQ(f.text(u"eleveurId"), u"b1"_s);
    EXPECT_EQ(f.text(u"elevageId"), u"f1"_s);
    EXPECT_EQ(f.text(u"produit"), u"Lait"_s);
    EXPECT_EQ(f.text(u"unite"), u"litres"_s);
    EXPECT_EQ(f.text(u"dateProduction"), u"2026-03-14"_s);
    // The lists are compared in order, so a field that is added, missing or moved in the new form
    // fails here.
    EXPECT_EQ(f.keys(), ProductionRegister::formKeys());

    // A first breeder without a farm: the first farm of all.
    put(Keys::eleveurs, {breeder(u"b9"_s, u"Ali"_s, u"Sani"_s), breeder(u"b1"_s, u"Awa"_s, u"Diallo"_s)});
    start();
    const Record other = ProductionRegister::newForm(m_lookups, m_clock.todayUtc());
    EXPECT_EQ(other.text(u"eleveurId"), u"b9"_s);
    EXPECT_EQ(other.text(u"elevageId"), u"f1"_s);

    // Only the first pair spells out its type, which the braces after it are converted to. Keep it
    // on whichever entry comes first.
    for (const auto &[product, unit] : {std::pair{u"Lait"_s, u"litres"_s},
                                        {u"Viande"_s, u"kg"_s},
                                        {u"Œufs"_s, u"unités"_s},
                                        {u"Peaux et cuirs"_s, u"unités"_s},
                                        {u"Fumier"_s, u"kg"_s},
                                        {u"Poils"_s, u"kg"_s}})
        EXPECT_EQ(ProductionRegister::unitFor(product), unit) << product.toStdString();
}

TEST_F(ProductionRegisterTest, SavingChecksInOrderAndChangesNothingWhenRefused)
{
    // p1 is already posted through the entry below. It serves the last row, where an otherwise
    // valid form is refused because of the record it would edit.
    put(Keys::production, {linked(production(u"p1"_s, u"PRD-0001"_s, u"Lait"_s, 5), QString())});
    put(Keys::productionEntrees,
        {Record{{u"productionId"_s, u"p1"_s}, {u"stockCode"_s, u"STK-0001"_s}, {u"movementId"_s, u"m1"_s}}});
    start();
    const QString invalid
        = u"Production invalide : contrôlez les quantités et le rattachement éleveur/élevage"_s;
    // Changes a copy of the form, so each row differs from the valid one in the field it names.
    const auto with = [](Record f, const QString &key, const QJsonValue &value) {
        f.insert(key, value);
        return f;
    };
    // Rows with a single fault show which check stops them, and the row with quantity 0 and
    // tomorrow's date fixes the order: the general message wins over the one about the future. In
    // the row with h3 and a1 both are on farm f1, so only the herd can be the mismatch: a1 stands
    // in h1.
    const struct
    {
        Record form;
        QString editedId;
        QString message;
    } cases[] = {
        {form(0), {}, invalid},
        {form(-2), {}, invalid},
        {form(QJsonValue::Null), {}, invalid},
        {with(form(), u"prixUnitaire"_s, -1), {}, invalid},
        {with(form(), u"dateProduction"_s, QString()), {}, invalid},
        {with(form(), u"elevageId"_s, QString()), {}, invalid},
        {with(form(), u"eleveurId"_s, QString()), {}, invalid},
        {with(form(), u"produit"_s, u"   "_s), {}, invalid},
        {with(form(), u"elevageId"_s, u"f2"_s), {}, invalid}, // a farm of another breeder
        {with(form(), u"elevageId"_s, u"f9"_s), {}, invalid},
        // The UTC date is the 14th although it is already the 15th east of Greenwich.
        {with(form(), u"dateProduction"_s, u"2026-03-15"_s),
         {},
         u"La date de production ne peut pas être dans le futur"_s},
        {with(form(0), u"dateProduction"_s, u"2026-03-15"_s), {}, invalid}, // the first check first
        {with(form(), u"troupeauId"_s, u"h2"_s), {}, u"Troupeau absent ou rattaché à un autre élevage"_s},
        {with(form(), u"troupeauId"_s, u"h9"_s), {}, u"Troupeau absent ou rattaché à un autre élevage"_s},
        {with(form(), u"animalId"_s, u"a4"_s),
         {},
         u"Animal incompatible avec l'élevage ou le troupeau choisi"_s},
        {with(form(), u"animalId"_s, u"a9"_s),
         {},
         u"Animal incompatible avec l'élevage ou le troupeau choisi"_s},
        {linked(form(), u"h3"_s, u"a1"_s), {}, u"Animal incompatible avec l'élevage ou le troupeau choisi"_s},
        {form(), u"p1"_s, u"Modification refusée : production déjà entrée en stock"_s},
    };
    // The raw text of the key is kept rather than a count, so a rewrite that leaves the same
    // number of records would be noticed too.
    const QString before = stored(Keys::production);
    for (const auto &c : cases) {
        const Outcome outcome = save(c.form, c.editedId);
        EXPECT_TRUE(outcome.isRefused()) << c.message.toStdString();
        EXPECT_EQ(outcome.message, c.message);
    }
    EXPECT_EQ(stored(Keys::production), before);
    EXPECT_EQ(productions().size(), 1);
}

TEST_F(ProductionRegisterTest, ANewProductionIsPutFirstWithExactNumbersAndTheNextCode)
{
    // The digits of PRD-2024-7 are read together as 20247, and one more gives PRD-20248, not
    // PRD-2024-8. The old record also shows that the new one goes in front of it.
    put(Keys::production, {production(u"p7"_s, u"PRD-2024-7"_s, u"Laine"_s, 3, u"kg"_s)});
    start();
    Record f = form(QJsonValue(12.5), u"Lait"_s);
    f.insert(u"prixUnitaire"_s, 0.1);
    f = linked(f, u"h3"_s, u"a5"_s); // a5's withdrawal ended on the 6th
    const Outcome outcome = save(f);
    ASSERT_TRUE(outcome.isDone()) << outcome.message.toStdString();
    EXPECT_EQ(outcome.message, u"Production enregistrée"_s);
    ASSERT_EQ(productions().size(), 2);
    const Record &made = productions().first();
    EXPECT_EQ(made.text(u"code"), u"PRD-20248"_s); // from every digit of the codes
    // The stored text of the number is compared, not a parsed value. 0.1 has no exact binary form,
    // so a detour through arithmetic could show up here as a longer fraction.
    EXPECT_EQ(made.rawValue(u"quantite"), "12.5");
    EXPECT_EQ(made.rawValue(u"prixUnitaire"), "0.1");
    EXPECT_EQ(made.text(u"createdAt"), u"2026-03-14T23:30:00.000Z"_s);
    // Also fixes the order of the stored fields: id and code first, then the fields of the form,
    // and the creation time last.
    EXPECT_EQ(
        made.keys(),
        (QStringList{u"id"_s, u"code"_s} + ProductionRegister::formKeys() + QStringList{u"createdAt"_s}));
    // The Outcome carries the id given to the new record. Reading it back from the store shows
    // that the record was written and not merely added to the shell's list.
    EXPECT_EQ(readCollection(m_store, Keys::production).first().text(u"id"), outcome.recordId);

    // Edited: the form laid over it, its id, code and creation kept.
    m_lookups = ProductionLookups::fromShell(m_shell);
    // The edit starts from the stored record's form fields and changes one of them. The id is not
    // part of the form, so it is passed separately to say which record is meant.
    Record edit = editableFields(made);
    edit.insert(u"quantite"_s, 13);
    const Outcome edited = save(edit, made.text(u"id"));
    ASSERT_TRUE(edited.isDone());
    EXPECT_EQ(edited.message, u"Production modifiée"_s);
    EXPECT_EQ(productions().first().text(u"code"), u"PRD-20248"_s);
    EXPECT_EQ(productions().first().text(u"createdAt"), made.text(u"createdAt"));
    EXPECT_EQ(productions().first().rawValue(u"quantite"), "13");
}

TEST_F(ProductionRegisterTest, MilkAndMeatOfAnimalsUnderWithdrawalAreFlagged)
{
    start();
    // 12 litres of the herd whose present animals were treated two days before.
    const Outcome milk = save(linked(form(12), u"h1"_s));
    ASSERT_TRUE(milk.isDone());
    // The withdrawal does not stop the save, it only adds a warning to the message. The herd was
    // treated on 12 March for 7 days, which gives the 19th.
    EXPECT_EQ(
        milk.message,
        u"Production enregistrée · délai d'attente jusqu'au 19/03/2026 : produit à écarter de la vente"_s);
    // Same herd and same day, but wool is not subject to the withdrawal, so the message has no
    // warning.
    const Outcome wool = save(linked(form(3, u"Laine"_s), u"h1"_s));
    EXPECT_EQ(wool.message, u"Production enregistrée"_s);

    // The look-ups of the screen give what the rule gives.
    const RecordList &animals = m_shell.list(Keys::animaux);
    const RecordList &care = m_shell.list(Keys::sante);
    const auto dated = [](Record r, const QString &date) {
        r.insert(u"dateProduction"_s, date);
        return r;
    };
    // An empty expected date means that no withdrawal applies. The two h3 rows with no animal
    // differ only in the date: on 4 March a5 is still within its period, which ends on the 6th,
    // while on the 14th the same herd gives nothing. The a1 row finds a treatment that was
    // recorded on the herd, not on the animal.
    const struct
    {
        Record production;
        QString expected;
    } cases[] = {
        {linked(form(), u"h1"_s), u"2026-03-19"_s},
        {dated(linked(form(), u"h1"_s), u"2026-03-19"_s), u"2026-03-19"_s}, // its last day still counts
        {dated(linked(form(), u"h1"_s), u"2026-03-20"_s), QString()},
        {linked(form(1, u"Viande"_s), u"h1"_s, u"a1"_s), u"2026-03-19"_s}, // the animal, through its herd
        {linked(form(1, u"Laine"_s), u"h1"_s), QString()},
        {linked(form(), u"h3"_s), QString()}, // a5's period ended on the 6th
        {dated(linked(form(), u"h3"_s), u"2026-03-04"_s), u"2026-03-06"_s},
        {linked(form(), u"h3"_s, u"a9"_s), QString()}, // an animal that is gone
        {form(), QString()}, // neither herd nor animal
        {linked(form(), u"h2"_s), QString()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ProductionRegister::productionWithdrawalDate(c.production, animals, care), c.expected);
        EXPECT_EQ(m_lookups.withdrawalDate(c.production), c.expected);
    }
    // Only the present animals of the herd count: the sold one's period does not.
    put(Keys::sante, {treatment(u"s3"_s, u"Animal"_s, u"a3"_s, u"2026-03-13"_s, 30)});
    // put replaced the whole care register, so the herd treatment of the 12th is gone and only
    // that of a3 remains. The look-ups must be rebuilt to see this.
    start();
    EXPECT_EQ(m_lookups.withdrawalDate(linked(form(), u"h1"_s)), QString());
    // Named directly, the sold animal's own period does apply: 13 March plus 30 days is 12 April.
    EXPECT_EQ(m_lookups.withdrawalDate(linked(form(), u"h1"_s, u"a3"_s)), u"2026-04-12"_s);
}

TEST_F(ProductionRegisterTest, APostedProductionCanNeitherBeEditedNorDeleted)
{
    put(Keys::production,
        {production(u"p1"_s, u"PRD-0001"_s, u"Lait"_s, 5), production(u"p2"_s, u"PRD-0002"_s, u"Lait"_s, 5)});
    // The posting has no movement id; the id of the production is enough to block editing and
    // deletion.
    put(Keys::productionEntrees, {Record{{u"productionId"_s, u"p1"_s}, {u"stockCode"_s, u"STK-0001"_s}}});
    start();
    EXPECT_EQ(ProductionRegister::editForm(m_shell, m_lookups, u"p1"_s).refusal.message,
              u"Production entrée en stock : modification bloquée pour préserver la traçabilité"_s);
    // Opening the editor gives either a refusal or a form, so the form is tested for presence
    // before it is read.
    const ProductionFormOpening free = ProductionRegister::editForm(m_shell, m_lookups, u"p2"_s);
    ASSERT_TRUE(free.form);
    // Without id and code in the form, an edit has no way to overwrite them.
    EXPECT_FALSE(free.form->contains(u"id"));
    EXPECT_FALSE(free.form->contains(u"code"));

    const Outcome refused = ProductionRegister::deleteProduction(m_shell, m_lookups, u"p1"_s);
    EXPECT_EQ(refused.message, u"Suppression refusée : production liée à une entrée en stock"_s);
    const Outcome deleted = ProductionRegister::deleteProduction(m_shell, m_lookups, u"p2"_s);
    EXPECT_EQ(deleted.message, u"Production supprimée"_s);
    // The deletion must reach both the shell's list and the store; checking one alone would miss a
    // list that has moved away from what is stored.
    ASSERT_EQ(productions().size(), 1);
    EXPECT_EQ(readCollection(m_store, Keys::production).size(), 1);
    EXPECT_EQ(ProductionRegister::deleteQuestion(productions().first()),
              u"La production PRD-0001 · Lait sera supprimée de cet ordinateur."_s);
}

TEST_F(ProductionRegisterTest, AFailedWriteLeavesTheKeyAndTheListAsTheyWere)
{
    put(Keys::production, {production(u"p1"_s, u"PRD-0001"_s, u"Lait"_s, 5)});
    start();
    const QString before = stored(Keys::production);
    // Only the productions key refuses writes. p1 exists and is not posted, so all three
    // operations pass their checks and get as far as the write.
    m_store.failWritesOf({Keys::production});
    // The three operations run from left to right while the list is built, before the loop body is
    // entered for the first time. The state checked after the loop is therefore what all three
    // together left behind.
    for (const Outcome &outcome : {save(form()), save(form(), u"p1"_s),
                                   ProductionRegister::deleteProduction(m_shell, m_lookups, u"p1"_s)}) {
        EXPECT_TRUE(outcome.isWriteFailure());
        EXPECT_EQ(outcome.message, u"Erreur : impossible de sauvegarder."_s);
    }
    EXPECT_EQ(stored(Keys::production), before);
    ASSERT_EQ(productions().size(), 1);
    EXPECT_EQ(productions().first().rawValue(u"quantite"), "5");
}

TEST_F(ProductionRegisterTest, TheEntryCreatesTheLotItsMovementAndThePostingAtOneInstant)
{
    // p2 is wool from herd h1, which is under withdrawal on that day. It can be entered all the
    // same, as the last part of the test shows, because the period does not concern wool.
    put(Keys::production,
        {production(u"p1"_s, u"PRD-0001"_s, u"Lait"_s, 12.5),
         linked(production(u"p2"_s, u"PRD-0002"_s, u"Laine"_s, 3, u"kg"_s), u"h1"_s)});
    // The highest article code is STK-0041, so the new lot becomes STK-0042.
    put(Keys::stocks, {Record{{u"id"_s, u"s1"_s}, {u"code"_s, u"STK-0041"_s}, {u"produit"_s, u"Foin"_s}}});
    // A posting of another production, and an element of no kind, stay.
    ASSERT_TRUE(m_store.set(Keys::productionEntrees, uR"([{"productionId":"p0","stockCode":"STK-0040"}])"_s));
    start();
    EXPECT_EQ(
        ProductionRegister::entryQuestion(productions().first()),
        u"Entrer 12,5 litres de PRD-0001 dans un nouveau lot de stock ? Cette opération est irréversible."_s);
    const Outcome outcome = enter(u"p1"_s);
    ASSERT_TRUE(outcome.isDone()) << outcome.message.toStdString();
    EXPECT_EQ(outcome.message, u"Entrée en stock STK-0042 enregistrée"_s);
    // The journal exists only while the entry is under way; once the article, the movement and the
    // posting are written it must be gone, or the next entry would be refused as pending.
    EXPECT_FALSE(m_store.contains(Keys::productionJournal));

    const RecordList articles = readWholeCollection(m_store, Keys::stocks).records;
    ASSERT_EQ(articles.size(), 2);
    const Record &article = articles.first();
    EXPECT_EQ(article.text(u"code"), u"STK-0042"_s);
    EXPECT_EQ(article.text(u"produit"), u"Lait"_s);
    EXPECT_EQ(article.text(u"categorie"), u"Production"_s);
    // The question to the user shows 12,5 with a decimal comma, while the stored number keeps the
    // point of JSON.
    EXPECT_EQ(article.rawValue(u"quantite"), "12.5");
    EXPECT_EQ(article.text(u"unite"), u"litres"_s);
    EXPECT_EQ(article.text(u"emplacement"), u"Laiterie / chambre froide"_s);
    EXPECT_EQ(article.rawValue(u"seuilAlerte"), "0");
    EXPECT_EQ(article.text(u"observations"), u"Lot issu de PRD-0001 — Campement de Dakoro"_s);

    const RecordList movements = readWholeCollection(m_store, Keys::mouvements).records;
    ASSERT_EQ(movements.size(), 1);
    const Record &movement = movements.first();
    // The movement points to the new article by its id, and further down the posting points to the
    // movement. Replaying a journal relies on these links agreeing.
    EXPECT_EQ(movement.text(u"stockId"), article.text(u"id"));
    EXPECT_EQ(movement.text(u"type"), u"Entrée"_s);
    EXPECT_EQ(movement.rawValue(u"quantite"), "12.5");
    // The lot is new, so its stock goes from 0 to the full quantity and the movement's quantity
    // equals its closing stock.
    EXPECT_EQ(movement.rawValue(u"avant"), "0");
    EXPECT_EQ(movement.rawValue(u"apres"), "12.5");
    EXPECT_EQ(movement.text(u"motif"), u"Production PRD-0001 — entrée initiale du lot"_s);

    const RecordList postings = loose(Keys::productionEntrees);
    ASSERT_EQ(postings.size(), 2);
    const Record &posting = postings.first();
    // The posting keeps the codes next to the ids. Note the field name quantity here, where
    // productions, articles and movements use quantite.
    EXPECT_EQ(posting.keys(),
              (QStringList{u"productionId"_s, u"productionCode"_s, u"stockId"_s, u"stockCode"_s,
                           u"movementId"_s, u"quantity"_s, u"unite"_s, u"createdAt"_s}));
    EXPECT_EQ(posting.text(u"productionId"), u"p1"_s);
    EXPECT_EQ(posting.text(u"stockCode"), u"STK-0042"_s);
    EXPECT_EQ(posting.text(u"movementId"), movement.text(u"id"));
    EXPECT_EQ(posting.rawValue(u"quantity"), "12.5");
    for (const Record *r : {&article, &movement, &posting})
        EXPECT_EQ(r->text(u"createdAt"), u"2026-03-14T23:30:00.000Z"_s);
    // The shell holds what was written.
    EXPECT_EQ(m_shell.list(Keys::productionEntrees).size(), 2);
    EXPECT_EQ(m_shell.list(Keys::stocks).size(), 2);

    // Wool goes to the main store.
    ASSERT_TRUE(enter(u"p2"_s).isDone());
    EXPECT_EQ(readWholeCollection(m_store, Keys::stocks).records.first().text(u"emplacement"),
              u"Magasin principal"_s);
    // The posting of p0 that was there from the start, then those of p1 and p2.
    EXPECT_EQ(loose(Keys::productionEntrees).size(), 3);
    // Here the look-ups already know the posting. When it is found only in the store, the message
    // is a different one, as the next test shows.
    EXPECT_EQ(enter(u"p1"_s).message, u"Entrée en stock déjà enregistrée"_s);
}

TEST_F(ProductionRegisterTest, TheEntryChecksInOrderAndWritesNothingWhenRefused)
{
    // A posting of p2 that the started shell has not seen, as if another window had entered the
    // production in the meantime.
    const QString foreignPosting = uR"([{"productionId":"p2","stockCode":"STK-0009","movementId":"m9"}])"_s;
    put(Keys::production,
        {production(u"p1"_s, u"PRD-0001"_s, u"Lait"_s, 5), production(u"p2"_s, u"PRD-0002"_s, u"Lait"_s, 5),
         production(u"p3"_s, u"PRD-0003"_s, u"Lait"_s, 0),
         production(u"p4"_s, u"PRD-0004"_s, u"Lait"_s, u"beaucoup"_s),
         linked(production(u"p5"_s, u"PRD-0005"_s, u"Lait"_s, 5), u"h1"_s)});
    const QString pending = u"Opération précédente en attente : redémarrez VELDRA Élevage"_s;
    // The texts for the journal, the postings and the articles are written after the shell has
    // started with empty lists. The refusals in those rows can therefore only come from reading
    // the store again at the moment of the entry. The first row holds a journal with an empty
    // posting: that one is present is enough, its content is not judged.
    const struct
    {
        QString id;
        QString journal; // stored first when not empty
        QString postingsInStore; // written behind the screen's back when not empty
        QString stocksInStore;
        QString message;
    } cases[] = {
        {u"p1"_s, uR"({"posting":{}})"_s, {}, {}, pending},
        {u"p3"_s, {}, {}, {}, u"Quantité de production invalide"_s},
        {u"p4"_s, {}, {}, {}, u"Quantité de production invalide"_s},
        {u"p5"_s, {}, {}, {}, u"Entrée refusée : délai d'attente sanitaire jusqu'au 19/03/2026"_s},
        {u"p2"_s, {}, foreignPosting, {}, u"Production déjà entrée en stock"_s},
        // Not an array: refused rather than taken for an empty register.
        {u"p1"_s,
         {},
         uR"({"productionId":"p1"})"_s,
         {},
         u"Registre des entrées de production illisible : ne pas poursuivre"_s},
        {u"p1"_s,
         {},
         u"[{\"productionId\":"_s,
         {},
         u"Registre des entrées de production illisible : ne pas poursuivre"_s},
        // Articles that do not parse are not written over with one article.
        {u"p1"_s,
         {},
         {},
         u"[{\"id\":\"s1\""_s,
         u"Lecture des données impossible : la liste enregistrée est illisible."_s},
        {u"p9"_s, {}, {}, {}, u"Production introuvable"_s},
    };
    for (const auto &c : cases) {
        // The store is shared by the rounds, so what the previous row left is cleared before the
        // shell is started again.
        m_store.remove(Keys::productionJournal);
        m_store.set(Keys::productionEntrees, u"[]"_s);
        m_store.set(Keys::stocks, u"[]"_s);
        start();
        if (!c.journal.isEmpty())
            m_store.set(Keys::productionJournal, c.journal);
        if (!c.postingsInStore.isEmpty())
            m_store.set(Keys::productionEntrees, c.postingsInStore);
        if (!c.stocksInStore.isEmpty())
            m_store.set(Keys::stocks, c.stocksInStore);
        // Taken after the row's texts are in place and right before the entry, so that unreadable
        // content must also survive unchanged, character for character.
        const QString postings = stored(Keys::productionEntrees);
        const QString stocks = stored(Keys::stocks);
        const QString movements = stored(Keys::mouvements);
        const Outcome outcome = enter(c.id);
        EXPECT_TRUE(outcome.isRefused()) << c.message.toStdString();
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(stored(Keys::productionEntrees), postings);
        EXPECT_EQ(stored(Keys::stocks), stocks);
        EXPECT_EQ(stored(Keys::mouvements), movements);
        // A refused entry neither leaves a journal of its own nor removes one that was waiting.
        EXPECT_EQ(stored(Keys::productionJournal), c.journal.isEmpty() ? u"<absent>"_s : c.journal);
    }
}

TEST_F(ProductionRegisterTest, AnInterruptedEntryIsCompletedAtTheNextStartExactlyOnce)
{
    put(Keys::production, {production(u"p1"_s, u"PRD-0001"_s, u"Lait"_s, 5)});
    start();
    // The three collections are refused: the journal stays.
    m_store.failWritesOf({Keys::mouvements});
    const Outcome outcome = enter(u"p1"_s);
    EXPECT_TRUE(outcome.isWriteFailure());
    EXPECT_EQ(outcome.message, u"Enregistrement incomplet : ne recommencez pas, redémarrez pour reprise"_s);
    // The journal was accepted, so the operation is on record even though the collections are not.
    // Only the movements refuse writes, yet the articles and postings below are unchanged too: the
    // three are written together or not at all.
    EXPECT_TRUE(m_store.contains(Keys::productionJournal));
    // No test data was put under this key: starting the shell writes the missing articles as an
    // empty list. The postings get no such write and stay absent.
    EXPECT_EQ(stored(Keys::stocks), u"[]"_s);
    EXPECT_EQ(stored(Keys::productionEntrees), u"<absent>"_s);
    EXPECT_TRUE(m_shell.list(Keys::stocks).isEmpty());
    m_store.clearFailures();
    // The store accepts writes again, but the waiting journal blocks a second entry, which would
    // otherwise create a second lot for the same production.
    EXPECT_EQ(enter(u"p1"_s).message, u"Opération précédente en attente : redémarrez VELDRA Élevage"_s);

    // As if the program had stopped after the article: it is not added twice.
    const Record journal = *Record::fromJson(stored(Keys::productionJournal).toUtf8());
    // The journal holds the complete article as a nested object; its raw text is parsed again as a
    // record of its own.
    const Record article = *Record::fromJson(journal.rawValue(u"stock"));
    put(Keys::stocks, {article});
    ASSERT_TRUE(m_store.set(Keys::productionEntrees, uR"([{"productionId":"p0","stockCode":"STK-0040"}])"_s));

    // A second shell on the same store plays the part of the restarted program. The replay has to
    // be installed before start, because it runs as part of the start.
    ShellState next(m_store, m_clock);
    ProductionRegister::installJournalReplay(next);
    next.start();
    EXPECT_TRUE(next.listError(Keys::production).isEmpty());
    EXPECT_FALSE(m_store.contains(Keys::productionJournal));
    EXPECT_EQ(readWholeCollection(m_store, Keys::stocks).records.size(), 1);
    ASSERT_EQ(readWholeCollection(m_store, Keys::mouvements).records.size(), 1);
    const RecordList postings = loose(Keys::productionEntrees);
    ASSERT_EQ(postings.size(), 2); // the posting without id of p0 kept
    EXPECT_EQ(postings.first().text(u"productionId"), u"p1"_s);
    // The new shell shows the completed posting at once, without another start.
    EXPECT_EQ(next.list(Keys::productionEntrees).size(), 2);

    // Once more with the journal back: nothing is added.
    m_store.set(Keys::productionJournal, QString::fromUtf8(journal.toJson()));
    EXPECT_TRUE(ProductionRegister::replayProductionJournal(m_store).isDone());
    EXPECT_EQ(readWholeCollection(m_store, Keys::stocks).records.size(), 1);
    EXPECT_EQ(readWholeCollection(m_store, Keys::mouvements).records.size(), 1);
    EXPECT_EQ(loose(Keys::productionEntrees).size(), 2);
    EXPECT_FALSE(m_store.contains(Keys::productionJournal));
}

TEST_F(ProductionRegisterTest, AnEntryWhoseJournalIsRefusedChangesNothing)
{
    put(Keys::production, {production(u"p1"_s, u"PRD-0001"_s, u"Lait"_s, 5)});
    start();
    // With every write refused, the journal itself cannot be stored and the entry ends before
    // touching the collections. The message is therefore the ordinary save error, not the one that
    // asks for a restart.
    m_store.failAllWrites(true);
    const Outcome outcome = enter(u"p1"_s);
    EXPECT_TRUE(outcome.isWriteFailure());
    EXPECT_EQ(outcome.message, u"Erreur : impossible de sauvegarder."_s);
    EXPECT_FALSE(m_store.contains(Keys::productionJournal));
    EXPECT_EQ(stored(Keys::stocks), u"[]"_s);
    EXPECT_EQ(stored(Keys::productionEntrees), u"<absent>"_s);
    EXPECT_TRUE(m_shell.list(Keys::productionEntrees).isEmpty());
}

TEST_F(ProductionRegisterTest, AProductionWhoseFarmIsGoneEntersAsNotAttached)
{
    Record orphan = production(u"p1"_s, u"PRD-0001"_s, u"Fumier"_s, 40, u"kg"_s);
    // Overwrites farm f1 with an id that no farm has. Saving a form with an unknown farm is
    // refused, but a stored production whose farm has since gone can still be entered, with a
    // fixed text where the farm's name would stand.
    orphan.insert(u"elevageId"_s, u"f-gone"_s);
    put(Keys::production, {orphan});
    start();
    ASSERT_TRUE(enter(u"p1"_s).isDone());
    EXPECT_EQ(readWholeCollection(m_store, Keys::stocks).records.first().text(u"observations"),
              u"Lot issu de PRD-0001 — Non rattaché"_s);
}

TEST_F(ProductionRegisterTest, AJournalThatCannotBeCompletedSafelyIsKeptAndStopsTheProductionList)
{
    // The smallest journal that is accepted: the posting names a production, its stockId equals
    // the article's id and its movementId equals the movement's id.
    const QString good
        = uR"({"posting":{"productionId":"p1","stockId":"s1","movementId":"m1"},"stock":{"id":"s1"},"movement":{"id":"m1"}})"_s;
    const QString invalid = u"Journal de production invalide"_s;
    // The first six rows spoil the journal in one way each: no JSON, no object, no movement, no
    // production id, then a movement id and an article id that do not match. The last two pair the
    // good journal with a register it cannot be added to; in the conflict row p1 is already posted
    // with movement m7, while the journal says m1.
    const struct
    {
        QString journal;
        QString postings;
        QString message;
    } cases[] = {
        {u"not json"_s, u"[]"_s, invalid},
        {u"[]"_s, u"[]"_s, invalid},
        {uR"({"posting":{"productionId":"p1","stockId":"s1","movementId":"m1"},"stock":{"id":"s1"}})"_s,
         u"[]"_s, invalid},
        {uR"({"posting":{"stockId":"s1","movementId":"m1"},"stock":{"id":"s1"},"movement":{"id":"m1"}})"_s,
         u"[]"_s, invalid},
        {uR"({"posting":{"productionId":"p1","stockId":"s1","movementId":"m2"},"stock":{"id":"s1"},"movement":{"id":"m1"}})"_s,
         u"[]"_s, invalid},
        {uR"({"posting":{"productionId":"p1","stockId":"s2","movementId":"m1"},"stock":{"id":"s1"},"movement":{"id":"m1"}})"_s,
         u"[]"_s, invalid},
        {good, uR"([{"productionId":"p1","movementId":"m7"}])"_s, u"Conflit d'entrée en stock"_s},
        {good, uR"({"productionId":"p1"})"_s,
         u"Registre des entrées de production illisible : ne pas poursuivre"_s},
    };
    put(Keys::production, {production(u"p1"_s, u"PRD-0001"_s, u"Lait"_s, 5)});
    for (const auto &c : cases) {
        m_store.set(Keys::productionJournal, c.journal);
        m_store.set(Keys::productionEntrees, c.postings);
        m_store.remove(Keys::stocks);
        const QString production = stored(Keys::production);
        // A new shell for each row, so that an error from the previous start cannot be mistaken
        // for this one's.
        ShellState shell(m_store, m_clock);
        ProductionRegister::installJournalReplay(shell);
        shell.start();
        // The start itself goes through; the failure is reported as the error of the productions
        // list, which is then shown empty while the stored productions stay as they are.
        EXPECT_EQ(shell.listError(Keys::production), c.message) << c.journal.toStdString();
        EXPECT_TRUE(shell.list(Keys::production).isEmpty());
        EXPECT_EQ(stored(Keys::productionJournal), c.journal);
        EXPECT_EQ(stored(Keys::productionEntrees), c.postings);
        EXPECT_EQ(stored(Keys::production), production);
        EXPECT_EQ(stored(Keys::stocks), u"[]"_s); // written back as read, nothing added
        // Nothing is saved from the list that is not shown.
        EXPECT_TRUE(ProductionRegister::saveProduction(shell, ProductionLookups::fromShell(shell), form(), {})
                        .isRefused());
    }
    // Movements that do not parse are not written over either.
    m_store.set(Keys::productionJournal, good);
    m_store.set(Keys::productionEntrees, u"[]"_s);
    m_store.set(Keys::mouvements, u"[{"_s);
    // Called directly on the store, without a shell, so the Outcome of the replay itself can be
    // read. The journal is kept for another attempt.
    EXPECT_EQ(ProductionRegister::replayProductionJournal(m_store).message,
              u"Lecture des données impossible : la liste enregistrée est illisible."_s);
    EXPECT_EQ(stored(Keys::mouvements), u"[{"_s);
    EXPECT_TRUE(m_store.contains(Keys::productionJournal));
}

TEST_F(ProductionRegisterTest, TotalsSumPerUnitInOrderOfFirstAppearanceExactly)
{
    // Without records there is no unit to name, so the text is a bare 0.
    EXPECT_EQ(productionTotals({}).quantitiesText(), u"0"_s);
    // 0.1 and 0.2 litres must give exactly 0.3, where binary floating point would give slightly
    // more. The unreadable quantity of p4 and the unreadable price of p5 add nothing to the sums,
    // but both records are still counted.
    const RecordList list = {
        production(u"p1"_s, u"PRD-0001"_s, u"Lait"_s, 0.1, u"litres"_s, 3),
        production(u"p2"_s, u"PRD-0002"_s, u"Viande"_s, 180, u"kg"_s, 2500),
        production(u"p3"_s, u"PRD-0003"_s, u"Lait"_s, 0.2, u"litres"_s, 3),
        production(u"p4"_s, u"PRD-0004"_s, u"Lait"_s, u"abc"_s, u"litres"_s, 3),
        production(u"p5"_s, u"PRD-0005"_s, QString(), 1000, u"unités"_s, u"x"_s),
    };
    const ProductionTotals totals = productionTotals(list);
    EXPECT_EQ(totals.records, 5);
    // Records without a unit sum under one empty unit; many products count exactly.
    RecordList many;
    // Forty records share twenty names, since i modulo 20 runs through them twice. At a quantity
    // of 1 each, that gives 20 products and a sum of 40.
    for (int i = 0; i < 40; ++i) {
        Record r = production(u"x"_s, u"PRD-0001"_s, u"Produit %1"_s.arg(i % 20), 1);
        r.remove(u"unite");
        many.append(r);
    }
    const ProductionTotals odd = productionTotals(many);
    EXPECT_EQ(odd.products, 20);
    ASSERT_EQ(odd.quantities.size(), 1);
    // The space that separates number and unit stays even when the unit is empty.
    EXPECT_EQ(odd.quantitiesText(), u"40 "_s);
    // Milk and meat; the record with an empty product name is not counted as a product.
    EXPECT_EQ(totals.products, 2);
    // Milk comes first because p1 does, and p3 is added to that sum instead of opening a new one.
    // The thousands separator is the narrow no-break space U+202F.
    EXPECT_EQ(totals.quantitiesText(), u"0,3 litres · 180 kg · 1\u202f000 unités"_s);
    // fromScaled takes the digits and the number of decimals, so 4500009 with one decimal is
    // 450000.9.
    EXPECT_EQ(totals.estimatedValue, *Decimal::fromScaled(4500009, 1)); // 0.3 + 450 000 + 0.6
    const QList<ProductionCard> cards = productionCards(totals);
    ASSERT_EQ(cards.size(), 4);
    EXPECT_EQ(cards.at(3).value, u"450\u202f000,9 FCFA"_s);
    EXPECT_EQ(cards.at(0).label, u"Relevés"_s);
}

TEST_F(ProductionRegisterTest, TheSearchReadsCodesProductsDatesUnitsAndTheNamesLinked)
{
    put(Keys::production,
        {linked(production(u"p1"_s, u"PRD-0001"_s, u"Lait"_s, 5), u"h1"_s),
         production(u"p2"_s, u"PRD-0002"_s, u"Œufs"_s, 30, u"unités"_s)});
    start();
    RegisterIndex index = ProductionRegister::index(&m_lookups);
    index.setRecords(productions());
    // Each query is counted over two productions of the same farm and breeder, so names found
    // through those links match both, while the herd's name matches only p1. No production belongs
    // to the farm in Say, hence 0, and a query of blanks leaves the whole list.
    const struct
    {
        QString query;
        int matches;
    } cases[] = {{u"prd-0002"_s, 1}, {u"œufs"_s, 1},   {u"2026-03-14"_s, 2}, {u"unités"_s, 1}, {u"awa"_s, 2},
                 {u"DIALLO"_s, 2},   {u"dakoro"_s, 2}, {u"laitières"_s, 1},  {u"say"_s, 0},    {u"  "_s, 2}};
    for (const auto &c : cases) {
        index.setSearch(c.query);
        EXPECT_EQ(index.matching().size(), c.matches) << c.query.toStdString();
    }
    // Ids written with an escape ("b1" as "\u0062\u0031") name the same
    // breeder, farm and herd.
    QByteArray json = productions().at(0).json().toByteArray();
    for (const char *id : {"b1", "f1", "h1"}) {
        const QByteArray plain = QByteArray("\"") + id + '"';
        const QByteArray written = QByteArray("\"\\u00") + QByteArray::number(id[0], 16) + "\\u00"
            + QByteArray::number(id[1], 16) + '"';
        json.replace(plain, written);
    }
    const std::optional<Record> escaped = Record::fromJson(json);
    // The second condition makes sure the replacement took place; otherwise the comparison below
    // would hold for two identical records and prove nothing.
    ASSERT_TRUE(escaped && json.contains("\\u0062"));
    EXPECT_EQ(index.searchTextOf(*escaped), index.searchTextOf(productions().at(0)));
    EXPECT_TRUE(index.searchTextOf(*escaped).contains("dakoro"));
}

// Kept up to date by the records an operation changed, the totals are those
// of the whole list: units in their new order of first appearance, a unit
// whose last record went is gone.
TEST(ProductionTally, FollowsTheChangesOfTheListExactly)
{
    const auto made = [](const QString &id, const QJsonValue &q, const QString &unit, const QJsonValue &price,
                         const QString &product = u"Lait"_s) {
        return production(id, u"PRD-0001"_s, product, q, unit, price);
    };
    // p3 has an unreadable quantity, so the tally also has to carry a record that adds nothing to
    // the litres.
    RecordList list = {made(u"p1"_s, 0.1, u"litres"_s, 3), made(u"p2"_s, 180, u"kg"_s, 2500, u"Viande"_s),
                       made(u"p3"_s, u"abc"_s, u"litres"_s, 3)};
    ProductionTally tally;
    tally.reset(list);
    // Each step works on the list the previous one left, so the order of the steps and the indexes
    // in them belong together. After p4 is put first, index 1 is p1 and index 2 is p2, the only
    // record in kg.
    const struct
    {
        const char *change;
        std::function<void(RecordList &)> apply;
    } steps[] = {
        {"a new unit put first",
         [&](RecordList &l) {
             l.prepend(made(u"p4"_s, 12, u"unités"_s, 100, u"Œufs"_s));
         }},
        {"a quantity edited",
         [&](RecordList &l) {
             l[1] = made(u"p1"_s, 0.2, u"litres"_s, 3);
         }},
        {"the only kg removed",
         [&](RecordList &l) {
             l.removeAt(2);
         }},
        {"a litre put first",
         [&](RecordList &l) {
             // This changes the order of the units as well as the sum: litres now appear before
             // unités, with 0.3 and 0.2 making 0.5.
             l.prepend(made(u"p5"_s, 0.3, u"litres"_s, 0.5));
         }},
        {"everything removed",
         [&](RecordList &l) {
             l.clear();
         }},
    };
    for (const auto &step : steps) {
        // The change is made on a copy because update needs the list before and after it.
        RecordList next = list;
        step.apply(next);
        // The first list must be the one the tally was last brought up to, which is why list is
        // replaced only after this call.
        tally.update(list, next);
        list = next;
        const ProductionTotals kept = tally.totals(list);
        // A fresh count of the whole list is the yardstick for the tally carried along from step
        // to step.
        const ProductionTotals counted = productionTotals(list);
        EXPECT_EQ(kept.quantitiesText(), counted.quantitiesText()) << step.change;
        EXPECT_EQ(kept.estimatedValue, counted.estimatedValue) << step.change;
        EXPECT_EQ(kept.products, counted.products) << step.change;
        EXPECT_EQ(kept.records, counted.records) << step.change;
    }
}
