// MaskPanelPlacement: capture and restore of a panel's rectangle.
#include "masking/MaskPanelPlacement.h"

MaskPanelPlacement MaskPanelPlacement::Capture(const eng::RectTransform& rect) {
    MaskPanelPlacement placement;
    placement._anchorMin = rect.anchorMin();
    placement._anchorMax = rect.anchorMax();
    placement._pivot = rect.pivot();
    placement._anchoredPosition = rect.anchoredPosition();
    placement._sizeDelta = rect.sizeDelta();
    placement._localScale = rect.localScale();
    return placement;
}

bool MaskPanelPlacement::Matches(const eng::RectTransform& rect) const {
    return rect.anchorMin() == _anchorMin && rect.anchorMax() == _anchorMax && rect.pivot() == _pivot &&
           rect.anchoredPosition() == _anchoredPosition && rect.sizeDelta() == _sizeDelta &&
           rect.localScale() == _localScale;
}

bool MaskPanelPlacement::Restore(eng::RectTransform& rect) const {
    if (Matches(rect)) return false;
    rect.SetPlacement(_anchorMin, _anchorMax, _pivot, _anchoredPosition, _sizeDelta);
    rect.set_localScale(_localScale);
    return true;
}
