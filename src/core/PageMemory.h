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

// Makes the pages of memory allocated elsewhere (a large text buffer) ready
// to be written, in the same way, ahead of writing them all. Small ranges
// and systems without the call are left as they are.
void prepareForWriting(void *data, std::size_t bytes);

// The same for the whole of a buffer of a backup (hundreds of megabytes,
// written once and read once or twice): where the system offers it, a
// buffer of 32 MiB or more is also asked to use large pages, so that it
// costs a fault every 2 MiB rather than every 4 KiB. `data` and `bytes` must
// cover the whole allocation. The record store never asks this.
void prepareBackupBuffer(void *data, std::size_t bytes);

} // namespace veldra::PageMemory
