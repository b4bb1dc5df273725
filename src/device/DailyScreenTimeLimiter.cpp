// DailyScreenTimeLimiter: stored state, the tick loop, the day change and the limit-reached visuals.
#include "device/DailyScreenTimeLimiter.h"

#include <algorithm>
#include <cctype>

#include "device/DeviceClock.h"
#include "device/ParentModeLink.h"
#include "platform/prefs/Prefs.h"

namespace {

constexpr int MAX_DAILY_HOURS = 24;

plat::Prefs& Store() { return plat::Prefs::Instance(); }

// The allowance in seconds for hours and minutes already in range.
int AllowanceSeconds(int hours, int minutes) { return hours * 3600 + minutes * 60; }

bool IsYmd(const std::string& text) {
    return text.size() == 8 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

void SetActiveIfSet(const eng::Ref<eng::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

void DailyScreenTimeLimiter::Awake() {
    LoadStoredState();
    FollowParentMode();
    MidnightCheck();
    ApplyLimitVisuals(_remainingSeconds <= 0);
    ApplyEnabledVisuals();
}

void DailyScreenTimeLimiter::OnEnable() { StartLoops(); }

void DailyScreenTimeLimiter::OnDisable() { StoreRemaining(); }

void DailyScreenTimeLimiter::OnDestroy() {
    if (_running.parentModeListener) ParentModeLink::OnModeChanged.RemoveListener(_running.parentModeListener);
    _running.parentModeListener = 0;
}

void DailyScreenTimeLimiter::OnApplicationFocus(bool hasFocus) { SetAppActive(hasFocus); }

void DailyScreenTimeLimiter::OnApplicationPause(bool paused) { SetAppActive(!paused); }

void DailyScreenTimeLimiter::LoadStoredState() {
    _enabled = Store().GetInt(PP_ENABLED, DEFAULT_ENABLED ? 1 : 0) == 1;
    int storedHours = Store().GetInt(PP_HOURS, DEFAULT_HOURS);
    int hours = std::clamp(storedHours, 0, MAX_DAILY_HOURS);
    int minutes = storedHours > 23 ? 0 : std::clamp(Store().GetInt(PP_MINUTES, DEFAULT_MINUTES), 0, 59);
    _dailySeconds = AllowanceSeconds(hours, minutes);
    _remainingSeconds = std::max(0, Store().GetInt(PP_REMAINING_SEC, _dailySeconds));
    _lastResetYmd = Store().GetString(PP_LAST_RESET_YYYYMMDD, DeviceClock::Current().LocalDateYmd());
}

// Without a parent mode service the limiter stays in child mode until SetParentMode says otherwise.
void DailyScreenTimeLimiter::FollowParentMode() {
    if (ParentModeLink::isParentAdmin) parentModeActive = ParentModeLink::IsParentAdmin();
    _running.parentModeListener =
        ParentModeLink::OnModeChanged.AddListener([this](bool active) { SetParentMode(active); });
}

// The loops run while the object is active; they are started again when it comes back.
void DailyScreenTimeLimiter::StartLoops() {
    if (!_running.ticker.IsRunning()) _running.ticker = StartRoutine(TickLoop());
}

eng::Routine DailyScreenTimeLimiter::TickLoop() {
    for (;;) {
        Tick();
        co_await eng::RealSeconds(1);
    }
}

// One second is counted per tick, however long the tick took to come.
void DailyScreenTimeLimiter::Tick() {
    MidnightCheck();
    if (_enabled && !parentModeActive && _appActive && _remainingSeconds > 0 && _dailySeconds > 0) {
        --_remainingSeconds;
        StoreRemaining();
        if (_remainingSeconds == 0) ApplyLimitVisuals(true);
    }
}

// A new local date refills the allowance (when the feature is on). A date earlier than the last refill
// (the device's date set backwards) refills nothing and keeps the later date, so moving the date back and
// forth cannot buy extra time.
void DailyScreenTimeLimiter::MidnightCheck() {
    std::string today = DeviceClock::Current().LocalDateYmd();
    if (today == _lastResetYmd) return;
    if (IsYmd(_lastResetYmd) && today < _lastResetYmd) return;
    _lastResetYmd = today;
    Store().SetString(PP_LAST_RESET_YYYYMMDD, today);
    if (_enabled) {
        _remainingSeconds = _dailySeconds;
        StoreRemaining();
    }
    ApplyLimitVisuals(_remainingSeconds == 0);
}

void DailyScreenTimeLimiter::StoreRemaining() const { Store().SetInt(PP_REMAINING_SEC, _remainingSeconds); }

void DailyScreenTimeLimiter::ApplyLimitVisuals(bool reached) {
    bool effective = reached && _enabled;
    for (const auto& object : activateOnLimitReached) SetActiveIfSet(object, effective);
    for (const auto& object : deactivateOnLimitReached) SetActiveIfSet(object, !effective);
}

void DailyScreenTimeLimiter::ApplyEnabledVisuals() { SetActiveIfSet(disabledOverlay, !_enabled && !parentModeActive); }

void DailyScreenTimeLimiter::SetAppActive(bool active) {
    _appActive = active;
    StoreRemaining();
}

void DailyScreenTimeLimiter::EnableFeature() {
    if (_enabled) return;
    _enabled = true;
    Store().SetInt(PP_ENABLED, 1);
    ApplyEnabledVisuals();
}

void DailyScreenTimeLimiter::DisableFeature() {
    if (!_enabled) return;
    _enabled = false;
    Store().SetInt(PP_ENABLED, 0);
    ApplyEnabledVisuals();
    ApplyLimitVisuals(false);
}

void DailyScreenTimeLimiter::ResetCountdown() {
    _remainingSeconds = _dailySeconds;
    StoreRemaining();
    ApplyLimitVisuals(false);
}

void DailyScreenTimeLimiter::SetParentMode(bool active) {
    parentModeActive = active;
    ApplyEnabledVisuals();
}
