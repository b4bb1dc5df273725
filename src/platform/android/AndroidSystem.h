// AndroidSystem: the Android operations the app uses (host activity, lock task, cookies, vibration), behind
// one interface.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace plat {

// The value of ActivityManager.getLockTaskModeState().
enum class LockTaskState { None = 0, Locked = 1, Pinned = 2 };

// The outcome of one Android call: ok, or failed with the failure's message.
struct AndroidResult {
    bool ok = true;
    std::string error;

    static AndroidResult Ok() { return {}; }
    static AndroidResult Failed(std::string message) { return {false, std::move(message)}; }
    explicit operator bool() const { return ok; }
};

class AndroidSystem {
public:
    virtual ~AndroidSystem() = default;

    // True on an Android device; every other call fails when this is false.
    virtual bool IsAndroid() const = 0;

    // Activity.runOnUiThread: queues the action for Android's UI thread. The action must not throw.
    virtual AndroidResult RunOnUiThread(std::function<void()> action) = 0;
    // The decor view's setSystemUiVisibility(flags); to be called from a RunOnUiThread action.
    virtual AndroidResult SetSystemUiVisibility(int flags) = 0;
    virtual AndroidResult StartLockTask() = 0;
    virtual AndroidResult StopLockTask() = 0;
    // ActivityManager.getLockTaskModeState(); the state is None when the call fails.
    virtual AndroidResult GetLockTaskModeState(LockTaskState& state) = 0;
    virtual AndroidResult FinishAndRemoveTask() = 0;
    virtual AndroidResult Finish() = 0;
    virtual AndroidResult MoveTaskToBack(bool nonRoot) = 0;
    // java.lang.System.exit(code).
    virtual AndroidResult SystemExit(int code) = 0;
    // CookieManager.getInstance().setAcceptCookie(accept); to be called from a RunOnUiThread action.
    virtual AndroidResult SetAcceptCookie(bool accept) = 0;
    // CookieManager.getInstance().setAcceptThirdPartyCookies(webView, accept), webView being the
    // native handle of an Android web view page.
    virtual AndroidResult SetAcceptThirdPartyCookies(void* nativeWebView, bool accept) = 0;
    virtual AndroidResult Vibrate(int milliseconds) = 0;

    // The process-wide Android system: the off-Android one unless SetCurrent installed another.
    // Do not keep the reference across a SetCurrent call.
    static AndroidSystem& Current();
    // Installs a system for the whole process (tests install a simulated Android); null restores
    // the off-Android default.
    static void SetCurrent(std::shared_ptr<AndroidSystem> system);
};

}  // namespace plat
