// ContentSizeFitter: applying the fit per axis.
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/LayoutUtility.h"

namespace eng {

// Sets one axis per call to the min or preferred layout size, and leaves an unconstrained axis as
// it is.
void ContentSizeFitter::SetLayout(Axis axis) {
    auto* rect = dynamic_cast<RectTransform*>(GetTransform());
    FitMode fit = axis == Axis::Horizontal ? horizontalFit : verticalFit;
    if (!rect || fit == FitMode::Unconstrained) return;
    float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis)
                                         : LayoutUtility::GetPreferredSize(rect, axis);
    // Skipping an equal size avoids setting the rectangle again on a layout pass that changed
    // nothing.
    if (AxisValue(rect->GetRect().Size(), axis) != size) rect->SetSizeWithCurrentAnchors(axis, size);
}

}  // namespace eng
