#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace veldra {

class Clock;
class HostService;
class RecordStore;
class ShellState;

// What the shell hands to every module screen. Hosted screens work on the
// shell's lists and report through shell notices; self-contained screens read
// the store themselves and report through their own screen message.
struct ScreenContext
{
    RecordStore *store = nullptr;
    const Clock *clock = nullptr;
    ShellState *shell = nullptr;
    HostService *host = nullptr;

    // Shows a shell notice (bottom-right, replaced by the next one).
    std::function<void(const QString &)> showNotice;
    // Makes a module active and shows its screen.
    std::function<void(const QString &)> openModule;
    // Opens the structure dialog.
    std::function<void()> openStructureDialog;

    // For hosted screens: a shell notice saying why one of these lists is
    // shown empty, when the store could not read it.
    void noticeUnreadLists(const QStringList &keys) const;
};

} // namespace veldra
