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

} // namespace veldra
