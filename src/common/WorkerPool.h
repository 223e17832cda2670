#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

// A few threads that take jobs in the order they were submitted. Loading hands it the GL-free
// work (file reading, model import, image decoding) and waits for the results in its own
// order, so what a job prints, and when, stays with the thread that owns the context.
class WorkerPool {
public:
    // threads 0 chooses one per core.
    explicit WorkerPool(std::size_t threads = 0);
    // Finishes the jobs already queued, then joins.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    std::size_t size() const { return workers.size(); }

    template <typename Job>
    std::future<std::invoke_result_t<Job>> submit(Job job)
    {
        using Result = std::invoke_result_t<Job>;
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(job));
        std::future<Result> result = task->get_future();
        {
            std::lock_guard<std::mutex> lock(mutex);
            queue.emplace_back([task] { (*task)(); });
        }
        wake.notify_one();
        return result;
    }

    // The thread count chosen for 0: the cores the system reports, at least one.
    static std::size_t defaultThreads();

private:
    void run();

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    bool stopping = false;
    std::vector<std::thread> workers;
};
