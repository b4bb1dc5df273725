// ActiveStateOverrides: switches lists of scene objects on and off for a screen state and can give
// them back the states they had before; the host object and its ancestors are never switched off.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

class ActiveStateOverrides {
public:
    using ObjectList = std::vector<eng::Ref<eng::SceneObject>>;

    // Forgets earlier saved states, activates `toEnable`, then deactivates `toDisable` except `host`
    // and its ancestors (each skip logs a warning ending in `warningEnd`). With `saveStates`, each
    // object's state before the first change is remembered.
    void Apply(const ObjectList& toEnable, const ObjectList& toDisable, const eng::SceneObject* host,
               bool saveStates, const std::string& warningEnd);
    // Every remembered object that still exists gets its state back; the memory is cleared.
    void Restore();
    void Forget() { _saved.clear(); }

    // True when `object` is `host` itself or one of its parents, grandparents and so on.
    static bool IsHostOrAncestor(const eng::SceneObject& object, const eng::SceneObject* host);
    // True when `object` is a parent, grandparent and so on of `other` (not `other` itself).
    static bool IsAncestorOf(const eng::SceneObject& object, const eng::SceneObject& other);

private:
    void SaveOnce(eng::SceneObject& object);

    std::vector<std::pair<eng::Ref<eng::SceneObject>, bool>> _saved;
};
