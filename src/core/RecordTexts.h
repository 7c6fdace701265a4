#pragma once

#include "core/Record.h"

#include <QByteArray>
#include <QByteArrayView>

// Collections as JSON texts: an array of records, or a run of records (their
// texts joined by commas, as the store keeps them in one row).
namespace veldra::RecordTexts {

// What a reading found.
struct Read
{
    bool ok = false; // the text was what was asked for; nothing was added otherwise
    bool allHaveId = true; // every record added has a text "id"
};

// The elements of a JSON array that are objects, appended to `records` in
// order; other elements are passed over. Not ok when the text is not
// exactly one JSON array.
Read readArray(QByteArrayView text, RecordList &records);

// The records of a run: one or more JSON objects joined by commas, nothing
// else. Not ok when the text is not such a run.
Read readRun(QByteArrayView text, RecordList &records);
// The same, placing the records in the given arena (one thread at a time).
Read readRun(QByteArrayView text, RecordList &records, RecordArena &arena);

// Appends the texts of records [from, to) joined by commas.
void appendJoined(QByteArray &out, const RecordList &records, qsizetype from, qsizetype to);

// The compact JSON text of a list: its records' texts joined by commas,
// between brackets.
QByteArray arrayText(const RecordList &records);

} // namespace veldra::RecordTexts
