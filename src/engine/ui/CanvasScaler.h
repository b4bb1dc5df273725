// CanvasScaler: sets the scale factor of the canvas on its object — a constant factor, or one that
// follows the screen size against a reference resolution, either blending width and height
// logarithmically (matchWidthOrHeight 0 = width only, 1 = height only) or, with Expand, the largest
// factor at which the whole reference resolution still fits on the screen (the canvas is then at
// least that size both ways, and a layout made for it is never cut).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"

namespace eng {

class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;

    // The factor for a screen of this size under the current settings.
    float ScaleFor(Vector2 screenSize) const;
    // Applies the factor for the current screen to the canvas.
    void Apply();

    void OnEnable() override { Apply(); }
};

}  // namespace eng
