// SimulatedAndroidSystem: an Android device for tests that records every call and can refuse any of them.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/android/AndroidSystem.h"

namespace plat {

// One recorded call: the Android method's name ("startLockTask", "setSystemUiVisibility",
// "System.exit", ...) and its arguments as text ("5894", "true", a web view handle as its address).
struct AndroidCall {
    std::string name;
    std::vector<std::string> arguments;
    bool operator==(const AndroidCall&) const = default;
};

class SimulatedAndroidSystem : public AndroidSystem {
public:
    bool IsAndroid() const override { return true; }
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

    // Every call so far, refused ones included, in order.
    const std::vector<AndroidCall>& Calls() const { return _calls; }
    std::vector<std::string> CallNames() const;
    size_t CountCalls(const std::string& name) const;
    void ClearCalls() { _calls.clear(); }

    // From now on the named call fails with this message (and has no effect).
    void Refuse(const std::string& name, const std::string& message = "refused");
    void Allow(const std::string& name) { _refusals.erase(name); }

    // A device-owner app is locked by startLockTask; any other app is only pinned.
    void SetDeviceOwner(bool deviceOwner) { _deviceOwner = deviceOwner; }
    // Sets the state as the user or the system would (for example the user pinning the screen).
    void SetLockTaskState(LockTaskState state) { _lockTaskState = state; }
    LockTaskState LockTaskStateNow() const { return _lockTaskState; }
    // The last flags set with setSystemUiVisibility (0 until then).
    int SystemUiVisibility() const { return _systemUiVisibility; }

    // UI-thread actions run inside RunOnUiThread by default; when deferred they wait for RunUiActions.
    void SetDeferUiActions(bool defer) { _deferUiActions = defer; }
    // Runs the waiting UI-thread actions in order (also those they queue); returns how many ran.
    size_t RunUiActions();
    size_t PendingUiActions() const { return _pendingUiActions.size(); }

private:
    // Records the call; the refusal set for its name, if any, as a failed result.
    AndroidResult Record(std::string name, std::vector<std::string> arguments = {});

    std::vector<AndroidCall> _calls;
    std::map<std::string, std::string> _refusals;
    std::deque<std::function<void()>> _pendingUiActions;
    LockTaskState _lockTaskState = LockTaskState::None;
    int _systemUiVisibility = 0;
    bool _deviceOwner = false;
    bool _deferUiActions = false;
};

}  // namespace plat
