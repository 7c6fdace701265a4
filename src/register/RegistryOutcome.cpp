/*
 * Hands an outcome's list to the shell and picks the notice; a refusal or an outcome without a
 * list stops before any write.
 */
#include "register/RegistryOutcome.h"

#include "core/ShellState.h"

namespace veldra {

QString registrySaveError()
{
    return QStringLiteral("Erreur : impossible de sauvegarder.");
}

RegistryCommit commitToShell(ShellState &shell, const QString &key, const RegistryOutcome &outcome)
{
    if (outcome.refused || !outcome.list)
        return {false, outcome.message};
    if (!shell.replaceList(key, *outcome.list)) {
        const QString unread = shell.listError(key);
        // The list's own read error, when there is one, takes precedence over the general save
        // error.
        return {false, unread.isEmpty() ? registrySaveError() : unread};
    }
    return {true, outcome.message};
}

} // namespace veldra
