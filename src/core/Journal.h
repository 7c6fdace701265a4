#pragma once

#include "core/RecordStore.h"

#include <QJsonObject>

namespace veldra {

// One record that a journaled operation puts first in a collection.
struct JournalPart
{
    QString collectionKey;
    Record record; // must carry a text "id"
};

// Operations that write several collections through a journal key: the whole
// operation is first stored as one object, then applied collection by
// collection, then the journal key is removed. If the program stops in
// between, the next start completes the operation from the journal.
namespace Journal {

enum class Step { Done, JournalNotWritten, PartNotRead, PartNotWritten, JournalNotRemoved };

// Writes the journal object, then each part first in its collection (read
// again just before writing), then removes the journal key. Stops at the first
// failed read or write and says where; what was written stays for the next
// start. A collection that cannot be read is never written.
Step write(RecordStore &store, const QString &journalKey, const QJsonObject &journal,
           const QList<JournalPart> &parts);

// Completes a journal left behind: adds every part whose id is not yet in its
// collection, then removes the journal key. Running it twice changes nothing
// more. Returns false when a read or a write failed (the journal then stays).
bool complete(RecordStore &store, const QString &journalKey, const QList<JournalPart> &parts);

} // namespace Journal
} // namespace veldra
