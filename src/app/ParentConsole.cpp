/*
 * Joins the parent process's console and reopens on it the output streams that have no usable
 * handle yet.
 */
#include "app/ParentConsole.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <cstdio>
#include <cstdlib>
#include <windows.h>
#endif

namespace veldra {

void attachParentConsole()
{
#ifdef Q_OS_WIN
    static bool attached = false;
    if (attached)
        return;
    // Set before the attempt, so a failed attachment is not tried again.
    attached = true;
    const auto redirected = [](DWORD which) {
        const HANDLE handle = GetStdHandle(which);
        return handle != nullptr && handle != INVALID_HANDLE_VALUE;
    };
    const bool outRedirected = redirected(STD_OUTPUT_HANDLE);
    const bool errRedirected = redirected(STD_ERROR_HANDLE);
    if ((outRedirected && errRedirected) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!outRedirected)
        std::freopen("CONOUT$", "w", stdout);
    if (!errRedirected)
        std::freopen("CONOUT$", "w", stderr);
    // The texts are written in UTF-8; the console gets its code page back at exit.
    static UINT previousCodePage = GetConsoleOutputCP();
    // atexit takes a plain function pointer, so the lambda cannot capture; the saved code page is
    // static for that reason.
    if (SetConsoleOutputCP(CP_UTF8))
        std::atexit([] { SetConsoleOutputCP(previousCodePage); });
#endif
}

} // namespace veldra
