#pragma once

#include <QtGlobal>

#include <functional>

namespace veldra::Parallel {

// Number of threads worth using for one large read, write or grouping.
int threadCount();

// Calls job(0) on the calling thread and job(1) ... job(threads - 1) on
// threads of their own, and returns when every call has returned.
void runOnThreads(int threads, const std::function<void(int)> &job);

// Below this many records, walking them on one thread is quicker than
// starting others.
constexpr qsizetype kParallelFrom = 20000;

// Calls job(from, to) over consecutive slices covering [0, count): one slice
// per thread from kParallelFrom records, else one slice on the calling
// thread. A slice must only write what belongs to its own range.
void forSlices(qsizetype count, const std::function<void(qsizetype, qsizetype)> &job);

} // namespace veldra::Parallel
