// ToggleGroup: membership and the one-on rule.
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace eng {

// Keeps a list of toggles and switches the others off when one reports itself on. Rules and counts
// go through Members, which skips destroyed and inactive toggles. It returns a separate list, so
// listeners that register or unregister toggles during a loop do not disturb the iteration.
void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (std::find(_toggles.begin(), _toggles.end(), toggle) == _toggles.end()) _toggles.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    std::erase_if(_toggles, [toggle](const Ref<Toggle>& t) { return !t || t == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    for (Toggle* other : Members()) {
        if (other == toggle || !other->IsOn()) continue;
        // Writes the field directly, bypassing the keep-one-on check in Set.
        other->_isOn = false;
        other->ShowGraphic();
        if (notify) other->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::EnsureValidState() {
    auto members = Members();
    if (allowSwitchOff || members.empty() || AnyTogglesOn()) return;
    // The earliest registered of the active toggles is chosen, and its listeners are notified.
    members.front()->SetIsOn(true);
}

int ToggleGroup::CountOn() const { return static_cast<int>(ActiveToggles().size()); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (Toggle* t : Members())
        if (t->IsOn()) on.push_back(t);
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    if (!allowSwitchOff) return;
    for (Toggle* t : Members()) t->Set(false, notify);
}

std::vector<Toggle*> ToggleGroup::Members() const {
    std::vector<Toggle*> members;
    for (const Ref<Toggle>& t : _toggles)
        if (t && t->IsActiveAndEnabled()) members.push_back(t.Get());
    return members;
}

}  // namespace eng
