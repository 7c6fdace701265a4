#pragma once

#include "core/Record.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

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

// The compact JSON texts of records [from, to), cut into runs of about
// kTargetBytes (a run holds at least one record). Large ranges are written
// on several threads.
QList<RecordRun> pack(const RecordList &records, qsizetype from, qsizetype to);

// Parses the text of a run and appends its records to out. False when the
// text is not a non-empty list of JSON objects (out is then left as it was).
// scratch is a buffer kept between calls.
bool parse(QByteArrayView text, RecordList &out, QByteArray &scratch);

} // namespace RecordRuns

} // namespace veldra
