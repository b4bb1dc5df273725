// KioskModeCore: the stored kiosk choice and its application through the Android system interface, or
// on a desktop through the window's kiosk lock.
#include "device/KioskModeCore.h"

#include "device/DeviceActions.h"
#include "engine/core/Log.h"
#include "platform/device/Device.h"
#include "platform/prefs/Prefs.h"

namespace {

constexpr const char* IMMERSIVE_ERROR = "[Kiosk][Android] SetAndroidImmersive error: ";
constexpr const char* CLEAR_IMMERSIVE_ERROR = "[Kiosk][Android] ClearAndroidImmersive error: ";
constexpr const char* START_LOCK_ERROR = "[Kiosk][Android] startLockTask refusé ou indisponible: ";
constexpr const char* STOP_LOCK_ERROR = "[Kiosk][Android] stopLockTask refusé ou indisponible: ";

// Sets the decor view's system UI flags on Android's UI thread; a failure of either hop is a warning.
void SetSystemUiFlags(int flags, const char* warningPrefix) {
    // Two hops: the outer call reaches the system interface to post work to the UI thread, the
    // inner one reaches it again once that work runs. Both lambdas capture by value because the
    // posted one may run after this function has returned; `warningPrefix` must therefore point to
    // text that lives on, as the constants above do.
    AndroidCallOrWarn(warningPrefix, [flags, warningPrefix](plat::AndroidSystem& android) {
        return android.RunOnUiThread([flags, warningPrefix] {
            AndroidCallOrWarn(warningPrefix,
                              [flags](plat::AndroidSystem& ui) { return ui.SetSystemUiVisibility(flags); });
        });
    });
}

}  // namespace

void KioskModeCore::ApplyKiosk(bool enable) {
    if (enable)
        EnableKiosk();
    else
        DisableKiosk();
}

void KioskModeCore::EnableKiosk() {
    if (IsAndroidDevice()) {
        // The two Android measures are independent: a refused or failed flag change does not keep
        // lock task from being tried.
        if (useImmersiveOnAndroid) SetSystemUiFlags(IMMERSIVE_FLAGS, IMMERSIVE_ERROR);
        if (tryAndroidLockTask)
            AndroidCallOrWarn(START_LOCK_ERROR,
                              [](plat::AndroidSystem& android) { return android.StartLockTask(); });
    } else {
        plat::Device::SetKioskLock(true);
    }
    LogInfo("[Kiosk] ENABLE requested/applied.");
}

void KioskModeCore::DisableKiosk() {
    if (IsAndroidDevice()) {
        AndroidCallOrWarn(STOP_LOCK_ERROR,
                          [](plat::AndroidSystem& android) { return android.StopLockTask(); });
        // Zero clears all the flags that IMMERSIVE_FLAGS sets, which brings the system bars back.
        SetSystemUiFlags(0, CLEAR_IMMERSIVE_ERROR);
    } else {
        plat::Device::SetKioskLock(false);
    }
    LogInfo("[Kiosk] DISABLE requested/applied.");
}

bool KioskModeCore::IsKioskActive() const { return ReadLockTaskState() != plat::LockTaskState::None; }

void KioskModeCore::Awake() {
    if (kioskToggle) {
        // Showing the stored choice is not a choice by the parent: the listener is added only
        // after SetIsOn, and the flag makes OnToggleChanged ignore any call meanwhile.
        _suppressToggleEvent = true;
        kioskToggle->SetIsOn(StoredWish());
        _suppressToggleEvent = false;
        kioskToggle->onValueChanged.AddListener(this, &KioskModeCore::OnToggleChanged);
    }
    if (applyButton) applyButton->onClick.AddListener(this, &KioskModeCore::ApplyAction);
}

void KioskModeCore::OnToggleChanged(bool isOn) {
    if (_suppressToggleEvent) return;
    const char* value = isOn ? "1" : "0";
    // Stored as 1 or 0 because StoredWish compares with exactly 1. The kiosk itself changes only
    // when ApplyKiosk next runs.
    plat::Prefs::Instance().SetInt(prefKey, isOn ? 1 : 0);
    LogInfo("[Kiosk] Pref '" + prefKey + "' => " + value + " (mémorisé)");
}

void KioskModeCore::ApplyAction() { ApplyKiosk(kioskToggle ? kioskToggle->IsOn() : StoredWish()); }

void KioskModeCore::Start() {
    if (applyFromPrefsOnStart) ApplyStoredWish();
}

void KioskModeCore::OnApplicationFocus(bool hasFocus) {
    // Losing focus does nothing. On regaining it a stored "off" is applied too, so a kiosk enabled
    // directly through ApplyKiosk(true) is then released.
    if (hasFocus && reapplyOnFocus) ApplyStoredWish();
}

// A key that was never written reads as 0, so the kiosk is off by default.
bool KioskModeCore::StoredWish() const { return plat::Prefs::Instance().GetInt(prefKey, 0) == 1; }

void KioskModeCore::ApplyStoredWish() { ApplyKiosk(StoredWish()); }

void KioskModeCore::LogInfo(const std::string& text) const {
    if (verbose) eng::Log::Info(text);
}
