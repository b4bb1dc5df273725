// ParentAdminSettingsPanel: the toggle binding, the wait for the settings instance and the listener
// on its changes, held while the panel is enabled.
#include "parent/ParentAdminSettingsPanel.h"

#include "engine/core/Time.h"

using namespace eng;

void ParentAdminSettingsPanel::OnEnable() {
    ShowValue(GlobalMaskingSettings::ReadEnabledFromPrefs(true));
    BindToggle();
    StartRoutine(FollowSettingsWhenThere());
}

// Routines outlive a component that is only disabled, so the wait is stopped here: a disabled panel
// must not start listening afterwards.
void ParentAdminSettingsPanel::OnDisable() {
    StopAllRoutines();
    StopFollowingSettings();
}

// The toggle may outlive the panel; its listener must not call into a destroyed panel.
void ParentAdminSettingsPanel::OnDestroy() {
    if (Toggle* toggle = globalMaskingToggle.Get())
        toggle->onValueChanged.RemoveListener(this, &ParentAdminSettingsPanel::OnToggleChanged);
}

// Listeners that code added to the toggle are replaced by the panel's; those wired in the scene stay.
void ParentAdminSettingsPanel::BindToggle() {
    Toggle* toggle = globalMaskingToggle.Get();
    if (!toggle) return;
    toggle->onValueChanged.RemoveAllListeners();
    toggle->onValueChanged.AddListener(this, &ParentAdminSettingsPanel::OnToggleChanged);
}

void ParentAdminSettingsPanel::ShowValue(bool enabled) {
    if (Toggle* toggle = globalMaskingToggle.Get()) toggle->SetIsOnWithoutNotify(enabled);
    UpdateSubcaption(enabled);
}

void ParentAdminSettingsPanel::UpdateSubcaption(bool enabled) {
    if (subcaption) subcaption->set_text(enabled ? SUBCAPTION_ON : SUBCAPTION_OFF);
}

Routine ParentAdminSettingsPanel::FollowSettingsWhenThere() {
    const double giveUpAt = Time::unscaledTime + SETTINGS_WAIT_SECONDS;
    while (!GlobalMaskingSettings::I()) {
        if (Time::unscaledTime >= giveUpAt) co_return;
        co_await NextFrame();
    }
    FollowSettings(*GlobalMaskingSettings::I());
}

void ParentAdminSettingsPanel::FollowSettings(GlobalMaskingSettings& settings) {
    StopFollowingSettings();
    settings.OnGlobalChanged.AddListener(this, &ParentAdminSettingsPanel::OnGlobalChanged);
    _followedSettings = &settings;
    ShowValue(settings.Enabled());
}

void ParentAdminSettingsPanel::StopFollowingSettings() {
    if (GlobalMaskingSettings* settings = _followedSettings.Get())
        settings->OnGlobalChanged.RemoveListener(this, &ParentAdminSettingsPanel::OnGlobalChanged);
    _followedSettings = nullptr;
}

void ParentAdminSettingsPanel::OnToggleChanged(bool value) {
    if (GlobalMaskingSettings* settings = GlobalMaskingSettings::I())
        settings->SetEnabled(value);
    else
        GlobalMaskingSettings::SetEnabledPersisted(value);
    UpdateSubcaption(value);
}

void ParentAdminSettingsPanel::OnGlobalChanged(bool enabled) { ShowValue(enabled); }
