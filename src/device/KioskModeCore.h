// KioskModeCore: stores the parent's kiosk choice and carries it out on Android (immersive full screen and
// lock task) or on a desktop (the window's kiosk lock: full screen, keyboard grabbed, close requests
// ignored) on request, at start and when the app regains focus.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

class KioskModeCore : public eng::Behaviour {
public:
    // Layout-stable, layout-hide-navigation, layout-fullscreen, hide-navigation, fullscreen and
    // immersive-sticky (0x1706).
    static constexpr int IMMERSIVE_FLAGS = 5894;

    // The settings switch (shows the stored choice) and the button that applies it.
    eng::Ref<eng::Toggle> kioskToggle;
    eng::Ref<eng::Button> applyButton;
    std::string prefKey = "UserPref.KioskEnabled";
    bool applyFromPrefsOnStart = false;
    bool reapplyOnFocus = false;
    bool useImmersiveOnAndroid = true;
    bool tryAndroidLockTask = true;
    bool verbose = true;

    void ApplyKiosk(bool enable);
    // Hides the system bars and starts lock task (each as its switch says) on Android, locks the
    // window elsewhere; logs everywhere.
    void EnableKiosk();
    // Stops lock task and shows the system bars on Android, whatever the switches say, unlocks the
    // window elsewhere; logs everywhere.
    void DisableKiosk();
    // True when the lock task state is not none; false off Android and when the state cannot be read.
    bool IsKioskActive() const;

    void Awake() override;
    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    // Records the switch's new state; applies nothing.
    void OnToggleChanged(bool isOn);
    // Applies the switch's state, or the stored choice without a switch.
    void ApplyAction();
    bool StoredWish() const;
    void ApplyStoredWish();
    void LogInfo(const std::string& text) const;

    bool _suppressToggleEvent = false;
};
