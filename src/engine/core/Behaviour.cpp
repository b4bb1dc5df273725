// Behaviour: lifecycle transitions, guarded callbacks, routine and task ownership, listening while enabled.
#include "engine/core/Behaviour.h"

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace eng {

// Drives a component through awake, enable, start, disable and destroy, with a flag for each step
// so that a repeated call does nothing. The flags change before the callbacks run, so one that
// throws still counts as done and is not retried. Callbacks go through this guard, which logs the
// exception and returns to the caller. Event listening follows the enabled state, while routines
// and tasks are ended when the behaviour is destroyed.
void InvokeGuarded(const char* what, Object* target, const std::function<void()>& callback) {
    try {
        callback();
    } catch (...) {
        const std::string on = target ? " on " + target->Name() : std::string();
        Log::Error("[Engine] " + std::string(what) + " failed" + on + ": " +
                   DescribeException(std::current_exception()));
    }
}

Behaviour::Behaviour(const Behaviour& other) : Component(other), TaskHolder(), _enabled(other._enabled) {}

Behaviour::~Behaviour() { Tasks().CancelAll(true); }

bool Behaviour::IsActiveAndEnabled() const {
    return _enabled && !IsDestroyed() && GameObject() && GameObject()->ActiveInHierarchy();
}

void Behaviour::SetEnabled(bool value) {
    if (_enabled == value) return;
    _enabled = value;
    // On an inactive object, or while activation is deferred, only the flag changes; RunEnable
    // checks it when activation reaches this behaviour.
    if (!GameObject() || !GameObject()->ActiveInHierarchy() || World::Get().IsActivationDeferred()) return;
    if (value) {
        RunAwakeIfNeeded();
        RunEnable();
    } else {
        RunDisable();
    }
}

void Behaviour::RunAwakeIfNeeded() {
    if (_awake || _destroyed) return;
    _awake = true;
    InvokeGuarded("Awake", this, [this] { Awake(); });
}

void Behaviour::RunEnable() {
    if (_enabledState || _destroyed || !_enabled) return;
    _enabledState = true;
    World::Get().OnBehaviourEnabled(this);
    // Listeners are connected before OnEnable, so an event raised inside that callback already
    // reaches this behaviour.
    ConnectListenings();
    InvokeGuarded("OnEnable", this, [this] { OnEnable(); });
}

void Behaviour::RunDisable() {
    if (!_enabledState) return;
    _enabledState = false;
    World::Get().OnBehaviourDisabled(this);
    DisconnectListenings();
    InvokeGuarded("OnDisable", this, [this] { OnDisable(); });
}

void Behaviour::RunStartIfNeeded() {
    if (_started || _destroyed) return;
    _started = true;
    // Picks up a source assigned between enable and Start; Connect returns early when the source
    // is unchanged, so nothing is added twice.
    if (_enabledState) ConnectListenings();
    InvokeGuarded("Start", this, [this] { Start(); });
}

void Behaviour::ConnectListenings() {
    for (auto& listening : _listenings) listening->Connect();
}

void Behaviour::DisconnectListenings() {
    for (auto& listening : _listenings) listening->Disconnect();
}

void Behaviour::HandleDestroy() {
    if (_destroyed) return;
    RunDisable();
    // Set before the routines stop and OnDestroy runs, so StartRoutine refuses anything started
    // from there on.
    _destroyed = true;
    StopAllRoutines();
    // A behaviour that never awoke gets no OnDestroy, which keeps the two callbacks paired.
    if (_awake) InvokeGuarded("OnDestroy", this, [this] { OnDestroy(); });
    Tasks().CancelAll(true);
    Component::HandleDestroy();
}

void Behaviour::NotifyTransformChildrenChanged() {
    if (IsActiveAndEnabled())
        InvokeGuarded("OnTransformChildrenChanged", this, [this] { OnTransformChildrenChanged(); });
}

void Behaviour::NotifyRectTransformDimensionsChange() {
    if (IsActiveAndEnabled())
        InvokeGuarded("OnRectTransformDimensionsChange", this, [this] { OnRectTransformDimensionsChange(); });
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!GameObject() || !GameObject()->ActiveInHierarchy() || _destroyed) {
        Log::Warning("[Behaviour] Routine refused: " + (GameObject() ? GameObject()->Name() : Name()) +
                     " is inactive");
        return {};
    }
    return RoutineHandle(RoutineScheduler::Instance().Start(*this, std::move(routine)));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    // A handle that is empty or belongs to another behaviour is ignored.
    if (auto record = handle.Record(); record && record->owner.Get() == this)
        RoutineScheduler::Instance().Stop(record);
}

void Behaviour::StopAllRoutines() { RoutineScheduler::Instance().StopAllOf(*this); }

}  // namespace eng
