/*
 * Tests the farm register's rules for filling, checking, saving, deleting and describing a farm,
 * without a user interface. The functions under test are static and take the farm and breeder
 * lists as arguments, so a test hands in its own data and reads back an outcome: a status, a
 * message and, when the work is done, the new list. Deletion differs in that it also looks in a
 * store for records that point to the farm, which is why those tests share a fixture with an
 * in-memory store. Messages are compared as whole French sentences, so a change of wording,
 * apostrophe or space fails here.
 */
#include "register/FarmRegister.h"
#include "core/Clock.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/StructureProfile.h"
#include "register/RegistryNames.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// The time is in UTC, so the expected createdAt text does not depend on the machine's time zone.
// The milliseconds are not zero, so a timestamp that drops them would be noticed.
const FixedClock clock(QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53, 589), Qt::UTC));

// Order matters: the breeder with the higher code comes first, and the new form test expects that
// first entry to be preselected.
const RecordList breeders = {
    Record{
        {u"id"_s, u"b2"_s}, {u"code"_s, u"ELV-0002"_s}, {u"prenom"_s, u"Hadiza"_s}, {u"nom"_s, u"Bello"_s}},
    Record{
        {u"id"_s, u"b1"_s}, {u"code"_s, u"ELV-0001"_s}, {u"prenom"_s, u"Moussa"_s}, {u"nom"_s, u"Garba"_s}},
};

// The area is a JSON value rather than a double because the tests need numbers, typed text and
// unreadable text in the same field. The name is built from the id, so id f1 gives "Campement f1",
// which the deletion question and the search tests rely on.
Record farm(const QString &id, const QString &code, const QString &breederId, const QJsonValue &area = 0)
{
    return Record{{u"id"_s, id},
                  {u"code"_s, code},
                  {u"nom"_s, QString(u"Campement "_s + id)},
                  {u"eleveurId"_s, breederId},
                  {u"superficie"_s, area},
                  {u"statut"_s, u"Actif"_s},
                  {u"createdAt"_s, u"2024-05-01T08:00:00.000Z"_s}};
}

// Gives a form that passes the name and breeder checks, since the new form already picks b2 from
// the list. What happens next then depends on the area alone.
Record filledForm(const QJsonValue &area)
{
    Record form = FarmRegister::newForm({}, breeders);
    form.insert(u"nom"_s, u"Campement de Dakoro"_s);
    form.insert(u"superficie"_s, area);
    return form;
}

TEST(FarmRegister, NewFormTakesTheNewestBreederAndTheStructuresPlace)
{
    StructureProfile profile;
    profile.region = u"Maradi"_s;
    profile.commune = u"Dakoro"_s;
    const Record form = FarmRegister::newForm(profile, breeders);
    EXPECT_EQ(form.value("eleveurId"_L1).toString(), u"b2"_s);
    EXPECT_EQ(form.value("type"_L1).toString(), u"Individuel"_s);
    EXPECT_EQ(form.value("systeme"_L1).toString(), u"Sédentaire"_s);
    EXPECT_EQ(form.value("orientation"_L1).toString(), u"Mixte lait-viande"_s);
    EXPECT_EQ(form.value("statut"_L1).toString(), u"Actif"_s);
    // The fallback of -1 separates a stored number 0 from a missing or textual area, which would
    // otherwise read as 0 too.
    EXPECT_EQ(form.value("superficie"_L1).toDouble(-1), 0);
    EXPECT_EQ(form.value("region"_L1).toString(), u"Maradi"_s);
    EXPECT_EQ(form.value("commune"_L1).toString(), u"Dakoro"_s);
    EXPECT_EQ(form.keys(), FarmRegister::formKeys()); // in the form's order
    // With no breeder to pick, the form is still produced, but its breeder id is empty. The form
    // check later turns this into a refusal.
    EXPECT_EQ(FarmRegister::newForm(profile, {}).value("eleveurId"_L1).toString(), QString());
}

// A refusal names a single field, so the order of the checks decides what the user is told. The
// rows without a name or without a breeder also carry the bad area 12.345 and still expect the
// earlier field, which shows that the area is checked last.
TEST(FarmRegister, FormChecksInTheirOrder)
{
    struct Case
    {
        const char *what;
        QString nom;
        QString breederId;
        QJsonValue area;
        QString field; // empty: accepted
        QString message;
    };
    const QString required = u"Ce champ est obligatoire."_s;
    const QString step = u"Saisissez un multiple de 0,01."_s;
    // The area must be a multiple of 0.01, but that cannot be tested by exact arithmetic on
    // doubles: 4.35 * 100 gives 434.99999999999994 and 0.07 * 100 gives 7.000000000000001, yet
    // both must be accepted. The tolerance must stay small enough to refuse 1.005 and 0.001. A
    // null or blank area counts as 0, and typed text may use a decimal comma.
    const Case cases[] = {
        {"accepted", u"X"_s, u"b1"_s, 12.34, {}, {}},
        {"two decimals that binary cannot hold", u"X"_s, u"b1"_s, 4.35, {}, {}},
        {"0.07", u"X"_s, u"b1"_s, 0.07, {}, {}},
        {"empty area reads 0", u"X"_s, u"b1"_s, QJsonValue(), {}, {}},
        {"empty typed area", u"X"_s, u"b1"_s, u" "_s, {}, {}},
        {"typed with a decimal comma", u"X"_s, u"b1"_s, u"12,34"_s, {}, {}},
        {"zero", u"X"_s, u"b1"_s, 0, {}, {}},
        {"three decimals", u"X"_s, u"b1"_s, 12.345, u"superficie"_s, step},
        {"typed three decimals", u"X"_s, u"b1"_s, u"12,345"_s, u"superficie"_s, step},
        {"1.005", u"X"_s, u"b1"_s, 1.005, u"superficie"_s, step},
        {"a thousandth", u"X"_s, u"b1"_s, 0.001, u"superficie"_s, step},
        {"negative", u"X"_s, u"b1"_s, -1, u"superficie"_s, u"La valeur doit être supérieure ou égale à 0."_s},
        {"not a number", u"X"_s, u"b1"_s, u"dix"_s, u"superficie"_s, u"Saisissez un nombre."_s},
        {"no name", u""_s, u"b1"_s, 12.345, u"nom"_s, required},
        {"no breeder", u"X"_s, u""_s, 12.345, u"eleveurId"_s, required},
        {"a breeder not in the register", u"X"_s, u"gone"_s, 1, u"eleveurId"_s,
         u"Sélectionnez un éleveur du registre."_s},
    };
    for (const Case &c : cases) {
        Record form = filledForm(c.area);
        form.insert(u"nom"_s, c.nom);
        form.insert(u"eleveurId"_s, c.breederId);
        const auto refusal = FarmRegister::checkForm(form, breeders);
        EXPECT_EQ(refusal.has_value(), !c.field.isEmpty()) << c.what;
        if (refusal) {
            EXPECT_EQ(refusal->field, c.field) << c.what;
            EXPECT_EQ(refusal->message, c.message) << c.what;
        }
        // Saving must reach the same verdict as the check by itself, so a caller that skips the
        // check still cannot store a bad form. The empty id asks for a new farm.
        const Outcome outcome = FarmRegister::save({}, breeders, {}, form, clock);
        EXPECT_EQ(outcome.isRefused(), refusal.has_value()) << c.what;
        EXPECT_EQ(outcome.isDone(), !refusal.has_value()) << c.what;
    }
}

// The name is filled in and the area is 0, so the missing breeder is the one thing left to refuse.
// Both the check and the save are tried with an empty breeder list.
TEST(FarmRegister, NoBreederAtAllMeansNoFarmCanBeSaved)
{
    Record form = FarmRegister::newForm({}, {});
    form.insert(u"nom"_s, u"Ferme"_s);
    const auto refusal = FarmRegister::checkForm(form, {});
    // Must be fatal: the next line dereferences the optional.
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->field, u"eleveurId"_s);
    EXPECT_TRUE(FarmRegister::save({}, {}, {}, form, clock).isRefused());
    EXPECT_EQ(FarmRegister::noBreederWarning(),
              u"Créez au moins un éleveur avant d’enregistrer un élevage."_s);
}

TEST(FarmRegister, SavingANewFarmStoresTheAreaAsANumber)
{
    struct Case
    {
        QJsonValue typed;
        double stored;
    };
    // The typed value may be text, but the stored one must be a JSON number: "12,5" becomes 12.5,
    // while null and empty text become 0. The comparison is exact, so 12.34 has to come through
    // unchanged.
    const Case cases[] = {{12.34, 12.34}, {u"12,5"_s, 12.5}, {u"7"_s, 7}, {QJsonValue(), 0}, {u""_s, 0}};
    // The highest code in use is ELG-0002, hence the ELG-0003 expected for the new farm.
    const RecordList farms = {farm(u"f2"_s, u"ELG-0002"_s, u"b1"_s), farm(u"f1"_s, u"ELG-0001"_s, u"b1"_s)};
    for (const Case &c : cases) {
        const Outcome outcome = FarmRegister::save(farms, breeders, {}, filledForm(c.typed), clock);
        ASSERT_TRUE(outcome.isDone());
        EXPECT_EQ(outcome.message, u"Élevage enregistré"_s);
        ASSERT_EQ(outcome.records.size(), 3);
        const Record created = outcome.records.constFirst();
        EXPECT_TRUE(created.value("superficie"_L1).isDouble());
        EXPECT_EQ(created.value("superficie"_L1).toDouble(), c.stored);
        EXPECT_EQ(created.value("code"_L1).toString(), u"ELG-0003"_s);
        EXPECT_EQ(created.value("id"_L1).toString(), outcome.recordId);
        EXPECT_EQ(created.value("eleveurId"_L1).toString(), u"b2"_s);
        EXPECT_EQ(created.value("createdAt"_L1).toString(), u"2025-03-14T09:26:53.589Z"_s);
        // The new farm goes in front, and the existing ones follow unchanged and in their old
        // order.
        EXPECT_EQ(outcome.records.mid(1), farms);
    }
}

TEST(FarmRegister, EditingLaysTheFormOverTheStoredRecord)
{
    Record stored = farm(u"f1"_s, u"ELG-0001"_s, u"b1"_s, 3);
    // Stands for data that this edit does not touch. It must survive the save, which would fail if
    // the record were rebuilt from a fixed set of fields.
    stored.insert(u"gps"_s, u"13.5,7.1"_s);
    Record form = FarmRegister::editForm(stored);
    // The form leaves out identity and creation date, so the save has to take them from the stored
    // record. The expectations after the save check that they are kept.
    EXPECT_FALSE(form.contains("id"_L1) || form.contains("code"_L1) || form.contains("createdAt"_L1));
    form.insert(u"eleveurId"_s, u"b2"_s);
    form.insert(u"superficie"_s, u"45,25"_s);
    form.insert(u"systeme"_s, u"Transhumant"_s);

    // A filled id selects an edit of that farm, where an empty one creates a farm.
    const Outcome outcome = FarmRegister::save({stored}, breeders, u"f1"_s, form, clock);
    ASSERT_TRUE(outcome.isDone());
    EXPECT_EQ(outcome.message, u"Élevage modifié"_s);
    const Record edited = outcome.records.constFirst();
    EXPECT_EQ(edited.value("id"_L1).toString(), u"f1"_s);
    EXPECT_EQ(edited.value("code"_L1).toString(), u"ELG-0001"_s);
    EXPECT_EQ(edited.value("createdAt"_L1).toString(), u"2024-05-01T08:00:00.000Z"_s);
    EXPECT_EQ(edited.value("eleveurId"_L1).toString(), u"b2"_s);
    EXPECT_EQ(edited.value("superficie"_L1).toDouble(), 45.25);
    EXPECT_EQ(edited.value("systeme"_L1).toString(), u"Transhumant"_s);
    EXPECT_EQ(edited.value("gps"_L1).toString(), u"13.5,7.1"_s);
}

// The farms are passed to the removal as a list, while the linked records are read from the store.
// The test framework builds a new fixture for each test, so the store starts empty and a test
// writes just the collections it needs.
class FarmDeletion : public ::testing::Test
{
protected:
    // A failed assertion here leaves this helper, not the calling test, which would go on with an
    // incomplete store. The return type has to be void for ASSERT_TRUE to compile.
    void put(const QString &key, const RecordList &records)
    {
        ASSERT_TRUE(writeCollection(store, key, records));
    }
    // Animals, herds and pastures point to their farm through the same key, so one small record
    // shape serves for all of them.
    static Record linked(const QString &id, const QString &farmId, const QString &statut = u"Présent"_s)
    {
        return Record{{u"id"_s, id}, {u"elevageId"_s, farmId}, {u"statut"_s, statut}};
    }

    MemoryStore store;
    const RecordList farms = {farm(u"f1"_s, u"ELG-0002"_s, u"b1"_s), farm(u"f2"_s, u"ELG-0001"_s, u"b1"_s)};
};

TEST_F(FarmDeletion, ADeadAnimalAloneKeepsTheFarm)
{
    // The animal a2 belongs to the other farm and must not be counted, so the message says 1 and
    // not 2.
    put(Keys::animaux, {linked(u"a1"_s, u"f1"_s, u"Mort"_s), linked(u"a2"_s, u"f2"_s)});
    const Outcome outcome = FarmRegister::remove(farms, store, u"f1"_s);
    EXPECT_TRUE(outcome.isRefused());
    EXPECT_FALSE(outcome.isDone());
    EXPECT_EQ(outcome.message,
              u"Suppression refusée : 1 animal(aux), 0 troupeau(x) et 0 pâturage(s) rattachés"_s);
}

TEST_F(FarmDeletion, CountsAnimalsHerdsAndPasturesOfTheStore)
{
    // Status plays no part in the count: sold, present and retired animals give 3, and the
    // dissolved herd counts beside the other to give 2. The pasture p2 belongs to f2, which leaves
    // 1 for f1.
    put(Keys::animaux,
        {linked(u"a1"_s, u"f1"_s, u"Vendu"_s), linked(u"a2"_s, u"f1"_s),
         linked(u"a3"_s, u"f1"_s, u"Réformé"_s)});
    put(Keys::troupeaux, {linked(u"t1"_s, u"f1"_s, u"Dissous"_s), linked(u"t2"_s, u"f1"_s)});
    put(Keys::paturages, {linked(u"p1"_s, u"f1"_s), linked(u"p2"_s, u"f2"_s)});
    EXPECT_EQ(FarmRegister::remove(farms, store, u"f1"_s).message,
              u"Suppression refusée : 3 animal(aux), 2 troupeau(x) et 1 pâturage(s) rattachés"_s);
    // One link of one kind is enough to refuse, and the kinds with no link are still written as 0.
    EXPECT_EQ(FarmRegister::remove(farms, store, u"f2"_s).message,
              u"Suppression refusée : 0 animal(aux), 0 troupeau(x) et 1 pâturage(s) rattachés"_s);
}

TEST_F(FarmDeletion, AFarmNothingPointsToIsRemoved)
{
    // This animal is linked to f2, so it does not hold f1 back. Herds and pastures are not written
    // at all, and such absent collections count as empty.
    put(Keys::animaux, {linked(u"a1"_s, u"f2"_s)});
    // Production records and purchases do not hold a farm back.
    put(Keys::production, {linked(u"pr1"_s, u"f1"_s)});
    put(Keys::achats, {linked(u"ac1"_s, u"f1"_s)});
    const Outcome outcome = FarmRegister::remove(farms, store, u"f1"_s);
    EXPECT_FALSE(outcome.isRefused());
    EXPECT_EQ(outcome.message, u"Élevage supprimé"_s);
    ASSERT_TRUE(outcome.isDone());
    EXPECT_EQ(outcome.records, RecordList{farms.at(1)});
}

TEST(FarmRegister, Indicators)
{
    // Areas come as numbers and as text. The total is 1234.5 + 0.25 + 0.1 = 1234.85, with the
    // unreadable "beaucoup" adding nothing. Farm f2 has no breeder id and is made inactive below,
    // so it is missing from both the linked and the active count.
    RecordList farms
        = {farm(u"f1"_s, u"ELG-1"_s, u"b1"_s, 1234.5), farm(u"f2"_s, u"ELG-2"_s, u""_s, u"0.25"_s),
           farm(u"f3"_s, u"ELG-3"_s, u"gone"_s, u"beaucoup"_s), farm(u"f4"_s, u"ELG-4"_s, u"b2"_s, 0.1)};
    farms[1].insert(u"statut"_s, u"Inactif"_s);
    const FarmIndicators figures = FarmRegister::indicators(farms);
    EXPECT_EQ(figures.total, 4);
    EXPECT_EQ(figures.active, 3);
    // A breeder id that matches no breeder still counts as linked.
    EXPECT_EQ(figures.linked, 3);
    // The thousands separator is the narrow no-break space U+202F, written as an escape because it
    // looks like a plain space in an editor.
    EXPECT_EQ(figures.areaText(), u"1\u202F234,85 ha"_s);

    // The sum 0.1 + 0.2 + 0.0005 = 0.3005 is shown as 0,301: the text is rounded to three decimals
    // after adding, not farm by farm.
    const FarmIndicators thirds = FarmRegister::indicators(
        {farm(u"a"_s, {}, {}, 0.1), farm(u"b"_s, {}, {}, 0.2), farm(u"c"_s, {}, {}, 0.0005)});
    EXPECT_EQ(thirds.areaText(), u"0,301 ha"_s);
    EXPECT_EQ(FarmRegister::indicators({}).areaText(), u"0 ha"_s);
}

TEST(FarmRegister, HeadCountTakesPresentAnimalsOnly)
{
    const auto animal = [](const QString &farmId, const QString &statut) {
        return Record{{u"id"_s, u"a"_s}, {u"elevageId"_s, farmId}, {u"statut"_s, statut}};
    };
    // Farm f1 has two present animals and a dead one, so it gets 2. A farm with no present animal
    // gets no entry, and neither does an animal without a farm id, which is why the hash has size
    // 1. Reading f2 through value() gives 0 without adding a key.
    const QHash<QString, int> heads = FarmRegister::presentHeadsByFarm(
        {animal(u"f1"_s, u"Présent"_s), animal(u"f1"_s, u"Présent"_s), animal(u"f1"_s, u"Mort"_s),
         animal(u"f2"_s, u"Vendu"_s), animal(u""_s, u"Présent"_s)});
    EXPECT_EQ(heads.value(u"f1"_s), 2);
    EXPECT_EQ(heads.value(u"f2"_s), 0);
    EXPECT_EQ(heads.size(), 1);
    EXPECT_EQ(FarmRegister::headsText(1234), u"1\u202F234 tête(s)"_s);
}

TEST(FarmRegister, RowTexts)
{
    // The record starts without any place field, then gains them step by step. The short line
    // shows the village if there is one, otherwise the commune, otherwise a placeholder. The long
    // form joins the known parts from the smallest to the largest.
    Record f = farm(u"f1"_s, u"ELG-0001"_s, u"b1"_s, 12.5);
    EXPECT_EQ(FarmRegister::placeLine(f), u"Localisation à préciser"_s);
    EXPECT_EQ(FarmRegister::location(f), u"—"_s);
    f.insert(u"region"_s, u"Maradi"_s);
    f.insert(u"departement"_s, u"Dakoro"_s);
    f.insert(u"commune"_s, u"Kornaka"_s);
    EXPECT_EQ(FarmRegister::placeLine(f), u"Kornaka"_s);
    EXPECT_EQ(FarmRegister::location(f), u"Kornaka, Dakoro, Maradi"_s);
    f.insert(u"village"_s, u"Tamaya"_s);
    EXPECT_EQ(FarmRegister::placeLine(f), u"Tamaya"_s);
    EXPECT_EQ(FarmRegister::location(f), u"Tamaya, Kornaka, Dakoro, Maradi"_s);

    struct Area
    {
        QJsonValue stored;
        QString shown;
    };
    // A null area reads as 0, but text that is not a number shows a dash, unlike in the total,
    // where it simply adds nothing. 1234.5678 is rounded to 1234.568, and the text "3" is shown
    // like the number.
    const Area areas[] = {{12.5, u"12,5 ha"_s},
                          {1234.5678, u"1\u202F234,568 ha"_s},
                          {u"3"_s, u"3 ha"_s},
                          {QJsonValue(), u"0 ha"_s},
                          {u"vaste"_s, u"—"_s}};
    for (const Area &a : areas) {
        f.insert(u"superficie"_s, a.stored);
        EXPECT_EQ(FarmRegister::areaText(f), a.shown);
    }
    EXPECT_EQ(FarmRegister::breederChoiceLabel(breeders.at(0)), u"ELV-0002 · Hadiza Bello"_s);
    EXPECT_EQ(
        FarmRegister::deletionQuestion(f),
        u"L’élevage Campement f1 sera supprimé de cet ordinateur. L’éleveur rattaché restera conservé."_s);
}

TEST(FarmRegister, SearchIncludesTheBreedersNames)
{
    Record a = farm(u"a"_s, u"ELG-0001"_s, u"b1"_s);
    a.insert(u"type"_s, u"Familial"_s);
    a.insert(u"systeme"_s, u"Transhumant"_s);
    a.insert(u"departement"_s, u"Abalak"_s);
    a.insert(u"orientation"_s, u"Embouche"_s);
    // The breeder id of this farm matches nobody. The last search row expects that "non rattaché"
    // finds no farm, so a missing breeder does not become searchable under that wording.
    Record b = farm(u"b"_s, u"ELG-0002"_s, u"gone"_s);
    b.insert(u"statut"_s, u"Inactif"_s);
    b.insert(u"village"_s, u"Intoukan"_s);
    const RegistryNames names({a, b}, breeders);
    RegisterIndex index = FarmRegister::index(names);
    index.setRecords({a, b});

    struct Case
    {
        QString query, status, expectedIds;
    };
    // Queries ignore case, as "garba" and "MOUSSA" show, and reach the code, type, system,
    // department, orientation and village as well as the breeder's names. The status choice
    // narrows the result further: "campement" is in both names, and the status then picks a or b.
    const Case cases[] = {
        {u"garba"_s, u"Tous"_s, u"a"_s},        {u"MOUSSA"_s, u"Tous"_s, u"a"_s},
        {u"hadiza"_s, u"Tous"_s, u""_s},        {u"elg-0002"_s, u"Tous"_s, u"b"_s},
        {u"familial"_s, u"Tous"_s, u"a"_s},     {u"transhumant"_s, u"Tous"_s, u"a"_s},
        {u"abalak"_s, u"Tous"_s, u"a"_s},       {u"embouche"_s, u"Tous"_s, u"a"_s},
        {u"intoukan"_s, u"Tous"_s, u"b"_s},     {u"campement"_s, u"Actif"_s, u"a"_s},
        {u"campement"_s, u"Inactif"_s, u"b"_s}, {u"non rattaché"_s, u"Tous"_s, u""_s},
    };
    for (const Case &c : cases) {
        // The same index serves all rows, so both the search and the status are set each time.
        // Otherwise a row would inherit the filter of the one before.
        index.setSearch(c.query);
        index.choose(u"statut"_s, c.status);
        QString ids;
        for (const Record &r : index.matching())
            ids += r.value("id"_L1).toString();
        EXPECT_EQ(ids, c.expectedIds) << c.query.toStdString() << " / " << c.status.toStdString();
    }
}

} // namespace

TEST_F(FarmDeletion, ALinkedCollectionThatCannotBeReadKeepsTheFarm)
{
    // The store holds no links, so f1 could be deleted if the reads worked. The refusal therefore
    // comes from the failed read alone: a collection that cannot be read must not be taken for an
    // empty one.
    for (const QString &key : {Keys::animaux, Keys::troupeaux, Keys::paturages}) {
        store.failReadsOf({key});
        const Outcome outcome = FarmRegister::remove(farms, store, u"f1"_s);
        EXPECT_TRUE(outcome.isRefused());
        EXPECT_FALSE(outcome.isDone());
        EXPECT_EQ(outcome.message, u"Lecture des données impossible : "_s + MemoryStore::readError());
    }
}
