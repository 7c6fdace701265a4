/*
 * Applies the changes a breeding event can go through (mating, diagnosis, birth, removal) and
 * supplies the form defaults, filters and order around them. Each change starts from the lists
 * held by ReproductionData, refuses at the first broken rule, edits a copy and stores the whole
 * collection, and its Outcome carries the result or the refusal. An event starts pending and
 * undiagnosed; an empty diagnosis or a recorded outcome closes it, and a closed event takes
 * neither. Recording a birth also reads animals and herds again from the store, and checks the new
 * identifiants against a hash index of the register.
 */
#include "followup/ReproductionRegister.h"

#include "core/Codes.h"
#include "core/Collections.h"
#include "core/Dates.h"
#include "core/Keys.h"
#include "core/Livestock.h"
#include "core/Numbers.h"
#include "core/Search.h"
#include "core/Species.h"
#include "followup/ReproductionData.h"
#include "followup/ReproductionFacts.h"
#include "register/AnimalForm.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

// These texts are both written into records and compared with stored ones, so changing one leaves
// the events already stored unrecognised.
const QString kPending = u"En attente"_s;
const QString kNotDone = u"Non fait"_s;
const QString kPregnant = u"Gestante"_s;
const QString kEmpty = u"Vide"_s;
const QString kFailure = u"Échec"_s;
const QString kNatural = u"Saillie naturelle"_s;
const QString kInsemination = u"Insémination artificielle"_s;
const QString kAbortion = u"Avortement"_s;
const QString kStillborn = u"Mort-né"_s;
const QString kFemale = u"Femelle"_s;
const QString kMale = u"Mâle"_s;

const RecordKey kId(u"id");
const RecordKey kIssue(u"issue");
const RecordKey kDiagnostic(u"diagnostic");
const RecordKey kFemelleId(u"femelleId");
const RecordKey kSexe(u"sexe");
const RecordKey kStatut(u"statut");
const RecordKey kEspece(u"espece");
const RecordKey kIdentifiant(u"identifiant");
const RecordKey kExpected(u"dateMiseBasPrevue");
const RecordKey kMating(u"dateSaillie");
const RecordKey kPetitsIds(u"petitsIds");
const RecordKey kNbVivants(u"nbVivants");

QString eventNotFound()
{
    return u"Événement introuvable."_s;
}

// The identifiant of an animal as the register compares it: trimmed, in
// French lower case, in UTF-8, into `key` (whose memory is reused). Plain
// ASCII identifiants, the usual ear tags, are lowered without decoding.
void identifierKey(const Record &animal, QByteArray &key)
{
    key.clear();
    const std::optional<QByteArrayView> raw = animal.rawText(kIdentifiant);
    if (raw) {
        const QByteArrayView bytes = *raw;
        // Beyond ASCII the lowering needs French rules, and a backslash marks stored bytes that
        // differ from the text they stand for; both cases go through the decoding path below.
        const bool plain
            = std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80 && c != '\\'; });
        if (plain) {
            // The trimmed view still points at the record's bytes, so they are copied into `key`
            // before being lowered: " Fr-012 " gives "fr-012".
            const QByteArrayView trimmed = bytes.trimmed();
            key.append(trimmed.data(), trimmed.size());
            for (char &c : key) {
                if (c >= 'A' && c <= 'Z')
                    c = char(c + ('a' - 'A'));
            }
            return;
        }
    }
    // Both paths must give the key that keyOf makes of the same text, or contains would miss an
    // identifiant already borne.
    key = frenchLower(valueText(animal, kIdentifiant).trimmed()).toUtf8();
}


// The number born as typed, when it is a whole number.
std::optional<int> wholeNumber(const QJsonValue &value)
{
    const std::optional<double> number = readNumber(value);
    // Refuses 2.5, infinities and anything beyond a million either way; the bound also keeps the
    // conversion to int in range.
    if (!number || !std::isfinite(*number) || std::floor(*number) != *number || std::abs(*number) > 1e6)
        return std::nullopt;
    return int(*number);
}

// The herd a young joins: its mother's, while that herd is still active and
// of her species; none otherwise.
QString youngHerd(const Record &mother, const RecordList &herds)
{
    const QString herdId = mother.text(u"troupeauId");
    const qsizetype at = indexOfId(herds, herdId);
    if (at < 0)
        return {};
    const Record &herd = herds.at(at);
    // An empty herd id does not stop the birth: the young are then created without a herd.
    if (!herd.textEquals(u"statut", u"Actif") || herd.text(kEspece) != mother.text(kEspece))
        return {};
    return herdId;
}

// Whether two lists are the same list (the store hands out the list it
// keeps until the key is written).
bool sameList(const RecordList &a, const RecordList &b)
{
    // Compares where the elements are stored, not what they hold. Two equal lists in separate
    // memory count as different, which costs the callers a walk or a rebuild but gives no wrong
    // answer.
    return a.size() == b.size() && a.constData() == b.constData();
}

// The code of the higher number of two codes of one prefix, as nextCode
// writes them (at least four digits, no other leading zero).
const QString &higherCode(const QString &a, const QString &b)
{
    // Length decides first because text order alone would put a code ending in 10000 before one
    // ending in 9999.
    if (a.size() != b.size())
        return a.size() > b.size() ? a : b;
    return a < b ? b : a;
}

} // namespace

QByteArray RegisterIdentifiers::keyOf(const QString &identifiant)
{
    return frenchLower(identifiant.trimmed()).toUtf8();
}

std::shared_ptr<const RegisterIdentifiers> RegisterIdentifiers::of(const RecordList &animals)
{
    auto made = std::make_shared<RegisterIdentifiers>();
    made->m_list = animals;
    // `m_walked` is the list that the positions in `m_keys` refer to. It stays as it is when
    // forList moves `m_list` on to a longer list, so the two must not be merged.
    made->m_walked = animals;
    made->m_keys.reset(animals, kIdentifiant);
    QByteArray key;
    for (qsizetype i = 0; i < animals.size(); ++i) {
        identifierKey(animals.at(i), key);
        made->m_keys.add(i, RecordGroups::hashOf(QByteArrayView(key)));
    }
    made->m_nextCode = veldra::nextCode(animals, u"ANI"_s);
    return made;
}

std::shared_ptr<const RegisterIdentifiers>
RegisterIdentifiers::forList(const std::shared_ptr<const RegisterIdentifiers> &held, const RecordList &animals)
{
    // There are three ways out, from cheapest to dearest: the held index itself for the same list,
    // a copy extended by the new head records, or a full rebuild.
    if (!held)
        return of(animals);
    const RecordList &list = held->m_list;
    if (sameList(list, animals))
        return held;
    // Records put at the head leave the others as they were (compared by
    // identity: only the lists are read).
    const qsizetype added = animals.size() - list.size();
    // With 500 records held and 502 given, `added` is 2 and record 2 + i is compared with held
    // record i. An equal or shorter list, as after an edit or a removal, goes straight to the
    // rebuild.
    bool headOnly = added > 0;
    for (qsizetype i = 0; headOnly && i < list.size(); ++i)
        headOnly = animals.at(added + i).sharesTextWith(list.at(i));
    if (!headOnly)
        return of(animals);
    // The held index may be shared with other holders, so a copy is extended and theirs stays
    // unchanged.
    auto updated = std::make_shared<RegisterIdentifiers>(*held);
    updated->m_list = animals;
    QByteArray key;
    for (qsizetype i = 0; i < added; ++i) {
        identifierKey(animals.at(i), key);
        // New records go into a separate set of keys, because entering them in `m_keys` would need
        // positions that `m_walked` does not have.
        updated->m_headKeys.insert(key);
    }
    // Only the added records are searched for a code. If the held next number is 120 and an added
    // animal bears 120, its own next number, 121, wins; if the added codes are lower, the held one
    // stays.
    updated->m_nextCode = higherCode(held->m_nextCode, veldra::nextCode(animals.first(added), u"ANI"_s));
    return updated;
}

bool RegisterIdentifiers::contains(const QString &identifiant) const
{
    const QByteArray typed = keyOf(identifiant);
    // Records added since the walk are known only here, so this set and the hash lookup below are
    // both needed for a complete answer.
    if (m_headKeys.contains(typed))
        return true;
    // A hash may be shared by another text: each record found is checked.
    QByteArray key;
    for (const qsizetype at : m_keys.withHash(RecordGroups::hashOf(QByteArrayView(typed)))) {
        // The position comes from `m_keys`, hence the lookup in `m_walked` and not in `m_list`,
        // where head additions have shifted the records.
        identifierKey(m_walked.at(at), key);
        if (key == typed)
            return true;
    }
    return false;
}

ReproductionRegister::ReproductionRegister(RecordStore &store, const Clock &clock)
    : m_store(store)
    , m_clock(clock)
{ }

const QStringList &ReproductionRegister::methods()
{
    static const QStringList list = {kNatural, kInsemination};
    return list;
}

const QStringList &ReproductionRegister::birthOutcomes()
{
    static const QStringList list = {u"Mise bas normale"_s, u"Mise bas difficile"_s, kAbortion, kStillborn};
    return list;
}

bool ReproductionRegister::isPending(const Record &event)
{
    return event.textEquals(kIssue, kPending);
}

bool ReproductionRegister::isRunningGestation(const Record &event)
{
    // A diagnosis not yet done counts as running, so a female is taken from the day her mating is
    // recorded.
    return isPending(event) && !event.textEquals(kDiagnostic, kEmpty);
}

bool ReproductionRegister::isBirth(const Record &event)
{
    // An abortion closes an event without being a birth, while a stillbirth is a birth with no
    // live young.
    return event.textEquals(kIssue, u"Mise bas normale") || event.textEquals(kIssue, u"Mise bas difficile")
        || event.textEquals(kIssue, kStillborn);
}

QStringList ReproductionRegister::youngIds(const Record &event)
{
    QStringList ids;
    const QJsonArray array = event.value(kPetitsIds).toArray();
    ids.reserve(array.size());
    for (const QJsonValue &id : array) {
        // Entries that are not text, or are empty, are dropped, so the result can be shorter than
        // the stored array.
        if (id.isString() && !id.toString().isEmpty())
            ids.append(id.toString());
    }
    return ids;
}

QByteArray ReproductionRegister::dateBytes(const Record &event, const RecordKey &key)
{
    const std::optional<QByteArrayView> raw = event.rawText(key);
    if (!raw)
        return {};
    // fromRawData copies nothing: the bytes returned belong to the record and must not be used
    // after it is gone or changed. A text with a backslash is decoded into its own memory instead.
    if (!raw->contains('\\'))
        return QByteArray::fromRawData(raw->data(), raw->size());
    return event.text(key).toUtf8();
}

Record ReproductionRegister::matingForm(const QString &today)
{
    // The keys are those createMating reads back, and its refusals name the same fields.
    return Record{{u"femelleId"_s, QString()},
                  {u"methode"_s, kNatural},
                  {u"maleId"_s, QString()},
                  {u"dateSaillie"_s, today},
                  {u"observations"_s, QString()}};
}

QString ReproductionRegister::expectedBirthDate(const QString &matingDate, const QString &species)
{
    return addDays(matingDate, gestationDays(species));
}

QString ReproductionRegister::expectedBirthLine(const Record *female, const QString &matingDate)
{
    if (!female || !isIsoDate(matingDate))
        return u"Choisissez la femelle et la date"_s;
    const QString species = female->text(kEspece);
    // Uses the same calculation as createMating, so the date announced in the form is the one
    // stored, as long as mating date and species stay the same.
    return formatDate(expectedBirthDate(matingDate, species)) + u" · "_s
        + QString::number(gestationDays(species)) + u" jours ("_s + species + u')';
}

Outcome ReproductionRegister::createMating(const ReproductionData &data, const Record &form) const
{
    if (!data.readError().isEmpty())
        return Outcome::writeFailure(data.readError());
    const Record *female = data.animal(form.text(u"femelleId"));
    // An unknown id gives the same refusal as a male or an animal that has left.
    if (!female || !female->textEquals(kSexe, kFemale) || !female->textEquals(kStatut, statusPresent))
        return Outcome::refusal(u"Choisissez une femelle présente."_s, u"femelleId"_s);

    // Whatever is not insemination is treated as a natural mating, and is stored as one below.
    const bool natural = !form.textEquals(u"methode", kInsemination);
    const QString maleId = form.text(u"maleId");
    const Record *male = data.animal(maleId);
    const bool maleFits
        = male && male->textEquals(kSexe, kMale) && male->text(kEspece) == female->text(kEspece);
    // A natural mating needs a male; an insemination may leave him out. A male that is given must
    // fit in both cases, which is what the second test covers.
    if (natural && (maleId.isEmpty() || !maleFits))
        return Outcome::refusal(u"Pour une saillie naturelle, choisissez un mâle de la même espèce."_s,
                                u"maleId"_s);
    if (!maleId.isEmpty() && !maleFits)
        return Outcome::refusal(u"Le reproducteur doit être un mâle de la même espèce."_s, u"maleId"_s);

    const QString date = form.text(u"dateSaillie");
    // Dates in YYYY-MM-DD form sort as text in calendar order, so plain comparison is enough once
    // the shape is checked. A mating dated today is accepted.
    if (!isIsoDate(date) || date > m_clock.today())
        return Outcome::refusal(u"La date de saillie ne peut pas être dans le futur."_s, u"dateSaillie"_s);
    const QString femaleBirth = female->text(u"dateNaissance");
    // The birth day itself is refused too; a female without a birth date skips this test.
    if (!femaleBirth.isEmpty() && date <= femaleBirth)
        return Outcome::refusal(u"Date de saillie antérieure à la naissance de la femelle."_s,
                                u"dateSaillie"_s);

    // Only the running gestations (known from the facts read of each event)
    // are compared with the female.
    const QString femaleId = female->text(kId);
    const RecordList &held = data.events();
    const std::vector<EventFacts> &facts = data.facts();
    // The facts are read by position, so they are used only when there is one for each event;
    // otherwise the same rule is worked out from the record.
    const bool factsHeld = qsizetype(facts.size()) == held.size();
    for (qsizetype i = 0; i < held.size(); ++i) {
        const Record &event = held.at(i);
        const bool running = factsHeld ? facts[size_t(i)].running : isRunningGestation(event);
        if (running && event.textEquals(kFemelleId, femaleId))
            return Outcome::refusal(
                u"Cette femelle a déjà une gestation en cours : clôturez-la d’abord (mise "
                u"bas, avortement ou diagnostic vide)."_s,
                u"femelleId"_s);
    }

    RecordList events = data.events();
    const QString id = newId();
    // The code is taken before the new event joins the list, so it follows on from the events
    // already stored.
    const QString code = nextCode(events, u"REP"_s);
    const QString expected = expectedBirthDate(date, female->text(kEspece));
    // New events go to the head of the list. The expected date is stored with the event, and the
    // figures and the table order read it from there.
    events.prepend(Record{{u"id"_s, id},
                          {u"code"_s, code},
                          {u"femelleId"_s, femaleId},
                          {u"maleId"_s, maleId},
                          {u"methode"_s, natural ? kNatural : kInsemination},
                          {u"dateSaillie"_s, date},
                          {u"diagnostic"_s, kNotDone},
                          {u"dateMiseBasPrevue"_s, expected},
                          {u"dateMiseBas"_s, QString()},
                          {u"issue"_s, kPending},
                          {u"nbNes"_s, 0},
                          {u"nbVivants"_s, 0},
                          {u"petitsIds"_s, QJsonArray()},
                          {u"observations"_s, form.text(u"observations").trimmed()},
                          {u"createdAt"_s, m_clock.nowIso()}});
    return write(events, u"%1 enregistrée · mise bas prévue le %2."_s.arg(code, formatDate(expected)), id);
}

Outcome ReproductionRegister::diagnose(const ReproductionData &data, const QString &eventId,
                                       bool pregnant) const
{
    if (!data.readError().isEmpty())
        return Outcome::writeFailure(data.readError());
    RecordList events = data.events();
    const qsizetype at = indexOfId(events, eventId);
    if (at < 0)
        return Outcome::refusal(eventNotFound());
    Record event = events.at(at);
    // Only the first diagnosis is accepted: once an event is "Gestante", recordBirth is the way to
    // close it.
    if (!isPending(event) || !event.textEquals(kDiagnostic, kNotDone))
        return Outcome::refusal(u"Le diagnostic de cet événement est déjà enregistré."_s);
    const QString code = event.text(u"code");
    // An empty female closes the event at once as a failure, whereas a confirmed gestation leaves
    // `issue` pending so that recordBirth will still take it.
    event.insert(u"diagnostic"_s, pregnant ? kPregnant : kEmpty);
    if (!pregnant)
        event.insert(u"issue"_s, kFailure);
    events[at] = event;
    return write(events,
                 pregnant ? code + u" : gestation confirmée."_s : code + u" clôturée : femelle vide."_s,
                 eventId);
}

QString ReproductionRegister::youngPrefix(const Record *mother, const QString &today)
{
    // A mother "FR12" in 2025 gives "FR12-2025", from which proposedIdentifier makes
    // "FR12-2025-1"; with no mother the prefix is "PETIT-2025".
    const QString year = today.left(4);
    const QString identifiant = mother ? mother->text(kIdentifiant) : QString();
    return (mother ? identifiant : u"PETIT"_s) + u'-' + year;
}

QString ReproductionRegister::proposedIdentifier(const QString &prefix, int k)
{
    return prefix + u'-' + QString::number(k);
}

Young ReproductionRegister::proposedYoung(const QString &prefix, int k)
{
    return {proposedIdentifier(prefix, k), kFemale};
}

QList<Young> ReproductionRegister::resizedYoung(const QList<Young> &young, int count, const QString &prefix)
{
    // A negative count becomes 0 and empties the list; a count above `MaxYoung` is cut down to it.
    const int n = std::clamp(count, 0, MaxYoung);
    QList<Young> resized = young.mid(0, n);
    // Entries already typed are kept and only the missing ones are proposed: going from 2 to 4
    // adds numbers 3 and 4, while going down drops entries from the end.
    for (int k = int(resized.size()) + 1; k <= n; ++k)
        resized.append(proposedYoung(prefix, k));
    return resized;
}

QList<Young> ReproductionRegister::youngForOutcome(const QList<Young> &young, const QString &outcome,
                                                   const QString &prefix)
{
    if (!asksYoung(outcome))
        return {};
    // An outcome with live young starts with one proposed entry; if some are already typed,
    // changing between such outcomes leaves them as they are.
    if (young.isEmpty())
        return {proposedYoung(prefix, 1)};
    return young;
}

bool ReproductionRegister::asksBorn(const QString &outcome)
{
    return outcome != kAbortion;
}

bool ReproductionRegister::asksYoung(const QString &outcome)
{
    // A stillbirth asks for the number born but for no young, an abortion for neither. recordBirth
    // relies on the same two tests, so the form and the checks agree.
    return outcome != kAbortion && outcome != kStillborn;
}

QString ReproductionRegister::youngIdentifierField(int k)
{
    // Numbers start at 1, so recordBirth adds 1 to its position in the list.
    return u"petit%1Identifiant"_s.arg(k);
}

QString ReproductionRegister::youngSexField(int k)
{
    return u"petit%1Sexe"_s.arg(k);
}

// Closes a pending event with its outcome and creates one animal for each live young. All refusals
// come before the first edit. A bad identifiant is looked for early but reported last, after the
// mother, the date and the number born.
Outcome ReproductionRegister::recordBirth(const ReproductionData &data, const QString &eventId,
                                          const BirthForm &form) const
{
    if (!data.readError().isEmpty())
        return Outcome::writeFailure(data.readError());
    RecordList events = data.events();
    const qsizetype at = indexOfId(events, eventId);
    if (at < 0)
        return Outcome::refusal(eventNotFound());
    Record event = events.at(at);
    if (!isPending(event))
        return Outcome::refusal(u"Cet événement est déjà clôturé."_s);

    // The register as it is now, with the herds the young may join.
    const CollectionRead animalsRead = readCollectionChecked(m_store, Keys::animaux);
    if (animalsRead.failed())
        return Outcome::writeFailure(animalsRead.error);
    const CollectionRead herdsRead = readCollectionChecked(m_store, Keys::troupeaux);
    if (herdsRead.failed())
        return Outcome::writeFailure(herdsRead.error);
    const RecordList &animals = animalsRead.records;

    // Young left in the form are ignored when the outcome has none, so they are neither checked
    // nor created.
    const QList<Young> young = asksYoung(form.outcome) ? form.young : QList<Young>();
    // The mother, looked up in the register grouped by the screen when it is
    // the register read now, found by a walk otherwise.
    const QString motherId = event.text(kFemelleId);
    const Record *mother = nullptr;
    if (sameList(data.animals(), animals)) {
        mother = data.animal(motherId);
    } else if (!motherId.isEmpty()) {
        const qsizetype motherAt = indexOfId(animals, motherId);
        mother = motherAt < 0 ? nullptr : &animals.at(motherAt);
    }
    // The first young whose identifiant is empty, repeated in the form or
    // borne by an animal of the register.
    std::optional<int> badYoung;
    std::shared_ptr<const RegisterIdentifiers> borne;
    QSet<QByteArray> typed;
    // This pass compares the young with each other by key, so "A1" and " a1 " count as a repeat.
    // The register is consulted only if it finds nothing.
    for (int k = 0; k < young.size() && !badYoung; ++k) {
        const QByteArray key = RegisterIdentifiers::keyOf(young.at(k).identifiant);
        if (key.isEmpty() || typed.contains(key)) {
            badYoung = k;
            break;
        }
        typed.insert(key);
    }
    // Without young `borne` stays null; the loops that use it then do not run.
    if (!young.isEmpty())
        borne = data.identifiersFor(animals);
    for (int k = 0; k < young.size() && !badYoung; ++k) {
        if (borne->contains(young.at(k).identifiant))
            badYoung = k;
    }

    if (!mother)
        return Outcome::refusal(u"Mère introuvable."_s);
    const QString date = form.date;
    // The mating date is the lower bound and is itself accepted, as is today.
    if (!isIsoDate(date) || date > m_clock.today() || date < event.text(kMating))
        return Outcome::refusal(u"Date de mise bas invalide."_s, u"dateMiseBas"_s);
    const bool abortion = !asksBorn(form.outcome);
    const std::optional<int> born = wholeNumber(form.born);
    // With 3 live young, 2 born is refused and 4 born is accepted, the fourth being counted as not
    // alive. The order of the tests matters: `born` is read only once it is known to hold a
    // number.
    if (!abortion && (!born || *born < 1 || *born < young.size()))
        return Outcome::refusal(u"Nombre de nés invalide ou inférieur au nombre de petits vivants."_s,
                                u"nbNes"_s);
    if (badYoung)
        return Outcome::refusal(u"Chaque petit vivant doit avoir un identifiant unique et non attribué."_s,
                                youngIdentifierField(*badYoung + 1));

    // For an abortion the typed number is not looked at and 0 is stored.
    const int bornCount = abortion ? 0 : *born;
    const QString code = event.text(u"code");
    const QString now = m_clock.nowIso();
    const QString herdId = youngHerd(*mother, herdsRead.records);
    // `mother` may point into `animals`, so the young are prepended to a copy and the pointer
    // stays valid through the loop.
    RecordList nextAnimals = animals;
    QJsonArray ids;
    QStringList identifiers;
    // The young made just before, empty for the first. The next code is counted from it alone, so
    // the register is not searched again for each young of a litter.
    Record previous;
    for (int k = 0; k < young.size(); ++k) {
        AnimalForm fields;
        fields.identifiant = young.at(k).identifiant.trimmed();
        fields.espece = mother->text(kEspece);
        fields.race = mother->text(u"race");
        fields.sexe = young.at(k).sexe;
        fields.dateNaissance = date;
        fields.mereId = motherId;
        fields.pereId = event.text(u"maleId");
        fields.troupeauId = herdId;
        fields.elevageId = mother->text(u"elevageId");
        fields.origine = u"Né sur place"_s;
        fields.dateEntree = date;
        fields.observations = u"Né(e) lors de "_s + code;
        // The second of three young gets "(portée de 3, petit n° 2)"; a single birth gets no such
        // suffix.
        if (bornCount > 1)
            fields.observations += u" (portée de %1, petit n° %2)"_s.arg(bornCount).arg(k + 1);
        Record animal = fields.storedFields();
        const QString id = newId();
        // Counted up from the register's highest code, the young before
        // this one included.
        const QString animalCode
            = previous.isEmpty() ? borne->nextCode() : nextCode(RecordList{previous}, u"ANI"_s);
        animal.insert(u"id"_s, id);
        animal.insert(u"code"_s, animalCode);
        animal.insert(u"statut"_s, statusPresent);
        animal.insert(u"dateSortie"_s, QString());
        animal.insert(u"motifSortie"_s, QString());
        animal.insert(u"createdAt"_s, now);
        animal.insert(u"updatedAt"_s, now);
        // Putting the young at the head lets RegisterIdentifiers::forList extend its index rather
        // than rebuild it. `ids` and `identifiers` keep the order of the form, while the last
        // young ends up first in the register.
        nextAnimals.prepend(animal);
        previous = animal;
        ids.append(id);
        identifiers.append(fields.identifiant);
    }

    event.insert(u"dateMiseBas"_s, date);
    event.insert(u"issue"_s, form.outcome);
    event.insert(u"nbNes"_s, bornCount);
    // The live count comes from the young listed, not from a typed figure, so it matches
    // `petitsIds`.
    event.insert(u"nbVivants"_s, int(young.size()));
    event.insert(u"petitsIds"_s, ids);
    // An outcome recorded here implies a gestation, so an event that was not diagnosed also ends
    // as "Gestante".
    event.insert(u"diagnostic"_s, kPregnant);
    events[at] = event;

    // With no animal to create, only the events change and the single write is enough.
    if (young.isEmpty())
        return write(events, code + u" clôturée : "_s + frenchLower(form.outcome) + u'.', eventId);
    // The young and the event are stored together or not at all.
    if (!m_store.apply({StoreChange::writeRecords(Keys::animaux, nextAnimals),
                        StoreChange::writeRecords(Keys::reproduction, events)}))
        return Outcome::writeFailure(u"Enregistrement impossible : aucune fiche créée."_s);
    return Outcome::success(u"%1 : %2 fiche(s) animal créée(s) (%3)."_s.arg(code)
                                .arg(young.size())
                                .arg(identifiers.join(u", "_s)),
                            events, eventId);
}

QString ReproductionRegister::deletionRefusal(const Record &event)
{
    // The usual empty list is told from its stored bytes.
    const QByteArrayView ids = event.rawValue(kPetitsIds);
    // An absent or plainly empty list is settled without parsing; any other form, such as one with
    // spaces inside, is left to youngIds.
    const bool listsYoung = !ids.isEmpty() && ids != "[]" && !youngIds(event).isEmpty();
    // The live count is tested as well, so an event that counts live young but lists no ids is
    // still refused. A stillbirth or an abortion recorded here has neither and can be removed.
    if (listsYoung || numberOr0(event, kNbVivants) > 0)
        return u"Événement lié à des naissances : suppression refusée."_s;
    return {};
}

Outcome ReproductionRegister::remove(const ReproductionData &data, const QString &eventId) const
{
    if (!data.readError().isEmpty())
        return Outcome::writeFailure(data.readError());
    RecordList events = data.events();
    const qsizetype at = indexOfId(events, eventId);
    if (at < 0)
        return Outcome::refusal(eventNotFound());
    // The rule is applied to the event found in the list about to be changed, so a caller that
    // skipped deletionRefusal is still held to it.
    if (const QString refusal = deletionRefusal(events.at(at)); !refusal.isEmpty())
        return Outcome::refusal(refusal);
    events.removeAt(at);
    return write(events, u"Événement supprimé."_s, eventId);
}

Outcome ReproductionRegister::write(const RecordList &events, const QString &message, const QString &id) const
{
    // The whole collection is replaced, so `events` must be the complete list and not a filtered
    // one. On success that list is handed back with the id of the event concerned, which after a
    // removal is no longer in it.
    if (!writeCollection(m_store, Keys::reproduction, events))
        return Outcome::writeFailure(Outcome::saveErrorMessage());
    return Outcome::success(message, events, id);
}

QStringList ReproductionRegister::filterChoices()
{
    // index pairs these labels with its conditions by position, so changing the order here would
    // put a label on the wrong filter.
    return {u"En cours"_s, u"Terminés"_s, u"Tous"_s};
}

RegisterIndex ReproductionRegister::index()
{
    RegisterIndex index([](const Record &r, SearchText &s) { s.add(r, u"code"); });
    const QStringList choices = filterChoices();
    // The first two choices are exact opposites, so an event falls under one or the other, and the
    // third takes both.
    index.addFilter(u"evenements"_s,
                    {RegisterIndex::Choice{choices.at(0),
                                           [](const Record &r) {
                                               return isPending(r);
                                           }},
                     RegisterIndex::Choice{choices.at(1),
                                           [](const Record &r) {
                                               return !isPending(r);
                                           }},
                     RegisterIndex::Choice::all(choices.at(2))});
    return index;
}

RecordList ReproductionRegister::tableOrder(const RecordList &events)
{
    // The facts are read afresh for this call; their order gives positions, which are then turned
    // back into records of the same list.
    EventFactsList facts;
    facts.reset(events);
    RecordList ordered;
    ordered.reserve(events.size());
    for (const qsizetype at : facts.tableOrder())
        ordered.append(events.at(at));
    return ordered;
}

} // namespace veldra
