// OffAndroidSystem: every Android call reports that there is no Android device.
#include "platform/android/OffAndroidSystem.h"

namespace plat {

// Answers each Android call with the failed result from Unavailable and does nothing else.
// Arguments are dropped, so an action handed to RunOnUiThread is neither run nor kept for later.
AndroidResult OffAndroidSystem::RunOnUiThread(std::function<void()>) { return Unavailable(); }
AndroidResult OffAndroidSystem::SetSystemUiVisibility(int) { return Unavailable(); }
AndroidResult OffAndroidSystem::StartLockTask() { return Unavailable(); }
AndroidResult OffAndroidSystem::StopLockTask() { return Unavailable(); }
// The out parameter is written although the call fails, so a caller that ignores the result reads
// None and not an uninitialised value.
AndroidResult OffAndroidSystem::GetLockTaskModeState(LockTaskState& state) {
    state = LockTaskState::None;
    return Unavailable();
}
AndroidResult OffAndroidSystem::FinishAndRemoveTask() { return Unavailable(); }
AndroidResult OffAndroidSystem::Finish() { return Unavailable(); }
AndroidResult OffAndroidSystem::MoveTaskToBack(bool) { return Unavailable(); }
AndroidResult OffAndroidSystem::SystemExit(int) { return Unavailable(); }
AndroidResult OffAndroidSystem::SetAcceptCookie(bool) { return Unavailable(); }
AndroidResult OffAndroidSystem::SetAcceptThirdPartyCookies(void*, bool) { return Unavailable(); }
AndroidResult OffAndroidSystem::Vibrate(int) { return Unavailable(); }

}  // namespace plat
