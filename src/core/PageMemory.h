#pragma once

#include <cstddef>

// Large blocks of memory taken from the system whole, for data that is
// written at once after being allocated (records read from the store).
namespace veldra::PageMemory {

// A block of `bytes` bytes, with every page ready to be written: where the
// system charges each first write to a page separately (Linux), the pages
// are made present in one call, which costs a fraction of as many faults.
// Null when the system refuses.
void *allocate(std::size_t bytes);
void release(void *block, std::size_t bytes);

} // namespace veldra::PageMemory
