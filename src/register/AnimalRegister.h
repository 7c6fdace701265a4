#pragma once

#include "core/Clock.h"
#include "core/Record.h"
#include "core/RecordStore.h"
#include "register/AnimalExit.h"
#include "register/AnimalForm.h"
#include "register/AnimalOutcome.h"

#include <QString>

namespace veldra {

// The operations of the animal register. Each one checks, writes the whole
// animal collection and tells what happened; on a refusal or a failed write
// the store and the given list stay as they were.
class AnimalRegister
{
public:
    AnimalRegister(RecordStore &store, const Clock &clock);

    // Creates (editedId empty) or edits an animal. Checks run in a fixed
    // order and the first failure is the refusal.
    AnimalOutcome save(const RecordList &animals, const RecordList &herds, const AnimalForm &form,
                       const QString &editedId = QString()) const;

    // Death, slaughter, loss or culling of a present animal; a sale is
    // declared elsewhere.
    AnimalOutcome recordExit(const RecordList &animals, const QString &animalId,
                             const AnimalExit &exit) const;
    // Puts an animal that left back into the herd; a sold one stays sold.
    AnimalOutcome reenter(const RecordList &animals, const QString &animalId) const;

    // The refusal shown instead of the confirmation, or "" when the
    // confirmation may open.
    QString deletionRefusal(const QString &animalId) const;
    // Deletes after the confirmation; the history is counted again first.
    AnimalOutcome remove(const RecordList &animals, const QString &animalId) const;

    static QString saveErrorMessage();

private:
    AnimalOutcome write(const RecordList &animals, const QString &message, const QString &animalId) const;

    RecordStore &m_store;
    const Clock &m_clock;
};

} // namespace veldra
