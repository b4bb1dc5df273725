// World: object ownership and the per-frame behaviour lists.
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace eng {

// Owns the scene objects and drives their behaviours through start, update and destroy passes.
// Enabling gives a behaviour a slot in _enabled and, if it has not started, queues it for
// RunStarts; updates and broadcasts go through ForEachEnabled, which skips entries that have not
// started. Disabling only empties the slot, so a running pass keeps its indices, and
// CompactEnabled closes the holes afterwards. Destroy requests wait in their own list until
// RunDeferredDestroys.
World& World::Get() {
    static World world;
    return world;
}

SceneObject* World::Adopt(std::unique_ptr<SceneObject> object) {
    SceneObject* raw = object.get();
    _objects.emplace(raw, std::move(object));
    return raw;
}

void World::Delete(SceneObject* object) {
    auto found = _objects.find(object);
    if (found == _objects.end()) return;
    // Held in a local so the object dies at return, after its map entry is gone; its destructor
    // never runs in the middle of the erase.
    auto owned = std::move(found->second);
    _objects.erase(found);
}

void World::OnBehaviourEnabled(Behaviour* behaviour) {
    if (behaviour->_updateSlot < 0) {
        behaviour->_updateSlot = static_cast<int>(_enabled.size());
        _enabled.push_back(behaviour);
    }
    // Not covered by the slot check: a behaviour switched off and on again before its Start is
    // queued twice.
    if (!behaviour->IsStarted()) _pendingStarts.emplace_back(behaviour);
}

void World::OnBehaviourDisabled(Behaviour* behaviour) {
    if (behaviour->_updateSlot < 0) return;
    _enabled[behaviour->_updateSlot] = nullptr;
    behaviour->_updateSlot = -1;
    _enabledHasHoles = true;
}

void World::QueueDestroy(Object* object) { _pendingDestroys.emplace_back(object); }

void World::RunStarts() {
    // Behaviours enabled while Start runs get their Start in this pass too, before any Update.
    for (size_t i = 0; i < _pendingStarts.size(); ++i) {
        // Read by index each time, because a Start that enables another behaviour may reallocate
        // the vector.
        Behaviour* behaviour = _pendingStarts[i].Get();
        if (behaviour && behaviour->IsActiveAndEnabled()) behaviour->RunStartIfNeeded();
    }
    // Live behaviours that are still not started, such as disabled ones, stay queued for a later
    // pass.
    std::erase_if(_pendingStarts, [](const Ref<Behaviour>& ref) { return !ref || ref->IsStarted(); });
}

bool World::HasPendingStarts() const {
    return std::any_of(_pendingStarts.begin(), _pendingStarts.end(), [](const Ref<Behaviour>& ref) {
        return ref && ref->IsActiveAndEnabled() && !ref->IsStarted();
    });
}

template <class Call>
void World::ForEachEnabled(Call&& call) {
    // Behaviours enabled during the pass join the next frame's pass.
    size_t count = _enabled.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* behaviour = _enabled[i];
        if (behaviour && behaviour->IsStarted()) call(behaviour);
    }
    CompactEnabled();
}

void World::RunUpdates() {
    ForEachEnabled([](Behaviour* b) { InvokeGuarded("Update", b, [b] { b->Update(); }); });
}

void World::RunLateUpdates() {
    ForEachEnabled([](Behaviour* b) { InvokeGuarded("LateUpdate", b, [b] { b->LateUpdate(); }); });
}

void World::BroadcastApplicationFocus(bool hasFocus) {
    ForEachEnabled([hasFocus](Behaviour* b) {
        InvokeGuarded("OnApplicationFocus", b, [b, hasFocus] { b->OnApplicationFocus(hasFocus); });
    });
}

void World::BroadcastApplicationPause(bool paused) {
    ForEachEnabled([paused](Behaviour* b) {
        InvokeGuarded("OnApplicationPause", b, [b, paused] { b->OnApplicationPause(paused); });
    });
}

void World::CompactEnabled() {
    if (!_enabledHasHoles) return;
    size_t write = 0;
    // Keeps the order and renumbers the slots: A, null, B becomes A in slot 0 and B in slot 1.
    for (Behaviour* behaviour : _enabled) {
        if (!behaviour) continue;
        behaviour->_updateSlot = static_cast<int>(write);
        _enabled[write++] = behaviour;
    }
    _enabled.resize(write);
    _enabledHasHoles = false;
}

size_t World::EnabledBehaviourCount() const {
    size_t count = 0;
    for (Behaviour* behaviour : _enabled)
        if (behaviour) ++count;
    return count;
}

void World::RunDeferredDestroys() {
    // Destroying may queue more destroys (OnDestroy handlers); run until none is left.
    while (!_pendingDestroys.empty()) {
        // The batch is taken out first, since handlers may append to _pendingDestroys during the
        // loop.
        auto pending = std::move(_pendingDestroys);
        _pendingDestroys.clear();
        for (auto& ref : pending)
            if (Object* object = ref.Get()) DestroyImmediate(object);
    }
}

void World::Clear() {
    _pendingStarts.clear();
    _pendingDestroys.clear();
    _enabled.clear();
    _enabledHasHoles = false;
    // Destroyed from a local map, so a Delete made by a destructor finds no entry and returns.
    auto objects = std::move(_objects);
    _objects.clear();
    objects.clear();
    _deferActivation = 0;
}

}  // namespace eng
