#pragma once

#include "core/Clock.h"
#include "core/Collections.h"
#include "core/Outcome.h"
#include "core/Record.h"
#include "core/RecordStore.h"
#include "core/RegisterIndex.h"
#include "register/HerdForm.h"

#include <QHash>
#include <QStringList>

namespace veldra {

// Rules of the herds register (collection "troupeaux"). Each operation writes
// the whole collection it changes and returns its outcome; nothing is written
// when it is refused, and a refused write leaves the store and the caller's
// list as they were.
class HerdRegister
{
public:
    HerdRegister(RecordStore &store, const Clock &clock);

    // The stored herds this register works on: those with a text `nom`. The
    // others are dropped at the next write of the list. A failed read gives
    // its error and no herds to write from.
    static CollectionRead readHerds(const RecordStore &store);

    // Creates a herd (empty editedId) or saves the edit of one. `herds` is the
    // list on screen, `animals` the animals it was read with. Done: the new
    // list of herds, already written.
    Outcome save(const RecordList &herds, const RecordList &animals, const QString &editedId,
                 const HerdForm &form) const;

    // Deletes a herd that nothing in the store points to.
    Outcome remove(const RecordList &herds, const QString &herdId) const;

    // Moves the ticked animals into the herd. The animals are read again from
    // the store: a ticked animal that has left or changed species since the
    // list was shown is skipped. `records` of the outcome are all the animals.
    Outcome assign(const Record &herd, const QStringList &tickedIds) const;

    // The register as the screen filters it, in stored order: the search over
    // code, nom, type, espece, objectif, responsable and the farm's name looked
    // up by `elevageId` in `farmNames` (kept alive by the caller, and current
    // when the index is given records), and the status "Tous", "Actif",
    // "Dissous".
    static RegisterIndex index(const QHash<QString, QString> &farmNames);

private:
    RecordStore &m_store;
    const Clock &m_clock;
};

} // namespace veldra
