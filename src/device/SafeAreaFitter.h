// SafeAreaFitter: keeps its UI rectangle inside the screen's safe area (away from notches and rounded
// corners), following changes of the screen size and safe area.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Rect.h"

namespace eng {
class RectTransform;
}

class SafeAreaFitter : public eng::Behaviour {
public:
    bool useSafeArea = false;
    bool useHorizontalSafeArea = false;
    bool useVerticalSafeArea = false;
    bool roundToPixels = true;

    void OnEnable() override;
    void Update() override;

    // Stretches the rectangle over its parent, inset by the safe area as the switches say.
    void Fit();

private:
    eng::RectTransform* Rectangle() const;
    bool ScreenChanged() const;

    eng::Rect _lastSA{};
    int _lastResWidth = 0;
    int _lastResHeight = 0;
};
