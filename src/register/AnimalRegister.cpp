/*
 * Checks and carries out the changes to the animal list: creation, editing, exit, re-entry and
 * deletion, and also describes how the list is searched and filtered. Each change takes the
 * caller's current list, returns a refusal at the first failed check, or alters a copy and hands
 * it to write(), which stores the whole list. The list is not kept here, so after a success the
 * caller must go on with the one in the Outcome. Linked records are counted through AnimalHistory,
 * from the store and not from the list passed in.
 */
#include "register/AnimalRegister.h"

#include "core/Codes.h"
#include "core/Collections.h"
#include "core/Dates.h"
#include "core/Keys.h"
#include "core/Livestock.h"
#include "core/Numbers.h"
#include "core/Search.h"
#include "core/Species.h"
#include "register/AnimalHistory.h"
#include "register/AnimalRegisterData.h"

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

QString text(const Record &record, const QString &key)
{
    return valueText(record, key);
}

QString notFoundMessage()
{
    return u"Animal introuvable : modification refusée."_s;
}

// A parent given in the form is acceptable when it exists, is not the animal
// itself and has the expected sex and the form's species.
bool isValidParent(const Record &parent, const QString &parentId, const QString &editedId, const QString &sex,
                   const QString &species)
{
    // No parent given is valid. An id that was not found arrives with an empty record and fails
    // the next test.
    if (parentId.isEmpty())
        return true;
    return !parent.isEmpty() && parentId != editedId && text(parent, u"sexe"_s) == sex
        && text(parent, u"espece"_s) == species;
}

// Dates compare as text, which follows the calendar for ISO dates: a parent born 2021-03-01 is
// refused for an animal born 2020-05-10. The same day is refused too, while a parent without a
// birth date passes.
bool bornOnOrAfter(const Record &parent, const QString &birth)
{
    const QString parentBirth = text(parent, u"dateNaissance"_s);
    return !parentBirth.isEmpty() && parentBirth >= birth;
}

} // namespace

AnimalRegister::AnimalRegister(RecordStore &store, const Clock &clock)
    : m_store(store)
    , m_clock(clock)
{ }

QString AnimalRegister::saveErrorMessage()
{
    return u"Erreur : impossible de sauvegarder. Les modifications n’ont pas été appliquées."_s;
}

// The order of the checks decides which message the user sees, since the first failure returns.
// The second argument of a refusal, where present, is the key of the form field at fault.
Outcome AnimalRegister::save(const RecordList &animals, const RecordList &herds, const AnimalForm &form,
                             const QString &editedId) const
{
    const bool editing = !editedId.isEmpty();
    const QString identifiant = form.identifiant.trimmed();
    if (identifiant.isEmpty())
        return Outcome::refusal(u"L’identifiant (numéro de boucle, marque ou puce) est obligatoire."_s,
                                u"identifiant"_s);

    // One pass finds the duplicate identifiant, the parents and the edited record.
    const QString wanted = frenchLower(identifiant);
    bool duplicate = false;
    Record mother, father;
    // Stays -1 when the edited record is not in the list; a creation never reads it.
    qsizetype editedIndex = -1;
    for (qsizetype i = 0; i < animals.size(); ++i) {
        const Record &animal = animals.at(i);
        const QString id = text(animal, u"id"_s);
        // The edited record is left out of the duplicate test, otherwise saving it with its own
        // identifiant would be refused.
        if (editing && id == editedId)
            editedIndex = i;
        else if (!duplicate && frenchLower(text(animal, u"identifiant"_s).trimmed()) == wanted)
            duplicate = true;
        // Keeps the first record with that id; a parent that is not found stays an empty record.
        if (!form.mereId.isEmpty() && id == form.mereId && mother.isEmpty())
            mother = animal;
        if (!form.pereId.isEmpty() && id == form.pereId && father.isEmpty())
            father = animal;
    }
    // Both sides were trimmed and lower-cased, so " ne-0452-1187" collides with "NE-0452-1187".
    if (duplicate)
        return Outcome::refusal(u"Cet identifiant est déjà attribué à un autre animal."_s);
    if (form.elevageId.isEmpty())
        return Outcome::refusal(u"Rattachez l’animal à un élevage."_s);
    if (!form.dateNaissance.isEmpty() && form.dateNaissance > m_clock.today())
        return Outcome::refusal(u"La date de naissance ne peut pas être dans le futur."_s,
                                u"dateNaissance"_s);
    // Entry on the day of birth is accepted, as for an animal born on the farm; the test is
    // skipped when either date is empty.
    if (!form.dateNaissance.isEmpty() && !form.dateEntree.isEmpty() && form.dateEntree < form.dateNaissance)
        return Outcome::refusal(u"La date d’entrée doit suivre la date de naissance."_s, u"dateEntree"_s);
    if (!isValidParent(mother, form.mereId, editedId, u"Femelle"_s, form.espece))
        return Outcome::refusal(u"La mère doit être une femelle de la même espèce."_s);
    if (!isValidParent(father, form.pereId, editedId, u"Mâle"_s, form.espece))
        return Outcome::refusal(u"Le père doit être un mâle de la même espèce."_s);
    if (!form.dateNaissance.isEmpty()
        && (bornOnOrAfter(mother, form.dateNaissance) || bornOnOrAfter(father, form.dateNaissance)))
        return Outcome::refusal(u"Un parent ne peut pas être plus jeune que l’animal."_s);
    // Stays empty when no herd is chosen, and the farm step further down relies on that.
    Record herd;
    if (!form.troupeauId.isEmpty()) {
        herd = findById(herds, form.troupeauId);
        if (herd.isEmpty() || text(herd, u"espece"_s) != form.espece || text(herd, u"statut"_s) != u"Actif"_s)
            return Outcome::refusal(u"Le troupeau choisi doit être actif et de la même espèce."_s);
    }
    // Must come before the reads at editedIndex below, which would otherwise use position -1.
    if (editing && editedIndex < 0)
        return Outcome::refusal(notFoundMessage());
    // The history is read only when the species really changes, so an ordinary edit does not go
    // through the linked collections.
    if (editing && text(animals.at(editedIndex), u"espece"_s) != form.espece) {
        const AnimalHistory history = AnimalHistory::of(m_store, editedId);
        // Tested before the total, because after a failed read a total of 0 proves nothing.
        if (!history.error.isEmpty())
            return Outcome::refusal(history.error);
        if (history.total() > 0)
            return Outcome::refusal(u"Animal avec historique : espèce non modifiable."_s);
    }

    Record fields = form.storedFields();
    // An animal in a herd lives on the herd's farm.
    const QString herdFarm = text(herd, u"elevageId"_s);
    // The herd's farm replaces the one chosen in the form; a herd without a farm leaves the form's
    // choice in place.
    if (!herdFarm.isEmpty())
        fields.insert(u"elevageId"_s, herdFarm);
    const QString now = m_clock.nowIso();
    RecordList next = animals;
    if (editing) {
        Record record = animals.at(editedIndex);
        // The form's fields are laid over the stored record, so that keys the form does not have,
        // such as code, statut and createdAt, survive the edit.
        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
            record.insert(it.key(), it.value());
        record.insert(u"updatedAt"_s, now);
        next.replace(editedIndex, record);
        return write(next, u"Fiche animal modifiée."_s, editedId);
    }
    Record record = fields;
    const QString id = newId();
    const QString code = nextCode(animals, u"ANI"_s);
    record.insert(u"id"_s, id);
    record.insert(u"code"_s, code);
    record.insert(u"statut"_s, statusPresent);
    // A new animal has the exit fields from the start, empty, just as reenter() leaves them.
    record.insert(u"dateSortie"_s, QString());
    record.insert(u"motifSortie"_s, QString());
    record.insert(u"createdAt"_s, now);
    record.insert(u"updatedAt"_s, now);
    // New animals go to the front of the stored list.
    next.prepend(record);
    return write(next, u"Animal %1 enregistré."_s.arg(code), id);
}

Outcome AnimalRegister::recordExit(const RecordList &animals, const QString &animalId,
                                   const AnimalExit &exit) const
{
    const qsizetype index = indexOfId(animals, animalId);
    if (index < 0)
        return Outcome::refusal(notFoundMessage());
    Record record = animals.at(index);
    const QString entry = text(record, u"dateEntree"_s);
    // The format is tested first, because the comparisons after it are on text and need ISO dates.
    // With an entry on 2024-03-10, an exit that same day passes and one on 2024-03-09 is refused;
    // without an entry date only the future is ruled out.
    if (!isIsoDate(exit.date) || exit.date > m_clock.today() || (!entry.isEmpty() && exit.date < entry))
        return Outcome::refusal(u"Date de sortie invalide."_s, u"date"_s);
    // A sale has to go through its own module so that the invoice and payment exist with it.
    if (exit.statut == u"Vendu"_s)
        return Outcome::refusal(
            u"Une vente se déclare dans Ventes & achats (facture, encaissement et finances liés)."_s);
    record.insert(u"statut"_s, exit.statut);
    record.insert(u"dateSortie"_s, exit.date);
    record.insert(u"motifSortie"_s, exit.details.trimmed());
    record.insert(u"updatedAt"_s, m_clock.nowIso());
    RecordList next = animals;
    next.replace(index, record);
    return write(next, u"Sortie enregistrée : %1 (%2)."_s.arg(animalLabel(record), exit.statut), animalId);
}

// Undoes an exit by restoring the present status and clearing the exit date and reason, which are
// not kept elsewhere in the record.
Outcome AnimalRegister::reenter(const RecordList &animals, const QString &animalId) const
{
    const qsizetype index = indexOfId(animals, animalId);
    if (index < 0)
        return Outcome::refusal(notFoundMessage());
    Record record = animals.at(index);
    if (text(record, u"statut"_s) == u"Vendu"_s)
        return Outcome::refusal(
            u"Animal vendu : la sortie est liée à une facture et ne peut pas être annulée ici."_s);
    record.insert(u"statut"_s, statusPresent);
    record.insert(u"dateSortie"_s, QString());
    record.insert(u"motifSortie"_s, QString());
    record.insert(u"updatedAt"_s, m_clock.nowIso());
    RecordList next = animals;
    next.replace(index, record);
    return write(next, u"Animal réintégré au cheptel."_s, animalId);
}

// An empty result means that deletion is allowed at this moment. Two interventions and one
// weighing give a refusal that mentions 3 records.
QString AnimalRegister::deletionRefusal(const QString &animalId) const
{
    const AnimalHistory history = AnimalHistory::of(m_store, animalId);
    if (!history.error.isEmpty())
        return history.error;
    const int count = history.total();
    if (count == 0)
        return QString();
    return u"Suppression refusée : %1 enregistrement(s) liés (santé, pesées, reproduction, descendance, "
           u"ventes). Déclarez plutôt une sortie."_s.arg(count);
}

QString AnimalRegister::deletionQuestion(const Record &animal)
{
    return u"La fiche %1 sera supprimée de cet ordinateur."_s.arg(animalLabel(animal));
}

// Counts the links again instead of relying on an earlier deletionRefusal(), so a record added in
// between still blocks the deletion.
Outcome AnimalRegister::remove(const RecordList &animals, const QString &animalId) const
{
    const AnimalHistory history = AnimalHistory::of(m_store, animalId);
    if (!history.error.isEmpty())
        return Outcome::refusal(history.error);
    if (history.total() > 0)
        return Outcome::refusal(u"Suppression refusée : historique lié."_s);
    const qsizetype index = indexOfId(animals, animalId);
    if (index < 0)
        return Outcome::refusal(notFoundMessage());
    RecordList next = animals;
    next.removeAt(index);
    return write(next, u"Fiche supprimée."_s, animalId);
}

// The common last step of every change. On failure the Outcome carries no new list, so the caller
// keeps the one it had, which was never altered.
Outcome AnimalRegister::write(const RecordList &animals, const QString &message,
                              const QString &animalId) const
{
    if (!writeCollection(m_store, Keys::animaux, animals))
        return Outcome::writeFailure(saveErrorMessage());
    return Outcome::success(message, animals, animalId);
}

// The returned index keeps a reference to data, which must therefore outlive it. The search text
// of an animal is made of its own fields followed by the name of its herd.
RegisterIndex AnimalRegister::index(const AnimalRegisterData &data)
{
    static const RecordKey fields[]
        = {u"code", u"identifiant", u"nom", u"espece", u"race", u"sexe", u"signes"};
    // The herds' names, lower-cased once for the herd list they come from.
    struct HerdNames
    {
        // Tells a cache that was never filled from one filled from an empty herd list.
        bool made = false;
        RecordList herds;
        std::vector<QByteArray> lowered;
    };
    // Held by a shared pointer so that copies of the function below use one cache and can update
    // it.
    auto names = std::make_shared<HerdNames>();
    RegisterIndex index([&data, names](const Record &animal, SearchText &text) {
        text.reserve(128);
        for (const RecordKey &field : fields)
            text.add(animal, field);
        // The names are made again only when data hands out another herd list, not for each
        // animal.
        if (!names->made || !names->herds.isSharedWith(data.herds())) {
            names->made = true;
            names->herds = data.herds();
            names->lowered.clear();
            for (const Record &herd : names->herds) {
                QByteArray name;
                appendLowerUtf8(name, valueText(herd, u"nom").toUtf8());
                names->lowered.push_back(name);
            }
        }
        // The position refers to data.herds(), and lowered has one name per herd in the same
        // order, so it serves for both. A negative position means no herd and adds an empty text.
        const qsizetype herd = data.herdPositionOf(animal);
        text.addLowered(herd < 0 ? QByteArrayView() : QByteArrayView(names->lowered[size_t(herd)]));
    });

    QList<RegisterIndex::Choice> species{RegisterIndex::Choice::all(u"Toutes"_s)};
    for (const QString &name : speciesNames())
        species.append(RegisterIndex::Choice::whereText(name, u"espece"));
    index.addFilter(u"espece"_s, species);
    // Static, so the filter function below can use it without a capture and after this method has
    // returned.
    static const RecordKey statut(u"statut");
    index.addFilter(u"statut"_s,
                    {RegisterIndex::Choice::whereText(u"Présents"_s, statut, statusPresent),
                     {u"Sortis"_s,
                      [](const Record &animal) {
                          // Any status other than present counts as an exit, the same split as in
                          // AnimalIndicators::add.
                          return !animal.textEquals(statut, statusPresent);
                      }},
                     RegisterIndex::Choice::all(u"Tous"_s)});
    return index;
}

} // namespace veldra
