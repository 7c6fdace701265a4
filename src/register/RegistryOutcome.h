#pragma once

#include "core/Record.h"

#include <QString>

#include <optional>

namespace veldra {

class ShellState;

// What an operation of the breeders and farms registry gives back: the
// message to show (success or the one refusal) and, when the operation
// changed the list, the whole new list to write.
struct RegistryOutcome
{
    QString message;
    bool refused = false;
    std::optional<RecordList> list;
    QString recordId; // the record created, changed or removed

    static RegistryOutcome refusal(const QString &text) { return {text, true, std::nullopt, {}}; }
    static RegistryOutcome changed(const QString &text, RecordList records, const QString &id)
    {
        return {text, false, std::move(records), id};
    }
};

// The result of handing an outcome to the shell.
struct RegistryCommit
{
    bool saved = false; // the change is in the store and in the shell's list
    QString notice; // what to show: the outcome's message, or the save error
};

// Shown when the store refused the new list; the shell then keeps the previous one.
QString registrySaveError();

// Writes the outcome's list through the shell (which keeps its previous list
// when the store refuses it, and writes nothing over a list it could not
// read) and says which notice to show. A refusal writes nothing.
RegistryCommit commitToShell(ShellState &shell, const QString &key, const RegistryOutcome &outcome);

} // namespace veldra
