/*
 * Applies the rules for moving herds between pastures and prepares the texts and choice lists of
 * the screen. The static functions only read a RotationData. The three operations check the
 * request against that data, edit a copy of its rotations beside the herds reread from the store,
 * and pass both to write(). setLists() runs last, once the write has succeeded, so a failure
 * leaves the data as it was. Records reached by pointer belong to the data's lists, so what is
 * needed from them must be read before setLists().
 */
#include "territory/RotationRegister.h"

#include "core/Codes.h"
#include "core/Collections.h"
#include "core/Dates.h"
#include "core/Keys.h"
#include "core/Numbers.h"
#include "territory/RotationData.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kId(u"id");
const RecordKey kCode(u"code");
const RecordKey kNom(u"nom");
const RecordKey kType(u"type");
const RecordKey kStatut(u"statut");
const RecordKey kPaturageId(u"paturageId");
const RecordKey kTroupeauId(u"troupeauId");
const RecordKey kDateEntree(u"dateEntree");
const RecordKey kDateSortiePrevue(u"dateSortiePrevue");
const RecordKey kDateSortie(u"dateSortie");
const RecordKey kObservations(u"observations");
const RecordKey kUpdatedAt(u"updatedAt");
const RecordKey kRepos(u"reposMinJours");

Outcome saveFailure()
{
    return Outcome::writeFailure(Outcome::saveErrorMessage());
}

// The herds as stored now, or the failure of their reading.
CollectionRead storedHerds(const RecordStore &store)
{
    return readWholeCollection(store, Keys::troupeaux);
}

// Clears the herd's pasture when it is still this one; stamps it when given.
void leavePasture(RecordList &herds, const QString &herdId, const QString &pastureId, const QString &stamp)
{
    // An empty herd id counts as not found, and an empty pasture id ends here too, so nothing is
    // cleared by a chance match of blanks. If the rotation names pasture P1 but the herd already
    // says P2, P2 stays.
    const qsizetype at = herdId.isEmpty() ? -1 : indexOfId(herds, herdId);
    if (at < 0 || pastureId.isEmpty() || !herds.at(at).textEquals(kPaturageId, pastureId))
        return;
    Record herd = herds.at(at);
    herd.insert(kPaturageId, u""_s);
    if (!stamp.isEmpty())
        herd.insert(kUpdatedAt, stamp);
    herds[at] = herd;
}

} // namespace

// Keeps references, so the store and the clock must outlive the register.
RotationRegister::RotationRegister(RecordStore &store, const Clock &clock)
    : m_store(store)
    , m_clock(clock)
{ }

bool RotationRegister::inRotation(const Record &pasture)
{
    return pasture.textEquals(kStatut, u"Actif") && !pasture.textEquals(kType, u"Bâtiment");
}

bool RotationRegister::isOverdue(const Record &rotation, const QString &today)
{
    if (rotation.hasText(kDateSortie))
        return false;
    const QString planned = rotation.text(kDateSortiePrevue);
    // Year-month-day text sorts in date order, so the strings are compared directly. The test is
    // strict: an exit planned for the 10th is not overdue on the 10th, but is on the 11th.
    return !planned.isEmpty() && planned < today;
}

Record RotationRegister::newEntryForm(const RotationData &data, const QString &pastureId, const QString &today)
{
    QString herdId;
    // When every active herd is already out, `herdId` stays empty and the form opens with no herd
    // chosen.
    for (const Record &herd : data.herds()) {
        const QString id = herd.text(kId);
        if (herd.textEquals(kStatut, u"Actif") && !id.isEmpty() && !data.openRotationOf(id)) {
            herdId = id;
            break;
        }
    }
    return Record{{u"troupeauId"_s, herdId},
                  {u"paturageId"_s, pastureId},
                  {u"dateEntree"_s, today},
                  {u"dateSortiePrevue"_s, addDays(today, 7)},
                  {confirmationField(), false},
                  {u"observations"_s, u""_s}};
}

QList<qsizetype> RotationRegister::offeredHerds(const RotationData &data)
{
    QList<qsizetype> offered;
    for (qsizetype i = 0; i < data.herds().size(); ++i) {
        const Record &herd = data.herds().at(i);
        // Herds already out are offered too, since entering one of them is a transfer.
        if (herd.textEquals(kStatut, u"Actif") && herd.hasText(kId))
            offered.append(i);
    }
    return offered;
}

QString RotationRegister::herdChoiceText(const RotationData &data, const Record &herd)
{
    const QString id = herd.text(kId);
    QString text = herd.text(kCode) + u" · "_s + herd.text(kNom) + u" ("_s + data.occupancy().herdLoad(id).text()
        + u" UBT)"_s;
    if (const Record *open = data.openRotationOf(id))
        text += u" — actuellement sur "_s + data.pastureName(*open);
    return text;
}

QList<qsizetype> RotationRegister::offeredPastures(const RotationData &data, const QString &today)
{
    QList<qsizetype> available;
    QList<qsizetype> others;
    // One pass fills two lists, which keeps register order inside each group: with positions 1 and
    // 3 available and 0 and 2 not, the result is 1, 3, 0, 2.
    for (qsizetype i = 0; i < data.pastures().size(); ++i) {
        const Record &pasture = data.pastures().at(i);
        if (!inRotation(pasture) || !pasture.hasText(kId))
            continue;
        (data.occupancy().availability(pasture, today).actif ? available : others).append(i);
    }
    return available + others;
}

QString RotationRegister::pastureChoiceText(const RotationData &data, const Record &pasture, const QString &today)
{
    const PastureAvailability state = data.occupancy().availability(pasture, today);
    return pasture.text(kCode) + u" · "_s + pasture.text(kNom) + u" — "_s + state.libelle + u" ("_s + state.detail
        + u")"_s;
}

QString RotationRegister::loadWarning(const RotationData &data, const QString &herdId, const QString &pastureId)
{
    const Record *pasture = data.pasture(pastureId);
    if (herdId.isEmpty() || !pasture)
        return {};
    // enter() makes the same call on data it has not yet changed, so the form's warning and the
    // message after saving rest on the same load.
    const PastureLoad load = data.occupancy().load(pastureId, herdId);
    if (!load.exceeds(*pasture))
        return {};
    return u"Charge prévue "_s + load.text() + u" UBT pour une capacité de "_s + pastureCapacity(*pasture).toFrench()
        + u" UBT : risque de surpâturage."_s;
}

QString RotationRegister::overdueWarning(const RotationData &data, const QString &today)
{
    QStringList lines;
    for (const Record &rotation : data.rotations()) {
        if (isOverdue(rotation, today))
            lines.append(data.herdName(rotation) + u" sur "_s + data.pastureName(rotation) + u" (prévue le "_s
                         + formatDate(rotation.text(kDateSortiePrevue)) + u")"_s);
    }
    if (lines.isEmpty())
        return {};
    return u"⚠️ Sortie prévue dépassée : "_s + lines.join(u" · "_s) + u". Risque de surpâturage."_s;
}

bool RotationRegister::write(const RecordList &rotations, const RecordList &herds) const
{
    // Whole collections are written, not single changes, so both arguments must be complete lists.
    return m_store.apply({StoreChange::writeRecords(Keys::rotations, rotations),
                          StoreChange::writeRecords(Keys::troupeaux, herds)});
}

Outcome RotationRegister::enter(RotationData &data, const Record &form) const
{
    const QString today = m_clock.today();
    const QString herdId = form.text(kTroupeauId);
    const QString pastureId = form.text(kPaturageId);
    const Record *pasture = data.pasture(pastureId);
    const Record *herd = data.herd(herdId);
    // The refusal points at one field. The herd comes first: the pasture field is named only when
    // the herd itself is acceptable.
    if (!pasture || !inRotation(*pasture) || !herd || !herd->textEquals(kStatut, u"Actif"))
        return Outcome::refusal(u"Choisissez un troupeau actif et un pâturage actif."_s,
                                !herd || !herd->textEquals(kStatut, u"Actif") ? u"troupeauId"_s : u"paturageId"_s);
    const QString entry = form.text(kDateEntree);
    // The format is tested before the comparison because text order equals date order only for ISO
    // dates. Today is accepted.
    if (entry.isEmpty() || !isIsoDate(entry) || entry > today)
        return Outcome::refusal(u"La date d’entrée ne peut pas être dans le futur."_s, u"dateEntree"_s);
    const QString planned = form.text(kDateSortiePrevue);
    // The planned exit is optional. An entry on the 10th needs the 11th or later.
    if (!planned.isEmpty() && planned <= entry)
        return Outcome::refusal(u"La sortie prévue doit suivre l’entrée."_s, u"dateSortiePrevue"_s);
    const PastureAvailability state = data.occupancy().availability(*pasture, today);
    // A confirmation missing from the form counts as not given. An occupied pasture is not stopped
    // here: several herds may share one.
    if (state.libelle == u"En repos" && !form.flag(RecordKey(confirmationField())).value_or(false))
        return Outcome::refusal(u"Pâturage en repos ("_s + state.detail
                                    + u") : cochez la confirmation pour l’occuper quand même."_s,
                                confirmationField());
    const Record *current = data.openRotationOf(herdId);
    if (current && current->textEquals(kPaturageId, pastureId))
        return Outcome::refusal(u"Ce troupeau occupe déjà ce pâturage."_s, u"paturageId"_s);
    // The entry date becomes the exit date of the rotation being closed, so an earlier one would
    // make that rotation end before it began. The same day is allowed.
    if (current && entry < current->text(kDateEntree))
        return Outcome::refusal(u"La date d’entrée précède l’entrée dans le pâturage actuel du troupeau."_s,
                                u"dateEntree"_s);
    // The lists are written back whole, so lists from a failed reading must not reach the store.
    if (!data.readError().isEmpty())
        return Outcome::writeFailure(data.readError());

    const QString now = m_clock.nowIso();
    const QString pastureCode = pasture->text(kCode);
    RecordList rotations = data.rotations();
    const bool transfer = current != nullptr;
    if (transfer) {
        // `current` points into the data's own list, so the subtraction gives its index. The copy
        // has the same order, and the closing is made there while the data stay untouched.
        const qsizetype at = current - data.rotations().constData();
        Record closed = rotations.at(at);
        closed.insert(kDateSortie, entry);
        const QString before = closed.text(kObservations);
        const QString note = u"Transfert vers "_s + pastureCode;
        // The user's note is kept: "Sec" becomes "Sec · Transfert vers P1".
        closed.insert(kObservations, before.isEmpty() ? note : before + u" · "_s + note);
        rotations[at] = closed;
    }
    const QString id = newId();
    // The code is worked out on the list before the new record joins it. The empty `dateSortie` is
    // what makes the rotation open.
    rotations.prepend(Record{{u"id"_s, id},
                             {u"code"_s, nextCode(rotations, u"ROT"_s)},
                             {u"paturageId"_s, pastureId},
                             {u"troupeauId"_s, herdId},
                             {u"dateEntree"_s, entry},
                             {u"dateSortiePrevue"_s, planned},
                             {u"dateSortie"_s, u""_s},
                             {u"observations"_s, form.text(kObservations).trimmed()},
                             {u"createdAt"_s, now}});

    // The reread list is the one written back, so herd changes stored since the data were loaded
    // are not overwritten with older values.
    CollectionRead herds = storedHerds(m_store);
    if (herds.failed())
        return Outcome::writeFailure(herds.error);
    if (const qsizetype at = indexOfId(herds.records, herdId); at >= 0) {
        // In a transfer this replaces the previous pasture, so leavePasture() is not needed.
        Record entering = herds.records.at(at);
        entering.insert(kPaturageId, pastureId);
        entering.insert(kUpdatedAt, now);
        herds.records[at] = entering;
    }
    // Counted over the occupants before this entry.
    const PastureLoad load = data.occupancy().load(pastureId, herdId);
    const QString herdName = herd->text(kNom);
    const QString pastureName = pasture->text(kNom);
    QString message = herdName + u" entre sur "_s + pastureName;
    if (transfer)
        message += u" (sortie automatique du pâturage précédent)"_s;
    if (load.exceeds(*pasture))
        message += u" · ATTENTION surpâturage : "_s + load.text() + u" UBT pour "_s
            + pastureCapacity(*pasture).toFrench() + u" UBT de capacité"_s;
    message += u'.';

    if (!write(rotations, herds.records))
        return saveFailure();
    data.setLists(rotations, herds.records);
    return Outcome::success(message, data.rotations(), id);
}

Outcome RotationRegister::exit(RotationData &data, const QString &rotationId, const QString &date) const
{
    const QString today = m_clock.today();
    const Record *rotation = data.rotation(rotationId);
    // An unknown rotation, one already closed and a date outside the range get the same refusal.
    // The range runs from the entry day to today, both included.
    if (!rotation || !rotation->text(kDateSortie).isEmpty() || date.isEmpty() || !isIsoDate(date) || date > today
        || date < rotation->text(kDateEntree))
        return Outcome::refusal(u"Date de sortie invalide."_s, u"dateSortie"_s);
    if (!data.readError().isEmpty())
        return Outcome::writeFailure(data.readError());
    CollectionRead herds = storedHerds(m_store);
    if (herds.failed())
        return Outcome::writeFailure(herds.error);
    const QString pastureId = rotation->text(kPaturageId);
    leavePasture(herds.records, rotation->text(kTroupeauId), pastureId, m_clock.nowIso());
    RecordList rotations = data.rotations();
    // As in enter(), the pointer's distance from the start of the data's list gives the index to
    // change in the copy.
    const qsizetype at = rotation - data.rotations().constData();
    Record closed = rotations.at(at);
    closed.insert(kDateSortie, date);
    rotations[at] = closed;

    const Record *pasture = data.pasture(pastureId);
    // A deleted pasture or one without a minimum rest counts as 0 days, so the message then gives
    // the exit date itself. With 20 days, an exit on the 5th gives the 25th.
    const double rest = pasture ? readNumber(*pasture, kRepos).value_or(0) : 0;
    const QString message = u"Sortie enregistrée · "_s + (pasture ? pasture->text(kNom) : u"pâturage"_s)
        + u" au repos jusqu’au "_s + formatDate(addDays(date, rest)) + u"."_s;
    if (!write(rotations, herds.records))
        return saveFailure();
    data.setLists(rotations, herds.records);
    return Outcome::success(message, data.rotations(), rotationId);
}

Outcome RotationRegister::remove(RotationData &data, const QString &rotationId) const
{
    const Record *rotation = data.rotation(rotationId);
    if (!rotation)
        return Outcome::refusal({});
    if (!data.readError().isEmpty())
        return Outcome::writeFailure(data.readError());
    CollectionRead herds = storedHerds(m_store);
    if (herds.failed())
        return Outcome::writeFailure(herds.error);
    // Deleting a closed rotation must not touch the herd, which may since have come back to the
    // same pasture under another rotation. The empty stamp leaves the herd's `updatedAt` as it is.
    if (rotation->text(kDateSortie).isEmpty())
        leavePasture(herds.records, rotation->text(kTroupeauId), rotation->text(kPaturageId), {});
    RecordList rotations = data.rotations();
    // The copy detaches when changed, so `rotation` and the data's list stay intact if the write
    // fails.
    rotations.removeAt(rotation - data.rotations().constData());
    if (!write(rotations, herds.records))
        return saveFailure();
    data.setLists(rotations, herds.records);
    return Outcome::success(u"Occupation supprimée."_s, data.rotations(), rotationId);
}

} // namespace veldra
