// CanvasGroup: combining nested groups.
#include "engine/ui/CanvasGroup.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/RedrawTracker.h"

namespace eng {

// Folds the groups on a transform and its parents into one alpha and two flags. Apply turns the
// state above a group into the state below it, ApplyGroupsOf chains that over one object, and
// EffectiveAt runs it from the topmost parent down. The order matters because a group with
// ignoreParentGroups discards everything folded before it.
GroupState CanvasGroup::Apply(GroupState above) const {
    if (ignoreParentGroups) return {alpha, interactable, blocksRaycasts};
    return {above.alpha * alpha, above.interactable && interactable, above.blocksRaycasts && blocksRaycasts};
}

GroupState CanvasGroup::ApplyGroupsOf(const Transform* transform, GroupState state) {
    // Several enabled groups on one object compound: two with alpha 0.5 give 0.25.
    for (CanvasGroup* group : transform->GameObject()->GetComponents<CanvasGroup>())
        if (group->Enabled()) state = group->Apply(state);
    return state;
}

void CanvasGroup::OnEnable() { RedrawTracker::WatchGroup(this); }

void CanvasGroup::OnDisable() { RedrawTracker::UnwatchGroup(this); }

GroupState CanvasGroup::EffectiveAt(const Transform* transform) {
    std::vector<const Transform*> chain;
    // Collected from the bottom up and read in reverse below. A null transform yields the default
    // state.
    for (const Transform* t = transform; t; t = t->Parent()) chain.push_back(t);
    GroupState state;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) state = ApplyGroupsOf(*it, state);
    return state;
}

}  // namespace eng
