// Engine: the frame loop and its stage hooks.
#include "engine/core/Engine.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FrameServices.h"
#include "engine/core/MainThread.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/ThreadCheck.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace eng {
namespace {

// One registered callback; RunHooks picks it by stage and RemoveHook finds it by id.
struct Hook {
    int id;
    FrameStage stage;
    std::function<void()> run;
};

// A function-local static is built on first use, so hooks can be added even while other files'
// statics are being initialised.
std::vector<Hook>& Hooks() {
    static std::vector<Hook> hooks;
    return hooks;
}

int& NextHookId() {
    static int next = 1;
    return next;
}

// Walks a copy of the list because a hook may add or remove hooks while it runs, which would
// invalidate iterators. A hook added meanwhile is first seen by the next RunHooks call; one
// removed meanwhile still runs if its turn in this pass is yet to come.
void RunHooks(FrameStage stage) {
    for (const Hook& hook : std::vector<Hook>(Hooks()))
        if (hook.stage == stage) InvokeGuarded("A frame hook", nullptr, hook.run);
}

}  // namespace

int Engine::AddHook(FrameStage stage, std::function<void()> hook) {
    // Ids count up from 1 and Reset does not rewind them, so an old id cannot match a hook added
    // later.
    int id = NextHookId()++;
    Hooks().push_back({id, stage, std::move(hook)});
    return id;
}

void Engine::RemoveHook(int id) {
    std::erase_if(Hooks(), [id](const Hook& hook) { return hook.id == id; });
}

void Engine::RunFrame() {
    ENG_ASSERT_MAIN_THREAD("Engine::RunFrame");
    World& world = World::Get();
    // Cleared before any stage runs, so a RequestNextFrame made during this frame survives it and
    // makes SecondsUntilNextWork return 0.
    _nextFrameRequested = false;
    Time::BeginFrame();
    RunHooks(FrameStage::Input);
    FrameServices::RunAll();
    SceneManager::ProcessPendingLoads();
    world.RunStarts();
    world.RunUpdates();
    RoutineScheduler::Instance().ResumeWaiting();
    MainThread::RunPending();
    world.RunLateUpdates();
    RunHooks(FrameStage::Layout);
    RunHooks(FrameStage::Draw);
    RoutineScheduler::Instance().ResumeEndOfFrame();
    world.RunDeferredDestroys();
}

// Leaves out _nextFrameRequested and busy frame services, which SecondsUntilNextWork does count:
// an animation alone gives a wait of 0 there but false here.
bool Engine::HasWorkReadyNow() {
    return SceneManager::HasPendingLoads() || World::Get().HasPendingStarts() || MainThread::HasQueuedWork() ||
           RoutineScheduler::Instance().AnyWaitMet();
}

double Engine::SecondsUntilNextWork() {
    if (_nextFrameRequested || SceneManager::HasPendingLoads() || World::Get().HasPendingStarts() ||
        MainThread::HasQueuedWork() || FrameServices::AnyBusy())
        return 0;
    return std::min(RoutineScheduler::Instance().SecondsUntilNextResume(),
                    MainThread::SecondsUntilNextTimer());
}

void Engine::BroadcastApplicationFocus(bool hasFocus) { World::Get().BroadcastApplicationFocus(hasFocus); }

void Engine::BroadcastApplicationPause(bool paused) { World::Get().BroadcastApplicationPause(paused); }

void Engine::Reset() {
    SceneManager::Reset();
    RoutineScheduler::Instance().Clear();
    // Waiting task frames end while the objects they belong to still exist, then those that the
    // objects' own ends woke.
    MainThread::Clear();
    World::Get().Clear();
    MainThread::Clear();
    Hooks().clear();
    Time::Reset();
    _quitRequested = false;
    _nextFrameRequested = false;
}

}  // namespace eng
