/*
 * Checks the breeder register, whose functions work on lists passed in and return the result,
 * without a store. A form starts from newForm or editForm, is checked by checkForm, and goes to
 * save, where an empty id creates a breeder and a known one edits it. Deletion also takes the
 * farms, since these can hold a breeder back. The remaining tests cover the counts, the texts
 * shown in a row, and the search combined with the status choice.
 */
#include "register/BreederRegister.h"
#include "core/Clock.h"
#include "core/StructureProfile.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// Fixed in UTC down to the millisecond, so the creation time can be compared with an exact text on
// a machine in any time zone.
const FixedClock clock(QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53, 589), Qt::UTC));

// A stored breeder with a region but no village, commune, telephone or updatedAt; tests add those
// they need.
Record breeder(const QString &id, const QString &code, const QString &prenom, const QString &nom)
{
    return Record{{u"id"_s, id},
                  {u"code"_s, code},
                  {u"prenom"_s, prenom},
                  {u"nom"_s, nom},
                  {u"sexe"_s, u"Homme"_s},
                  {u"statut"_s, u"Actif"_s},
                  {u"region"_s, u"Maradi"_s},
                  {u"createdAt"_s, u"2024-01-02T10:00:00.000Z"_s}};
}

// A new form completed as a user would. Its region comes from the profile and its sex differs from
// the default, so both can be recognised in the saved record.
Record filledForm(const QString &prenom = u"Aïssa"_s, const QString &nom = u"Maïga"_s)
{
    StructureProfile profile;
    profile.region = u"Tahoua"_s;
    Record form = BreederRegister::newForm(profile);
    form.insert(u"prenom"_s, prenom);
    form.insert(u"nom"_s, nom);
    form.insert(u"sexe"_s, u"Femme"_s);
    return form;
}

TEST(BreederRegister, NewFormTakesTheDefaultsAndTheStructuresPlace)
{
    StructureProfile profile;
    profile.region = u"Zinder"_s;
    profile.commune = u"Gouré"_s;
    const Record form = BreederRegister::newForm(profile);
    EXPECT_EQ(form.value("sexe"_L1).toString(), u"Homme"_s);
    EXPECT_EQ(form.value("categorieAge"_L1).toString(), QString());
    EXPECT_EQ(form.value("especePrincipale"_L1).toString(), u"Bovins"_s);
    EXPECT_EQ(form.value("statut"_L1).toString(), u"Actif"_s);
    EXPECT_EQ(form.value("region"_L1).toString(), u"Zinder"_s);
    EXPECT_EQ(form.value("commune"_L1).toString(), u"Gouré"_s);
    // Comparing the number of keys catches a field added to the form but not to formKeys, or the
    // reverse.
    EXPECT_EQ(QStringList(form.keys()).size(), BreederRegister::formKeys().size());

    // A change of the structure's region shows in the next new form.
    profile.region = u"Agadez"_s;
    // The place is read from the profile at each call and not remembered from the first.
    EXPECT_EQ(BreederRegister::newForm(profile).value("region"_L1).toString(), u"Agadez"_s);
}

TEST(BreederRegister, EditFormLeavesOutIdCodeAndCreation)
{
    Record stored = breeder(u"b1"_s, u"ELV-0001"_s, u"Moussa"_s, u"Garba"_s);
    stored.insert(u"village"_s, u"Kornaka"_s);
    const Record form = BreederRegister::editForm(stored);
    // These fields are left out because a form is laid over the stored record when saving, and
    // they must not change.
    EXPECT_FALSE(form.contains("id"_L1));
    EXPECT_FALSE(form.contains("code"_L1));
    EXPECT_FALSE(form.contains("createdAt"_L1));
    EXPECT_EQ(form.value("village"_L1).toString(), u"Kornaka"_s);
    EXPECT_EQ(form.value("prenom"_L1).toString(), u"Moussa"_s);
}

TEST(BreederRegister, SavingANewBreederPutsItFirstWithTheNextCode)
{
    struct Case
    {
        QStringList existingCodes;
        QString expected;
    };
    // The next code is one above the highest number, not the first gap: 3 and 12 give 13. Four
    // digits are a minimum width, so 9999 is followed by 10000. In ELV-2024-7 the digits join into
    // 20247, which gives 20248.
    const Case cases[] = {
        {{}, u"ELV-0001"_s},
        {{u"ELV-0003"_s, u"ELV-0012"_s}, u"ELV-0013"_s},
        {{u"ELV-9999"_s}, u"ELV-10000"_s},
        // Every digit of a code counts, as the register has always numbered them.
        {{u"ELV-2024-7"_s, u"ELV-0002"_s}, u"ELV-20248"_s},
    };
    for (const Case &c : cases) {
        RecordList breeders;
        for (const QString &code : c.existingCodes)
            breeders.append(breeder(code, code, u"A"_s, u"B"_s));
        const Outcome outcome = BreederRegister::save(breeders, {}, filledForm(), clock);
        // Stops at the first failing code, because the checks below take the first record of the
        // list.
        ASSERT_TRUE(outcome.isDone()) << c.expected.toStdString();
        EXPECT_FALSE(outcome.isRefused());
        EXPECT_EQ(outcome.message, u"Éleveur enregistré"_s);
        ASSERT_EQ(outcome.records.size(), breeders.size() + 1);
        const Record created = outcome.records.constFirst();
        EXPECT_EQ(created.value("code"_L1).toString(), c.expected);
        EXPECT_EQ(created.value("id"_L1).toString(), outcome.recordId);
        // A random UUID in lower case without braces: the third group starts with 4 for the
        // version, the fourth with 8, 9, a or b for the variant.
        EXPECT_TRUE(
            QRegularExpression(u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_s)
                .match(outcome.recordId)
                .hasMatch());
        EXPECT_EQ(created.value("createdAt"_L1).toString(), u"2025-03-14T09:26:53.589Z"_s);
        EXPECT_EQ(created.value("prenom"_L1).toString(), u"Aïssa"_s);
        EXPECT_EQ(created.value("sexe"_L1).toString(), u"Femme"_s);
        EXPECT_EQ(created.value("region"_L1).toString(), u"Tahoua"_s);
        // Breeders carry no modification time, neither when created nor after an edit.
        EXPECT_FALSE(created.contains("updatedAt"_L1));
    }
}

TEST(BreederRegister, TextsAreStoredAsTyped)
{
    // Spaces around a name are kept, unlike the name of an animal, which is trimmed on saving.
    const Outcome outcome = BreederRegister::save({}, {}, filledForm(u"  Hawa "_s, u"Issa"_s), clock);
    ASSERT_TRUE(outcome.isDone());
    EXPECT_EQ(outcome.records.constFirst().value("prenom"_L1).toString(), u"  Hawa "_s);
}

TEST(BreederRegister, EditingLaysTheFormOverTheStoredRecord)
{
    Record first = breeder(u"b1"_s, u"ELV-0002"_s, u"Moussa"_s, u"Garba"_s);
    // Stands for a stored field the register does not know about; an edit must carry it through.
    first.insert(u"noteInterne"_s, u"gardée"_s);
    const RecordList breeders = {first, breeder(u"b0"_s, u"ELV-0001"_s, u"Hadiza"_s, u"Bello"_s)};

    Record form = BreederRegister::editForm(first);
    form.insert(u"telephone"_s, u"90 12 34 56"_s);
    form.insert(u"statut"_s, u"Inactif"_s);
    // A form that somehow carries identity fields cannot change them.
    form.insert(u"id"_s, u"other"_s);
    form.insert(u"code"_s, u"ELV-9999"_s);

    // The id given as an argument decides which record is edited, whatever id the form contains.
    const Outcome outcome = BreederRegister::save(breeders, u"b1"_s, form, clock);
    ASSERT_TRUE(outcome.isDone());
    EXPECT_EQ(outcome.message, u"Éleveur modifié"_s);
    ASSERT_EQ(outcome.records.size(), 2);
    const Record edited = outcome.records.at(0);
    // The identity comes from the stored record, even though the form says otherwise.
    EXPECT_EQ(edited.value("id"_L1).toString(), u"b1"_s);
    EXPECT_EQ(edited.value("code"_L1).toString(), u"ELV-0002"_s);
    EXPECT_EQ(edited.value("createdAt"_L1).toString(), u"2024-01-02T10:00:00.000Z"_s);
    EXPECT_EQ(edited.value("telephone"_L1).toString(), u"90 12 34 56"_s);
    EXPECT_EQ(edited.value("statut"_L1).toString(), u"Inactif"_s);
    EXPECT_EQ(edited.value("noteInterne"_L1).toString(), u"gardée"_s);
    EXPECT_FALSE(edited.contains("updatedAt"_L1));
    // The other breeder is returned as it was and in its place, so an edit does not reorder the
    // list.
    EXPECT_EQ(outcome.records.at(1), breeders.at(1));
}

TEST(BreederRegister, FirstAndLastNamesAreRequiredInThatOrder)
{
    struct Case
    {
        QString prenom, nom, field;
    };
    // The third case settles the order: with both names empty, the refusal points to prenom.
    const Case cases[] = {
        {u""_s, u"Maïga"_s, u"prenom"_s},
        {u"Aïssa"_s, u""_s, u"nom"_s},
        {u""_s, u""_s, u"prenom"_s},
    };
    const RecordList breeders = {breeder(u"b1"_s, u"ELV-0001"_s, u"Moussa"_s, u"Garba"_s)};
    for (const Case &c : cases) {
        const Record form = filledForm(c.prenom, c.nom);
        const auto refusal = BreederRegister::checkForm(form);
        // Must stop here when there is no refusal, since the next lines read through it.
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->field, c.field);
        EXPECT_EQ(refusal->message, u"Ce champ est obligatoire."_s);
        // The empty id stands for a new breeder and b1 for an edit. The names are required in
        // both, and save does the check itself instead of relying on the caller to have run
        // checkForm.
        for (const QString &edited : {QString(), u"b1"_s}) {
            const Outcome outcome = BreederRegister::save(breeders, edited, form, clock);
            EXPECT_TRUE(outcome.isRefused());
            EXPECT_FALSE(outcome.isDone());
        }
    }
}

TEST(BreederRegister, DeletionIsRefusedWhileFarmsPointToTheBreeder)
{
    const RecordList breeders = {breeder(u"b1"_s, u"ELV-0002"_s, u"Moussa"_s, u"Garba"_s),
                                 breeder(u"b2"_s, u"ELV-0001"_s, u"Hadiza"_s, u"Bello"_s)};
    // Just the two fields that matter here: a farm counts when its eleveurId is the breeder's id.
    const auto farm = [](const QString &id, const QString &breederId) {
        return Record{{u"id"_s, id}, {u"eleveurId"_s, breederId}};
    };
    struct Case
    {
        RecordList farms;
        QString message;
        bool removed;
    };
    // The count covers this breeder's farms alone: of the three in the first case, two belong to
    // b1. In the third, a farm of b2 does not stand in the way.
    const Case cases[] = {
        {{farm(u"f1"_s, u"b1"_s), farm(u"f2"_s, u"b2"_s), farm(u"f3"_s, u"b1"_s)},
         u"Suppression refusée : 2 élevage(s) rattaché(s) à cet éleveur"_s,
         false},
        {{farm(u"f1"_s, u"b1"_s)}, u"Suppression refusée : 1 élevage(s) rattaché(s) à cet éleveur"_s, false},
        {{farm(u"f2"_s, u"b2"_s)}, u"Éleveur supprimé"_s, true},
        {{}, u"Éleveur supprimé"_s, true},
    };
    for (const Case &c : cases) {
        const Outcome outcome = BreederRegister::remove(breeders, c.farms, u"b1"_s);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.isRefused(), !c.removed);
        EXPECT_EQ(outcome.isDone(), c.removed);
        if (c.removed) {
            // Removing b1 leaves b2 alone; the outcome holds the full remaining list, not the
            // deleted record.
            EXPECT_EQ(outcome.records, RecordList{breeders.at(1)});
        }
    }
}

TEST(BreederRegister, IndicatorsCountRegionsOnceTrimmedButCaseSensitive)
{
    // The region is a JSON value so that a null can be given as well as a text.
    const auto make = [](const QString &sexe, const QString &statut, const QJsonValue &region) {
        return Record{{u"id"_s, u"x"_s}, {u"sexe"_s, sexe}, {u"statut"_s, statut}, {u"region"_s, region}};
    };
    const RecordList breeders = {
        make(u"Femme"_s, u"Actif"_s, u"Maradi"_s),   make(u"Homme"_s, u"Actif"_s, u"  Maradi "_s),
        make(u"Femme"_s, u"Inactif"_s, u"maradi"_s), make(u"Homme"_s, u"Actif"_s, u""_s),
        make(u"Homme"_s, u"actif"_s, u"   "_s),      make(u"femme"_s, u"Actif"_s, QJsonValue()),
    };
    // Six breeders, four whose status is exactly Actif, two whose sex is exactly Femme, and two
    // regions. Maradi with spaces around it joins Maradi, while maradi counts apart; empty, blank
    // and null regions are not counted.
    EXPECT_EQ(BreederRegister::indicators(breeders), (BreederIndicators{6, 4, 2, 2}));
    EXPECT_EQ(BreederRegister::indicators({}), (BreederIndicators{0, 0, 0, 0}));
}

TEST(BreederRegister, RowTexts)
{
    Record b = breeder(u"b1"_s, u"ELV-0001"_s, u"Élodie"_s, u"Sidibé"_s);
    // One letter from each name, the first name leading, with accents kept.
    EXPECT_EQ(BreederRegister::initials(b), u"ÉS"_s);
    // Parts that are not filled in are skipped without leaving a comma; the full order, checked
    // below, is village, commune, region.
    EXPECT_EQ(BreederRegister::location(b), u"Maradi"_s);
    EXPECT_EQ(BreederRegister::contact(b), u"—"_s);
    b.insert(u"village"_s, u"Kornaka"_s);
    b.insert(u"commune"_s, u"Dakoro"_s);
    b.insert(u"telephone"_s, u"96 11 22 33"_s);
    EXPECT_EQ(BreederRegister::location(b), u"Kornaka, Dakoro, Maradi"_s);
    EXPECT_EQ(BreederRegister::contact(b), u"96 11 22 33"_s);
    // A dash stands in when none of the three parts is there, so the row does not show an empty
    // cell.
    EXPECT_EQ(BreederRegister::location(Record{}), u"—"_s);
    EXPECT_EQ(BreederRegister::ageGroupLabel(QString()), u"Non renseignée"_s);
    EXPECT_EQ(BreederRegister::ageGroupLabel(u"Jeune"_s), u"Jeune"_s);
    EXPECT_EQ(BreederRegister::deletionQuestion(b),
              u"La fiche de Élodie Sidibé sera supprimée de cet ordinateur."_s);
}

TEST(BreederRegister, SearchLooksIntoTheListedFieldsAndCombinesWithTheStatus)
{
    // The two breeders differ in each searched field used below, so a match can be traced to one
    // of them.
    Record a = breeder(u"a"_s, u"ELV-0001"_s, u"Élodie"_s, u"Sidibé"_s);
    a.insert(u"telephone"_s, u"96 11 22 33"_s);
    a.insert(u"commune"_s, u"Dakoro"_s);
    a.insert(u"village"_s, u"Kornaka"_s);
    a.insert(u"especePrincipale"_s, u"Camelins"_s);
    a.insert(u"sexe"_s, u"Femme"_s);
    Record b = breeder(u"b"_s, u"ELV-0002"_s, u"Moussa"_s, u"Garba"_s);
    b.insert(u"statut"_s, u"Inactif"_s);
    b.insert(u"region"_s, u"Tahoua"_s);
    RegisterIndex index = BreederRegister::index();
    index.setRecords({a, b});

    struct Case
    {
        // expectedIds joins the ids of the matches in list order, so "ab" means both and an empty
        // text means none.
        QString query, status, expectedIds;
    };
    // The search ignores case, accented capitals included, drops surrounding spaces and finds text
    // inside a field, as "11 22" does in the telephone. Tous lifts the status condition; otherwise
    // both must hold, so élodie with Inactif finds nobody.
    const Case cases[] = {
        {u""_s, u"Tous"_s, u"ab"_s},
        {u"elv-0002"_s, u"Tous"_s, u"b"_s},
        {u"  ÉLODIE "_s, u"Tous"_s, u"a"_s},
        {u"sidibé"_s, u"Tous"_s, u"a"_s},
        {u"11 22"_s, u"Tous"_s, u"a"_s},
        {u"tahoua"_s, u"Tous"_s, u"b"_s},
        {u"dakoro"_s, u"Tous"_s, u"a"_s},
        {u"kornaka"_s, u"Tous"_s, u"a"_s},
        {u"camelins"_s, u"Tous"_s, u"a"_s},
        // The sex and the status are not searched.
        {u"femme"_s, u"Tous"_s, u""_s},
        {u"inactif"_s, u"Tous"_s, u""_s},
        {u""_s, u"Actif"_s, u"a"_s},
        {u""_s, u"Inactif"_s, u"b"_s},
        {u"élodie"_s, u"Inactif"_s, u""_s},
    };
    for (const Case &c : cases) {
        // The index keeps its search and its choice between calls, so each case has to set both or
        // it would inherit the previous one's.
        index.setSearch(c.query);
        index.choose(u"statut"_s, c.status);
        QString ids;
        for (const Record &r : index.matching())
            ids += r.value("id"_L1).toString();
        EXPECT_EQ(ids, c.expectedIds) << c.query.toStdString() << " / " << c.status.toStdString();
        // One record on its own gives the same answer as the prepared list.
        EXPECT_EQ(index.match(a), c.expectedIds.contains(u'a')) << c.query.toStdString();
    }
    EXPECT_EQ(index.choiceTexts(u"statut"_s), (QStringList{u"Tous"_s, u"Actif"_s, u"Inactif"_s}));
}

} // namespace
