#include "commerce/RecordFinanceEntry.h"

#include "core/Codes.h"
#include "core/Collections.h"
#include "core/Keys.h"

namespace veldra {

std::optional<Record> recordFinanceEntry(RecordStore &store, const Clock &clock, const Record &fields)
{
    const CollectionRead read = readCollectionChecked(store, Keys::finances);
    if (read.failed())
        return std::nullopt;
    RecordList entries = read.records;
    Record entry = fields;
    entry.insert(QLatin1String("id"), newId());
    entry.insert(QLatin1String("code"),
                 nextCode(entries, QStringLiteral("FIN"), CodeReading::TrailingDigits));
    entry.insert(QLatin1String("createdAt"), clock.nowIso());
    entries.prepend(entry);
    if (!writeCollection(store, Keys::finances, entries))
        return std::nullopt;
    return entry;
}

} // namespace veldra
