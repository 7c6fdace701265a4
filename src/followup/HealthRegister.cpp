/*
 * Checks, creates, changes, completes and deletes veterinary interventions, and prepares the forms
 * that feed these operations. An operation refuses data that could not be read, checks its input,
 * edits a copy of the whole list and writes that copy back, so the caller's data stays as it was
 * and the new list travels in the Outcome. A form passes through firstRefusal and then cleanedForm
 * before anything is built from it, and that order matters. A realised creation with a cost can
 * also prepare a finance entry, whose id ties the two records together and later locks the cost,
 * the status and deletion.
 */
#include "followup/HealthRegister.h"

#include "commerce/RecordFinanceEntry.h"
#include "core/Codes.h"
#include "core/Collections.h"
#include "core/Decimal.h"
#include "core/Keys.h"
#include "core/Numbers.h"
#include "followup/HealthData.h"

#include <QJsonValue>

#include <cmath>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

// These texts are stored in the records and compared as they stand, so another spelling would stop
// matching the records already saved.
const QString kRealised = u"Réalisé"_s;
const QString kPlanned = u"Planifié"_s;
const QString kAnimal = u"Animal"_s;
const QString kHerd = u"Troupeau"_s;

// The fields the form edits, in the order of the stored record.
const QStringList &formKeys()
{
    // This list decides what editForm loads and what save writes: a form field missing from it is
    // dropped silently. The expense check box is left out and so is never stored, and id, code,
    // nbAnimaux, financeId and createdAt are left out so that an edit cannot overwrite them.
    static const QStringList keys
        = {u"date"_s,           u"type"_s,        u"cible"_s,       u"animalId"_s,
           u"troupeauId"_s,     u"motif"_s,       u"produit"_s,     u"dose"_s,
           u"voie"_s,           u"veterinaire"_s, u"cout"_s,        u"delaiAttenteJours"_s,
           u"prochainRappel"_s, u"statut"_s,      u"observations"_s};
    return keys;
}

// A number field of the form: empty counts 0; no value when it does not read
// as a finite number.
std::optional<double> formNumber(const Record &form, const QString &key)
{
    const QJsonValue value = form.value(key);
    if (value.isNull() || value.isUndefined())
        return 0.0;
    const std::optional<double> number = readNumber(value);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

bool isAnimalTarget(const Record &form)
{
    // Callers treat any other target text as a herd.
    return form.textEquals(u"cible", kAnimal);
}

// What a save keeps of the form: every field it edits, the other target
// cleared and the free texts trimmed, numbers as numbers.
Record cleanedForm(const Record &form)
{
    Record clean;
    // A field the form lacks is stored as an empty text, so a saved record has every key of the
    // list.
    for (const QString &key : formKeys())
        clean.insert(key, form.contains(key) ? form.value(key) : QJsonValue(QString()));
    // Both dereferences need firstRefusal to have passed: it turns away a form whose cost or delay
    // gives no number, and reading an empty optional is undefined behaviour.
    clean.insert(u"cout"_s, *formNumber(form, u"cout"_s));
    clean.insert(u"delaiAttenteJours"_s, *formNumber(form, u"delaiAttenteJours"_s));
    // Someone may pick an animal and then switch to a herd; without this the record would keep
    // both ids.
    clean.insert(isAnimalTarget(form) ? u"troupeauId"_s : u"animalId"_s, QString());
    for (const QString &key : {u"motif"_s, u"produit"_s, u"veterinaire"_s})
        clean.insert(key, form.text(key).trimmed());
    return clean;
}

// Gives the first rule the form breaks, with the field to mark, or no value when it may be saved.
// The type, the route and the reason are not checked here.
std::optional<Outcome> firstRefusal(const HealthData &data, const Record &form, const QString &today)
{
    const QString date = form.text(u"date");
    if (date.isEmpty())
        return Outcome::refusal(u"Date obligatoire."_s, u"date"_s);
    // ISO dates sort as text in calendar order, so a plain comparison is enough. Today itself is
    // accepted, and a planned care may lie in the future.
    if (form.textEquals(u"statut", kRealised) && date > today)
        return Outcome::refusal(
            u"Une intervention réalisée ne peut pas être datée dans le futur : choisissez « Planifié »."_s,
            u"date"_s);
    if (isAnimalTarget(form) && !data.animal(form.text(u"animalId")))
        return Outcome::refusal(u"Choisissez l’animal soigné."_s, u"animalId"_s);
    if (form.textEquals(u"cible", kHerd) && !data.herd(form.text(u"troupeauId")))
        return Outcome::refusal(u"Choisissez le troupeau concerné."_s, u"troupeauId"_s);
    // Zero passes, while a negative or unreadable number is refused on its own field; the cost is
    // looked at first.
    for (const QString &key : {u"cout"_s, u"delaiAttenteJours"_s}) {
        const std::optional<double> number = formNumber(form, key);
        if (!number || *number < 0)
            return Outcome::refusal(u"Coût et délai d’attente doivent être positifs."_s, key);
    }
    // The same day is refused too: for a care on the 5th, the earliest reminder is the 6th. This
    // strict order also lets a booster done on its due date count as later than the care it
    // follows.
    const QString reminder = form.text(u"prochainRappel");
    if (!reminder.isEmpty() && reminder <= date)
        return Outcome::refusal(u"Le rappel doit être postérieur à l’intervention."_s, u"prochainRappel"_s);
    return std::nullopt;
}

// The expense an intervention posts (its cost rounded to the whole FCFA).
Record expenseFields(const Record &intervention)
{
    const QString code = intervention.text(u"code");
    const QString motif = intervention.text(u"motif");
    const QString vet = intervention.text(u"veterinaire");
    // The exact decimal is rounded when the cost reads as one, otherwise the double is. Both send
    // a positive half upwards, so 1500.5 posts 1501.
    const std::optional<Decimal> cost = Decimal::fromRecord(intervention, u"cout");
    const double amount
        = cost ? cost->roundedHalfUp(0).toDouble() : std::round(intervention.number(u"cout").value_or(0));
    // For type "Soin", code C and reason "Gale" the label reads "Soin C · Gale"; without a reason
    // it stops after the code.
    return Record{
        {u"type"_s, u"Dépense"_s},
        {u"dateOperation"_s, intervention.text(u"date")},
        {u"libelle"_s,
         QString(intervention.text(u"type") + u' ' + code
                 + (motif.isEmpty() ? QString() : u" · "_s + motif))},
        {u"categorie"_s, u"Santé vétérinaire"_s},
        {u"montant"_s, amount},
        {u"modePaiement"_s, u"Espèces"_s},
        {u"observations"_s,
         QString(u"Écriture créée par le module Santé ("_s
                 + (vet.isEmpty() ? u"vétérinaire non précisé"_s : vet) + u')')},
        {u"origine"_s, QString(u"Santé "_s + code)},
    };
}

} // namespace

// Only references are kept, so the store and the clock must outlive the register.
HealthRegister::HealthRegister(RecordStore &store, const Clock &clock)
    : m_store(store)
    , m_clock(clock)
{ }

// The form's choices and the table's filter both come from this list, in this order.
const QStringList &HealthRegister::types()
{
    static const QStringList list = {u"Vaccination"_s,        u"Traitement"_s, u"Déparasitage"_s,
                                     u"Visite vétérinaire"_s, u"Soin"_s,       u"Diagnostic"_s};
    return list;
}

const QStringList &HealthRegister::routes()
{
    // newForm preselects the subcutaneous route by its text, so the two spellings must stay the
    // same.
    static const QStringList list = {u"Injectable intramusculaire"_s,
                                     u"Injectable sous-cutanée"_s,
                                     u"Injectable intraveineuse"_s,
                                     u"Orale"_s,
                                     u"Cutanée (pour-on)"_s,
                                     u"Intramammaire"_s,
                                     u"Autre"_s};
    return list;
}

const QStringList &HealthRegister::reasons()
{
    // These are suggestions for a free text: save trims what was typed and does not compare it
    // with this list.
    static const QStringList list = {u"Péripneumonie contagieuse bovine (PPCB)"_s,
                                     u"Pasteurellose"_s,
                                     u"Charbon bactéridien"_s,
                                     u"Charbon symptomatique"_s,
                                     u"Peste des petits ruminants (PPR)"_s,
                                     u"Clavelée"_s,
                                     u"Variole caméline"_s,
                                     u"Fièvre aphteuse"_s,
                                     u"Maladie de Newcastle"_s,
                                     u"Trypanosomose"_s,
                                     u"Parasitisme gastro-intestinal"_s,
                                     u"Gale"_s,
                                     u"Tiques"_s,
                                     u"Mammite"_s,
                                     u"Boiterie"_s,
                                     u"Blessure"_s,
                                     u"Diarrhée"_s,
                                     u"Contrôle général"_s};
    return list;
}

Record HealthRegister::newForm(const HealthData &data, const QString &status, const QString &today)
{
    // Stays empty when no herd is active, and the form then opens without a target.
    QString firstActiveHerd;
    for (const Record &herd : data.herds()) {
        if (herd.textEquals(u"statut", u"Actif")) {
            firstActiveHerd = herd.text(u"id");
            break;
        }
    }
    return Record{
        {u"type"_s, u"Vaccination"_s},
        {u"statut"_s, status},
        {u"date"_s, today},
        {u"cible"_s, kHerd},
        {u"animalId"_s, QString()},
        {u"troupeauId"_s, firstActiveHerd},
        {u"motif"_s, QString()},
        {u"produit"_s, QString()},
        {u"dose"_s, QString()},
        {u"voie"_s, u"Injectable sous-cutanée"_s},
        {u"veterinaire"_s, QString()},
        {u"cout"_s, 0},
        {u"delaiAttenteJours"_s, 0},
        {u"prochainRappel"_s, QString()},
        {postExpenseField(), true},
        {u"observations"_s, QString()},
    };
}

// The check box is not among these keys, so an edit never asks for an expense. Keys the record
// lacks become empty texts.
Record HealthRegister::editForm(const Record &intervention)
{
    Record form;
    for (const QString &key : formKeys())
        form.insert(key, intervention.contains(key) ? intervention.value(key) : QJsonValue(QString()));
    return form;
}

// Copies what the booster has in common with the reminded care and resets what belongs to that one
// act: cost, delay, next reminder and observations. The result is meant to be saved as a new
// record, so the reminded one stays untouched.
Record HealthRegister::boosterForm(const Record &reminded, const QString &today)
{
    const QString due = reminded.text(u"prochainRappel");
    Record form;
    for (const QString &key : {u"type"_s, u"cible"_s, u"animalId"_s, u"troupeauId"_s, u"motif"_s,
                               u"produit"_s, u"dose"_s, u"voie"_s, u"veterinaire"_s})
        form.insert(key, reminded.text(key));
    // The later of the two dates, with a status to match. Due on the 5th and opened on the 8th,
    // the form says the 8th and done; due on the 12th, it says the 12th and planned. A done
    // booster is thus never dated in the future.
    form.insert(u"date"_s, std::max(due, today));
    form.insert(u"statut"_s, due <= today ? kRealised : kPlanned);
    form.insert(u"cout"_s, 0);
    form.insert(u"delaiAttenteJours"_s, 0);
    form.insert(u"prochainRappel"_s, QString());
    form.insert(postExpenseField(), true);
    form.insert(u"observations"_s, QString());
    return form;
}

int HealthRegister::headCount(const HealthData &data, const Record &form)
{
    return isAnimalTarget(form) ? 1 : data.presentIn(form.text(u"troupeauId"));
}

// Both paths build the record from the cleaned form, never from the raw one; the raw form is read
// again just for the check box, which cleaning drops.
Outcome HealthRegister::save(const HealthData &data, const QString &editedId, const Record &form) const
{
    // A save writes the whole collection, so going on with a list that failed to load could
    // replace the stored records with an incomplete one.
    if (!data.readError().isEmpty())
        return Outcome::writeFailure(data.readError());
    if (std::optional<Outcome> refusal = firstRefusal(data, form, m_clock.today()))
        return *refusal;
    Record clean = cleanedForm(form);
    RecordList interventions = data.interventions();

    if (!editedId.isEmpty()) {
        const qsizetype at = indexOfId(interventions, editedId);
        if (at < 0)
            return Outcome::refusal(u"Intervention introuvable."_s);
        const Record &stored = interventions.at(at);
        // Once an expense is posted, a different cost or status would make the two registers
        // disagree. The other fields remain open to change. A stored cost that is missing counts 0
        // on both sides of the comparison.
        if (stored.hasText(u"financeId")
            && (numberOr0(stored, u"cout") != clean.number(u"cout").value_or(0)
                || stored.text(u"statut") != clean.text(u"statut")))
            return Outcome::refusal(
                u"Coût déjà comptabilisé dans Finances : montant et statut non modifiables."_s);
        // The head count is the one of the day of the care: taken again only
        // when the target changes or the care is done now.
        const bool sameTarget = stored.text(u"cible") == clean.text(u"cible")
            && stored.text(u"animalId") == clean.text(u"animalId")
            && stored.text(u"troupeauId") == clean.text(u"troupeauId");
        // Only the step from planned to done counts; a care already done keeps the number recorded
        // for it.
        const bool doneNow = stored.textEquals(u"statut", kPlanned) && clean.textEquals(u"statut", kRealised);
        // Starting from the stored record keeps the fields the form does not know, such as its
        // code, its finance link and its creation time.
        Record changed = stored;
        for (const QString &key : formKeys())
            changed.insert(key, clean.value(key));
        // A care planned for a herd of 40 and done when 38 are present stores 38; correcting its
        // dose a month later leaves 38, even if the herd has changed. Records without a count get
        // one at their next edit.
        if (!sameTarget || doneNow || !stored.contains(u"nbAnimaux"))
            changed.insert(u"nbAnimaux"_s, headCount(data, clean));
        interventions[at] = changed;
        return write(interventions, u"Intervention modifiée."_s, editedId);
    }

    // Worked out from the list before the new record joins it.
    const QString code = nextCode(interventions, u"SAN"_s);
    const QString id = newId();
    Record created{{u"id"_s, id}, {u"code"_s, code}};
    for (const QString &key : formKeys())
        created.insert(key, clean.value(key));
    created.insert(u"nbAnimaux"_s, headCount(data, clean));
    created.insert(u"financeId"_s, QString());
    created.insert(u"createdAt"_s, m_clock.nowIso());

    // The box must be ticked, the care done and the cost above 0; a form without the box counts as
    // not ticked. A planned care with a cost therefore posts nothing.
    const bool postExpense = form.flag(postExpenseField()).value_or(false)
        && created.textEquals(u"statut", kRealised) && created.number(u"cout").value_or(0) > 0;
    if (!postExpense) {
        // New records go in front, which places them above others of the same date in the table.
        interventions.prepend(created);
        return write(interventions, u"Intervention %1 enregistrée."_s.arg(code), id);
    }

    // The expense and the intervention go in one write: both or neither.
    const QString expenseFailed = u"Écriture financière impossible : intervention non enregistrée."_s;
    const std::optional<FinancePosting> posting
        = prepareFinanceEntry(m_store, m_clock, expenseFields(created));
    if (!posting)
        return Outcome::writeFailure(expenseFailed);
    // The link has to be set before the record is copied into the list, or the stored intervention
    // would not know its expense and could be deleted or repriced.
    created.insert(u"financeId"_s, posting->entry.text(u"id"));
    interventions.prepend(created);
    // The finance entries and the interventions are whole collections, and a failure reports the
    // same message as a failed preparation.
    if (!m_store.apply({StoreChange::writeRecords(Keys::finances, posting->entries),
                        StoreChange::writeRecords(Keys::sante, interventions)}))
        return Outcome::writeFailure(expenseFailed);
    return Outcome::success(u"Intervention %1 enregistrée et dépense ajoutée dans Finances."_s.arg(code),
                            interventions, id);
}

// Completes a planned care without a form. No expense is posted here even when the record has a
// cost, which is why the message points to Finances.
Outcome HealthRegister::markDone(const HealthData &data, const QString &id) const
{
    if (!data.readError().isEmpty())
        return Outcome::writeFailure(data.readError());
    RecordList interventions = data.interventions();
    const qsizetype at = indexOfId(interventions, id);
    // A record that has disappeared and one already done get the same answer, so a second click
    // changes nothing.
    if (at < 0 || !interventions.at(at).textEquals(u"statut", kPlanned))
        return Outcome::refusal(u"Cette intervention n’est plus planifiée."_s);
    Record done = interventions.at(at);
    done.insert(u"statut"_s, kRealised);
    // Planned for the 12th and done on the 8th, it is dated the 8th; planned for the 5th and
    // ticked on the 8th, it keeps the 5th. Either way a done care is not in the future.
    done.insert(u"date"_s, std::min(done.text(u"date"), m_clock.today()));
    // The animals present may have changed since the care was planned, so the number is taken now.
    done.insert(u"nbAnimaux"_s, headCount(data, done));
    interventions[at] = done;
    return write(interventions,
                 done.text(u"code")
                     + u" marquée comme réalisée. Le coût éventuel peut être saisi dans Finances."_s,
                 id);
}

// Shared by the screen, which asks before showing its confirmation, and by remove, so both apply
// one rule with one text.
QString HealthRegister::deletionRefusal(const Record &intervention)
{
    if (intervention.hasText(u"financeId"))
        return u"Intervention comptabilisée dans Finances : suppression refusée pour préserver la traçabilité."_s;
    return {};
}

Outcome HealthRegister::remove(const HealthData &data, const QString &id) const
{
    if (!data.readError().isEmpty())
        return Outcome::writeFailure(data.readError());
    RecordList interventions = data.interventions();
    const qsizetype at = indexOfId(interventions, id);
    if (at < 0)
        return Outcome::refusal(u"Intervention introuvable."_s);
    // Checked again on the current list, whatever the caller asked beforehand.
    if (const QString refusal = deletionRefusal(interventions.at(at)); !refusal.isEmpty())
        return Outcome::refusal(refusal);
    interventions.removeAt(at);
    return write(interventions, u"Intervention supprimée."_s, id);
}

// The common end of the operations that touch interventions alone. A success carries the list just
// written, which the screen takes over instead of reading the store again.
Outcome HealthRegister::write(const RecordList &interventions, const QString &message,
                              const QString &id) const
{
    if (!writeCollection(m_store, Keys::sante, interventions))
        return Outcome::writeFailure(Outcome::saveErrorMessage());
    return Outcome::success(message, interventions, id);
}

// Keeps the address of the data and reads nothing from it yet. HealthScreen relies on this, as it
// calls here before its data member is constructed.
RegisterIndex HealthRegister::index(const HealthData &data)
{
    const HealthData *shown = &data;
    RegisterIndex index([shown](const Record &r, SearchText &s) {
        s.add(r, u"code").add(r, u"type").add(r, u"motif").add(r, u"produit").add(r, u"veterinaire");
        // The label comes from the data and not from the record, so the search finds a care by the
        // name of its target.
        s.add(shown->targetLabel(r));
    });
    QList<RegisterIndex::Choice> types{RegisterIndex::Choice::all(u"Tous"_s)};
    for (const QString &type : HealthRegister::types())
        types.append(RegisterIndex::Choice::whereText(type, u"type"));
    index.addFilter(u"type"_s, types);
    index.addOrderByText(u"date"_s, u"date", RegisterIndex::Direction::Descending);
    return index;
}

} // namespace veldra
