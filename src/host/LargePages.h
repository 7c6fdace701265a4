#pragma once

namespace veldra {

// Large registers make the program hold several hundred megabytes of records.
// On Linux, touching that much fresh memory page by page costs more than the
// work done with it where the system grants transparent huge pages only on
// request (its usual setting). The C library asks for them (and grows its heaps
// in large steps) when told so by the environment before the program starts, so the first call here starts
// the program image again, once, with that request added; the second restores the environment as it was, so
// that the programs it opens see it unchanged.
//
// Call first thing in main(), before any thread or object exists. Does nothing
// on other systems, when the system already grants huge pages to every
// program or never does, or when the program cannot be started again.
void useLargePages(char **argv);

} // namespace veldra
