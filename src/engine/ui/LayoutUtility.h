// LayoutUtility: the min / preferred / flexible size of a rectangle along an axis, combined from
// the enabled layout elements on its object.
#pragma once

#include "engine/ui/LayoutInterfaces.h"

namespace eng {

class LayoutUtility {
public:
    static float GetMinSize(const RectTransform* rect, Axis axis);
    // Never below the min size.
    static float GetPreferredSize(const RectTransform* rect, Axis axis);
    static float GetFlexibleSize(const RectTransform* rect, Axis axis);
    // True when a LayoutElement on the object asks the layout groups to leave it alone.
    static bool IgnoresLayout(const RectTransform* rect);
};

}  // namespace eng
