// LayoutRebuilder: the two-phase layout pass.
#include "engine/ui/LayoutRebuilder.h"

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/LayoutInterfaces.h"

namespace eng {
namespace {

bool IsLive(const Component* component) {
    auto* behaviour = dynamic_cast<const Behaviour*>(component);
    return !component->IsDestroyed() && (!behaviour || behaviour->isActiveAndEnabled());
}

void CollectActive(RectTransform* rect, std::vector<RectTransform*>& out) {
    if (!rect->gameObject()->activeInHierarchy()) return;
    out.push_back(rect);
    for (Transform* child : rect->children())
        if (auto* childRect = dynamic_cast<RectTransform*>(child)) CollectActive(childRect, out);
}

void CalculateInputs(const std::vector<RectTransform*>& order, Axis axis) {
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        for (const auto& component : (*it)->gameObject()->components())
            if (auto* element = dynamic_cast<ILayoutElement*>(component.get()); element && IsLive(component.get()))
                element->CalculateLayoutInput(axis);
}

void RunControllers(RectTransform* rect, Axis axis, bool selfControllers) {
    std::vector<ILayoutController*> controllers;
    for (const auto& component : rect->gameObject()->components()) {
        auto* controller = dynamic_cast<ILayoutController*>(component.get());
        bool isSelf = dynamic_cast<ILayoutSelfController*>(component.get()) != nullptr;
        if (controller && isSelf == selfControllers && IsLive(component.get())) controllers.push_back(controller);
    }
    for (ILayoutController* controller : controllers) controller->SetLayout(axis);
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root || !root->gameObject()) return;
    std::vector<RectTransform*> order;
    CollectActive(root, order);
    for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        CalculateInputs(order, axis);
        for (RectTransform* rect : order) {
            RunControllers(rect, axis, true);
            RunControllers(rect, axis, false);
        }
    }
}

}  // namespace eng
