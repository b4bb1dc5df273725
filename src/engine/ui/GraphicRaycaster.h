// GraphicRaycaster: the raycast-target graphics of the screen-space canvases under a screen
// point, topmost first (canvas sorting order, then draw order), skipping graphics under groups
// that do not block raycasts and points outside a mask's clip rectangle.
#pragma once

#include <vector>

#include "engine/ui/EventData.h"

namespace eng {

class GraphicRaycaster {
public:
    static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
};

}  // namespace eng
