#include "core/PageMemory.h"

#include <cstdint>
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

void prepareForWriting(void *data, std::size_t bytes)
{
#if defined(MADV_POPULATE_WRITE)
    constexpr std::size_t kPage = 4096;
    if (bytes < (std::size_t(1) << 20))
        return;
    // Whole pages inside the range only; a refusal (older systems) changes nothing.
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kPage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

void prepareBackupBuffer(void *data, std::size_t bytes)
{
#if defined(MADV_HUGEPAGE)
    // A buffer this large is a mapping of its own (the C library maps every
    // allocation of 32 MiB and more apart): the advice covers all of it, so
    // that the mapping stays whole and can still grow in place.
    constexpr std::size_t kOwnMapping = std::size_t(32) << 20;
    constexpr std::uintptr_t kPage = 4096;
    if (bytes >= kOwnMapping) {
        const auto begin = reinterpret_cast<std::uintptr_t>(data) & ~(kPage - 1);
        const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes + kPage - 1) & ~(kPage - 1);
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
    }
#endif
    prepareForWriting(data, bytes);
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

void prepareForWriting(void *, std::size_t)
{ }

void prepareBackupBuffer(void *, std::size_t)
{ }

#endif

} // namespace veldra::PageMemory
