// DeviceActions: guarded Android calls, lock task state and the quit request.
#include "device/DeviceActions.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/device/Device.h"

// Runs Android calls so that a failure comes back as text instead of an exception.
// GuardedAndroidCall turns a refused result or a throw into a message, AndroidCallOrWarn logs that
// message, and ReadLockTaskState uses the same guard but stays silent.
bool IsAndroidDevice() { return plat::AndroidSystem::Current().IsAndroid(); }

std::optional<std::string> GuardedAndroidCall(
    const std::function<plat::AndroidResult(plat::AndroidSystem&)>& call) {
    try {
        plat::AndroidResult result = call(plat::AndroidSystem::Current());
        if (result) return std::nullopt;
        // Even an empty error text counts as a failure, because callers test whether the optional
        // holds a value, not what it says.
        return result.error;
    } catch (const std::exception& e) {
        return std::string(e.what());
    } catch (...) {
        return std::string("unknown failure");
    }
}

bool AndroidCallOrWarn(std::string_view warningPrefix,
                       const std::function<plat::AndroidResult(plat::AndroidSystem&)>& call) {
    std::optional<std::string> failure = GuardedAndroidCall(call);
    if (failure) eng::Log::Warning(std::string(warningPrefix) + *failure);
    return !failure;
}

plat::LockTaskState ReadLockTaskState() {
    if (!IsAndroidDevice()) return plat::LockTaskState::None;
    plat::LockTaskState state = plat::LockTaskState::None;
    std::optional<std::string> failure = GuardedAndroidCall(
        [&state](plat::AndroidSystem& android) { return android.GetLockTaskModeState(state); });
    // The failure is tested before the value, so a state written by a call that then failed is
    // ignored.
    return failure ? plat::LockTaskState::None : state;
}

void RequestAppQuit() {
    eng::Engine::RequestQuit();
    plat::Device::RequestQuit();
}
