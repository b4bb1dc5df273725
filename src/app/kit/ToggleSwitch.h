// ToggleSwitch: the look of an on/off switch for a Toggle — a rounded track coloured by the state
// and a round knob at its right end when on, at its left end when off. It follows the toggle
// however its state changes (a tap, code, a silent set).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"

namespace eng {
class Image;
class RectTransform;
class Toggle;
}  // namespace eng

class ToggleSwitch : public eng::Behaviour {
public:
    eng::Ref<eng::Toggle> toggle;
    eng::Ref<eng::Image> track;
    // Anchored at the track's middle; moved sideways.
    eng::Ref<eng::RectTransform> knob;
    eng::Color onColor;
    eng::Color offColor;
    // How far the knob's centre stands from the track's middle.
    float knobTravel = 0;

    // Shows the toggle's current state.
    void Apply();
    void OnEnable() override { Apply(); }
    void LateUpdate() override;

private:
    bool _applied = false;
    bool _shownOn = false;
};
