#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace veldra {

struct Outcome;
class Clock;
class HostService;
class HostCalls;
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
    // The host commands that wait for another program, run off this thread.
    HostCalls *hostCalls = nullptr;
    // The data folder, for the stores that live beside the record store
    // (the base-map packs); empty in tests, where they are kept in memory.
    QString dataFolder;

    // Shows a shell notice (bottom-right, replaced by the next one).
    std::function<void(const QString &)> showNotice;
    // Makes a module active and shows its screen.
    std::function<void(const QString &)> openModule;
    // Opens the structure dialog.
    std::function<void()> openStructureDialog;

    // For hosted screens: the outcome's message as a shell notice.
    void notify(const Outcome &outcome) const;
    // The same as a function to hand to a form flow.
    std::function<void(const Outcome &)> notifier() const
    {
        return [context = *this](const Outcome &outcome) { context.notify(outcome); };
    }
    // For hosted screens: a shell notice saying why one of these lists is
    // shown empty, when the store could not read it.
    void noticeUnreadLists(const QStringList &keys) const;
};

} // namespace veldra
