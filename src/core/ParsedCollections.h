#pragma once

#include "core/RecordStore.h"

#include <optional>

// Building the parsed form of a collection from its records.
namespace veldra {

bool hasTextId(const Record &record);

// allHaveId, when known, saves looking at every record's id.
ParsedCollectionPtr makeParsed(RecordList objects, std::optional<bool> allHaveId = std::nullopt);

// Whether every record of a list has a text id, knowing whether the list it
// was changed from had and whether the changed records have: no value when
// the whole list must be looked at.
std::optional<bool> afterChange(const ParsedCollection &before, bool changedHaveId);

// A value that is present but cannot be read as a collection.
ParsedCollectionPtr unreadableCollection();

} // namespace veldra
