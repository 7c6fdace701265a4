/*
 * Cuts a list of records into comma-joined texts for storage, and reads such a text back through
 * RecordTexts.
 */
#include "core/RecordRuns.h"

#include "core/RecordTexts.h"

namespace veldra::RecordRuns {

QList<RecordRun> pack(const RecordList &records, qsizetype from, qsizetype to)
{
    QList<RecordRun> runs;
    RecordRun current;
    for (qsizetype i = from; i < to; ++i) {
        const QByteArrayView text = records.at(i).json();
        // Counts the joining comma: 20000 and 13000 bytes make 33001, over 32768, so a new run
        // starts. A lone larger record still gets a run, as an empty one is not cut.
        if (current.count > 0 && current.text.size() + 1 + text.size() > kTargetBytes) {
            runs.append(std::move(current));
            // Moving leaves count unchanged, so it must be reset.
            current = RecordRun();
        }
        if (current.count == 0)
            current.text.reserve(std::max(kTargetBytes, text.size()));
        else
            current.text.append(',');
        current.text.append(text);
        ++current.count;
    }
    if (current.count == 0)
        return runs;
    // A short tail joins the run before it rather than staying a small run.
    if (!runs.isEmpty() && current.text.size() < kTargetBytes / 2) {
        RecordRun &last = runs.last();
        last.text.append(',');
        last.text.append(current.text);
        last.count += current.count;
    } else {
        runs.append(std::move(current));
    }
    return runs;
}

bool parse(QByteArrayView text, RecordList &out, bool &allHaveId, RecordArena &arena)
{
    const RecordTexts::Read read = RecordTexts::readRun(text, out, arena);
    // Only ever cleared, so one flag can gather several runs if it starts true.
    allHaveId = allHaveId && read.allHaveId;
    return read.ok;
}

} // namespace veldra::RecordRuns
