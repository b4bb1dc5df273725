// LayoutRebuilder: the two-phase layout pass.
#include "engine/ui/LayoutRebuilder.h"

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/LayoutInterfaces.h"

namespace eng {
namespace {

// Lays out one subtree, finishing the horizontal axis before starting the vertical. The active
// rectangles are gathered once, parents ahead of children. Read backwards, that list gives
// children their input sizes before their parent; read forwards, it lets a parent's controllers
// run before those of its children. An inactive object drops its whole branch, and a child that is
// not a RectTransform ends the descent there.
void CollectActive(RectTransform* rect, std::vector<RectTransform*>& out) {
    if (!rect->GameObject()->ActiveInHierarchy()) return;
    out.push_back(rect);
    for (Transform* child : rect->Children())
        if (auto* childRect = dynamic_cast<RectTransform*>(child)) CollectActive(childRect, out);
}

void CalculateInputs(const std::vector<RectTransform*>& order, Axis axis) {
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        (*it)->GameObject()->ForEachComponent<ILayoutElement>(
            [axis](ILayoutElement* element, Component* component) {
                if (component->IsActiveAndEnabledInScene()) element->CalculateLayoutInput(axis);
            });
}

void RunControllers(RectTransform* rect, Axis axis, bool selfControllers) {
    rect->GameObject()->ForEachComponent<ILayoutController>(
        [&](ILayoutController* controller, Component* component) {
            bool isSelf = controller->IsSelfController();
            // Tested at call time, so a controller that an earlier one switched off is skipped.
            if (isSelf == selfControllers && component->IsActiveAndEnabledInScene())
                controller->SetLayout(axis);
        });
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root || !root->GameObject()) return;
    std::vector<RectTransform*> order;
    CollectActive(root, order);
    for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        CalculateInputs(order, axis);
        for (RectTransform* rect : order) {
            // The rectangle's own size has to be settled before a group shares it out among
            // children.
            RunControllers(rect, axis, true);
            RunControllers(rect, axis, false);
        }
    }
}

}  // namespace eng
