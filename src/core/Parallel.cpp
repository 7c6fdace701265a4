#include "core/Parallel.h"

#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

namespace veldra::Parallel {

int threadCount()
{
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

void runOnThreads(int threads, const std::function<void(int)> &job)
{
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 1; t < threads; ++t) {
        workers.emplace_back(QThread::create(job, t));
        workers.back()->start();
    }
    job(0);
    for (const auto &worker : workers)
        worker->wait();
}

void forSlices(qsizetype count, const std::function<void(qsizetype, qsizetype)> &job)
{
    const int threads = count >= kParallelFrom ? threadCount() : 1;
    if (threads <= 1) {
        job(0, count);
        return;
    }
    runOnThreads(threads, [&](int t) { job(count * t / threads, count * (t + 1) / threads); });
}

} // namespace veldra::Parallel
