/*
 * Builds a finance entry over the list just read from the store, so its code follows the stored
 * ones, then either hands entry and list back for a joint write or writes them at once.
 */
#include "commerce/RecordFinanceEntry.h"

#include "core/Codes.h"
#include "core/Collections.h"
#include "core/Keys.h"

namespace veldra {

std::optional<FinancePosting> prepareFinanceEntry(const RecordStore &store, const Clock &clock,
                                                  const Record &fields)
{
    const CollectionRead read = readCollectionChecked(store, Keys::finances);
    if (read.failed())
        return std::nullopt;
    // Write this list before preparing another posting, since both would otherwise start from the
    // same stored entries.
    FinancePosting posting{fields, read.records};
    posting.entry.insert(QLatin1String("id"), newId());
    posting.entry.insert(QLatin1String("code"),
                         nextCode(posting.entries, QStringLiteral("FIN"), CodeReading::TrailingDigits));
    posting.entry.insert(QLatin1String("createdAt"), clock.nowIso());
    posting.entries.prepend(posting.entry);
    return posting;
}

std::optional<Record> recordFinanceEntry(RecordStore &store, const Clock &clock, const Record &fields)
{
    const std::optional<FinancePosting> posting = prepareFinanceEntry(store, clock, fields);
    // The entry is returned after the write succeeds.
    if (!posting || !writeCollection(store, Keys::finances, posting->entries))
        return std::nullopt;
    return posting->entry;
}

} // namespace veldra
