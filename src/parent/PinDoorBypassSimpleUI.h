// PinDoorBypassSimpleUI: the persisted switch that turns the PIN requirement off or on again; it only
// changes which PIN settings and parent entries the scene shows.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

class PinDoorBypassSimpleUI : public eng::Behaviour {
public:
    eng::Ref<eng::InputField> pinInput;
    eng::Ref<eng::SceneObject> editBlockerOverlay;
    eng::Ref<eng::Button> validateButton;
    eng::Ref<eng::SceneObject> validateButtonObject;
    eng::Ref<eng::Button> bypassPindoorButton;
    eng::Ref<eng::Button> activePIndoorButton;
    eng::Ref<eng::SceneObject> pinAccessButton;
    eng::Ref<eng::SceneObject> noPinAccessButton;
    std::string prefsKey = "PinDoor.Bypass";
    bool verboseLogs = true;

    bool IsBypassed() const { return _isBypassed; }
    void SetBypass(bool enabled);

    void Awake() override;
    void Start() override;

private:
    // Replaces the listeners code added to `button` by one call of SetBypass(value).
    void BindButton(const eng::Ref<eng::Button>& button, bool value, const char* missingWarning);
    void ApplyVisualState(bool bypassed);
    void Trace(const std::string& line) const;

    bool _isBypassed = false;
};
