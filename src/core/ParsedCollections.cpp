/*
 * Builds parsed collections, splitting the records with a text id into withId, in list order,
 * beside the full list; afterChange spares that look at every id after an edit.
 */
#include "core/ParsedCollections.h"

#include <algorithm>

namespace veldra {

bool hasTextId(const Record &record)
{
    return record.hasTextId();
}

ParsedCollectionPtr makeParsed(RecordList objects, std::optional<bool> allHaveId)
{
    auto parsed = std::make_shared<ParsedCollection>();
    parsed->empty = false;
    if (!allHaveId)
        allHaveId = std::all_of(objects.cbegin(), objects.cend(), hasTextId);
    if (*allHaveId) {
        parsed->withId = objects;
    } else {
        for (const Record &record : std::as_const(objects)) {
            if (hasTextId(record))
                parsed->withId.append(record);
        }
    }
    parsed->objects = std::move(objects);
    return parsed;
}

std::optional<bool> afterChange(const ParsedCollection &before, bool changedHaveId)
{
    // withId holds a subset of objects, so equal sizes mean that no record lacked a text id.
    if (before.withId.size() == before.objects.size() && changedHaveId)
        return true;
    return std::nullopt;
}

ParsedCollectionPtr unreadableCollection()
{
    auto parsed = std::make_shared<ParsedCollection>();
    parsed->empty = false;
    parsed->unreadable = true;
    return parsed;
}

} // namespace veldra
