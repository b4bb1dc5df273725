// SafeAreaFitter: the insets from the screen's safe area and the stretched placement.
#include "device/SafeAreaFitter.h"

#include "engine/core/Format.h"
#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"

namespace {

// Insets in pixels, used directly as UI units.
struct Insets {
    float left = 0;
    float right = 0;
    float bottom = 0;
    float top = 0;
};

float RoundInset(float value) { return static_cast<float>(eng::RoundHalfToEven(value)); }

}  // namespace

// OnEnable also follows Awake at creation, so this covers the first fit.
void SafeAreaFitter::OnEnable() { Fit(); }

void SafeAreaFitter::Update() {
    if (ScreenChanged()) Fit();
}

void SafeAreaFitter::Fit() {
    eng::RectTransform* rectangle = Rectangle();
    if (!rectangle) return;
    _lastSA = eng::Screen::SafeArea();
    _lastResWidth = eng::Screen::Width();
    _lastResHeight = eng::Screen::Height();

    Insets insets;
    if (useSafeArea && useHorizontalSafeArea) {
        insets.left = _lastSA.x;
        insets.right = static_cast<float>(_lastResWidth) - (_lastSA.x + _lastSA.width);
    }
    if (useSafeArea && useVerticalSafeArea) {
        insets.bottom = _lastSA.y;
        insets.top = static_cast<float>(_lastResHeight) - (_lastSA.y + _lastSA.height);
    }
    if (roundToPixels)
        insets = {RoundInset(insets.left), RoundInset(insets.right), RoundInset(insets.bottom),
                  RoundInset(insets.top)};

    // Stretched anchors with a centred pivot: offsetMin = (left, bottom), offsetMax = (-right, -top).
    eng::Vector2 anchoredPosition{(insets.left - insets.right) / 2, (insets.bottom - insets.top) / 2};
    eng::Vector2 sizeDelta{-(insets.left + insets.right), -(insets.bottom + insets.top)};
    rectangle->SetPlacement({0, 0}, {1, 1}, {0.5f, 0.5f}, anchoredPosition, sizeDelta);
}

eng::RectTransform* SafeAreaFitter::Rectangle() const {
    return dynamic_cast<eng::RectTransform*>(GetTransform());
}

bool SafeAreaFitter::ScreenChanged() const {
    return eng::Screen::SafeArea() != _lastSA || eng::Screen::Width() != _lastResWidth ||
           eng::Screen::Height() != _lastResHeight;
}
