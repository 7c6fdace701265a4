#pragma once

#include "core/Record.h"

namespace veldra {

// How a later version of a record list differs from an earlier one: the
// records equal in both at the start and at the end, and between them the
// records taken out of the earlier list and put into the later one. Records
// compare by their stored text; those an operation kept share it, and
// compare at once.
struct ListDiff
{
    qsizetype prefix = 0; // equal records at the start
    qsizetype suffix = 0; // equal records at the end, after the prefix
    qsizetype removed = 0;
    qsizetype added = 0;

    static ListDiff between(const RecordList &before, const RecordList &after);

    bool unchanged() const { return removed == 0 && added == 0; }
    // Records only put in front of the list (new records go first).
    bool onlyPrepended() const { return prefix == 0 && removed == 0; }
    // Records replaced one for one, each at its place; some of those in the
    // middle range may be equal too.
    bool replacedInPlace() const { return removed == added; }
};

// Follows a later version of a list whose records are grouped by a key and
// kept by their place counted from the end (which putting records in front
// leaves unchanged). Calls added(position) for each record put in front,
// oldest first, and changed(position) for each record replaced in place under
// the same key. Answers false, possibly after some calls, when the list
// changed in another way or a record changed key: it must then be grouped
// again. Adding many records one by one would be slower than grouping again.
template <typename KeyOf, typename Added, typename Changed>
bool followGrouped(const RecordList &before, const RecordList &after, KeyOf keyOf, Added added,
                   Changed changed)
{
    constexpr qsizetype kMostAddedOneByOne = 1000;
    const ListDiff diff = ListDiff::between(before, after);
    if (diff.onlyPrepended()) {
        if (diff.added > kMostAddedOneByOne)
            return false;
        for (qsizetype position = diff.added - 1; position >= 0; --position)
            added(position);
        return true;
    }
    if (!diff.replacedInPlace())
        return false;
    for (qsizetype position = diff.prefix; position < diff.prefix + diff.added; ++position) {
        if (before.at(position).sameText(after.at(position)))
            continue;
        if (keyOf(before.at(position)) != keyOf(after.at(position)))
            return false;
        changed(position);
    }
    return true;
}

} // namespace veldra
