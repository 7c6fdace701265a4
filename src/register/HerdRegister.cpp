/*
 * Checks and carries out changes to the herds, and describes how the register is searched and
 * filtered. An operation runs its checks first, then changes a copy of the list, writes that whole
 * list in one go and hands it back in the outcome. Saving and removing start from the caller's
 * herds, whereas assigning reads the animals afresh. The caller must therefore pass a list that
 * was read successfully, because whatever it lacks disappears from the store at the write.
 */
#include "register/HerdRegister.h"

#include "core/Codes.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/Species.h"
#include "register/HerdLinks.h"
#include "register/HerdStatus.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

// The one test of membership behind both the species check and the dissolution check of save(), so
// animals that have left block neither. It expects a non-empty herd id.
bool isPresentMember(const Record &animal, const QString &herdId)
{
    return animal.text("troupeauId"_L1) == herdId && animal.text("statut"_L1) == statusPresent;
}

} // namespace

HerdRegister::HerdRegister(RecordStore &store, const Clock &clock)
    : m_store(store)
    , m_clock(clock)
{ }

CollectionRead HerdRegister::readHerds(const RecordStore &store)
{
    CollectionRead herds = readCollectionChecked(store, Keys::troupeaux);
    // Only the type of `nom` is tested: a herd whose name is an empty text stays.
    herds.records.removeIf([](const Record &herd) { return !herd.value("nom"_L1).isString(); });
    return herds;
}

Outcome HerdRegister::save(const RecordList &herds, const RecordList &animals, const QString &editedId,
                           const HerdForm &form) const
{
    // The name is tested trimmed because applyTo() stores it trimmed: three spaces would end up as
    // an empty name.
    if (form.nom.trimmed().isEmpty() || form.elevageId.isEmpty())
        return Outcome::refusal(u"Nom et élevage sont obligatoires."_s);

    const bool editing = !editedId.isEmpty();
    // The index is used only when editing, and the check below guarantees it is valid by then; -1
    // stands for a new herd.
    const qsizetype index = editing ? indexOfId(herds, editedId) : -1;
    if (editing && index < 0)
        return Outcome::refusal(u"Troupeau introuvable : modification refusée."_s);

    if (editing) {
        const Record &stored = herds.at(index);
        // Animals are looked at only when the species really changes. Going from "Bovin" to "Ovin"
        // is refused if one present member is not "Ovin", but passes for a herd with no present
        // animals.
        if (valueText(stored, "espece"_L1) != form.espece) {
            for (const Record &animal : animals) {
                if (isPresentMember(animal, editedId) && valueText(animal, "espece"_L1) != form.espece)
                    return Outcome::refusal(
                        u"Des animaux d’une autre espèce sont affectés : espèce non modifiable."_s);
            }
        }
        // Only the step from active to dissolved is checked, so a herd already dissolved can still
        // have its other fields edited.
        if (stored.text("statut"_L1) == HerdStatus::active && form.statut == HerdStatus::dissolved) {
            const auto present = std::count_if(animals.cbegin(), animals.cend(), [&](const Record &animal) {
                return isPresentMember(animal, editedId);
            });
            if (present > 0)
                return Outcome::refusal(
                    u"Dissolution refusée : %1 animal(aux) présent(s). Réaffectez-les d’abord."_s.arg(
                        present));
        }
    }

    const QString now = m_clock.nowIso();
    RecordList updated = herds;
    QString message;
    QString id = editedId;
    if (editing) {
        // The form is laid over the stored record, so members it does not hold, such as
        // `paturageId`, keep their values.
        Record record = updated.at(index);
        form.applyTo(record);
        record.insert(u"updatedAt"_s, now);
        updated[index] = record;
        message = u"Troupeau modifié."_s;
    } else {
        Record record;
        form.applyTo(record);
        id = newId();
        record.insert(u"id"_s, id);
        // The code is worked out from the list before the new record joins it.
        record.insert(u"code"_s, nextCode(herds, u"TRP"_s, CodeReading::DigitsAfterPrefix));
        // The form has no pasture, so a new herd starts with an empty one.
        record.insert(u"paturageId"_s, QString());
        record.insert(u"createdAt"_s, now);
        record.insert(u"updatedAt"_s, now);
        updated.prepend(record);
        message = u"Troupeau enregistré."_s;
    }
    if (!writeCollection(m_store, Keys::troupeaux, updated))
        return Outcome::writeFailure(Outcome::saveErrorMessage());
    return Outcome::success(message, updated, id);
}

Outcome HerdRegister::remove(const RecordList &herds, const QString &herdId) const
{
    const HerdLinks links = HerdLinks::count(m_store, herdId);
    // The error comes before the counts: a collection that could not be read may hide links, and
    // its zero must not allow the deletion.
    if (!links.error.isEmpty())
        return Outcome::refusal(links.error);
    if (links.any())
        return Outcome::refusal(links.refusal());

    RecordList updated = herds;
    // Every record bearing this id goes, should the list hold it more than once.
    updated.removeIf([&](const Record &herd) { return herd.text("id"_L1) == herdId; });
    if (!writeCollection(m_store, Keys::troupeaux, updated))
        return Outcome::writeFailure(Outcome::saveErrorMessage());
    return Outcome::success(u"Troupeau supprimé."_s, updated, herdId);
}

Outcome HerdRegister::assign(const Record &herd, const QStringList &tickedIds) const
{
    if (tickedIds.isEmpty())
        return Outcome::refusal(u"Sélectionnez au moins un animal."_s);

    const QString herdId = valueText(herd, "id"_L1);
    const QString species = valueText(herd, "espece"_L1);
    const QString farmId = valueText(herd, "elevageId"_L1);
    const QSet<QString> ticked(tickedIds.cbegin(), tickedIds.cend());
    // Taken once, so all the animals moved together carry the same time.
    const QString now = m_clock.nowIso();

    CollectionRead read = readCollectionChecked(m_store, Keys::animaux);
    // Going on after a failed read would write an incomplete list over the stored animals.
    if (read.failed())
        return Outcome::refusal(read.error);
    RecordList &animals = read.records;
    for (Record &animal : animals) {
        if (!ticked.contains(animal.text("id"_L1)) || animal.text("statut"_L1) != statusPresent
            || valueText(animal, "espece"_L1) != species)
            continue;
        animal.insert(u"troupeauId"_s, herdId);
        // A herd without a farm leaves each animal's own farm untouched.
        if (!farmId.isEmpty())
            animal.insert(u"elevageId"_s, farmId);
        animal.insert(u"updatedAt"_s, now);
    }
    if (!writeCollection(m_store, Keys::animaux, animals))
        return Outcome::writeFailure(u"Erreur : affectation non enregistrée."_s);
    return Outcome::success(
        u"%1 animal(aux) affecté(s) à %2."_s.arg(ticked.size()).arg(valueText(herd, "code"_L1)), animals);
}

RegisterIndex HerdRegister::index(const QHash<QString, QString> &farmNames)
{
    static const RecordKey searched[]
        = {RecordKey(u"code"_s),   RecordKey(u"nom"_s),      RecordKey(u"type"_s),
           RecordKey(u"espece"_s), RecordKey(u"objectif"_s), RecordKey(u"responsable"_s)};
    static const RecordKey farm(u"elevageId"_s);
    // The map is held by reference, so names filled in later are seen; the static keys need no
    // capture and outlive this call.
    RegisterIndex index([&farmNames](const Record &herd, SearchText &text) {
        for (const RecordKey &key : searched)
            text.add(herd, key);
        text.add(farmNames.value(valueText(herd, farm)));
    });
    index.addFilter(u"statut"_s,
                    {RegisterIndex::Choice::all(u"Tous"_s),
                     RegisterIndex::Choice::whereText(HerdStatus::active, u"statut"),
                     RegisterIndex::Choice::whereText(HerdStatus::dissolved, u"statut")});
    return index;
}

} // namespace veldra
