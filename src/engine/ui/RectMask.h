// RectMask: clips the drawing and the touches of its object's subtree to its rectangle; nested
// masks intersect.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Rect.h"

namespace eng {

class RectMask : public Behaviour {
public:
    // The clip rectangle in world units (screen pixels on screen-space canvases).
    Rect ClipRect() const;
    // The overlap of two clip rectangles (empty when they do not meet).
    static Rect Intersect(const Rect& a, const Rect& b);

    // Turning the mask on or off changes what its subtree shows.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
