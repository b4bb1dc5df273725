// ParentAdminSettingsPanel: the parent settings' global masking switch, a toggle with a one-line
// explanation under it, kept in step with the global masking settings both ways.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "masking/GlobalMaskingSettings.h"

class ParentAdminSettingsPanel : public eng::Behaviour {
public:
    static constexpr const char* SUBCAPTION_ON = "Les zones définies bloqueront les clics.";
    static constexpr const char* SUBCAPTION_OFF = "Zones visibles (selon réglages) mais non bloquantes.";
    // How long an enabled panel waits for the settings instance, in unscaled seconds.
    static constexpr double SETTINGS_WAIT_SECONDS = 2.0;

    eng::Ref<eng::Toggle> globalMaskingToggle;
    eng::Ref<eng::Text> subcaption;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void BindToggle();
    void ShowValue(bool enabled);
    void UpdateSubcaption(bool enabled);
    eng::Routine FollowSettingsWhenThere();
    void FollowSettings(GlobalMaskingSettings& settings);
    void StopFollowingSettings();
    void OnToggleChanged(bool value);
    void OnGlobalChanged(bool enabled);

    eng::Ref<GlobalMaskingSettings> _followedSettings;
};
