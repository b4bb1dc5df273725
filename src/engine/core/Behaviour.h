// Behaviour: a component with the lifecycle (Awake, OnEnable, Start, Update, LateUpdate,
// OnDisable, OnDestroy, focus and pause notifications), routines and the tasks it owns.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Task.h"

namespace eng {

class Behaviour : public Component {
public:
    Behaviour() = default;
    // A copy starts fresh: not awake, not started, no routines; the enabled flag is kept.
    Behaviour(const Behaviour& other);
    ~Behaviour() override;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;
    bool IsActiveAndEnabledInScene() const override { return IsActiveAndEnabled(); }

    // Starts a routine owned by this behaviour; it runs at once until its first wait.
    // Routines stop when the owner's object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Makes this behaviour the owner of a running task (and of the tasks it awaits): when the
    // behaviour is destroyed, the task ends where it waits, its frame is freed and it completes as
    // canceled, so its code after a co_await never runs on a destroyed behaviour. The behaviour is
    // the task's only holder.
    template <class T>
    void StartTask(Task<T> task) {
        Adopt(task);
    }
    // As StartTask, and hands the task back to a caller that awaits or returns it.
    template <class T>
    Task<T> OwnedTask(Task<T> task) {
        Adopt(task);
        return task;
    }
    // `co_await OwnTask();`, first thing in a task coroutine of this behaviour, makes that task the
    // behaviour's own as StartTask does, whoever starts or awaits it: a method that other components
    // await then never runs on after its behaviour is destroyed (those who await it see TaskCanceled).
    detail::AdoptAwaitingFrame OwnTask() { return {_tasks.get()}; }
    // Ends every task this behaviour owns (tasks started afterwards run normally).
    void StopAllTasks() { _tasks->CancelAll(false); }
    size_t RunningTaskCount() const { return _tasks->RunningCount(); }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnTransformChildrenChanged() {}
    virtual void OnRectTransformDimensionsChange() {}

    // Engine-side lifecycle drivers; each catches and logs whatever the callback throws.
    void RunAwakeIfNeeded();
    void RunEnable();
    void RunDisable();
    void RunStartIfNeeded();
    bool IsAwake() const { return _awake; }
    bool IsStarted() const { return _started; }
    bool IsEnabledState() const { return _enabledState; }

    void NotifyTransformChildrenChanged() override;
    void NotifyRectTransformDimensionsChange() override;

protected:
    void HandleDestroy() override;

private:
    template <class T>
    void Adopt(const Task<T>& task) {
        if (auto frame = task.IsValid() ? task.State()->Frame() : nullptr) _tasks->Adopt(frame);
    }

    bool _enabled = true;
    bool _awake = false;
    bool _started = false;
    bool _enabledState = false;  // OnEnable ran and OnDisable has not since
    bool _destroyed = false;
    int _updateSlot = -1;  // index in the world's list of enabled behaviours
    std::shared_ptr<TaskOwner> _tasks = std::make_shared<TaskOwner>();
    friend class World;
};

// Runs a callback of a behaviour, logging any exception instead of letting it escape.
void InvokeGuarded(const char* what, Object* target, const std::function<void()>& callback);

}  // namespace eng
