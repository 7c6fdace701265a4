#pragma once

#include "core/Clock.h"
#include "core/Record.h"
#include "core/RecordStore.h"

#include <optional>

namespace veldra {

// Posts an entry into the finance register on behalf of another module (the
// health module posts the cost of an intervention this way). The given fields
// (`type`, `dateOperation`, `libelle`, `categorie`, `montant`, `modePaiement`,
// `observations`, `origine`) get a new `id`, the next FIN code over the stored
// collection (trailing digits of the codes) and `createdAt` = now; the entry is
// put first and the whole collection written. Returns the stored entry, or no
// value when the collection could not be read or written (it is then
// unchanged).
std::optional<Record> recordFinanceEntry(RecordStore &store, const Clock &clock, const Record &fields);

// The same entry and the finance list it goes first in, not written: for an
// operation that writes it together with its own collection in one
// RecordStore::apply. No value when the collection could not be read.
struct FinancePosting
{
    Record entry;
    RecordList entries;
};
std::optional<FinancePosting> prepareFinanceEntry(const RecordStore &store, const Clock &clock,
                                                  const Record &fields);

} // namespace veldra
