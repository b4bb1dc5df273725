// Frame schedule: how long the loop may sleep — nothing while a frame is asked for, work is queued
// or a routine waits for a frame or for a condition already met; until the soonest timed routine or timer otherwise.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

#include "engine/core/Behaviour.h"
#include "engine/core/FrameServices.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Task.h"
#include "support/EngineHarness.h"

using namespace eng;
using testing_support::EngineHarness;

namespace {

// Checks how long Engine::SecondsUntilNextWork lets the loop sleep for different kinds of pending
// work. Waiter supplies routines that suspend on one chosen wait, and Transfer is a frame service
// whose busy state the test flips by hand. The table test gives each case its own harness and
// Waiter, lets that Waiter start, schedules through the case's lambda and compares the answer. The
// main-thread queue is reached through static calls rather than through the harness, so tests that
// post to it clear it themselves. The last test covers the wake handler, which posting from
// another thread must also reach.
class Waiter : public Behaviour {
public:
    Routine EveryFrame() {
        for (;;) co_await NextFrame();
    }
    Routine After(double seconds, bool real) {
        if (real)
            co_await RealSeconds(seconds);
        else
            co_await Seconds(seconds);
    }
    Routine AwaitTask(Task<void> task) { co_await task; }
    Routine AwaitRoutine(RoutineHandle running) { co_await running; }
    Routine Until(bool* flag) {
        // The eng:: qualifier is needed because this member function hides the free function of
        // the same name.
        auto wait = eng::Until([flag] { return *flag; });  // named: g++ 12 and awaited temporaries
        co_await wait;
    }
};

class Transfer : public FrameService {
public:
    bool busy = true;
    void OnFrame() override {}
    bool IsBusy() const override { return busy; }
};

Waiter* MakeWaiter() { return SceneObject::Create("Waiter")->AddComponent<Waiter>(); }

TEST(FrameScheduleTest, SleepsUntilTheSoonestScheduledWork) {
    struct Case {
        const char* name;
        std::function<void(Waiter&)> schedule;
        double expected;  // seconds; infinity: nothing scheduled
    } cases[] = {
        {"nothing", [](Waiter&) {}, INFINITY},
        {"a routine every frame", [](Waiter& w) { w.StartRoutine(w.EveryFrame()); }, 0},
        {"game seconds", [](Waiter& w) { w.StartRoutine(w.After(2, false)); }, 2},
        {"real seconds", [](Waiter& w) { w.StartRoutine(w.After(3, true)); }, 3},
        {"the soonest of two",
         [](Waiter& w) {
             // Four game seconds compete with 1.5 real seconds, so the answer 1.5 needs both
             // clocks compared.
             w.StartRoutine(w.After(4, false));
             w.StartRoutine(w.After(1.5, true));
         },
         1.5},
        {"a timer", [](Waiter&) { MainThread::PostAfter(0.75, [] {}); }, 0.75},
        {"posted work", [](Waiter&) { MainThread::Post([] {}); }, 0},
        {"a frame asked for", [](Waiter&) { Engine::RequestNextFrame(); }, 0},
        {"a condition (polled at the idle rate)",
         [](Waiter& w) {
             // Static because the routine keeps the pointer after this lambda returns, and the
             // condition is read later.
             static bool never = false;
             w.StartRoutine(w.Until(&never));
         },
         INFINITY},
        {"a condition met after the routine point",
         [](Waiter& w) {
             static bool met = false;
             // The static is initialised only once, so it is reset in case the test runs again in
             // the same process.
             met = false;
             w.StartRoutine(w.Until(&met));
             // The routine is already suspended with the flag false; only evaluating the condition
             // anew can give 0 instead of infinity.
             met = true;
         },
         0},
        {"a task that completed after the routine point",
         [](Waiter& w) {
             static TaskSource<void> source;
             // A completed source stays completed, so a repeated run needs a new one.
             source = TaskSource<void>();
             w.StartRoutine(w.AwaitTask(source.GetTask()));
             source.TrySetResult();
         },
         0},
        {"a child routine that ended",
         [](Waiter& w) {
             RoutineHandle child = w.StartRoutine(w.After(0, true));
             w.StartRoutine(w.AwaitRoutine(child));
             // Stopped only once the second routine awaits it, so the end of the child has to be
             // noticed without a frame being run.
             RoutineScheduler::Instance().Stop(child.Record());
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineHarness harness;
        Waiter* waiter = MakeWaiter();
        // A Waiter that has not started yet makes the answer 0 by itself, which would hide what
        // the case schedules.
        harness.RunFrames(1);
        c.schedule(*waiter);
        double wait = Engine::SecondsUntilNextWork();
        // Infinity minus infinity is NaN, so a tolerance comparison cannot be relied on here.
        if (std::isinf(c.expected))
            EXPECT_TRUE(std::isinf(wait));
        else
            EXPECT_NEAR(wait, c.expected, 1e-6);
        // The posted callback and the 0.75 s timer have not run; dropping them keeps them out of
        // later cases.
        MainThread::Clear();
    }
}

TEST(FrameScheduleTest, ABehaviourWaitingToStartOrABusyServiceKeepsFramesComing) {
    EngineHarness harness;
    SceneObject* object = SceneObject::Create("Late");
    object->AddComponent<Waiter>();
    EXPECT_EQ(Engine::SecondsUntilNextWork(), 0);
    harness.RunFrames(1);
    EXPECT_TRUE(std::isinf(Engine::SecondsUntilNextWork()));

    // Disabled before its Start, it no longer holds the loop awake.
    object->AddComponent<Waiter>()->SetEnabled(false);
    EXPECT_TRUE(std::isinf(Engine::SecondsUntilNextWork()));

    Transfer transfer;
    FrameServices::Add(&transfer);
    EXPECT_EQ(Engine::SecondsUntilNextWork(), 0);
    transfer.busy = false;
    EXPECT_TRUE(std::isinf(Engine::SecondsUntilNextWork()));
    // The service is a local registered by its address, so it has to leave the registry before the
    // scope ends.
    FrameServices::Remove(&transfer);
}

TEST(FrameScheduleTest, PostedWorkCallsTheWakeHandlerFromAnyThread) {
    // Atomic because the handler runs on the posting thread; static so that the captureless lambda
    // can reach it.
    static std::atomic<int> wakes{0};
    wakes = 0;
    MainThread::SetWakeHandler([] { ++wakes; });
    std::thread poster([] { MainThread::Post([] {}); });
    poster.join();
    MainThread::Wake();
    MainThread::SetWakeHandler(nullptr);
    MainThread::Post([] {});
    // One wake comes from the thread's Post and one from Wake; the Post after the handler was
    // removed adds none.
    EXPECT_EQ(wakes.load(), 2);
    MainThread::Clear();
}

}  // namespace
