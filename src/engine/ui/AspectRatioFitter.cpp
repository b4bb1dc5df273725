// AspectRatioFitter: the four aspect modes.
#include "engine/ui/AspectRatioFitter.h"

namespace eng {

// Resizes the rectangle so that width over height equals aspectRatio, and does nothing when the
// ratio is not positive. The two single-axis modes act only in the pass for the axis they set and
// read the other from the current rect, so WidthControlsHeight needs the width settled before the
// vertical pass. The two parent modes set both axes in the horizontal pass.
void AspectRatioFitter::SetLayout(Axis axis) {
    auto* rect = dynamic_cast<RectTransform*>(GetTransform());
    if (!rect || aspectRatio <= 0) return;
    Vector2 size = rect->GetRect().Size();
    switch (aspectMode) {
        case AspectMode::WidthControlsHeight:
            if (axis == Axis::Vertical) rect->SetSizeWithCurrentAnchors(Axis::Vertical, size.x / aspectRatio);
            break;
        case AspectMode::HeightControlsWidth:
            if (axis == Axis::Horizontal)
                rect->SetSizeWithCurrentAnchors(Axis::Horizontal, size.y * aspectRatio);
            break;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent:
            if (axis == Axis::Horizontal) FitParent(*rect);
            break;
        case AspectMode::None:
            break;
    }
}

void AspectRatioFitter::FitParent(RectTransform& rect) const {
    RectTransform* parent = rect.ParentRect();
    if (!parent) return;
    Vector2 parentSize = parent->GetRect().Size();
    Vector2 size = parentSize;
    // For a 200 by 100 parent and ratio 1 the parent is wider: FitInParent takes 100 by 100,
    // EnvelopeParent 200 by 200.
    bool parentIsWider = parentSize.y * aspectRatio < parentSize.x;
    if (parentIsWider == (aspectMode == AspectMode::FitInParent))
        size.x = parentSize.y * aspectRatio;
    else
        size.y = parentSize.x / aspectRatio;
    // The anchors span the whole parent, so the size is given as a difference from it: (-100, 0)
    // for that fitted case.
    rect.SetPlacement(Vector2::zero, Vector2::one, rect.GetPivot(), Vector2::zero, size - parentSize);
}

}  // namespace eng
