#include "common/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Whatever order the jobs finish in, each result comes back through its own future, so a
// caller that waits in submission order sees submission order.
TEST(WorkerPool, ResultsComeBackInSubmissionOrderWhenLaterJobsFinishFirst)
{
    WorkerPool pool(2);
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    std::atomic<int> finished {0};
    std::vector<std::future<std::string>> results;
    // The first job waits until the second has finished: with two threads it can only
    // finish after it.
    results.push_back(pool.submit([open, &finished] {
        open.wait();
        ++finished;
        return std::string("first");
    }));
    results.push_back(pool.submit([&gate, &finished] {
        ++finished;
        gate.set_value();
        return std::string("second");
    }));
    for (int i = 0; i < 20; ++i)
        results.push_back(pool.submit([i, &finished] {
            ++finished;
            return "job " + std::to_string(i);
        }));

    EXPECT_EQ(results[0].get(), "first");
    EXPECT_EQ(results[1].get(), "second");
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(results[static_cast<size_t>(i) + 2].get(), "job " + std::to_string(i));
    EXPECT_EQ(finished.load(), 22);
}

TEST(WorkerPool, RunsJobsOffTheCallingThreadOnAsManyThreadsAsAsked)
{
    for (std::size_t threads : {1u, 3u}) {
        WorkerPool pool(threads);
        EXPECT_EQ(pool.size(), threads);
        std::vector<std::future<std::thread::id>> ids;
        for (int i = 0; i < 12; ++i)
            ids.push_back(pool.submit([] { return std::this_thread::get_id(); }));
        std::set<std::thread::id> seen;
        for (auto& id : ids) {
            const std::thread::id worker = id.get();
            EXPECT_NE(worker, std::this_thread::get_id());
            seen.insert(worker);
        }
        EXPECT_LE(seen.size(), threads);
    }
    EXPECT_GE(WorkerPool(0).size(), 1u);
}

TEST(WorkerPool, AJobsExceptionReachesItsCallerAndTheOthersStillRun)
{
    WorkerPool pool(1);
    std::future<int> failing = pool.submit([]() -> int { throw std::runtime_error("unreadable"); });
    std::future<int> next = pool.submit([] { return 7; });
    EXPECT_THROW(failing.get(), std::runtime_error);
    EXPECT_EQ(next.get(), 7);
}

// The pool's destructor finishes what was queued: no job is dropped, none runs after it.
TEST(WorkerPool, DestructionFinishesTheQueuedJobs)
{
    std::atomic<int> done {0};
    {
        WorkerPool pool(1);
        for (int i = 0; i < 50; ++i)
            pool.submit([&done] { ++done; });
    }
    EXPECT_EQ(done.load(), 50);
}

} // namespace
