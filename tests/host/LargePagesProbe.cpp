// Started by LargePagesTest: asks for large pages as the program does, then
// prints what its own programs would see of the environment and what the C
// library was started with.
#include "host/LargePages.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

int main(int, char **argv)
{
    veldra::useLargePages(argv);
    const char *tunables = std::getenv("GLIBC_TUNABLES");
    std::printf("tunables=%s\n", tunables ? tunables : "(unset)");
    std::printf("marker=%s\n", std::getenv("VELDRA_LARGE_PAGES") ? "set" : "unset");
    std::ifstream start("/proc/self/environ", std::ios::binary);
    const std::string environ((std::istreambuf_iterator<char>(start)), std::istreambuf_iterator<char>());
    std::printf("started-with-huge-pages=%s\n",
                environ.find("glibc.malloc.hugetlb=1") != std::string::npos ? "yes" : "no");
    return 0;
}
