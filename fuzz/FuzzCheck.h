#pragma once

#include <cstdio>
#include <cstdlib>

// A broken invariant stops the program like a crash, so that the fuzzer keeps
// the input and a replay of the seeds fails.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)
