// ToggleSwitch: knob place and track colour from the toggle's state.
#include "app/ToggleSwitch.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

using namespace eng;

// Each LateUpdate compares the toggle with the state last shown and calls Apply on a difference,
// or while nothing was applied yet, to recolour the track and move the knob.
void ToggleSwitch::Apply() {
    if (!toggle) return;
    _shownOn = toggle->isOn();
    _applied = true;
    if (track) track->set_color(_shownOn ? onColor : offColor);
    if (knob) knob->set_anchoredPosition({_shownOn ? knobTravel : -knobTravel, 0});
}

void ToggleSwitch::LateUpdate() {
    if (toggle && (!_applied || toggle->isOn() != _shownOn)) Apply();
}
