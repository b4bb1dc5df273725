// ParentAdminSettingsPanel: where the panel differs from the plain settings toggle binding.
#include "masking/ParentAdminSettingsPanel.h"

#include "masking/GlobalMaskingSettings.h"

using namespace eng;

void ParentAdminSettingsPanel::OnEnable() {
    toggle = globalMaskingToggle;
    ToggleGlobalMaskBinding::OnEnable();
}

// Listeners that code added to the toggle are replaced by the panel's; those wired in the scene stay.
void ParentAdminSettingsPanel::ListenToToggle(Toggle& bound) {
    bound.onValueChanged.RemoveAllListeners();
    ToggleGlobalMaskBinding::ListenToToggle(bound);
}

void ParentAdminSettingsPanel::OnSubscribed(GlobalMaskingSettings& settings) {
    SetToggleSilently(settings.Enabled());
}

bool ParentAdminSettingsPanel::ResyncValue() const {
    if (GlobalMaskingSettings* settings = GlobalMaskingSettings::I(); settings && IsSubscribed())
        return settings->Enabled();
    return ToggleGlobalMaskBinding::ResyncValue();
}
