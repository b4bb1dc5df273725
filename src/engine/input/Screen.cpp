// Screen: size, safe area and orientation state.
#include "engine/input/Screen.h"

#include <algorithm>

namespace eng {

// Holds the screen values in static members; until SetSafeArea is called, the safe area is
// computed from the current size and so follows every SetSize.
Rect Screen::SafeArea() {
    return _hasSafeArea ? _safeArea : Rect(0, 0, static_cast<float>(_width), static_cast<float>(_height));
}

void Screen::SetSize(int width, int height) {
    // Negative sizes become 0, so the fallback safe area never has a negative extent.
    _width = std::max(width, 0);
    _height = std::max(height, 0);
}

void Screen::SetSafeArea(Rect area) {
    _safeArea = area;
    _hasSafeArea = true;
}

void Screen::Reset() {
    _width = 1280;
    _height = 720;
    _dpi = 96;
    _hasSafeArea = false;
    _safeArea = {};
    _orientation = ScreenOrientation::LandscapeLeft;
    autorotateToPortrait = autorotateToPortraitUpsideDown = autorotateToLandscapeLeft =
        autorotateToLandscapeRight = true;
}

}  // namespace eng
