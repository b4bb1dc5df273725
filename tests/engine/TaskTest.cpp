// Tasks: completion sources, main-thread continuations, delays, WhenAll and failures.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/MainThread.h"
#include "engine/core/Task.h"
#include "support/EngineHarness.h"

using namespace eng;
using testing_support::EngineHarness;

namespace {

// Completes tasks by hand, by delay or from other threads and checks when the coroutines awaiting
// them resume. Completion only makes a continuation ready; it runs on the main thread during a
// later frame, so tests complete a source, check that nothing moved, then run frames. Results and
// exceptions travel to the awaiter by the same path.
class TaskTest : public ::testing::Test {
protected:
    EngineHarness engine{0.01};
};

Task<int> AddOne(Task<int> input) {
    int value = co_await input;
    co_return value + 1;
}

// Writes through pointers after resuming, so both targets must outlive the task.
Task<void> RecordThread(Task<int> input, std::thread::id* resumedOn, int* value) {
    *value = co_await input;
    *resumedOn = std::this_thread::get_id();
}

// Waits before throwing, so the failure comes from a resumed coroutine and not from the call
// itself.
Task<int> Fails() {
    co_await Delay(10);
    throw std::runtime_error("réseau coupé");
}

Task<std::string> CatchesFailure() {
    try {
        co_await Fails();
    } catch (const std::exception& e) {
        // A handler may use co_return but not co_await, so the text is built and returned without
        // suspending.
        co_return std::string("attrapé : ") + e.what();
    }
    co_return "rien";
}

// The first call settles the state; later results and errors return false and leave the value at
// 1.
TEST_F(TaskTest, FirstCompletionWins) {
    TaskSource<int> source;
    EXPECT_TRUE(source.TrySetResult(1));
    EXPECT_FALSE(source.TrySetResult(2));
    EXPECT_FALSE(source.TrySetError("trop tard"));
    EXPECT_EQ(source.GetTask().Result(), 1);
}

TEST_F(TaskTest, ContinuationRunsAtFrameContinuationPointNotInline) {
    TaskSource<int> source;
    Task<int> chained = AddOne(source.GetTask());
    source.TrySetResult(41);
    // Still pending although the input is complete, because TrySetResult must not run AddOne's
    // remainder inside the caller.
    EXPECT_FALSE(chained.IsDone());
    engine.RunFrames(1);
    ASSERT_TRUE(chained.IsDone());
    EXPECT_EQ(chained.Result(), 42);
}

TEST_F(TaskTest, CompletedFromWorkerThreadResumesOnMainThread) {
    TaskSource<int> source;
    std::thread::id resumedOn;
    int value = 0;
    Task<void> waiting = RecordThread(source.GetTask(), &resumedOn, &value);
    // The lambda holds a copy of the source, so copies must share one completion state for the
    // waiting task to see the 5.
    std::thread worker([source] { source.TrySetResult(5); });
    // Joining first makes the completion certain, so a task still pending afterwards shows that
    // the worker did not resume it. The outputs are then written on the main thread and need no
    // lock.
    worker.join();
    EXPECT_FALSE(waiting.IsDone());
    engine.RunFrames(1);
    EXPECT_TRUE(waiting.IsDone());
    EXPECT_EQ(value, 5);
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST_F(TaskTest, DelayCompletesInRealTime) {
    // The argument is in milliseconds: 0.05 s is too early, and 0.05 + 0.06 = 0.11 s passes the
    // 0.1 s mark.
    Task<void> delay = Delay(100);
    engine.Advance(0.05);
    EXPECT_FALSE(delay.IsDone());
    engine.Advance(0.06);
    EXPECT_TRUE(delay.IsDone());
}

TEST_F(TaskTest, FailurePropagatesToAwaiterAndCanBeCaught) {
    Task<std::string> task = CatchesFailure();
    EXPECT_TRUE(engine.RunUntil([&] { return task.IsDone(); }));
    EXPECT_EQ(task.Result(), "attrapé : réseau coupé");
    // An awaited and caught exception counts as observed, so no error may be logged for it.
    EXPECT_EQ(engine.log().Count(LogLevel::Error), 0u);
}

TEST_F(TaskTest, UnobservedFailureIsLoggedWhenDropped) {
    {
        // The inner scope destroys this handle before the log is read. Polling IsDone does not
        // count as observing the failure.
        Task<int> dropped = Fails();
        EXPECT_TRUE(engine.RunUntil([&] { return dropped.IsDone(); }));
    }
    EXPECT_TRUE(engine.log().ContainsSubstring("[Task] Unobserved task failure: réseau coupé"));
}

TEST_F(TaskTest, WhenAllWaitsForEveryTaskAndReportsFailure) {
    TaskSource<int> a, b;
    Task<std::vector<int>> all = WhenAll(std::vector<Task<int>>{a.GetTask(), b.GetTask()});
    // Completed in reverse order on purpose: the results must follow the input order, giving {1,
    // 2}.
    b.TrySetResult(2);
    engine.RunFrames(1);
    EXPECT_FALSE(all.IsDone());
    a.TrySetResult(1);
    engine.RunFrames(2);
    ASSERT_TRUE(all.IsDone());
    EXPECT_EQ(all.Result(), (std::vector<int>{1, 2}));

    TaskSource<void> ok, bad;
    Task<void> mixed = WhenAll(std::vector<Task<void>>{bad.GetTask(), ok.GetTask()});
    bad.TrySetError("raté");
    // One failure does not end the combined task early; it waits for the other input and only then
    // reports the error.
    engine.RunFrames(1);
    EXPECT_FALSE(mixed.IsDone());
    ok.TrySetResult();
    engine.RunFrames(2);
    EXPECT_TRUE(mixed.IsFaulted());
    EXPECT_EQ(mixed.ErrorText(), "raté");
}

TEST_F(TaskTest, PostedWorkFromManyThreadsAllRunsOnMain) {
    std::atomic<int> posted{0};
    // A plain int is enough because the posted increments run on the main thread, after the
    // workers have been joined.
    int ran = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 100; ++i) {
                MainThread::Post([&ran] { ++ran; });
                ++posted;
            }
        });
    for (auto& worker : workers) worker.join();
    // One frame must drain the whole queue: 4 threads times 100 posts gives 400.
    engine.RunFrames(1);
    EXPECT_EQ(ran, 400);
}

}  // namespace
