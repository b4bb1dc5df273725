// MaskPanelPlacement: the placement a mask panel was given by its scene (anchors on the web view's
// rectangle, pivot, position, size and scale), kept so that a panel moved or resized since can be
// put back.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/RectTransform.h"

class MaskPanelPlacement {
public:
    static MaskPanelPlacement Capture(const eng::RectTransform& rect);

    // Puts the rectangle back to this placement; true when it had drifted from it.
    bool Restore(eng::RectTransform& rect) const;

private:
    bool Matches(const eng::RectTransform& rect) const;

    eng::Vector2 _anchorMin;
    eng::Vector2 _anchorMax;
    eng::Vector2 _pivot;
    eng::Vector2 _anchoredPosition;
    eng::Vector2 _sizeDelta;
    eng::Vector3 _localScale;
};
