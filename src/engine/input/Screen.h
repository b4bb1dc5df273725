// Screen: the size of the drawing surface in pixels, its density, safe area and orientation
// policy; set by the platform layer (or tests), read by the UI.
#pragma once

#include "engine/math/Rect.h"

namespace eng {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

class Screen {
public:
    static int Width() { return _width; }
    static int Height() { return _height; }
    static float Dpi() { return _dpi; }
    // The part of the screen not covered by notches or system bars; the whole screen unless set.
    static Rect SafeArea();
    static ScreenOrientation Orientation() { return _orientation; }

    static void SetSize(int width, int height);
    static void SetDpi(float dpi) { _dpi = dpi; }
    static void SetSafeArea(Rect area);
    static void SetOrientation(ScreenOrientation orientation) { _orientation = orientation; }

    static inline bool autorotateToPortrait = true;
    static inline bool autorotateToPortraitUpsideDown = true;
    static inline bool autorotateToLandscapeLeft = true;
    static inline bool autorotateToLandscapeRight = true;

    // Back to a 1280 x 720 landscape screen at 96 Dpi (tests).
    static void Reset();

private:
    static inline int _width = 1280;
    static inline int _height = 720;
    static inline float _dpi = 96;
    static inline bool _hasSafeArea = false;
    static inline Rect _safeArea{};
    static inline ScreenOrientation _orientation = ScreenOrientation::LandscapeLeft;
};

}  // namespace eng
