/*
 * Holds the editable values of one animal: a form starts from blank() or fromRecord(),
 * setSpecies() keeps it consistent when the species changes, and storedFields() turns it back into
 * a record. fromRecord() and storedFields() use the same keys, so a new field has to be added to
 * both to survive an edit.
 */
#include "register/AnimalForm.h"

#include "core/Numbers.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

QString text(const Record &record, const QString &key)
{
    return valueText(record, key);
}

} // namespace

AnimalForm AnimalForm::blank(const RecordList &farms, const QString &today)
{
    AnimalForm form;
    // first() must not be called on an empty list; without farms, elevageId keeps its initial
    // value.
    if (!farms.isEmpty())
        form.elevageId = text(farms.first(), u"id"_s);
    form.dateEntree = today;
    return form;
}

AnimalForm AnimalForm::fromRecord(const Record &animal)
{
    AnimalForm form;
    form.identifiant = text(animal, u"identifiant"_s);
    form.nom = text(animal, u"nom"_s);
    form.espece = text(animal, u"espece"_s);
    form.race = text(animal, u"race"_s);
    form.sexe = text(animal, u"sexe"_s);
    form.dateNaissance = text(animal, u"dateNaissance"_s);
    form.naissanceEstimee = animal.value(u"naissanceEstimee"_s).toBool();
    form.mereId = text(animal, u"mereId"_s);
    form.pereId = text(animal, u"pereId"_s);
    form.troupeauId = text(animal, u"troupeauId"_s);
    form.elevageId = text(animal, u"elevageId"_s);
    form.origine = text(animal, u"origine"_s);
    form.dateEntree = text(animal, u"dateEntree"_s);
    form.signes = text(animal, u"signes"_s);
    form.observations = text(animal, u"observations"_s);
    return form;
}

void AnimalForm::setSpecies(const QString &species)
{
    // Choosing the same species again must not wipe the fields below. A change from "Ovin" to
    // "Caprin" clears race, parents and herd, which were chosen for the old species, and keeps the
    // rest, such as nom and sexe.
    if (species == espece)
        return;
    espece = species;
    race.clear();
    mereId.clear();
    pereId.clear();
    troupeauId.clear();
}

Record AnimalForm::storedFields() const
{
    // Only identifiant, nom and race are trimmed; the other texts go in as held. No id, code or
    // statut is included.
    return Record{{u"identifiant"_s, identifiant.trimmed()},
                  {u"nom"_s, nom.trimmed()},
                  {u"espece"_s, espece},
                  {u"race"_s, race.trimmed()},
                  {u"sexe"_s, sexe},
                  {u"dateNaissance"_s, dateNaissance},
                  {u"naissanceEstimee"_s, naissanceEstimee},
                  {u"mereId"_s, mereId},
                  {u"pereId"_s, pereId},
                  {u"troupeauId"_s, troupeauId},
                  {u"elevageId"_s, elevageId},
                  {u"origine"_s, origine},
                  {u"dateEntree"_s, dateEntree},
                  {u"signes"_s, signes},
                  {u"observations"_s, observations}};
}

RecordList herdCandidates(const RecordList &herds, const QString &species)
{
    RecordList candidates;
    for (const Record &herd : herds) {
        // Herds keep their given order, and one that is not "Actif" is left out even when its
        // species fits.
        if (text(herd, u"statut"_s) == u"Actif"_s && text(herd, u"espece"_s) == species)
            candidates.append(herd);
    }
    return candidates;
}

const QStringList &animalSexes()
{
    static const QStringList sexes = {u"Femelle"_s, u"Mâle"_s};
    return sexes;
}

const QStringList &animalOrigins()
{
    static const QStringList origins = {u"Né sur place"_s, u"Acheté"_s, u"Don"_s, u"Confié"_s, u"Autre"_s};
    return origins;
}

} // namespace veldra
