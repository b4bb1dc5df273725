// LayoutUtility: combining the layout elements of one object.
#include "engine/ui/LayoutUtility.h"

#include <algorithm>
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/LayoutElement.h"

namespace eng {
namespace {

// Reduces the layout elements of one object to a single size. The three getters differ only in the
// value they read; disabled elements and negative values are skipped, and 0 is the result when
// nobody has an opinion.
float Combine(const RectTransform* rect, const std::function<float(const ILayoutElement&)>& read,
              float fallback) {
    float best = fallback;
    int bestPriority = -1000000;
    rect->GameObject()->ForEachComponent<ILayoutElement>(
        [&](const ILayoutElement* element, const Component* component) {
            if (!component->IsActiveAndEnabledInScene()) return;
            float value = read(*element);
            // Returning here also leaves the priority alone: an element of priority 5 answering -1
            // does not hide one of priority 0 answering 40.
            if (value < 0) return;
            int priority = element->LayoutPriority();
            if (priority > bestPriority) {
                // A higher priority replaces the value even with a smaller one: 20 at priority 1
                // beats 50 at priority 0.
                best = value;
                bestPriority = priority;
            } else if (priority == bestPriority) {
                best = std::max(best, value);
            }
        });
    return best;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rect, Axis axis) {
    return Combine(
        rect, [axis](const ILayoutElement& e) { return e.GetMinSize(axis); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, Axis axis) {
    float preferred = Combine(
        rect, [axis](const ILayoutElement& e) { return e.GetPreferredSize(axis); }, 0);
    // A preferred size of 30 with a min size of 50 gives 50.
    return std::max(preferred, GetMinSize(rect, axis));
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, Axis axis) {
    return Combine(
        rect, [axis](const ILayoutElement& e) { return e.GetFlexibleSize(axis); }, 0);
}

bool LayoutUtility::IgnoresLayout(const RectTransform* rect) {
    for (LayoutElement* element : rect->GameObject()->GetComponents<LayoutElement>())
        if (element->IsActiveAndEnabled() && element->ignoreLayout) return true;
    return false;
}

}  // namespace eng
