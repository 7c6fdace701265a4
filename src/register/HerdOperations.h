#pragma once

#include "core/Clock.h"
#include "core/Collections.h"
#include "core/Record.h"
#include "core/RecordStore.h"
#include "register/HerdForm.h"
#include "register/HerdOutcome.h"

#include <QStringList>

namespace veldra {

// The operations of the herds register. Each writes the whole collection it
// changes and returns its outcome; nothing is written when it is refused, and
// a refused write leaves the store and the caller's list as they were.
class HerdOperations
{
public:
    HerdOperations(RecordStore &store, const Clock &clock);

    // The stored herds this register works on: those with a text `nom`. The
    // others are dropped at the next write of the list. A failed read gives
    // its error and no herds to write from.
    static CollectionRead readHerds(const RecordStore &store);

    // Creates a herd (empty editedId) or saves the edit of one. `herds` is the
    // list on screen, `animals` the animals it was read with.
    HerdOutcome save(const RecordList &herds, const RecordList &animals, const QString &editedId,
                     const HerdForm &form) const;

    // Deletes a herd that nothing in the store points to.
    HerdOutcome remove(const RecordList &herds, const QString &herdId) const;

    // Moves the ticked animals into the herd. The animals are read again from
    // the store: a ticked animal that has left or changed species since the
    // list was shown is skipped. `records` of the outcome are all the animals.
    HerdOutcome assign(const Record &herd, const QStringList &tickedIds) const;

private:
    RecordStore &m_store;
    const Clock &m_clock;
};

} // namespace veldra
