// CanvasGroup: alpha and interaction switches for a whole subtree. Nested groups multiply their
// alpha and AND their flags, up to a group that ignores its parents.
#pragma once

#include "engine/core/Behaviour.h"

namespace eng {

class Transform;

struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

class CanvasGroup : public Behaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The state below this group given the state above it.
    GroupState Apply(GroupState above) const;
    // The combined state of every enabled group on `object`'s transform and its parents.
    static GroupState EffectiveAt(const Transform* transform);
    // Folds the enabled groups of one object into `state`.
    static GroupState ApplyGroupsOf(const Transform* transform, GroupState state);

    // While enabled, alpha changes are watched by the redraw tracker.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
