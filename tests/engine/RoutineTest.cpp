// Routines: waits in frames, game time and real time, conditions, nesting, stopping and errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Task.h"
#include "support/EngineHarness.h"

using namespace eng;
using testing_support::EngineHarness;

namespace {

// Runs Host's coroutines frame by frame and reads back the strings they append to steps, whose
// order and count show when each part ran. StartRoutine runs a body straight away up to its first
// wait; the rest runs only as the harness moves the engine on. A table covers game and real time
// at several time scales. The other tests cover nesting, awaiting handles and tasks, stopping
// through the owner or by handle, and errors.
class Host : public Behaviour {
public:
    std::vector<std::string> steps;

    Routine WaitGameSeconds(double seconds) {
        co_await Seconds(seconds);
        steps.push_back("done");
    }
    Routine WaitRealSeconds(double seconds) {
        co_await RealSeconds(seconds);
        steps.push_back("done");
    }
    // Waits before it records, so starting it adds nothing, and each entry names the frame in
    // which it resumed.
    Routine CountFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            co_await NextFrame();
            steps.push_back("frame " + std::to_string(Time::frameCount));
        }
    }
    Routine Child() {
        steps.push_back("child start");
        co_await NextFrame();
        steps.push_back("child end");
    }
    Routine Parent() {
        steps.push_back("parent start");
        co_await Child();
        steps.push_back("parent end");
    }
    // Waits a frame first, so the exception is thrown while the scheduler resumes the routine and
    // not inside StartRoutine.
    Routine Failing() {
        co_await NextFrame();
        throw std::runtime_error("panne de routine");
    }
    // One flag drives both waits: true lets Until pass and then holds While, which ends when the
    // flag is false again. The flag must outlive the routine, which keeps only its address.
    Routine WaitFor(bool* flag) {
        co_await Until([flag] { return *flag; });
        steps.push_back("until");
        co_await While([flag] { return *flag; });
        steps.push_back("while");
    }
    Routine AtEndOfFrame() {
        co_await EndOfFrame();
        steps.push_back("end of frame " + std::to_string(Time::frameCount));
    }
    Routine AwaitOther(RoutineHandle other) {
        co_await other;
        steps.push_back("other ended");
    }
    Routine AwaitTask(Task<int> task) {
        int value = co_await task;
        steps.push_back("task " + std::to_string(value));
    }
};

class RoutineTest : public ::testing::Test {
protected:
    Host* MakeHost() { return SceneObject::Create("Host")->AddComponent<Host>(); }
    EngineHarness engine{0.1};
};

struct TimedCase {
    const char* name;
    // Applies to game waits only: at scale 2, advancing 0.55 s gives 1.1 game seconds, enough for
    // a wait of 1.0, while 0.35 s gives just 0.7.
    float timeScale;
    bool realTime;
    double waitSeconds;
    double advanceSeconds;
    bool expectDone;
};

class RoutineTimingTest : public RoutineTest, public ::testing::WithParamInterface<TimedCase> {};

TEST_P(RoutineTimingTest, WaitEndsAccordingToTimeScale) {
    const auto& c = GetParam();
    Time::timeScale = c.timeScale;
    Host* host = MakeHost();
    host->StartRoutine(c.realTime ? host->WaitRealSeconds(c.waitSeconds)
                                  : host->WaitGameSeconds(c.waitSeconds));
    engine.Advance(c.advanceSeconds);
    // The routine's only entry comes after its wait, so a non-empty list means that the wait has
    // ended.
    EXPECT_EQ(!host->steps.empty(), c.expectDone) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Waits, RoutineTimingTest,
                         ::testing::Values(TimedCase{"game scale 1 not yet", 1, false, 1.0, 0.85, false},
                                           TimedCase{"game scale 1 elapsed", 1, false, 1.0, 1.05, true},
                                           TimedCase{"game scale 0 never", 0, false, 0.5, 5.0, false},
                                           TimedCase{"game scale 2 twice as fast", 2, false, 1.0, 0.55, true},
                                           TimedCase{"game scale 2 not yet", 2, false, 1.0, 0.35, false},
                                           TimedCase{"real ignores scale 0", 0, true, 0.5, 0.6, true},
                                           TimedCase{"real ignores scale 2", 2, true, 1.0, 0.55, false}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // Test names allow only letters, digits and underscores, so "game
                             // scale 1 not yet" becomes "game_scale_1_not_yet". The cast matters
                             // because isalnum is undefined for negative char values.
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    Host* host = MakeHost();
    engine.RunFrames(1);
    host->StartRoutine(host->CountFrames(3));
    engine.RunFrames(4);
    // One frame had passed before the start, so the first resume falls in frame 2. The fourth
    // frame run finds the routine finished and adds nothing.
    EXPECT_EQ(host->steps, (std::vector<std::string>{"frame 2", "frame 3", "frame 4"}));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeParentGoesOn) {
    Host* host = MakeHost();
    host->StartRoutine(host->Parent());
    // Checked before a frame has run: starting the parent also ran the child up to its first wait.
    EXPECT_EQ(host->steps, (std::vector<std::string>{"parent start", "child start"}));
    engine.RunFrames(3);
    EXPECT_EQ(host->steps,
              (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
}

TEST_F(RoutineTest, AParentGoesOnInTheFrameItsChildEnds) {
    Host* host = MakeHost();
    engine.RunFrames(1);
    host->StartRoutine(host->Parent());
    // One frame must be enough for both endings; a parent resumed only in the following frame
    // would leave "parent end" out.
    engine.RunFrames(1);
    EXPECT_EQ(host->steps,
              (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
}

TEST_F(RoutineTest, DeactivatingOwnerStopsRoutinesButDisablingComponentDoesNot) {
    Host* host = MakeHost();
    auto counting = host->StartRoutine(host->CountFrames(100));
    engine.RunFrames(1);
    host->SetEnabled(false);
    engine.RunFrames(1);
    // One entry from the enabled frame and one from the disabled frame.
    EXPECT_EQ(host->steps.size(), 2u);
    EXPECT_TRUE(counting.IsRunning());

    // Takes effect at once, with no frame in between. Activating the object again does not revive
    // the routine, so the count stays at 2.
    host->GameObject()->SetActive(false);
    EXPECT_FALSE(counting.IsRunning());
    host->GameObject()->SetActive(true);
    engine.RunFrames(2);
    EXPECT_EQ(host->steps.size(), 2u);
}

TEST_F(RoutineTest, DestroyingOwnerStopsRoutines) {
    Host* host = MakeHost();
    auto handle = host->StartRoutine(host->CountFrames(100));
    // The destruction is not immediate, so frames are run before the handle is checked.
    Destroy(host->GameObject());
    engine.RunFrames(3);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(RoutineScheduler::Instance().RunningCount(), 0u);
}

TEST_F(RoutineTest, StartingOnInactiveObjectIsRefusedWithWarning) {
    Host* host = MakeHost();
    host->GameObject()->SetActive(false);
    // Refusal still returns a handle, one that is not running, so callers can use it without a
    // special case.
    auto handle = host->StartRoutine(host->CountFrames(1));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(engine.log().Count(LogLevel::Warning), 1u);
}

TEST_F(RoutineTest, ThrowingRoutineIsLoggedAndEndsAlone) {
    Host* host = MakeHost();
    auto failing = host->StartRoutine(host->Failing());
    auto counting = host->StartRoutine(host->CountFrames(3));
    engine.RunFrames(3);
    EXPECT_FALSE(failing.IsRunning());
    EXPECT_TRUE(engine.log().ContainsSubstring("panne de routine"));
    // Both routines first resume in the same frame, where the other one throws; three entries in
    // three frames mean that it cost this one nothing.
    EXPECT_EQ(host->steps.size(), 3u);
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatRoutine) {
    Host* host = MakeHost();
    auto first = host->StartRoutine(host->CountFrames(10));
    auto second = host->StartRoutine(host->CountFrames(10));
    host->StopRoutine(first);
    engine.RunFrames(2);
    EXPECT_FALSE(first.IsRunning());
    EXPECT_TRUE(second.IsRunning());
    // Two frames with one routine left give 2 entries; with both running there would be 4.
    EXPECT_EQ(host->steps.size(), 2u);
}

TEST_F(RoutineTest, UntilAndWhileFollowTheCondition) {
    Host* host = MakeHost();
    bool flag = false;
    host->StartRoutine(host->WaitFor(&flag));
    engine.RunFrames(3);
    EXPECT_TRUE(host->steps.empty());
    flag = true;
    // The first condition is met and the routine moves on to While, which the same flag now holds;
    // hence "until" alone.
    engine.RunFrames(2);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"until"}));
    flag = false;
    engine.RunFrames(1);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"until", "while"}));
}

TEST_F(RoutineTest, AwaitingAHandleWaitsForThatRoutineToEnd) {
    Host* host = MakeHost();
    Host* other = SceneObject::Create("Other")->AddComponent<Host>();
    RoutineHandle counting = other->StartRoutine(other->CountFrames(3));
    host->StartRoutine(host->AwaitOther(counting));
    // The other routine needs three frames, so after two it is still running and the waiting one
    // has recorded nothing.
    engine.RunFrames(2);
    EXPECT_TRUE(host->steps.empty());
    engine.RunFrames(3);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"other ended"}));
    // The awaited routine has already ended, so this one runs to its end inside StartRoutine: the
    // second entry is there without another frame.
    host->StartRoutine(host->AwaitOther(counting));
    EXPECT_EQ(host->steps.size(), 2u);
}

TEST_F(RoutineTest, EndOfFrameResumesInTheSameFrame) {
    Host* host = MakeHost();
    engine.RunFrames(1);
    // Started between frames 1 and 2, so the next end of frame is that of frame 2, the frame then
    // run.
    host->StartRoutine(host->AtEndOfFrame());
    engine.RunFrames(1);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"end of frame 2"}));
}

TEST_F(RoutineTest, RoutineAwaitsTaskResult) {
    Host* host = MakeHost();
    TaskSource<int> source;
    host->StartRoutine(host->AwaitTask(source.GetTask()));
    engine.RunFrames(2);
    EXPECT_TRUE(host->steps.empty());
    source.TrySetResult(7);
    // Setting the result does not itself have to resume the routine; the frame run here does so at
    // the latest, and the awaited value 7 comes out of co_await.
    engine.RunFrames(1);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"task 7"}));
}

}  // namespace
