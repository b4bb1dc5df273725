// DeviceActions: guarded calls into the Android system interface, the lock task state and the quit request
// shared by the kiosk and exit components.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/android/AndroidSystem.h"

// True on an Android device.
bool IsAndroidDevice();

// Runs one Android call in its own guard: the failure's message when it failed or threw, nothing when it
// succeeded. The call receives the current Android system.
std::optional<std::string> GuardedAndroidCall(
    const std::function<plat::AndroidResult(plat::AndroidSystem&)>& call);

// The same, logging warningPrefix + the failure's message as a warning; true when the call succeeded.
bool AndroidCallOrWarn(std::string_view warningPrefix,
                       const std::function<plat::AndroidResult(plat::AndroidSystem&)>& call);

// The lock task state; None off Android and whenever reading it fails.
plat::LockTaskState ReadLockTaskState();

// Asks the frame loop to end after this frame.
void RequestAppQuit();
