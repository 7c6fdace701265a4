#include "ui/ScreenContext.h"

#include "core/ShellState.h"

namespace veldra {

void ScreenContext::noticeUnreadLists(const QStringList &keys) const
{
    if (!shell || !showNotice)
        return;
    if (const QString unread = shell->listError(keys); !unread.isEmpty())
        showNotice(unread);
}

} // namespace veldra
