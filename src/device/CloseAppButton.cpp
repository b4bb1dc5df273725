// CloseAppButton: the Android close steps in one guard, then the quit request.
#include "device/CloseAppButton.h"

#include "device/DeviceActions.h"

// Runs the Android steps first, then asks the engine to quit without looking at their result.
void CloseAppButton::QuitApp() {
    AndroidCallOrWarn("[CloseAppButton] Android close fallback: ",
                      [this](plat::AndroidSystem& android) { return CloseAndroidTask(android); });
    RequestAppQuit();
}

plat::AndroidResult CloseAppButton::CloseAndroidTask(plat::AndroidSystem& android) const {
    if (!androidRemoveTask) {
        plat::AndroidResult toBack = android.MoveTaskToBack(true);
        // A failed move to the back ends the steps here, so neither finish call is tried.
        if (!toBack) return toBack;
    }
    plat::AndroidResult removed = android.FinishAndRemoveTask();
    return removed ? removed : android.Finish();
}
