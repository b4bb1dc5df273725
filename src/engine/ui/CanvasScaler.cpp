// CanvasScaler: scale factor computation.
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/input/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"

namespace eng {

// Works out the scale factor from the settings and the screen size and hands it to the canvas on
// the same object. ScaleFor only calculates; Apply, also run on enable, reads the screen and
// leaves nested canvases alone.
float CanvasScaler::ScaleFor(Vector2 screenSize) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0)
        return 1;
    if (screenMatchMode == ScreenMatchMode::Expand)
        return std::min(screenSize.x / referenceResolution.x, screenSize.y / referenceResolution.y);
    float logWidth = std::log2(screenSize.x / referenceResolution.x);
    float logHeight = std::log2(screenSize.y / referenceResolution.y);
    // Blending logarithms lets opposite ratios cancel: ratios 2 and 0.5 at match 0.5 give 0, so
    // factor 1.
    return std::exp2(Mathf::Lerp(logWidth, logHeight, Mathf::Clamp01(matchWidthOrHeight)));
}

void CanvasScaler::Apply() {
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->IsRootCanvas()) return;
    float factor = ScaleFor({static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())});
    if (factor != canvas->ScaleFactor()) canvas->SetScaleFactor(factor);
}

}  // namespace eng
