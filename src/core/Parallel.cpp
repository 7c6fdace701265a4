#include "core/Parallel.h"

#include <QThread>

#include <algorithm>
#include <thread>
#include <vector>

namespace veldra::Parallel {

int threadCount()
{
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

void runOnThreads(int threads, const std::function<void(int)> &job)
{
    // Plain threads, joined: the end of each job is seen by the caller (and
    // by thread checkers) before it goes on.
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(job, t);
    job(0);
    for (std::thread &worker : workers)
        worker.join();
}

} // namespace veldra::Parallel
