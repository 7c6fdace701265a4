#pragma once

#include "core/RecordStore.h"

#include <QJsonObject>

#include <functional>

namespace veldra {

// One record that a journaled operation puts first in a collection. The
// record is already there when the collection holds a record whose member
// `matchKey` is the same text: its "id" by default; the production postings,
// which have no id, are matched by their "productionId".
struct JournalPart
{
    QString collectionKey;
    Record record; // must carry a text at matchKey
    QString matchKey = QStringLiteral("id");
};

// Operations that write several collections through a journal key: the whole
// operation is first stored as one object, then applied, then the journal key
// is removed. If the program stops in between, the next start completes the
// operation from the journal.
//
// Collections are read with no filtering (readWholeCollection): records
// without an id are kept, and a stored value that does not parse or is not
// an array is never written over.
namespace Journal {

enum class Step { Done, JournalNotWritten, PartNotRead, PartNotWritten, JournalNotRemoved };

// Writes the journal object, then each part first in its collection (read
// again just before writing), then removes the journal key. Stops at the first
// failed read or write and says where; what was written stays for the next
// start. A collection that cannot be read is never written.
Step write(RecordStore &store, const QString &journalKey, const QJsonObject &journal,
           const QList<JournalPart> &parts);

// Writes several changes in one batch: the store's own apply, or the shell's
// (which keeps its lists in step).
using Apply = std::function<bool(const QList<StoreChange> &)>;

// The same operation with its parts applied together: the collections are
// read first (nothing is written when one cannot be read: PartNotRead, and
// `readError` says why), then the journal text is written, then every part
// and the removal of the journal key go in one batch. When the batch fails
// (PartNotWritten) no collection changed and the journal stays for the next
// start.
Step writeTogether(RecordStore &store, const QString &journalKey, const QString &journalText,
                   const QList<JournalPart> &parts, const Apply &apply = {}, QString *readError = nullptr);

// Completes a journal left behind: adds every part that is not yet in its
// collection and removes the journal key, in one batch. Running it twice
// changes nothing more. Returns false when a read or the write failed (the
// journal then stays).
bool complete(RecordStore &store, const QString &journalKey, const QList<JournalPart> &parts);

} // namespace Journal
} // namespace veldra
