// OffAndroidSystem: the Android system of every other platform; each call fails as unavailable.
#pragma once

#include "platform/android/AndroidSystem.h"

namespace plat {

// Implements the Android interface where there is no device: IsAndroid lets callers skip Android
// work, and a call made anyway gets a failed result with one fixed text, not an exception. It
// holds no state, so one instance behaves like another.
class OffAndroidSystem : public AndroidSystem {
public:
    static constexpr const char* UNAVAILABLE = "unavailable: not an Android device";

    bool IsAndroid() const override { return false; }
    AndroidResult RunOnUiThread(std::function<void()> action) override;
    AndroidResult SetSystemUiVisibility(int flags) override;
    AndroidResult StartLockTask() override;
    AndroidResult StopLockTask() override;
    AndroidResult GetLockTaskModeState(LockTaskState& state) override;
    AndroidResult FinishAndRemoveTask() override;
    AndroidResult Finish() override;
    AndroidResult MoveTaskToBack(bool nonRoot) override;
    AndroidResult SystemExit(int code) override;
    AndroidResult SetAcceptCookie(bool accept) override;
    AndroidResult SetAcceptThirdPartyCookies(void* nativeWebView, bool accept) override;
    AndroidResult Vibrate(int milliseconds) override;

private:
    // Builds a new result per call, since AndroidResult owns its message as a std::string.
    static AndroidResult Unavailable() { return AndroidResult::Failed(UNAVAILABLE); }
};

}  // namespace plat
