/*
 * Builds the entry dialog for one animal and keeps its species-dependent choices in step with the
 * chosen species. The field list goes to FormDialog first; the constructor then fills the breed,
 * parent and herd choices, sets the values and only after that listens to fieldChanged. m_species
 * holds the species those choices were made for, and a change to another one refills them and
 * empties the four linked values. form() turns the current values back into an AnimalForm, the
 * type AnimalRegister::save takes.
 */
#include "register/AnimalFormDialog.h"

#include "core/Livestock.h"
#include "core/Numbers.h"
#include "core/Species.h"
#include "register/AnimalRegisterData.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

QString codeAndName(const Record &record)
{
    return valueText(record, u"code"_s) + u" · "_s + valueText(record, u"nom"_s);
}

QList<FieldChoice> farmChoices(const RecordList &farms)
{
    // The first entry carries an empty id: leaving it chosen gives an empty elevageId, which
    // AnimalRegister::save refuses.
    QList<FieldChoice> choices{{u"Sélectionner un élevage"_s, QString()}};
    for (const Record &farm : farms)
        choices.append({codeAndName(farm), valueText(farm, u"id"_s)});
    return choices;
}

QList<FieldChoice> animalChoices(const QString &unknown, const RecordList &animals)
{
    QList<FieldChoice> choices;
    choices.reserve(animals.size() + 1);
    // An empty id means no known parent, and AnimalRegister::save then skips the sex and species
    // checks.
    choices.append({unknown, QString()});
    for (const Record &animal : animals)
        choices.append({animalLabel(animal), valueText(animal, u"id")});
    return choices;
}

QList<FieldChoice> herdChoices(const RecordList &herds)
{
    QList<FieldChoice> choices{{u"Sans troupeau"_s, QString()}};
    for (const Record &herd : herds)
        choices.append({codeAndName(herd), valueText(herd, u"id"_s)});
    return choices;
}

// The identifiant and the dates are checked by the register's rules, which
// refuse them with their own texts under the field.
QList<FieldSpec> animalFields(const RecordList &farms)
{
    // Mother, father and herd start with empty lists because their entries depend on the species;
    // fillSpeciesChoices supplies them. The farms do not depend on it, so they are set once here.
    return {
        FieldSpec::text(u"identifiant"_s, u"Identifiant (boucle, marque, puce)"_s)
            .withHint(u"Ex. NE-0452-1187"_s)
            .asRequiredByRules(),
        FieldSpec::text(u"nom"_s, u"Nom ou surnom"_s).withHint(u"Facultatif"_s),
        FieldSpec::choice(u"espece"_s, u"Espèce"_s, speciesNames()),
        FieldSpec::suggest(u"race"_s, u"Race"_s).withHint(u"Choisir ou saisir"_s),
        FieldSpec::choice(u"sexe"_s, u"Sexe"_s, animalSexes()),
        FieldSpec::date(u"dateNaissance"_s, u"Date de naissance"_s),
        FieldSpec::check(u"naissanceEstimee"_s, u"Date de naissance estimée (dentition, déclaration)"_s),
        FieldSpec::choice(u"origine"_s, u"Origine"_s, animalOrigins()),
        FieldSpec::choice(u"mereId"_s, u"Mère"_s, QList<FieldChoice>{}),
        FieldSpec::choice(u"pereId"_s, u"Père"_s, QList<FieldChoice>{}),
        FieldSpec::choice(u"elevageId"_s, u"Élevage"_s, farmChoices(farms)),
        FieldSpec::choice(u"troupeauId"_s, u"Troupeau / lot"_s, QList<FieldChoice>{}),
        FieldSpec::date(u"dateEntree"_s, u"Date d’entrée dans l’élevage"_s),
        FieldSpec::text(u"signes"_s, u"Robe / signes particuliers"_s)
            .withHint(u"Ex. robe blanche, cornes en lyre"_s),
        FieldSpec::multiLine(u"observations"_s, u"Observations"_s).asFullWidth(),
    };
}

} // namespace

// data is kept as a reference and read again at each change of species, so it must outlive the
// dialog.
AnimalFormDialog::AnimalFormDialog(QWidget *host, const AnimalRegisterData &data, const AnimalForm &initial,
                                   const QString &editedId)
    : FormDialog(host, animalFields(data.farms()))
    , m_data(data)
    , m_editedId(editedId)
    , m_species(initial.espece)
{
    setObjectName(u"animalFormDialog"_s);
    setHeading(u"MODULE ANIMAUX"_s);
    const bool editing = !editedId.isEmpty();
    setTitle(editing ? u"Modifier la fiche animal"_s : u"Nouvel animal"_s);
    setSubmitText(editing ? u"Enregistrer les modifications"_s : u"Créer la fiche"_s);

    // The choices of the species go in first so that the stored links find their entry.
    fillSpeciesChoices();
    Record values = initial.storedFields();
    // The form shows what was typed; trimming happens on saving.
    values.insert(u"identifiant"_s, initial.identifiant);
    values.insert(u"nom"_s, initial.nom);
    values.insert(u"race"_s, initial.race);
    setValues(values);

    // Without a farm the list has only its empty entry, so there would be nothing valid to choose.
    if (data.farms().isEmpty()) {
        setWarning(u"Créez d’abord un élevage dans le module Élevages."_s);
        setSubmitEnabled(false);
    }
    // Connected last, so that a fieldChanged emitted while the initial values go in cannot reach
    // onFieldChanged.
    connect(this, &FormDialog::fieldChanged, this, &AnimalFormDialog::onFieldChanged);
}

AnimalForm AnimalFormDialog::form() const
{
    return AnimalForm::fromRecord(values());
}

// Works from m_species, so a caller must set that before calling.
void AnimalFormDialog::fillSpeciesChoices()
{
    setSuggestions(u"race"_s, breedSuggestions(m_species));
    setChoices(u"mereId"_s,
               animalChoices(u"Inconnue / extérieure"_s,
                             m_data.parentCandidates(m_species, u"Femelle"_s, m_editedId)));
    setChoices(
        u"pereId"_s,
        animalChoices(u"Inconnu / extérieur"_s, m_data.parentCandidates(m_species, u"Mâle"_s, m_editedId)));
    setChoices(u"troupeauId"_s, herdChoices(herdCandidates(m_data.herds(), m_species)));
}

void AnimalFormDialog::onFieldChanged(const QString &key)
{
    if (key != u"espece"_s)
        return;
    const QString species = value(key).toString();
    // Choosing the same species again must not wipe the breed, parents and herd.
    if (species == m_species)
        return;
    m_species = species;
    // Breed, parents and herd belong to the former species.
    fillSpeciesChoices();
    // A fieldChanged raised by these calls comes back with another key and leaves at the first
    // test. Going from Bovin to another species and back leaves the four fields empty.
    for (const QString &emptied : {u"race"_s, u"mereId"_s, u"pereId"_s, u"troupeauId"_s})
        setValue(emptied, QString());
}

} // namespace veldra
