// RectMask: clip rectangles.
#include "engine/ui/RectMask.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "engine/ui/RedrawTracker.h"

namespace eng {

// Supplies a mask's world bounds and the overlap of two such rectangles; switching the mask
// reports a change for redrawing.
Rect RectMask::ClipRect() const {
    auto* rect = dynamic_cast<RectTransform*>(GetTransform());
    return rect ? rect->WorldRect() : Rect{};
}

void RectMask::OnEnable() { RedrawTracker::MarkChanged(); }

void RectMask::OnDisable() { RedrawTracker::MarkChanged(); }

Rect RectMask::Intersect(const Rect& a, const Rect& b) {
    float xMin = std::max(a.XMin(), b.XMin());
    float yMin = std::max(a.YMin(), b.YMin());
    // The max never falls below the min: ranges 0 to 10 and 20 to 30 give 20 to 20, a width of 0.
    float xMax = std::max(xMin, std::min(a.XMax(), b.XMax()));
    float yMax = std::max(yMin, std::min(a.YMax(), b.YMax()));
    return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

}  // namespace eng
