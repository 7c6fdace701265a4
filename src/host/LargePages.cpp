#include "host/LargePages.h"

#include <cstdlib> // defines __GLIBC__ with the GNU C library

#if defined(__linux__) && defined(__GLIBC__)
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>
#endif

namespace veldra {

#if defined(__linux__) && defined(__GLIBC__)

namespace {

// Set for the second start: "-" when GLIBC_TUNABLES was not set before,
// otherwise "=" followed by its previous value.
constexpr const char *kRestarted = "VELDRA_LARGE_PAGES";
constexpr const char *kTunables = "GLIBC_TUNABLES";
// Huge pages for the heap, and heaps grown 64 MB at a time: growing a
// thread's heap page by page, each step a system call, costs more than the
// parsing done on that thread.
constexpr const char *kHugePages = "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864";

// Whether huge pages are granted on request only ("[madvise]" selected).
bool grantedOnRequest()
{
    std::FILE *file = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (!file)
        return false;
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    return read && std::strstr(line, "[madvise]") != nullptr;
}

} // namespace

void useLargePages(char **argv)
{
    if (const char *restarted = std::getenv(kRestarted)) {
        if (restarted[0] == '=')
            ::setenv(kTunables, restarted + 1, 1);
        else
            ::unsetenv(kTunables);
        ::unsetenv(kRestarted);
        return;
    }
    if (!grantedOnRequest())
        return;
    const char *current = std::getenv(kTunables);
    if (current
        && (std::strstr(current, "glibc.malloc.hugetlb") || std::strstr(current, "glibc.malloc.top_pad")))
        return; // the user chose already
    // Copied: changing the environment may free the text getenv() answered.
    const std::optional<std::string> previous = current ? std::optional<std::string>(current) : std::nullopt;
    const std::string saved = previous ? '=' + *previous : std::string("-");
    const std::string tunables = previous && !previous->empty() ? *previous + ':' + kHugePages : kHugePages;
    if (::setenv(kRestarted, saved.c_str(), 1) != 0 || ::setenv(kTunables, tunables.c_str(), 1) != 0)
        return;
    ::execv("/proc/self/exe", argv);
    // Not started again: go on as this process, with the environment as it was.
    if (previous)
        ::setenv(kTunables, previous->c_str(), 1);
    else
        ::unsetenv(kTunables);
    ::unsetenv(kRestarted);
}

#else

void useLargePages(char **)
{ }

#endif

} // namespace veldra
