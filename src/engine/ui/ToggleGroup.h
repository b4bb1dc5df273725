// ToggleGroup: at most one of its toggles on; unless allowSwitchOff, exactly one once any exists.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"

namespace eng {

class Toggle;

class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Switches every other toggle off.
    void NotifyToggleOn(Toggle* toggle, bool notify = true);
    // Switches the first toggle on when none is and switching all off is not allowed.
    void EnsureValidState();
    bool AnyTogglesOn() const { return CountOn() > 0; }
    int CountOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    // Only when allowSwitchOff.
    void SetAllTogglesOff(bool notify = true);

    void Start() override { EnsureValidState(); }

private:
    std::vector<Toggle*> Members() const;
    std::vector<Ref<Toggle>> _toggles;
};

}  // namespace eng
