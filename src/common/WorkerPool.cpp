/*
 * Runs queued jobs on a fixed set of threads, with one mutex guarding the queue and the stopping
 * flag.
 */
#include "common/WorkerPool.h"

WorkerPool::WorkerPool(std::size_t threads)
{
    const std::size_t count = threads == 0 ? defaultThreads() : threads;
    workers.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        workers.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the mutex so that a worker about to sleep cannot miss the wake-up.
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

std::size_t WorkerPool::defaultThreads()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
}

void WorkerPool::run()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            // Tests the queue rather than stopping, so remaining jobs still run before the thread
            // ends.
            if (queue.empty())
                return;
            job = std::move(queue.front());
            queue.pop_front();
        }
        // Runs without the lock, so other workers can take jobs meanwhile.
        job();
    }
}
