// ParentAdminSettingsPanel: the parent settings' global masking switch, a toggle with a one-line
// explanation under it; the settings toggle binding, told to replace the toggle's code listeners and
// to show the switch's own value as soon as it follows it.
#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "masking/ToggleGlobalMaskBinding.h"

class ParentAdminSettingsPanel : public ToggleGlobalMaskBinding {
public:
    // How long an enabled panel waits for the settings instance, in unscaled seconds.
    static constexpr double SETTINGS_WAIT_SECONDS = SWITCH_WAIT_SECONDS;

    eng::Ref<eng::Toggle> globalMaskingToggle;

    void OnEnable() override;

protected:
    void ListenToToggle(eng::Toggle& bound) override;
    void OnSubscribed(GlobalMaskingSettings& settings) override;
    bool ResyncValue() const override;
};
