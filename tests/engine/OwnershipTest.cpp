// Ownership: listeners end with their target object, a behaviour listens while it is enabled, a
// behaviour's tasks (its member coroutines from their start) end with the behaviour, and a waiting
// frame whose continuation is dropped is freed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Task.h"
#include "engine/core/World.h"
#include "support/EngineHarness.h"

using namespace eng;
using testing_support::EngineHarness;

namespace {

// Counts how many frames holding one are alive: a frame's locals die with the frame.
struct FrameProbe {
    // Points at a counter owned by the test, which can still be read once the frame is gone.
    int* alive;
    explicit FrameProbe(int* counter) : alive(counter) { ++*alive; }
    // A copy would lower the counter on destruction without ever having raised it.
    FrameProbe(const FrameProbe&) = delete;
    ~FrameProbe() { --*alive; }
};

class Listener : public Behaviour {
public:
    // Must be set before the event is raised, since OnValue dereferences it unchecked.
    std::vector<int>* calls = nullptr;
    void OnValue(int value) { calls->push_back(value); }
};

// Its journal and frame counter live in the test, so they outlive the worker.
class Worker : public Behaviour {
public:
    std::vector<std::string>* journal = nullptr;
    int* framesAlive = nullptr;

    // The probe is built before the wait, so a suspended frame already counts. The journal entry
    // appears only if the gate completes while the frame still lives.
    Task<void> WaitThenRecord(Task<void> gate) {
        FrameProbe probe(framesAlive);
        co_await gate;
        journal->push_back("after gate");
    }
    Task<int> Inner(Task<void> gate) {
        FrameProbe probe(framesAlive);
        co_await gate;
        journal->push_back("inner after gate");
        co_return 1;
    }
    // Inner starts where it is called, not where it is awaited, so with a pending gate both frames
    // are suspended and framesAlive is 2.
    Task<void> Outer(Task<void> gate) {
        FrameProbe probe(framesAlive);
        Task<int> inner = Inner(gate);
        int value = co_await inner;
        journal->push_back("outer got " + std::to_string(value));
    }
    // This worker's own task, whoever starts or awaits it: a member coroutine is its behaviour's.
    Task<void> OwnedWaitThenRecord(Task<void> gate) {
        FrameProbe probe(framesAlive);
        co_await gate;
        journal->push_back("owned after gate");
    }
    // Holds no probe, so framesAlive says nothing about this frame; tests follow it through
    // RunningTaskCount instead.
    Task<void> Relay(Task<void> task) {
        co_await task;
        journal->push_back("relayed");
    }
    // Destroys the owner from inside its own running body. The wait that follows is where the
    // coroutine must end, because the journal pointer is read from the destroyed object.
    Task<void> DestroySelfThenWait(Task<void> gate) {
        DestroyImmediate(GameObject());
        co_await gate;
        journal->push_back("after own destroy");
    }
};

// Starts a task from OnDestroy, after its owner has begun to go.
class LateStarter : public Worker {
public:
    Task<void> gate;
    Task<void>* started = nullptr;
    // The task is written through a pointer into the test, because the starter is gone by the time
    // the test looks at it.
    void OnDestroy() override { *started = OwnedTask(WaitThenRecord(gate)); }
};

// A task holder that is no behaviour (as the platform's web page is).
class Holder : public TaskHolder {
public:
    explicit Holder(int* framesAlive) : _framesAlive(framesAlive) {}
    Task<void> Wait(Task<void> gate, bool* ranOn) {
        FrameProbe probe(_framesAlive);
        co_await gate;
        *ranOn = true;
    }

private:
    int* _framesAlive;
};

class Announcer : public Behaviour {
public:
    Event<int> announced;
};

// Listens to its source's announcements while enabled.
class Follower : public Behaviour {
public:
    Ref<Announcer> source;
    std::vector<int> heard;
    // The tests set source only after the component is created and may replace it later, so the
    // subscription has to look it up when listening begins, not here.
    void Awake() override { Listen(source, &Announcer::announced, &Follower::Hear); }
    void Hear(int value) { heard.push_back(value); }
};

class OwnershipTest : public ::testing::Test {
protected:
    template <class T>
    T* Make(const std::string& name) {
        return SceneObject::Create(name)->AddComponent<T>();
    }
    // Both pointers are set before a coroutine can start: FrameProbe raises the counter as soon as
    // a body runs.
    Worker* MakeWorker() {
        Worker* worker = Make<Worker>("Worker");
        worker->journal = &journal;
        worker->framesAlive = &framesAlive;
        return worker;
    }
    EngineHarness engine{0.1};
    std::vector<std::string> journal;
    int framesAlive = 0;
};

// --- Listeners ---------------------------------------------------------------------------------

struct ListenerCase {
    const char* name;
    std::function<void(Event<int>&, Listener*)> subscribe;
    std::function<void(EngineHarness&, Listener*)> destroy;
};

// Each case pairs a way of subscribing with a way of destroying the target, so the one test body
// covers both kinds of listener under both kinds of destruction.
class DeadListenerTest : public OwnershipTest, public ::testing::WithParamInterface<ListenerCase> {};

TEST_P(DeadListenerTest, DestroyedTargetIsNeverCalledAndLeavesWithoutRemoval) {
    std::vector<int> calls;
    Listener* listener = Make<Listener>("Listener");
    listener->calls = &calls;
    Event<int> event;
    GetParam().subscribe(event, listener);
    event.Invoke(1);
    GetParam().destroy(engine, listener);
    event.Invoke(2);
    EXPECT_EQ(calls, std::vector<int>{1});
    // The test never removes the listener itself, so a count of 0 means the event let it go
    // because its target died.
    EXPECT_EQ(event.ListenerCount(), 0u);
}

const auto memberListener = [](Event<int>& event, Listener* target) {
    event.AddListener(target, &Listener::OnValue);
};
// The lambda captures a raw pointer; passing target as the first argument is what ties the
// callable to its life. Without that, the second Invoke would call through a dangling pointer.
const auto ownedCallable = [](Event<int>& event, Listener* target) {
    event.AddListener(target, [target](int value) { target->OnValue(value); });
};
const auto destroyNow = [](EngineHarness&, Listener* target) { DestroyImmediate(target->GameObject()); };
// Destroys the component alone and leaves its object in place. Destroy takes effect during a
// frame, hence the RunFrames before the event is raised again.
const auto destroyAtFrameEnd = [](EngineHarness& engine, Listener* target) {
    Destroy(target);
    engine.RunFrames(1);
};

// The names become parts of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DeadListenerTest,
    ::testing::Values(ListenerCase{"MemberObjectDestroyed", memberListener, destroyNow},
                      ListenerCase{"MemberComponentDestroyed", memberListener, destroyAtFrameEnd},
                      ListenerCase{"OwnedCallableObjectDestroyed", ownedCallable, destroyNow},
                      ListenerCase{"OwnedCallableComponentDestroyed", ownedCallable, destroyAtFrameEnd}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OwnershipTest, TargetDestroyedByAnEarlierListenerIsSkippedInTheSameCall) {
    std::vector<int> calls;
    Listener* victim = Make<Listener>("Victim");
    victim->calls = &calls;
    Event<int> event;
    // Added without a target and ahead of the victim, so the victim dies while Invoke is already
    // going through its listeners; the target has to be checked just before its turn.
    event.AddListener([victim](int) { DestroyImmediate(victim->GameObject()); });
    event.AddListener(victim, &Listener::OnValue);
    event.AddListener([&calls](int value) { calls.push_back(value * 10); });
    event.Invoke(3);
    // 3 * 10 gives 30. Had the victim still been called, the list would be 3, 30.
    EXPECT_EQ(calls, std::vector<int>{30});
}

TEST_F(OwnershipTest, SceneEventRaisedThroughItsBaseStillCallsTheWiredListeners) {
    std::vector<int> calls;
    Listener* wired = Make<Listener>("Wired");
    wired->calls = &calls;
    SceneEvent<int> sceneEvent;
    sceneEvent.AddPersistentListener(wired, &Listener::OnValue);
    sceneEvent.AddListener([&calls](int value) { calls.push_back(-value); });
    // Raising through the base type must not lose the persistent listeners that only SceneEvent
    // adds: the wired one records 5 and the plain one -5.
    Event<int>& plain = sceneEvent;
    plain.Invoke(5);
    EXPECT_EQ(calls, (std::vector<int>{5, -5}));
}

TEST_F(OwnershipTest, AnyThrownValueIsLoggedAndTheOtherListenersStillRun) {
    std::vector<int> calls;
    SceneEvent<int> event;
    Listener* wired = Make<Listener>("Wired");
    wired->calls = &calls;
    // Neither this int nor the string below derives from std::exception, so catching that type
    // alone would let both escape Invoke.
    event.AddPersistentListener(wired, [](Listener&, int) { throw 42; });
    event.AddListener([](int) { throw std::string("pas une exception standard"); });
    event.AddListener([&calls](int value) { calls.push_back(value); });
    EXPECT_NO_THROW(event.Invoke(7));
    EXPECT_EQ(calls, std::vector<int>{7});
    // One error for each of the two throwing listeners; the third one received its 7 normally.
    EXPECT_EQ(engine.log().Count(LogLevel::Error), 2u);
}

// --- Listening while enabled ------------------------------------------------------------------

TEST_F(OwnershipTest, AListenerHearsWhileItsBehaviourIsEnabledAndLeavesTheSourceAsItGoes) {
    Announcer* announcer = Make<Announcer>("Announcer");
    Follower* follower = SceneObject::Create("Follower")->AddComponent<Follower>();
    // Set after AddComponent, so the subscription must pick it up during the first frame.
    follower->source = announcer;
    engine.RunFrames(1);  // Start follows the source set after creation
    announcer->announced.Invoke(1);
    follower->SetEnabled(false);
    announcer->announced.Invoke(2);
    EXPECT_EQ(announcer->announced.ListenerCount(), 0u) << "a disabled behaviour is not listening";
    follower->SetEnabled(true);
    announcer->announced.Invoke(3);
    follower->GameObject()->SetActive(false);
    announcer->announced.Invoke(4);
    follower->GameObject()->SetActive(true);
    announcer->announced.Invoke(5);
    // The even values were announced while the component was disabled or its object inactive, the
    // odd ones while it listened.
    EXPECT_EQ(follower->heard, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(announcer->announced.ListenerCount(), 1u) << "enabled again, it listens once";

    DestroyImmediate(follower->GameObject());
    EXPECT_EQ(announcer->announced.ListenerCount(), 0u);
    // Raised once more with the follower gone: a subscription left behind would call into a
    // destroyed object.
    announcer->announced.Invoke(6);
}

TEST_F(OwnershipTest, AReplacedSourceIsFollowedAtTheNextEnableAndTheOldOneIsLeft) {
    Announcer* first = Make<Announcer>("First");
    Announcer* second = Make<Announcer>("Second");
    Follower* follower = SceneObject::Create("Follower")->AddComponent<Follower>();
    follower->source = first;
    engine.RunFrames(1);
    follower->source = second;
    // Turning the behaviour off and on makes it leave the first source and look up the new one.
    follower->SetEnabled(false);
    follower->SetEnabled(true);
    first->announced.Invoke(1);
    second->announced.Invoke(2);
    EXPECT_EQ(follower->heard, std::vector<int>{2});
    EXPECT_EQ(first->announced.ListenerCount(), 0u);

    // The follower still refers to the destroyed announcer here, so enabling it again must cope
    // with a source that no longer exists.
    DestroyImmediate(second->GameObject());
    follower->SetEnabled(false);
    follower->SetEnabled(true);
    EXPECT_EQ(follower->heard, std::vector<int>{2}) << "a destroyed source is simply gone";
}

TEST_F(OwnershipTest, ACopyListensToItsOwnSourceOnly) {
    Announcer* announcer = Make<Announcer>("Announcer");
    Follower* original = SceneObject::Create("Original")->AddComponent<Follower>();
    original->source = announcer;
    engine.RunFrames(1);
    // Copied while the original is already listening. A subscription copied along with its old
    // target would make the original hear each value twice and the copy none.
    Follower* copy = Instantiate(*original);
    engine.RunFrames(1);
    announcer->announced.Invoke(1);
    EXPECT_EQ(original->heard, std::vector<int>{1});
    EXPECT_EQ(copy->heard, std::vector<int>{1}) << "the copy listens with its own subscription";
    // Ending the original must remove its own subscription only; the copy goes on to hear 2.
    DestroyImmediate(original->GameObject());
    announcer->announced.Invoke(2);
    EXPECT_EQ(copy->heard, (std::vector<int>{1, 2}));
}

// --- Tasks -------------------------------------------------------------------------------------

TEST_F(OwnershipTest, AMemberCoroutineIsItsBehavioursOwnFromItsStart) {
    Worker* worker = MakeWorker();
    TaskSource<void> gate;
    // Called directly, with neither StartTask nor OwnedTask around it, yet the worker counts it as
    // running.
    Task<void> task = worker->WaitThenRecord(gate.GetTask());
    EXPECT_EQ(worker->RunningTaskCount(), 1u) << "nobody had to adopt it";
    DestroyImmediate(worker->GameObject());
    EXPECT_EQ(framesAlive, 0);
    EXPECT_THROW(task.Result(), TaskCanceled);
    // Completing the gate after the destruction would resume a freed frame if its continuation
    // were still attached; the frame run next gives such a continuation its chance.
    gate.TrySetResult();
    engine.RunFrames(1);
    EXPECT_TRUE(journal.empty());
}

TEST_F(OwnershipTest, AHolderThatIsNoBehaviourEndsItsTasksAsItGoesAndStartsNoneAfterwards) {
    TaskSource<void> gate;
    bool ranOn = false;
    // Declared outside the block so that the task can be examined after its holder has been
    // destroyed.
    Task<void> waiting;
    {
        Holder holder(&framesAlive);
        waiting = holder.Wait(gate.GetTask(), &ranOn);
        EXPECT_EQ(holder.Tasks().RunningCount(), 1u);
    }
    EXPECT_EQ(framesAlive, 0);
    EXPECT_THROW(waiting.Result(), TaskCanceled);

    Holder ended(&framesAlive);
    // With true, the holder also refuses tasks started later, as the next call shows: it returns a
    // task that is already cancelled.
    ended.Tasks().CancelAll(true);
    Task<void> late = ended.Wait(gate.GetTask(), &ranOn);
    EXPECT_EQ(framesAlive, 0) << "the body of a task started after its holder ended never ran";
    EXPECT_THROW(late.Result(), TaskCanceled);
    gate.TrySetResult();
    engine.RunFrames(1);
    EXPECT_FALSE(ranOn);
    EXPECT_EQ(engine.log().Count(LogLevel::Error), 0u);
}

TEST_F(OwnershipTest, DestroyedBehaviourNeverRunsTheRestOfItsTaskAndItsFrameIsFreed) {
    Worker* worker = MakeWorker();
    TaskSource<void> gate;
    // The coroutine already belongs to the worker, so OwnedTask must not register it twice: the
    // count below stays 1.
    Task<void> task = worker->OwnedTask(worker->WaitThenRecord(gate.GetTask()));
    EXPECT_EQ(framesAlive, 1);
    EXPECT_EQ(worker->RunningTaskCount(), 1u);

    Destroy(worker->GameObject());
    engine.RunFrames(1);
    EXPECT_EQ(framesAlive, 0) << "the frame is freed as soon as its owner is destroyed";
    // An ASSERT, because asking for the result makes sense only once the task is done.
    ASSERT_TRUE(task.IsDone());
    EXPECT_THROW(task.Result(), TaskCanceled);

    gate.TrySetResult();
    engine.RunFrames(2);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(engine.log().Count(LogLevel::Error), 0u) << "a cancellation is no unobserved failure";
}

TEST_F(OwnershipTest, TasksAnOwnedTaskAwaitsEndWithItEvenWhenStartedBeforeTheOwnerTookIt) {
    Worker* worker = MakeWorker();
    TaskSource<void> gate;
    // Outer runs at once into Inner, which waits: both frames are suspended when StartTask adopts.
    worker->StartTask(worker->Outer(gate.GetTask()));
    // One frame for Outer and one for Inner, both held up by the same gate.
    EXPECT_EQ(framesAlive, 2);
    EXPECT_EQ(worker->RunningTaskCount(), 2u);

    DestroyImmediate(worker->GameObject());
    EXPECT_EQ(framesAlive, 0);
    gate.TrySetResult();
    engine.RunFrames(2);
    EXPECT_TRUE(journal.empty());
}

TEST_F(OwnershipTest, ATaskThatOwnsItselfEndsWithItsBehaviourWhileAnotherOneAwaitsIt) {
    Worker* worker = MakeWorker();
    Worker* caller = MakeWorker();
    TaskSource<void> gate;
    Task<void> owned = worker->OwnedWaitThenRecord(gate.GetTask());
    // The caller's task waits on a task of another behaviour. Awaiting it must not move it: each
    // worker keeps a count of 1.
    caller->StartTask(caller->Relay(owned));
    EXPECT_EQ(worker->RunningTaskCount(), 1u);
    EXPECT_EQ(caller->RunningTaskCount(), 1u) << "the awaited task stays its own behaviour's";

    DestroyImmediate(worker->GameObject());
    EXPECT_EQ(framesAlive, 0);
    gate.TrySetResult();
    engine.RunFrames(2);
    EXPECT_TRUE(journal.empty()) << "neither the owned task nor the one awaiting it ran on";
    EXPECT_THROW(owned.Result(), TaskCanceled);
    // Relay is not owned by the destroyed worker; it ends because the cancellation of the task it
    // awaits passes through it.
    EXPECT_EQ(caller->RunningTaskCount(), 0u);
    EXPECT_EQ(engine.log().Count(LogLevel::Error), 0u) << "the cancellation goes up unreported";
}

// The counterpart of the cancellation tests: with the behaviour alive, the same coroutine does
// reach its journal line, so an empty journal elsewhere is not just a gate that never resumes
// anything.
TEST_F(OwnershipTest, ATaskThatOwnsItselfRunsToItsEndWhileItsBehaviourLives) {
    Worker* worker = MakeWorker();
    TaskSource<void> gate;
    Task<void> owned = worker->OwnedWaitThenRecord(gate.GetTask());
    gate.TrySetResult();
    engine.RunFrames(1);
    ASSERT_TRUE(owned.IsDone());
    EXPECT_NO_THROW(owned.Result());
    EXPECT_EQ(journal, std::vector<std::string>{"owned after gate"});
    EXPECT_EQ(worker->RunningTaskCount(), 0u);
}

TEST_F(OwnershipTest, OwnedTaskCompletingNormallyLeavesNothingBehind) {
    Worker* worker = MakeWorker();
    TaskSource<void> gate;
    Task<void> task = worker->OwnedTask(worker->Outer(gate.GetTask()));
    gate.TrySetResult();
    // A single frame carries the result through both levels: Inner returns 1, then Outer resumes
    // and records it.
    engine.RunFrames(1);
    ASSERT_TRUE(task.IsDone());
    EXPECT_NO_THROW(task.Result());
    EXPECT_EQ(journal, (std::vector<std::string>{"inner after gate", "outer got 1"}));
    EXPECT_EQ(worker->RunningTaskCount(), 0u);
    EXPECT_EQ(framesAlive, 0);
}

TEST_F(OwnershipTest, TaskThatDestroysItsOwnerWhileRunningEndsAtItsNextWait) {
    Worker* worker = MakeWorker();
    TaskSource<void> first;
    TaskSource<void> second;
    // The lambda captures nothing and takes what it needs as parameters, which are copied into the
    // coroutine frame. Captures would live in the lambda object, a temporary gone at the end of
    // this statement while the coroutine is still suspended.
    Task<void> task = worker->OwnedTask([](Worker* self, Task<void> a, Task<void> b) -> Task<void> {
        co_await a;
        Task<void> rest = self->DestroySelfThenWait(b);
        co_await rest;
    }(worker, first.GetTask(), second.GetTask()));
    // Resumes the lambda, which calls DestroySelfThenWait; that destroys the worker and then
    // reaches its wait on the second gate.
    first.TrySetResult();
    engine.RunFrames(1);
    second.TrySetResult();
    engine.RunFrames(2);
    EXPECT_TRUE(journal.empty());
    // A task ended by cancellation also counts as faulted.
    EXPECT_TRUE(task.IsFaulted());
}

TEST_F(OwnershipTest, StopAllTasksEndsTheCurrentOnesButNotLaterOnes) {
    Worker* worker = MakeWorker();
    TaskSource<void> gate;
    worker->StartTask(worker->WaitThenRecord(gate.GetTask()));
    worker->StopAllTasks();
    EXPECT_EQ(framesAlive, 0);
    // Started on the same gate after the stop. One journal entry, not two, shows that the first
    // task is gone and that the worker still accepts new ones.
    worker->StartTask(worker->WaitThenRecord(gate.GetTask()));
    gate.TrySetResult();
    engine.RunFrames(1);
    EXPECT_EQ(journal, std::vector<std::string>{"after gate"});
}

TEST_F(OwnershipTest, TaskStartedWhileTheOwnerIsBeingDestroyedEndsAtOnce) {
    auto* starter = Make<LateStarter>("Starter");
    starter->journal = &journal;
    starter->framesAlive = &framesAlive;
    TaskSource<void> gate;
    Task<void> started;
    // Both members are read in OnDestroy, so they have to be set before the destruction below.
    starter->gate = gate.GetTask();
    starter->started = &started;
    DestroyImmediate(starter->GameObject());
    EXPECT_EQ(framesAlive, 0);
    // OnDestroy ran inside DestroyImmediate, so the task is already over here, before the gate
    // completes.
    EXPECT_TRUE(started.IsFaulted());
    gate.TrySetResult();
    engine.RunFrames(1);
    EXPECT_TRUE(journal.empty());
}

// A free coroutine with no holder to end it. The delay is not meant to elapse; the test drops the
// wait instead.
Task<void> WaitForever(int* framesAlive) {
    FrameProbe probe(framesAlive);
    co_await Delay(60'000);
}

TEST_F(OwnershipTest, FrameWhoseContinuationIsDroppedIsFreed) {
    // Detach gives up the task handle, so the frame depends on its pending continuation alone.
    WaitForever(&framesAlive).Detach();
    EXPECT_EQ(framesAlive, 1);
    // Drops the waiting continuation without running it, which must destroy the suspended frame
    // and the probe inside it.
    MainThread::Clear();
    EXPECT_EQ(framesAlive, 0);
}

}  // namespace
