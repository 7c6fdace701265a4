#pragma once

#include "core/Record.h"

#include <QString>

namespace veldra {

// What a herd operation did: its one message, and the new list when the
// store took it (the herds, or the animals for an assignment).
struct HerdOutcome
{
    enum class Status {
        Done, // written; `records` is the new list
        Refused, // a check stopped it; nothing was written
        WriteFailed, // the store refused the write; nothing changed
    };

    Status status = Status::Refused;
    QString message;
    RecordList records;

    bool done() const { return status == Status::Done; }

    static HerdOutcome doneWith(QString message, RecordList records)
    {
        return {Status::Done, std::move(message), std::move(records)};
    }
    static HerdOutcome refused(QString message) { return {Status::Refused, std::move(message), {}}; }
    static HerdOutcome writeFailed(QString message) { return {Status::WriteFailed, std::move(message), {}}; }
};

} // namespace veldra
