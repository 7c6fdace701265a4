#pragma once

#include "core/Record.h"
#include "core/RecordStore.h"

#include <QString>

namespace veldra {

// The records that point to one animal. An animal with history keeps its
// species and is never deleted.
struct AnimalHistory
{
    int health = 0; // interventions with its animalId
    int weighings = 0; // weighings with its animalId
    int reproduction = 0; // events where it is the female, the male or one of the young
    int descendants = 0; // animals whose mother or father it is
    int sales = 0; // sales whose animalIds hold it, records without id included

    // "Lecture des données impossible : …" when a collection could not be
    // read: the counts are then incomplete and nothing may be decided on them.
    QString error;

    int total() const { return health + weighings + reproduction + descendants + sales; }

    // Counted from the stored collections, as they are at the moment of asking.
    // Collections of modules not used yet read as empty.
    static AnimalHistory of(const RecordStore &store, const QString &animalId);
};

} // namespace veldra
