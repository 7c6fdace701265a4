/*
 * Passes outcome messages and list read errors on as shell notices.
 */
#include "ui/ScreenContext.h"

#include "core/Outcome.h"
#include "core/ShellState.h"

namespace veldra {

void ScreenContext::notify(const Outcome &outcome) const
{
    if (showNotice && !outcome.message.isEmpty())
        showNotice(outcome.message);
}

void ScreenContext::noticeUnreadLists(const QStringList &keys) const
{
    // Without a shell or a notice function, nothing is reported.
    if (!shell || !showNotice)
        return;
    if (const QString unread = shell->listError(keys); !unread.isEmpty())
        showNotice(unread);
}

} // namespace veldra
