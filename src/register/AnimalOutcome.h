#pragma once

#include "core/Record.h"

#include <QString>

namespace veldra {

// What an operation of the animal register did, for the screen to show.
struct AnimalOutcome
{
    enum class Kind {
        Refused, // a check failed: nothing written, the form stays open
        Saved, // written: `animals` is the new list
        WriteFailed, // the store refused the write: nothing changed, the form closes
    };

    Kind kind = Kind::Refused;
    QString message;
    RecordList animals;
    // The record created or changed, when there is one.
    QString animalId;

    bool saved() const { return kind == Kind::Saved; }
    // Refusals keep the form open so that the user can correct it.
    bool closesForm() const { return kind != Kind::Refused; }

    static AnimalOutcome refused(const QString &message) { return {Kind::Refused, message, {}, {}}; }
};

} // namespace veldra
