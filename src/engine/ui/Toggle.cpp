// Toggle: value changes, group membership and check-mark display.
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace eng {

// Keeps an on/off state in step with its check mark and its group. Clicks and submits pass through
// InternalToggle to Set, which checks the group's rule, stores the state, has the other toggles
// switched off and then raises the event. A toggle joins its group only while active and enabled,
// so a group assigned earlier is just remembered until OnEnable registers it.
void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = _group.Get()) old->UnregisterToggle(this);
    _group = group;
    if (group && IsActiveAndEnabled()) {
        group->RegisterToggle(this);
        if (_isOn) group->NotifyToggleOn(this, true);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = _group.Get()) {
        g->RegisterToggle(this);
        if (_isOn) g->NotifyToggleOn(this, true);
        g->EnsureValidState();
    }
    ShowGraphic();
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = _group.Get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left) InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::InternalToggle() {
    if (IsActiveAndEnabled() && IsInteractable()) SetIsOn(!_isOn);
}

void Toggle::Set(bool value, bool notify) {
    if (value == _isOn) return;
    ToggleGroup* g = IsActiveAndEnabled() ? _group.Get() : nullptr;
    // The last toggle on in a group that must keep one on stays on.
    if (g && !value && !g->allowSwitchOff && g->CountOn() == 1) return;
    // Stored before the group is told, so listeners of the toggles being switched off already see
    // this one on.
    _isOn = value;
    if (g && value) g->NotifyToggleOn(this, notify);
    ShowGraphic();
    if (notify) onValueChanged.Invoke(_isOn);
}

void Toggle::ShowGraphic() {
    if (Graphic* mark = graphic.Get()) mark->SetTint(Color::white.WithAlpha(_isOn ? 1.0f : 0.0f));
}

}  // namespace eng
