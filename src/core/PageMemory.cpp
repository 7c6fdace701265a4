#include "core/PageMemory.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace veldra::PageMemory {

#if defined(__linux__)

void *allocate(std::size_t bytes)
{
    void *block
        = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void release(void *block, std::size_t bytes)
{
    if (block)
        ::munmap(block, bytes);
}

#else

void *allocate(std::size_t bytes)
{
    return std::malloc(bytes);
}

void release(void *block, std::size_t)
{
    std::free(block);
}

#endif

} // namespace veldra::PageMemory
