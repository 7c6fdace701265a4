/*
 * Exercises the equipment rules without any screen, over an in-memory store holding JSON text. A
 * test loads an EquipmentData from the store, passes it to EquipmentRegister to save equipment or
 * record a maintenance, then compares three things: the returned Outcome, the data changed in
 * memory and the text left in the store. Elements that are not records sit among the stored ones,
 * because a save must carry them along while the loaded lists skip them. The last tests cover the
 * search index, the figures and the values that fill the form.
 */
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/RegisterIndex.h"
#include "operations/EquipmentData.h"
#include "operations/EquipmentIndicators.h"
#include "operations/EquipmentRegister.h"

#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

// Failures show the texts.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << text.toStdString();
}

namespace {

// "serie" is no field of the form, so it shows that an edit keeps members it does not know and
// that the search does not read them.
const QString kPump = uR"({"code":"EQP-0001","nom":"Pompe solaire","categorie":"Abreuvement","etat":"En service","affectation":"Élevage de Dakoro","serie":"PS-88"})"_s;
// Has no "affectation" at all, which must read as an empty text.
const QString kRace = uR"({"code":"EQP-0002","nom":"Couloir de contention","categorie":"Contention","etat":"Hors service"})"_s;
const QString kMilker = uR"({"code":"EQP-0003","nom":"Trayeuse mobile","categorie":"Traite","etat":"En panne","affectation":"Troupeau laitier"})"_s;
// The stored equipment: two elements that are not records among them.
const QString kEquipment = u"["_s + kPump + u",null,"_s + kRace + u", 7,"_s + kMilker + u"]"_s;
// The second maintenance names EQP-0404, a code no equipment here has, and a null stands between
// the two records.
const QString kLog
    = uR"([{"code":"MNT-0001","equipementCode":"EQP-0001","date":"2025-03-02","description":"Vidange","statut":"Terminée"},)"
      uR"(null,{"code":"MNT-0002","equipementCode":"EQP-0404","date":"2025-04-10","description":"Courroie","statut":"Prévue"}])"_s;

// Builds what the equipment form hands over: no code, since the rules number a new record
// themselves. The default condition is an accepted one, so a case that leaves it out is refused
// only for its other fields.
Record form(const QString &nom, const QString &categorie, const QString &etat = u"Disponible"_s,
            const QString &affectation = {})
{
    return Record{{u"nom"_s, nom}, {u"categorie"_s, categorie}, {u"etat"_s, etat}, {u"affectation"_s, affectation}};
}

// Same idea for the maintenance form; the default status is accepted, and the number is again left
// to the rules.
Record maintenance(const QString &equipment, const QString &date, const QString &description,
                   const QString &statut = u"Prévue"_s)
{
    return Record{{u"equipementCode"_s, equipment}, {u"date"_s, date}, {u"statut"_s, statut},
                  {u"description"_s, description}};
}

// GoogleTest builds a new fixture for each test, so every test starts from the same two lists and
// a write count of 0.
class Equipment : public ::testing::Test
{
protected:
    Equipment()
        : store({{Keys::equipements, kEquipment}, {Keys::maintenances, kLog}})
    { }

    // Reads the store afresh at each call. Comparing an older EquipmentData with a new load()
    // therefore shows whether memory and store still agree.
    EquipmentData load() const { return EquipmentData::load(store); }
    EquipmentRegister rules() { return EquipmentRegister(store); }
    // A key without a value reads as an empty text, so a comparison fails instead of dereferencing
    // nothing.
    QString stored(const QString &key) const { return store.get(key).value_or(QString()); }

    MemoryStore store;
};

// The next equipment code after the stored codes.
QString codeAfter(const QString &storedList)
{
    // Uses a store of its own, with only the equipment list in it, so that the code depends on
    // nothing but the given text.
    MemoryStore store({{Keys::equipements, storedList}});
    EquipmentData data = EquipmentData::load(store);
    // The empty second argument asks for an addition; a code there would ask for an edit.
    const Outcome outcome = EquipmentRegister(store).saveEquipment(data, {}, form(u"Abreuvoir"_s, u"Eau"_s));
    // Not ASSERT_TRUE, which returns without a value and so cannot be used in a function that
    // returns one.
    EXPECT_TRUE(outcome.isDone()) << qPrintable(storedList);
    return outcome.recordId;
}

} // namespace

TEST(EquipmentCodes, NumberAfterTheHighestCodeOfThePattern)
{
    // The number is the highest plus one, not the last plus one: after EQP-9999 and EQP-0003 comes
    // EQP-10000. That row also shows that four digits are a minimum width, not a limit. In the
    // last row the bare string "EQP-0050" is no record, so 2 stays the highest.
    const struct
    {
        QString stored;
        QString next;
    } cases[] = {
        {u""_s, u"EQP-0001"_s},
        {u"[]"_s, u"EQP-0001"_s},
        {u"[{\"code\":\"EQP-0009\"}]"_s, u"EQP-0010"_s},
        {u"[{\"code\":\"EQP-9999\"},{\"code\":\"EQP-0003\"}]"_s, u"EQP-10000"_s},
        // Codes that do not follow the pattern play no part.
        {u"[{\"code\":\"EQP-0004\"},{\"code\":\"Tracteur 12\"},{\"code\":\"EQP-12-3\"},{\"code\":\"XEQP-0090\"}]"_s,
         u"EQP-0005"_s},
        {u"[{\"code\":\"Tracteur\"}]"_s, u"EQP-0001"_s},
        // Nulls, numbers and records without a text code are skipped.
        {u"[null,42,{\"code\":7},{\"nom\":\"Sans code\"},{\"code\":\"EQP-0002\"},\"EQP-0050\"]"_s, u"EQP-0003"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(codeAfter(c.stored), c.next) << qPrintable(c.stored);
}

TEST_F(Equipment, AddingAppendsATrimmedRecordAndKeepsEveryOtherElementAsStored)
{
    EquipmentData data = load();
    const Outcome outcome = rules().saveEquipment(
        data, {}, form(u"  Abreuvoir galvanisé "_s, u" Abreuvement"_s, u"Disponible"_s, u"  "_s));
    ASSERT_TRUE(outcome.isDone());
    EXPECT_EQ(outcome.message, u"Équipement enregistré."_s);
    EXPECT_EQ(outcome.recordId, u"EQP-0004"_s);
    // The list is written back without blanks between elements, so ", 7," becomes ",7,". Taking
    // off the closing bracket leaves room to append the new record; null and 7 stay where they
    // were.
    EXPECT_EQ(stored(Keys::equipements),
              QString(kEquipment).replace(u", 7,"_s, u",7,"_s).chopped(1)
                  + uR"(,{"code":"EQP-0004","nom":"Abreuvoir galvanisé","categorie":"Abreuvement","etat":"Disponible","affectation":""}])"_s);
    // Three records and the new one: the null and the 7 stay in the store but never appear in the
    // loaded list.
    ASSERT_EQ(data.equipment().size(), 4);
    EXPECT_EQ(data.equipment().last().text(u"code"), u"EQP-0004"_s);
    // The outcome carries the whole list after the change, not only the record that was added.
    EXPECT_EQ(outcome.records, data.equipment());
    EXPECT_EQ(stored(Keys::maintenances), kLog);
}

TEST_F(Equipment, EditingChangesOnlyTheFormsFieldsOfThatRecordInPlace)
{
    EquipmentData data = load();
    const Outcome outcome = rules().saveEquipment(
        data, u"EQP-0001"_s, form(u" Pompe immergée "_s, u"Abreuvement"_s, u"En panne"_s, u" Forage nord "_s));
    ASSERT_TRUE(outcome.isDone());
    EXPECT_EQ(outcome.message, u"Équipement modifié."_s);
    EXPECT_EQ(outcome.recordId, u"EQP-0001"_s);
    // Only the four form fields differ from kPump, trimmed. The code, "serie" and the order of the
    // members stay.
    const QString pump
        = uR"({"code":"EQP-0001","nom":"Pompe immergée","categorie":"Abreuvement","etat":"En panne","affectation":"Forage nord","serie":"PS-88"})"_s;
    EXPECT_EQ(stored(Keys::equipements), u"["_s + pump + u",null,"_s + kRace + u",7,"_s + kMilker + u"]"_s);
    EXPECT_EQ(data.equipment().size(), 3);
    EXPECT_EQ(data.equipmentWithCode(u"EQP-0001"_s)->text(u"nom"), u"Pompe immergée"_s);
}

TEST_F(Equipment, ABlankOrOddFormDoesNothing)
{
    // The first three rows lack a name or a category once trimmed, a tab counting as blank.
    // "Perdu" is not an offered condition, the fifth row is an edit with a blank category, and the
    // last one edits a code that no equipment has.
    const struct
    {
        QString editedCode;
        Record form;
    } cases[] = {
        {{}, form(u""_s, u"Traite"_s)},
        {{}, form(u"   "_s, u"Traite"_s)},
        {{}, form(u"Seau"_s, u" \t"_s)},
        {{}, form(u"Seau"_s, u"Traite"_s, u"Perdu"_s)},
        {u"EQP-0001"_s, form(u"Pompe"_s, u" "_s)},
        {u"EQP-0404"_s, form(u"Pompe"_s, u"Abreuvement"_s)},
    };
    for (const auto &c : cases) {
        // Loaded again for each row, so that no row starts from what an earlier one may have
        // changed.
        EquipmentData data = load();
        const Outcome outcome = rules().saveEquipment(data, c.editedCode, c.form);
        EXPECT_TRUE(outcome.isRefused());
        // Refused is not the same as failed: a refusal carries no text, while a write failure
        // always comes with one in these tests.
        EXPECT_TRUE(outcome.message.isEmpty()) << qPrintable(outcome.message);
        EXPECT_EQ(data.equipment().size(), 3);
    }
    // Checks the store itself. The contents given to its constructor do not count as writes, so 0
    // means that no row reached it.
    EXPECT_EQ(store.writeCount(), 0);
}

TEST_F(Equipment, AFailedWriteOrAnUnreadableListChangesNothing)
{
    EquipmentData data = load();
    // Only writes fail from here on; the load() further down still reads the stored list.
    store.failAllWrites(true);
    Outcome outcome = rules().saveEquipment(data, {}, form(u"Seau"_s, u"Traite"_s));
    EXPECT_TRUE(outcome.isWriteFailure());
    EXPECT_EQ(outcome.message, u"Erreur d'enregistrement."_s);
    outcome = rules().saveEquipment(data, u"EQP-0002"_s, form(u"Couloir"_s, u"Contention"_s));
    EXPECT_EQ(outcome.message, u"Erreur d'enregistrement."_s);
    EXPECT_EQ(data.equipment().size(), 3);
    EXPECT_EQ(data.equipmentWithCode(u"EQP-0002"_s)->text(u"nom"), u"Couloir de contention"_s);
    // The list in memory must still equal a fresh read, so a change may be applied there only once
    // the write has succeeded.
    EXPECT_EQ(data.equipment(), load().equipment());
    EXPECT_EQ(stored(Keys::equipements), kEquipment);
    store.failAllWrites(false);

    // One maintenance is let through first, bringing the log from 2 records to 3. The failed one
    // after it must leave "Filtre" last, which shows that successful work is not undone along with
    // it.
    outcome = rules().recordMaintenance(data, maintenance(u"EQP-0001"_s, u"2025-06-01"_s, u"Filtre"_s));
    ASSERT_TRUE(outcome.isDone());
    store.failAllWrites(true);
    outcome = rules().recordMaintenance(data, maintenance(u"EQP-0001"_s, u"2025-06-02"_s, u"Joint"_s));
    EXPECT_TRUE(outcome.isWriteFailure());
    EXPECT_EQ(outcome.message, u"Erreur d'enregistrement de la maintenance."_s);
    EXPECT_EQ(data.maintenances().size(), 3);
    EXPECT_EQ(data.maintenances().last().text(u"description"), u"Filtre"_s);

    // A value that is not a list is never written over.
    MemoryStore damaged({{Keys::equipements, u"{\"code\":\"EQP-0001\"}"_s}});
    // Loading does not stop on the damaged value; it keeps the error in the data. The save then
    // reports that error as a write failure instead of taking the list for empty and replacing it.
    EquipmentData unreadable = EquipmentData::load(damaged);
    EXPECT_TRUE(unreadable.readError().startsWith(u"Lecture des données impossible : "_s));
    outcome = EquipmentRegister(damaged).saveEquipment(unreadable, {}, form(u"Seau"_s, u"Traite"_s));
    EXPECT_TRUE(outcome.isWriteFailure());
    EXPECT_TRUE(outcome.message.startsWith(u"Lecture des données impossible : "_s));
    EXPECT_EQ(damaged.get(Keys::equipements), u"{\"code\":\"EQP-0001\"}"_s);
}

TEST_F(Equipment, AMaintenanceIsNumberedFromTheLogReadAgain)
{
    // Loaded before the store changes below, so this copy of the log ends at MNT-0002. Numbering
    // from it would give MNT-0003 a second time.
    EquipmentData data = load();
    // Another write added MNT-0003 after the screen read the log.
    store.set(Keys::maintenances, kLog.chopped(1) + uR"(,{"code":"MNT-0003","equipementCode":"EQP-0002"}])"_s);
    // The typed description has blanks before it and a line break after it, and both are trimmed
    // before the write.
    const Outcome outcome = rules().recordMaintenance(
        data, maintenance(u"EQP-0003"_s, u"2026-01-15"_s, u"  Remplacer les manchons\n"_s, u"En cours"_s));
    ASSERT_TRUE(outcome.isDone());
    EXPECT_EQ(outcome.message, u"Maintenance enregistrée."_s);
    EXPECT_EQ(outcome.recordId, u"MNT-0004"_s);
    EXPECT_TRUE(stored(Keys::maintenances)
                    .endsWith(uR"(,{"code":"MNT-0003","equipementCode":"EQP-0002"},{"code":"MNT-0004","equipementCode":"EQP-0003","date":"2026-01-15","description":"Remplacer les manchons","statut":"En cours"}])"_s));
    // What was already stored, the null included, stays in front unchanged.
    EXPECT_TRUE(stored(Keys::maintenances).startsWith(kLog.chopped(1)));
    // The screen shows the log read again, the new record last.
    ASSERT_EQ(data.maintenances().size(), 4);
    EXPECT_EQ(data.maintenances().at(2).text(u"code"), u"MNT-0003"_s);
    EXPECT_EQ(outcome.records, data.maintenances());
    EXPECT_EQ(stored(Keys::equipements), kEquipment);

    // A code that gives no number counts 0.
    MemoryStore odd({{Keys::equipements, kEquipment}, {Keys::maintenances, uR"([{"code":"MNT-x"},null,3])"_s}});
    // "MNT-x" counts as 0, so the highest number is 0 and the next code is MNT-0001.
    EquipmentData oddData = EquipmentData::load(odd);
    EXPECT_EQ(EquipmentRegister(odd)
                  .recordMaintenance(oddData, maintenance(u"EQP-0002"_s, u"2026-01-15"_s, u"Soudure"_s))
                  .recordId,
              u"MNT-0001"_s);
    EXPECT_TRUE(odd.get(Keys::maintenances)->startsWith(uR"([{"code":"MNT-x"},null,3,{"code":"MNT-0001")"_s));
}

TEST_F(Equipment, AnIncompleteMaintenanceOrAnUnreadableLogWritesNothing)
{
    // Each row breaks one condition: no equipment, an unknown one, no date, a day that February
    // does not have, a description of blanks only, and a status that is not offered.
    const Record incomplete[] = {
        maintenance(u""_s, u"2026-01-15"_s, u"Graissage"_s),
        maintenance(u"EQP-0404"_s, u"2026-01-15"_s, u"Graissage"_s), // no equipment has it
        maintenance(u"EQP-0001"_s, u""_s, u"Graissage"_s),
        maintenance(u"EQP-0001"_s, u"2026-02-30"_s, u"Graissage"_s),
        maintenance(u"EQP-0001"_s, u"2026-01-15"_s, u" \n "_s),
        maintenance(u"EQP-0001"_s, u"2026-01-15"_s, u"Graissage"_s, u"Annulée"_s),
    };
    for (const Record &typed : incomplete) {
        EquipmentData data = load();
        const Outcome outcome = rules().recordMaintenance(data, typed);
        EXPECT_TRUE(outcome.isRefused());
        EXPECT_TRUE(outcome.message.isEmpty());
    }
    EXPECT_EQ(store.writeCount(), 0);

    // The load has to come before the failure is set. The data then knows EQP-0001, so the
    // maintenance passes the checks on its fields and gets as far as reading the log again.
    EquipmentData data = load();
    store.failReadsOf({Keys::maintenances});
    const Outcome outcome
        = rules().recordMaintenance(data, maintenance(u"EQP-0001"_s, u"2026-01-15"_s, u"Graissage"_s));
    EXPECT_TRUE(outcome.isWriteFailure());
    EXPECT_EQ(outcome.message, u"Lecture des données impossible : "_s + MemoryStore::readError());
    // The failed read must not empty the log already held in memory.
    EXPECT_EQ(data.maintenances().size(), 2);
    // The next check reads the same key, so the failure has to be lifted first.
    store.clearFailures();
    EXPECT_EQ(stored(Keys::maintenances), kLog);
}

TEST_F(Equipment, ConditionFilterAndSearchAsTyped)
{
    const EquipmentData data = load();
    // The index comes with its choices but no records; setRecords supplies those.
    RegisterIndex index = EquipmentRegister::index();
    EXPECT_EQ(index.choiceTexts(u"etat"_s),
              (QStringList{u"Tous les états"_s, u"Disponible"_s, u"En service"_s, u"En panne"_s, u"Hors service"_s}));
    index.setRecords(data.equipment());
    // The first choice lets every condition through. The rows show the text that is searched:
    // code, name, category and assignment joined by single blanks, ignoring case. "abreuvement
    // élevage" matches because the assignment follows the category directly, the condition not
    // being part of the text. "solaire  " fails because only one blank follows the name.
    const struct
    {
        QString condition;
        QString search;
        QStringList codes;
    } cases[] = {
        {u"Tous les états"_s, u""_s, {u"EQP-0001"_s, u"EQP-0002"_s, u"EQP-0003"_s}},
        {u"Hors service"_s, u""_s, {u"EQP-0002"_s}},
        {u"Tous les états"_s, u"TROUPEAU"_s, {u"EQP-0003"_s}}, // affectation
        {u"Tous les états"_s, u"eqp-0002"_s, {u"EQP-0002"_s}}, // code
        {u"Tous les états"_s, u"abreuvement élevage"_s, {u"EQP-0001"_s}}, // across fields
        {u"Tous les états"_s, u"traite"_s, {u"EQP-0003"_s}},
        {u"En service"_s, u"traite"_s, {}},
        // The typed text is not trimmed.
        {u"Tous les états"_s, u"pompe"_s, {u"EQP-0001"_s}},
        {u"Tous les états"_s, u" eqp-0001"_s, {}}, // nothing comes before the code
        {u"Tous les états"_s, u"eqp-0001 "_s, {u"EQP-0001"_s}},
        {u"Tous les états"_s, u"solaire  "_s, {}},
        {u"Tous les états"_s, u" contention"_s, {u"EQP-0002"_s}},
        {u"Tous les états"_s, u"ps-88"_s, {}}, // a member the search does not read
    };
    for (const auto &c : cases) {
        // One index serves all rows, so both the condition and the search are set each time;
        // otherwise one row's choice would narrow the next.
        index.choose(u"etat"_s, c.condition);
        index.setSearch(c.search);
        QStringList codes;
        for (const Record &r : index.matching())
            codes.append(r.text(u"code"));
        EXPECT_EQ(codes, c.codes) << qPrintable(c.condition + u" / «"_s + c.search + u"»"_s);
    }
}

TEST_F(Equipment, FiguresAndHistoryNamesSkipWhatIsNotARecord)
{
    // Adds a 5, which is no record, and a maintenance without a date. The log now has three
    // records, with the statuses "Terminée", "Prévue" and "En cours".
    store.set(Keys::maintenances, kLog.chopped(1) + uR"(,5,{"code":"MNT-0003","equipementCode":"EQP-0003","statut":"En cours"}])"_s);
    const EquipmentData data = load();
    const EquipmentIndicators figures = EquipmentIndicators::of(data);
    EXPECT_EQ(figures.equipment, 3);
    // The three pieces of equipment are in service, out of service and broken. Nothing is
    // available, and the one out of service shows only in the total.
    EXPECT_EQ(figures.available, 0);
    EXPECT_EQ(figures.inService, 1);
    EXPECT_EQ(figures.broken, 1);
    // "Prévue" and "En cours" are open, "Terminée" is not.
    EXPECT_EQ(figures.openMaintenances, 2);

    ASSERT_EQ(data.maintenances().size(), 3);
    EXPECT_EQ(data.equipmentName(data.maintenances().at(0)), u"Pompe solaire"_s);
    EXPECT_EQ(data.equipmentName(data.maintenances().at(1)), u"EQP-0404"_s); // no such equipment
    EXPECT_EQ(data.equipmentName(data.maintenances().at(2)), u"Trayeuse mobile"_s);

    // Turns a stored record into form values: the code is dropped and the missing assignment
    // becomes an empty text.
    EXPECT_EQ(EquipmentRegister::equipmentForm(data.equipment().at(1)),
              form(u"Couloir de contention"_s, u"Contention"_s, u"Hors service"_s, u""_s));
    // A condition that is not offered falls back to "Disponible", so the form starts from a valid
    // choice.
    EXPECT_EQ(EquipmentRegister::equipmentForm(Record{{u"nom"_s, u"Seau"_s}, {u"etat"_s, u"Volé"_s}}),
              form(u"Seau"_s, u""_s, u"Disponible"_s, u""_s));
}
