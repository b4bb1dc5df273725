// The worker pool: jobs run off the calling thread, a failing job is logged and the pool goes on,
// and ForEach covers every index once and never waits on a pool that is busy with other work.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/WorkerPool.h"

using namespace eng;

namespace {

constexpr auto DEADLINE = std::chrono::seconds(10);

// Opens once; the jobs that wait on it hold their workers until then.
struct Latch {
    std::promise<void> opened;
    std::shared_future<void> open = opened.get_future().share();
};

// Tells when the pool has logged a job's failure.
class FailureLogged : public LogSink {
public:
    FailureLogged() { Log::AddSink(this); }
    ~FailureLogged() override { Log::RemoveSink(this); }
    void Write(LogLevel level, const std::string& text) override {
        if (level == LogLevel::Error && text == "[WorkerPool] A job failed: a job that fails" && !_told.exchange(true))
            _logged.set_value();
    }
    bool Seen() { return _logged.get_future().wait_for(DEADLINE) == std::future_status::ready; }

private:
    std::atomic<bool> _told{false};
    std::promise<void> _logged;
};

TEST(WorkerPoolTest, JobsRunOffTheCallingThreadAndAFailingOneLeavesThePoolWorking) {
    Log::SetStderrEnabled(false);
    FailureLogged failure;
    ASSERT_TRUE(WorkerPool::Run([] { throw std::runtime_error("a job that fails"); }));
    ASSERT_TRUE(failure.Seen());

    constexpr int JOBS = 20;
    auto done = std::make_shared<std::atomic<int>>(0);
    auto all = std::make_shared<std::promise<void>>();
    std::set<std::thread::id> threads;
    auto threadsMutex = std::make_shared<std::mutex>();
    for (int i = 0; i < JOBS; ++i)
        ASSERT_TRUE(WorkerPool::Run([done, all, &threads, threadsMutex] {
            {
                std::lock_guard lock(*threadsMutex);
                threads.insert(std::this_thread::get_id());
            }
            if (++*done == JOBS) all->set_value();
        }));
    ASSERT_EQ(all->get_future().wait_for(DEADLINE), std::future_status::ready);
    std::lock_guard lock(*threadsMutex);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    EXPECT_LE(threads.size(), WorkerPool::THREADS);
}

TEST(WorkerPoolTest, ForEachCoversEveryIndexOnceEvenWhileEveryWorkerIsBusy) {
    for (const bool poolBusy : {false, true}) {
        Latch latch;
        if (poolBusy) {
            for (size_t i = 0; i < WorkerPool::THREADS; ++i)
                ASSERT_TRUE(WorkerPool::Run([open = latch.open] { open.wait(); }));
        }
        constexpr size_t COUNT = 500;
        std::vector<std::atomic<int>> visits(COUNT);
        WorkerPool::ForEach(COUNT, 3, [&visits](size_t i) { ++visits[i]; });
        for (size_t i = 0; i < COUNT; ++i) ASSERT_EQ(visits[i].load(), 1) << i << (poolBusy ? " busy" : " free");
        latch.opened.set_value();
    }
}

}  // namespace
