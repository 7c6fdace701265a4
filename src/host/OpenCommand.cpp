#include "host/OpenCommand.h"

namespace veldra {

ProcessCommand openCommand(OpenTarget target, const QString &nativePath, OsFamily family)
{
    if (family == OsFamily::Other)
        return {QStringLiteral("xdg-open"), {nativePath}};
    switch (target) {
    case OpenTarget::Folder:
    case OpenTarget::HtmlReport:
        return {QStringLiteral("explorer.exe"), {nativePath}};
    case OpenTarget::SavedReport:
        return {QStringLiteral("rundll32.exe"), {QStringLiteral("url.dll,FileProtocolHandler"), nativePath}};
    case OpenTarget::CommercialDocument:
        // The empty argument is the window title that "start" expects before a quoted path.
        return {QStringLiteral("cmd"),
                {QStringLiteral("/C"), QStringLiteral("start"), QString(), nativePath}};
    }
    return {};
}

} // namespace veldra
