// MaskPanelPlacement: capture and restore of a panel's rectangle.
#include "masking/MaskPanelPlacement.h"

// Copies six placement values from a rectangle and later writes them back if the rectangle has
// drifted. Restore asks Matches first, so a panel still in place is not written to and the caller
// gets false.
MaskPanelPlacement MaskPanelPlacement::Capture(const eng::RectTransform& rect) {
    MaskPanelPlacement placement;
    placement._anchorMin = rect.AnchorMin();
    placement._anchorMax = rect.AnchorMax();
    placement._pivot = rect.GetPivot();
    placement._anchoredPosition = rect.AnchoredPosition();
    placement._sizeDelta = rect.SizeDelta();
    placement._localScale = rect.LocalScale();
    return placement;
}

bool MaskPanelPlacement::Matches(const eng::RectTransform& rect) const {
    return rect.AnchorMin() == _anchorMin && rect.AnchorMax() == _anchorMax && rect.GetPivot() == _pivot &&
           rect.AnchoredPosition() == _anchoredPosition && rect.SizeDelta() == _sizeDelta &&
           rect.LocalScale() == _localScale;
}

bool MaskPanelPlacement::Restore(eng::RectTransform& rect) const {
    if (Matches(rect)) return false;
    // One differing value is enough to write all six back; the scale needs its own call because
    // SetPlacement takes the other five.
    rect.SetPlacement(_anchorMin, _anchorMax, _pivot, _anchoredPosition, _sizeDelta);
    rect.SetLocalScale(_localScale);
    return true;
}
