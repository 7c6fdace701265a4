#pragma once

#include "core/Record.h"

#include <QByteArray>
#include <QByteArrayView>

namespace veldra {

// A run of consecutive records of a collection as the SQLite store keeps it
// in one row: their compact JSON texts joined by commas. The rows of a
// collection joined by commas, between brackets, give the collection's text.
struct RecordRun
{
    QByteArray text;
    qsizetype count = 0;
};

namespace RecordRuns {

// Size the runs are cut to. Small enough that changing one record rewrites
// little, large enough that a collection is a few thousand rows at most.
constexpr qsizetype kTargetBytes = 32 * 1024;

// The texts of records [from, to) joined into runs of about kTargetBytes (a
// run holds at least one record).
QList<RecordRun> pack(const RecordList &records, qsizetype from, qsizetype to);

// Reads the records of a run and appends them to out. False when the text is
// not one or more JSON objects joined by commas (out is then left as it
// was). allHaveId is cleared when a record has no text id. The records are
// placed in the arena.
bool parse(QByteArrayView text, RecordList &out, bool &allHaveId, RecordArena &arena);

} // namespace RecordRuns

} // namespace veldra
