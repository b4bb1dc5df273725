// SimulatedAndroidSystem: call log, refusals, lock task state and UI-thread queue of the simulated device.
#include "platform/android/SimulatedAndroidSystem.h"

#include <algorithm>
#include <cstdint>

namespace plat {
namespace {

// Imitates a device by logging calls and keeping just enough state to show their effects. Each
// operation goes through Record first, which decides between success and a set refusal, and state
// changes only after a success. UI actions pass through a queue that RunOnUiThread empties at once
// unless deferral is on; no thread is started, so they run on the caller's.
std::string BoolText(bool value) { return value ? "true" : "false"; }

std::string HandleText(void* handle) { return std::to_string(reinterpret_cast<std::uintptr_t>(handle)); }

}  // namespace

AndroidResult SimulatedAndroidSystem::Record(std::string name, std::vector<std::string> arguments) {
    // The lookup has to come before the push below, which moves the name away. The call is logged
    // whether or not a refusal is found.
    auto refusal = _refusals.find(name);
    _calls.push_back({std::move(name), std::move(arguments)});
    if (refusal != _refusals.end()) return AndroidResult::Failed(refusal->second);
    return AndroidResult::Ok();
}

AndroidResult SimulatedAndroidSystem::RunOnUiThread(std::function<void()> action) {
    AndroidResult result = Record("runOnUiThread");
    // A refused call drops its action. An empty function is logged and reported as ok but not
    // queued, because calling it later would throw.
    if (!result || !action) return result;
    _pendingUiActions.push_back(std::move(action));
    // Switching deferral off does not run what is already waiting; the next accepted action does,
    // after the older ones, as the queue is emptied from the front.
    if (!_deferUiActions) RunUiActions();
    return result;
}

size_t SimulatedAndroidSystem::RunUiActions() {
    size_t ran = 0;
    while (!_pendingUiActions.empty()) {
        // The action is taken off the queue before it runs, because it may call RunOnUiThread
        // itself. Without deferral that inner call empties the queue again, and an entry still at
        // the front would run twice.
        auto action = std::move(_pendingUiActions.front());
        _pendingUiActions.pop_front();
        action();
        ++ran;
    }
    return ran;
}

AndroidResult SimulatedAndroidSystem::SetSystemUiVisibility(int flags) {
    AndroidResult result = Record("setSystemUiVisibility", {std::to_string(flags)});
    if (result) _systemUiVisibility = flags;
    return result;
}

AndroidResult SimulatedAndroidSystem::StartLockTask() {
    AndroidResult result = Record("startLockTask");
    // The owner flag is read at this moment, so changing it later leaves an existing Locked or
    // Pinned state as it is.
    if (result) _lockTaskState = _deviceOwner ? LockTaskState::Locked : LockTaskState::Pinned;
    return result;
}

AndroidResult SimulatedAndroidSystem::StopLockTask() {
    AndroidResult result = Record("stopLockTask");
    if (result) _lockTaskState = LockTaskState::None;
    return result;
}

AndroidResult SimulatedAndroidSystem::GetLockTaskModeState(LockTaskState& state) {
    // Asking for the state is logged like any other call and so shows up in CallNames;
    // LockTaskStateNow reads it without a trace.
    AndroidResult result = Record("getLockTaskModeState");
    state = result ? _lockTaskState : LockTaskState::None;
    return result;
}

AndroidResult SimulatedAndroidSystem::FinishAndRemoveTask() { return Record("finishAndRemoveTask"); }

AndroidResult SimulatedAndroidSystem::Finish() { return Record("finish"); }

AndroidResult SimulatedAndroidSystem::MoveTaskToBack(bool nonRoot) {
    return Record("moveTaskToBack", {BoolText(nonRoot)});
}

AndroidResult SimulatedAndroidSystem::SystemExit(int code) {
    return Record("System.exit", {std::to_string(code)});
}

AndroidResult SimulatedAndroidSystem::SetAcceptCookie(bool accept) {
    return Record("setAcceptCookie", {BoolText(accept)});
}

AndroidResult SimulatedAndroidSystem::SetAcceptThirdPartyCookies(void* nativeWebView, bool accept) {
    return Record("setAcceptThirdPartyCookies", {HandleText(nativeWebView), BoolText(accept)});
}

AndroidResult SimulatedAndroidSystem::Vibrate(int milliseconds) {
    return Record("vibrate", {std::to_string(milliseconds)});
}

std::vector<std::string> SimulatedAndroidSystem::CallNames() const {
    std::vector<std::string> names;
    for (const auto& call : _calls) names.push_back(call.name);
    return names;
}

size_t SimulatedAndroidSystem::CountCalls(const std::string& name) const {
    return static_cast<size_t>(std::count_if(_calls.begin(), _calls.end(),
                                             [&](const AndroidCall& call) { return call.name == name; }));
}

void SimulatedAndroidSystem::Refuse(const std::string& name, const std::string& message) {
    _refusals[name] = message;
}

}  // namespace plat
