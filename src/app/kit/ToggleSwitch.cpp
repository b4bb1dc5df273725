// ToggleSwitch: knob place and track colour from the toggle's state.
#include "app/kit/ToggleSwitch.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

using namespace eng;

// Paints the track and places the knob from the toggle's state, then remembers that state so
// LateUpdate calls it again only after a change or when nothing was painted yet.
void ToggleSwitch::Apply() {
    if (!toggle) return;
    _shownOn = toggle->IsOn();
    _applied = true;
    if (track) track->SetColor(_shownOn ? onColor : offColor);
    if (knob) knob->SetAnchoredPosition({_shownOn ? knobTravel : -knobTravel, 0});
}

void ToggleSwitch::LateUpdate() {
    if (toggle && (!_applied || toggle->IsOn() != _shownOn)) Apply();
}
