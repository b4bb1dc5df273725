// Android system: the off-Android default refuses everything; the simulated device records, refuses and keeps
// lock state.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/android/AndroidSystem.h"
#include "platform/android/OffAndroidSystem.h"
#include "platform/android/SimulatedAndroidSystem.h"

using plat::AndroidCall;
using plat::AndroidResult;
using plat::AndroidSystem;
using plat::LockTaskState;
using plat::SimulatedAndroidSystem;

namespace {

// Every operation of the interface, called once with recognisable arguments.
std::vector<std::function<AndroidResult(AndroidSystem&)>> EveryOperation(void* webView) {
    // Starts as Pinned, not None, so a query that leaves its argument alone can't pass for a
    // reset. The lambda below takes a copy and is mutable, because the returned closures outlive
    // this local.
    LockTaskState state = LockTaskState::Pinned;
    // The order is part of the contract: the recording test compares its expected calls with this
    // list position by position. A new operation needs an entry in both places.
    return {
        [](AndroidSystem& a) { return a.RunOnUiThread([] {}); },
        [](AndroidSystem& a) { return a.SetSystemUiVisibility(5894); },
        [](AndroidSystem& a) { return a.StartLockTask(); },
        [](AndroidSystem& a) { return a.StopLockTask(); },
        [state](AndroidSystem& a) mutable { return a.GetLockTaskModeState(state); },
        [](AndroidSystem& a) { return a.FinishAndRemoveTask(); },
        [](AndroidSystem& a) { return a.Finish(); },
        [](AndroidSystem& a) { return a.MoveTaskToBack(true); },
        [](AndroidSystem& a) { return a.SystemExit(0); },
        [](AndroidSystem& a) { return a.SetAcceptCookie(true); },
        [webView](AndroidSystem& a) { return a.SetAcceptThirdPartyCookies(webView, false); },
        [](AndroidSystem& a) { return a.Vibrate(400); },
    };
}

// Fixture for tests that replace the process-wide current system. Tests that only use a local
// AndroidSystem object don't need it.
class CurrentAndroidSystem : public ::testing::Test {
protected:
    // Runs even when a test stops at a fatal assertion, so a simulated device can't stay current
    // for the tests that follow. Passing null brings back the off-Android default.
    void TearDown() override { AndroidSystem::SetCurrent(nullptr); }
};

}  // namespace

// Goes through the whole operation list, so an operation that wrongly reports success off Android
// fails here. The callback given to RunOnUiThread must be dropped, not run, when the call is
// refused.
TEST(OffAndroidSystem, EveryCallFailsAsUnavailable) {
    plat::OffAndroidSystem off;
    EXPECT_FALSE(off.IsAndroid());
    bool ran = false;
    EXPECT_FALSE(off.RunOnUiThread([&] { ran = true; }));
    EXPECT_FALSE(ran);
    for (auto& operation : EveryOperation(nullptr)) {
        AndroidResult result = operation(off);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, "unavailable: not an Android device");
    }
    // Locked is neither the expected answer nor a likely default, so reading None proves that the
    // failing call still writes its output argument.
    LockTaskState state = LockTaskState::Locked;
    off.GetLockTaskModeState(state);
    EXPECT_EQ(state, LockTaskState::None);
}

// Follows the current system from default to replacement and back. Callers reach it through
// Current(), so the switch has to show there.
TEST_F(CurrentAndroidSystem, DefaultsToOffAndroidAndCanBeReplacedAndRestored) {
    EXPECT_FALSE(AndroidSystem::Current().IsAndroid());
    // The test keeps its own shared pointer, so it can read the recorded calls of the object that
    // Current() hands out as a plain AndroidSystem.
    auto simulated = std::make_shared<SimulatedAndroidSystem>();
    AndroidSystem::SetCurrent(simulated);
    EXPECT_TRUE(AndroidSystem::Current().StartLockTask());
    EXPECT_EQ(simulated->CountCalls("startLockTask"), 1u);
    AndroidSystem::SetCurrent(nullptr);
    EXPECT_FALSE(AndroidSystem::Current().IsAndroid());
}

// With nothing refused, the simulated device reports success for the full list and logs one entry
// per call.
TEST(SimulatedAndroidSystem, RecordsEveryCallWithItsArgumentsInOrder) {
    SimulatedAndroidSystem android;
    // Only the address of this integer is used, as a recognisable handle; no web view is needed.
    int webView = 0;
    for (auto& operation : EveryOperation(&webView)) EXPECT_TRUE(operation(android));
    // The pointer is recorded as the decimal text of its integer value, so the expected text is
    // built in the same way.
    std::string handle = std::to_string(reinterpret_cast<std::uintptr_t>(&webView));
    // Arguments are kept as text: 5894 becomes "5894" and a boolean becomes "true" or "false". The
    // lock state query has an empty list because its parameter is an output, and the UI action is
    // not recorded as an argument either.
    std::vector<AndroidCall> expected{
        {"runOnUiThread", {}},
        {"setSystemUiVisibility", {"5894"}},
        {"startLockTask", {}},
        {"stopLockTask", {}},
        {"getLockTaskModeState", {}},
        {"finishAndRemoveTask", {}},
        {"finish", {}},
        {"moveTaskToBack", {"true"}},
        {"System.exit", {"0"}},
        {"setAcceptCookie", {"true"}},
        {"setAcceptThirdPartyCookies", {handle, "false"}},
        {"vibrate", {"400"}},
    };
    EXPECT_EQ(android.Calls(), expected);
    EXPECT_EQ(android.SystemUiVisibility(), 5894);
}

// Separates the two effects of a call: a refusal stops the change of state or the callback, but
// the attempt still enters the log.
TEST(SimulatedAndroidSystem, RefusedCallFailsWithItsMessageHasNoEffectButIsRecorded) {
    SimulatedAndroidSystem android;
    android.Refuse("startLockTask", "pin declined");
    android.Refuse("setSystemUiVisibility");
    android.Refuse("runOnUiThread");

    AndroidResult start = android.StartLockTask();
    EXPECT_FALSE(start.ok);
    EXPECT_EQ(start.error, "pin declined");
    // The refused start must leave the state at None, its value before the call.
    EXPECT_EQ(android.LockTaskStateNow(), LockTaskState::None);
    EXPECT_FALSE(android.SetSystemUiVisibility(5894));
    EXPECT_EQ(android.SystemUiVisibility(), 0);
    bool ran = false;
    EXPECT_FALSE(android.RunOnUiThread([&] { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(android.FinishAndRemoveTask()) << "only the named calls are refused";
    // Three refused calls and one accepted call appear in the order they were made, so a test can
    // verify attempts as well as successes.
    EXPECT_EQ(android.CallNames(), (std::vector<std::string>{"startLockTask", "setSystemUiVisibility",
                                                             "runOnUiThread", "finishAndRemoveTask"}));

    // Lifting the refusal affects later calls only. The same object then pins as usual, which
    // shows that the earlier refusal left nothing behind.
    android.Allow("startLockTask");
    EXPECT_TRUE(android.StartLockTask());
    EXPECT_EQ(android.LockTaskStateNow(), LockTaskState::Pinned);
}

// The device owner setting alone decides the result of StartLockTask: Pinned without it, Locked
// with it. StopLockTask returns both to None.
TEST(SimulatedAndroidSystem, LockTaskPinsOrLocksAndStopReleases) {
    struct Case {
        bool deviceOwner;
        LockTaskState afterStart;
    };
    for (Case c : {Case{false, LockTaskState::Pinned}, Case{true, LockTaskState::Locked}}) {
        SCOPED_TRACE(c.deviceOwner);
        SimulatedAndroidSystem android;
        android.SetDeviceOwner(c.deviceOwner);
        // Begins with a value the first query must overwrite, since a new device reports None.
        LockTaskState state = LockTaskState::Pinned;
        EXPECT_TRUE(android.GetLockTaskModeState(state));
        EXPECT_EQ(state, LockTaskState::None);
        android.StartLockTask();
        android.GetLockTaskModeState(state);
        EXPECT_EQ(state, c.afterStart);
        android.StopLockTask();
        android.GetLockTaskModeState(state);
        EXPECT_EQ(state, LockTaskState::None);
    }
}

// The device really is pinned here, yet a refused query must answer None. A caller that ignores
// the result therefore never acts on the old content of its variable.
TEST(SimulatedAndroidSystem, RefusedStateQueryReadsAsNone) {
    SimulatedAndroidSystem android;
    android.SetLockTaskState(LockTaskState::Pinned);
    android.Refuse("getLockTaskModeState");
    LockTaskState state = LockTaskState::Pinned;
    EXPECT_FALSE(android.GetLockTaskModeState(state));
    EXPECT_EQ(state, LockTaskState::None);
}

// Covers both modes of RunOnUiThread: running inside the call, and queueing until RunUiActions.
TEST(SimulatedAndroidSystem, UiActionsRunAtOnceOrWhenTheTestSays) {
    SimulatedAndroidSystem android;
    std::vector<std::string> order;
    android.RunOnUiThread([&] { order.push_back("immediate"); });
    EXPECT_EQ(order, std::vector<std::string>{"immediate"});

    // From here on actions are only stored, so the order vector stays at one entry until the queue
    // is run.
    android.SetDeferUiActions(true);
    android.RunOnUiThread([&] {
        order.push_back("first");
        android.SetAcceptCookie(true);
        // Queued while the queue is being run, so it lands behind "second", which was already
        // waiting.
        android.RunOnUiThread([&] { order.push_back("queued by first"); });
    });
    android.RunOnUiThread([&] { order.push_back("second"); });
    EXPECT_EQ(order.size(), 1u);
    EXPECT_EQ(android.PendingUiActions(), 2u);

    // Running continues until the queue is empty, including actions added on the way: two were
    // pending and "first" adds one, which gives 3. A single pass over the initial two would return
    // 2 and leave one behind.
    EXPECT_EQ(android.RunUiActions(), 3u);
    EXPECT_EQ(order, (std::vector<std::string>{"immediate", "first", "second", "queued by first"}));
    EXPECT_EQ(android.PendingUiActions(), 0u);
    EXPECT_EQ(android.CountCalls("setAcceptCookie"), 1u);
}
