// World: owner of every scene object, and the engine's lists of behaviours to start, update and
// destroy. Internal to the engine; app code uses SceneObject, SceneManager and the frame loop.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace eng {

class World {
public:
    static World& Get();

    SceneObject* Adopt(std::unique_ptr<SceneObject> object);
    void Delete(SceneObject* object);

    void OnBehaviourEnabled(Behaviour* behaviour);
    void OnBehaviourDisabled(Behaviour* behaviour);
    void QueueDestroy(Object* object);

    // While a scene is being built, activation waits until the builder has wired everything.
    bool IsActivationDeferred() const { return _deferActivation > 0; }
    void BeginDeferredActivation() { ++_deferActivation; }
    void EndDeferredActivation() { --_deferActivation; }

    void RunStarts();
    // A behaviour that is enabled and active waits for its Start.
    bool HasPendingStarts() const;
    void RunUpdates();
    void RunLateUpdates();
    void RunDeferredDestroys();
    void BroadcastApplicationFocus(bool hasFocus);
    void BroadcastApplicationPause(bool paused);
    size_t EnabledBehaviourCount() const;
    size_t ObjectCount() const { return _objects.size(); }
    void Clear();

private:
    template <class Call>
    void ForEachEnabled(Call&& call);
    void CompactEnabled();

    std::unordered_map<SceneObject*, std::unique_ptr<SceneObject>> _objects;
    std::vector<Behaviour*> _enabled;
    bool _enabledHasHoles = false;
    std::vector<Ref<Behaviour>> _pendingStarts;
    std::vector<Ref<Object>> _pendingDestroys;
    int _deferActivation = 0;
};

}  // namespace eng
