/*
 * Finds the changed middle of two record lists by counting equal records from both ends.
 */
#include "core/ListDiff.h"

#include <algorithm>

namespace veldra {

ListDiff ListDiff::between(const RecordList &before, const RecordList &after)
{
    const qsizetype oldCount = before.size();
    const qsizetype newCount = after.size();
    const qsizetype limit = std::min(oldCount, newCount);
    ListDiff diff;
    while (diff.prefix < limit && before.at(diff.prefix).sameText(after.at(diff.prefix)))
        ++diff.prefix;
    // Limited to what the prefix left, so no record counts twice: from A A to A, prefix 1, suffix
    // 0, removed 1.
    while (diff.suffix < limit - diff.prefix
           && before.at(oldCount - 1 - diff.suffix).sameText(after.at(newCount - 1 - diff.suffix)))
        ++diff.suffix;
    diff.removed = oldCount - diff.prefix - diff.suffix;
    diff.added = newCount - diff.prefix - diff.suffix;
    return diff;
}

} // namespace veldra
