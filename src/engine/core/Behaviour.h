// Behaviour: a component with the lifecycle (Awake, OnEnable, Start, Update, LateUpdate,
// OnDisable, OnDestroy, focus and pause notifications), routines, the tasks it owns and the events
// it listens to while enabled.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/ResetOnCopy.h"
#include "engine/core/Routine.h"
#include "engine/core/Task.h"

namespace eng {

namespace detail {
// One Listen: the listener is on the source's event while the behaviour is enabled.
class Listening {
public:
    virtual ~Listening() = default;
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
};
}  // namespace detail

// Its member coroutines are its own tasks (TaskHolder): they end where they wait when it is
// destroyed.
class Behaviour : public Component, public TaskHolder {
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

    // Makes this behaviour the owner of a running task that is no member coroutine of it (a lambda,
    // a free function), and of the tasks it awaits: when the behaviour is destroyed, the task ends
    // where it waits, its frame is freed and it completes as canceled, so its code after a co_await
    // never runs on a destroyed behaviour. The behaviour is the task's only holder. A member
    // coroutine needs none of this: it is the behaviour's from its start.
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
    // Ends every task this behaviour owns (tasks started afterwards run normally).
    void StopAllTasks() { Tasks().CancelAll(false); }
    size_t RunningTaskCount() const { return Tasks().RunningCount(); }

    // Listens to `event` of the object `source` names while this behaviour is enabled: `method` is
    // added as it is enabled and removed as it is disabled. `source` is a field of this behaviour,
    // read again at every enable and at Start (a source the scene sets after creation is followed).
    // Called once, in Awake.
    template <class S, class EventOwner, class EventType, class T, class... A>
    void Listen(const Ref<S>& source, EventType EventOwner::*event, void (T::*method)(A...)) {
        auto listening = std::make_unique<SourceListening<S, EventOwner, EventType, T, A...>>(
            static_cast<T*>(this), source, event, method);
        if (IsEnabledState()) listening->Connect();
        _listenings.push_back(std::move(listening));
    }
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
        if (auto frame = task.IsValid() ? task.State()->Frame() : nullptr) Tasks().Adopt(frame);
    }

    template <class S, class EventOwner, class EventType, class T, class... A>
    class SourceListening final : public detail::Listening {
    public:
        SourceListening(T* listener, const Ref<S>& source, EventType EventOwner::*event,
                        void (T::*method)(A...))
            : _listener(listener), _source(source), _event(event), _method(method) {}
        ~SourceListening() override { Disconnect(); }
        void Connect() override {
            if (_connected == _source) return;
            Disconnect();
            if (S* source = _source.Get()) (source->*_event).AddListener(_listener, _method);
            _connected = _source;
        }
        void Disconnect() override {
            if (S* connected = _connected.Get()) (connected->*_event).RemoveListener(_listener, _method);
            _connected = nullptr;
        }

    private:
        T* _listener;
        const Ref<S>& _source;
        EventType EventOwner::*_event;
        void (T::*_method)(A...);
        Ref<S> _connected;
    };
    void ConnectListenings();
    void DisconnectListenings();

    bool _enabled = true;
    bool _awake = false;
    bool _started = false;
    bool _enabledState = false;  // OnEnable ran and OnDisable has not since
    bool _destroyed = false;
    int _updateSlot = -1;  // index in the world's list of enabled behaviours
    // A copy listens to nothing until its own Awake asks.
    ResetOnCopy<std::vector<std::unique_ptr<detail::Listening>>> _listenings;
    friend class World;
};

// Runs a callback of a behaviour, logging any exception instead of letting it escape.
void InvokeGuarded(const char* what, Object* target, const std::function<void()>& callback);

}  // namespace eng
