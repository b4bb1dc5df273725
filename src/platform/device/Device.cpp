// Device: platform id, quit request, the desktop kiosk's lock and vibration.
#include "platform/device/Device.h"

#include <atomic>

#include "platform/android/AndroidSystem.h"

namespace plat {
namespace {

// Keeps the quit request and the kiosk lock as process-wide atomic flags, which the setters only
// record for other code to read and act on. Platform and vibration instead ask the current
// AndroidSystem at each call, so they follow whichever one is installed.
constexpr int VIBRATION_MS = 400;

std::atomic<bool>& QuitRequested() {
    static std::atomic<bool> requested{false};
    return requested;
}

std::atomic<bool>& KioskLocked() {
    static std::atomic<bool> locked{false};
    return locked;
}

// Android is tested before Linux because Android compilers define __linux__ too.
constexpr PlatformId BuildPlatform() {
#if defined(__ANDROID__)
    return PlatformId::Android;
#elif defined(__APPLE__)
    return PlatformId::MacOS;
#elif defined(_WIN32)
    return PlatformId::Windows;
#elif defined(__linux__)
    return PlatformId::Linux;
#else
    return PlatformId::Other;
#endif
}

}  // namespace

PlatformId Device::Platform() {
    return AndroidSystem::Current().IsAndroid() ? PlatformId::Android : BuildPlatform();
}

void Device::RequestQuit() { QuitRequested() = true; }

bool Device::IsQuitRequested() { return QuitRequested(); }

void Device::ClearQuitRequest() { QuitRequested() = false; }

void Device::SetKioskLock(bool locked) { KioskLocked() = locked; }

bool Device::IsKioskLocked() { return KioskLocked(); }

void Device::Vibrate() {
    AndroidSystem& android = AndroidSystem::Current();
    // The result is dropped, so the caller does not learn of a refused vibration.
    if (android.IsAndroid()) android.Vibrate(VIBRATION_MS);
}

}  // namespace plat
