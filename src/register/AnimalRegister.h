#pragma once

#include "core/Clock.h"
#include "core/Outcome.h"
#include "core/Record.h"
#include "core/RecordStore.h"
#include "core/RegisterIndex.h"
#include "register/AnimalExit.h"
#include "register/AnimalForm.h"

#include <QString>

namespace veldra {

class AnimalRegisterData;

// The operations of the animal register. Each one checks, writes the whole
// animal collection and gives its Outcome (done: the new list and the animal
// concerned); on a refusal or a failed write the store and the given list
// stay as they were.
class AnimalRegister
{
public:
    AnimalRegister(RecordStore &store, const Clock &clock);

    // Creates (editedId empty) or edits an animal. Checks run in a fixed
    // order and the first failure is the refusal; those about the
    // identifiant being empty and about the dates name their form field.
    Outcome save(const RecordList &animals, const RecordList &herds, const AnimalForm &form,
                 const QString &editedId = QString()) const;

    // Death, slaughter, loss or culling of a present animal; a sale is
    // declared elsewhere. A wrong date is refused on the field "date".
    Outcome recordExit(const RecordList &animals, const QString &animalId, const AnimalExit &exit) const;
    // Puts an animal that left back into the herd; a sold one stays sold.
    Outcome reenter(const RecordList &animals, const QString &animalId) const;

    // The refusal shown instead of the confirmation, or "" when the
    // confirmation may open.
    QString deletionRefusal(const QString &animalId) const;
    // "La fiche {animalLabel} sera supprimée de cet ordinateur."
    static QString deletionQuestion(const Record &animal);
    // Deletes after the confirmation; the history is counted again first.
    Outcome remove(const RecordList &animals, const QString &animalId) const;

    static QString saveErrorMessage();

    // The register as the screen filters it: species ("Toutes" or one
    // species, exact), status ("Présents" by default, "Sortis", "Tous") and
    // the search over code, identifiant, nom, espece, race, sexe, signes and
    // the herd's name; stored order. It reads the herds of `data`, which
    // must outlive it.
    static RegisterIndex index(const AnimalRegisterData &data);

private:
    Outcome write(const RecordList &animals, const QString &message, const QString &animalId) const;

    RecordStore &m_store;
    const Clock &m_clock;
};

} // namespace veldra
