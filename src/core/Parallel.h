#pragma once

#include <QtGlobal>

#include <functional>

namespace veldra::Parallel {

// Number of threads worth using for one large read, write or grouping.
int threadCount();

// Calls job(0) on the calling thread and job(1) ... job(threads - 1) on
// threads of their own, and returns when every call has returned.
void runOnThreads(int threads, const std::function<void(int)> &job);

} // namespace veldra::Parallel
