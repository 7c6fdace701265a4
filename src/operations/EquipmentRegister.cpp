/*
 * Checks the equipment and maintenance forms and writes them to the store. Each operation follows
 * the same path: validate the form, read the collection again, change it, write it, and only then
 * hand the new list to the caller's EquipmentData. Leaving early at any step therefore keeps the
 * screen's data as it was. The same lists of conditions and statuses feed the form defaults, the
 * validation and the register's filter.
 */
#include "operations/EquipmentRegister.h"

#include "core/Codes.h"
#include "core/Dates.h"
#include "core/Keys.h"
#include "core/RawCollection.h"
#include "operations/EquipmentData.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kCode(u"code");
const RecordKey kNom(u"nom");
const RecordKey kCategorie(u"categorie");
const RecordKey kEtat(u"etat");
const RecordKey kAffectation(u"affectation");
const RecordKey kEquipementCode(u"equipementCode");
const RecordKey kDate(u"date");
const RecordKey kDescription(u"description");
const RecordKey kStatut(u"statut");

// A blank form: nothing happens, nothing is said.
Outcome nothingDone()
{
    return Outcome::refusal({});
}

} // namespace

EquipmentRegister::EquipmentRegister(RecordStore &store)
    : m_store(store)
{ }

const QStringList &EquipmentRegister::conditions()
{
    // The order matters: the first entry is the default of a new form and the replacement for an
    // unknown condition.
    static const QStringList list{u"Disponible"_s, u"En service"_s, u"En panne"_s, u"Hors service"_s};
    return list;
}

const QStringList &EquipmentRegister::maintenanceStatuses()
{
    static const QStringList list{u"Prévue"_s, u"En cours"_s, u"Terminée"_s};
    return list;
}

Record EquipmentRegister::newEquipmentForm()
{
    return Record{{u"nom"_s, u""_s}, {u"categorie"_s, u""_s}, {u"etat"_s, conditions().first()},
                  {u"affectation"_s, u""_s}};
}

Record EquipmentRegister::equipmentForm(const Record &equipment)
{
    const QString condition = equipment.text(kEtat);
    // An unknown stored condition shows as "Disponible" in the form, and saving that form then
    // writes "Disponible" in its place.
    return Record{{u"nom"_s, equipment.text(kNom)},
                  {u"categorie"_s, equipment.text(kCategorie)},
                  {u"etat"_s, conditions().contains(condition) ? condition : conditions().first()},
                  {u"affectation"_s, equipment.text(kAffectation)}};
}

Record EquipmentRegister::newMaintenanceForm()
{
    return Record{{u"equipementCode"_s, u""_s}, {u"date"_s, u""_s},
                  {u"statut"_s, maintenanceStatuses().first()}, {u"description"_s, u""_s}};
}

Outcome EquipmentRegister::saveEquipment(EquipmentData &data, const QString &editedCode,
                                         const Record &form) const
{
    const QString name = form.text(kNom).trimmed();
    const QString category = form.text(kCategorie).trimmed();
    const QString condition = form.text(kEtat);
    // Tested after trimming, so a name made only of blanks counts as missing. The condition must
    // match one of the four texts exactly.
    if (name.isEmpty() || category.isEmpty() || !conditions().contains(condition))
        return nothingDone();
    // Read whole again: what is written is what is stored, with the change.
    RawCollection next = RawCollection::read(m_store, Keys::equipements);
    if (next.failed())
        return Outcome::writeFailure(next.error());
    const bool editing = !editedCode.isEmpty();
    QString code = editedCode;
    if (editing) {
        // Looked up in the collection just read, not in `data`, since the equipment may have gone
        // from the store after the screen loaded it.
        const std::optional<Record> edited = next.objectAt(next.indexOf(kCode, editedCode));
        if (!edited)
            return nothingDone(); // no equipment has that code any more
        // Starts from the stored record, so fields the form does not edit, its code among them,
        // survive the change.
        Record changed = *edited;
        changed.insert(kNom, name);
        changed.insert(kCategorie, category);
        changed.insert(kEtat, condition);
        changed.insert(kAffectation, form.text(kAffectation).trimmed());
        next.replace(kCode, editedCode, changed);
    } else {
        // Numbered from the records just read, so additions made since the screen loaded are taken
        // into account.
        code = nextCode(next.objects(), u"EQP"_s, CodeReading::WithoutPrefix);
        next.append(Record{{u"code"_s, code},
                           {u"nom"_s, name},
                           {u"categorie"_s, category},
                           {u"etat"_s, condition},
                           {u"affectation"_s, form.text(kAffectation).trimmed()}});
    }
    if (!next.write(m_store))
        return Outcome::writeFailure(u"Erreur d'enregistrement."_s);
    // Reached only after a successful write. The index by code is rebuilt with the list, and the
    // outcome below takes its records from `data`, so both agree.
    data.setEquipment(next.objects());
    return Outcome::success(editing ? u"Équipement modifié."_s : u"Équipement enregistré."_s, data.equipment(),
                            code);
}

Outcome EquipmentRegister::recordMaintenance(EquipmentData &data, const Record &form) const
{
    const QString equipmentCode = form.text(kEquipementCode);
    const QString date = form.text(kDate);
    const QString description = form.text(kDescription).trimmed();
    const QString status = form.text(kStatut);
    // The equipment is looked up in the list in memory, and an unknown code is refused as silently
    // as a blank field. All of this precedes the store read, so an incomplete form costs no
    // access.
    if (equipmentCode.isEmpty() || !data.equipmentWithCode(equipmentCode) || !isIsoDate(date)
        || description.isEmpty() || !maintenanceStatuses().contains(status))
        return nothingDone();

    // Numbered from the log as stored now, not from the list on the screen.
    RawCollection log = RawCollection::read(m_store, Keys::maintenances);
    if (log.failed())
        return Outcome::writeFailure(log.error());
    const QString code = nextCode(log.objects(), u"MNT"_s, CodeReading::WithoutPrefix);
    log.append(Record{{u"code"_s, code},
                      {u"equipementCode"_s, equipmentCode},
                      {u"date"_s, date},
                      {u"description"_s, description},
                      {u"statut"_s, status}});
    if (!log.write(m_store))
        return Outcome::writeFailure(u"Erreur d'enregistrement de la maintenance."_s);
    // Only the maintenance list is replaced; the equipment and its index are untouched by this
    // operation.
    data.setMaintenances(log.objects());
    return Outcome::success(u"Maintenance enregistrée."_s, data.maintenances(), code);
}

RegisterIndex EquipmentRegister::index()
{
    // These four fields are what the search looks through; the condition is left to the filter
    // below.
    RegisterIndex index([](const Record &r, SearchText &s) {
        s.add(r, kCode).add(r, kNom).add(r, kCategorie).add(r, kAffectation);
    });
    // "Tous les états" comes first, then one choice per condition, so a condition added to the
    // list above appears in the filter by itself.
    QList<RegisterIndex::Choice> choices{RegisterIndex::Choice::all(u"Tous les états"_s)};
    for (const QString &condition : conditions())
        choices.append(RegisterIndex::Choice::whereText(condition, kEtat));
    // The identifier must match the "etat" filter that the screen declares and looks up in its
    // filter bar.
    index.addFilter(u"etat"_s, choices);
    index.searchAsTyped();
    return index;
}

} // namespace veldra
