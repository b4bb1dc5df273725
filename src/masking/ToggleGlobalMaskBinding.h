// ToggleGlobalMaskBinding: keeps a settings toggle and its subcaption in step with the global masking
// switch, both ways: a user flip changes the switch, a switch change moves the toggle silently.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

class GlobalMaskingSettings;

class ToggleGlobalMaskBinding : public eng::Behaviour {
public:
    static constexpr const char* SUBCAPTION_ON = "Les zones définies bloqueront les clics.";
    static constexpr const char* SUBCAPTION_OFF = "Zones visibles (selon réglages) mais non bloquantes.";
    // How long a binding enabled before the switch exists waits for it, in unscaled seconds.
    static constexpr double SWITCH_WAIT_SECONDS = 2.0;

    // The toggle on the same object when not set.
    eng::Ref<eng::Toggle> toggle;
    // Optional line under the toggle.
    eng::Ref<eng::Text> subcaption;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

protected:
    // Adds the binding's listener to the toggle (once).
    virtual void ListenToToggle(eng::Toggle& bound);
    // Called when the binding starts following the switch.
    virtual void OnSubscribed(GlobalMaskingSettings& /*settings*/) {}
    // The value the toggle is set to at Start and on the frame after an enable: the stored switch.
    virtual bool ResyncValue() const { return StoredEnabled(); }
    // Sets the toggle without raising its change event and without disturbing its group.
    void SetToggleSilently(bool on);
    bool IsSubscribed() const { return _subscribed; }

private:
    // The stored switch, on when nothing is stored.
    static bool StoredEnabled();
    void UpdateSubcaption(bool on);
    void SubscribeToSwitch();
    void Subscribe(GlobalMaskingSettings& settings);
    eng::Routine WaitForSwitch();
    eng::Routine ResyncNextFrame();
    void OnToggleChanged(bool value);
    void OnGlobalChanged(bool enabled);

    eng::Ref<eng::ToggleGroup> _originalGroup;
    bool _subscribed = false;
};
