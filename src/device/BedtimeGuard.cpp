// BedtimeGuard: the check once a second, the clocks it reads, the night kept across a restart, and the
// settings' fields.
#include "device/BedtimeGuard.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "device/DeviceClock.h"
#include "engine/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace {

constexpr double CHECK_SECONDS = 1;
// The stored end is rewritten only when it moves by more than this (the clocks' rounding).
constexpr int64_t KEPT_END_SLACK_SECONDS = 2;

plat::Prefs& Store() { return plat::Prefs::Instance(); }

int64_t ParseSeconds(const std::string& text) {
    int64_t value = 0;
    auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && stop == text.data() + text.size() ? value : 0;
}

}  // namespace

void BedtimeGuard::Awake() {
    _hours = BedtimeHours::Load();
    TrustWallClock();
    ResumeStoredNight();
    for (const auto* input : {&fromInput, &toInput})
        if (*input) (*input)->characterLimit = 5;
    if (enabledToggle) enabledToggle->SetIsOnWithoutNotify(_hours.enabled);
    ShowHours();
    BindControls();
    Check();
    // The screen as this guard finds it: it shows from the start when the app starts in the night.
    if (nightScreen) nightScreen->SetActive(_nightShown);
}

void BedtimeGuard::OnEnable() {
    if (!_running.checker.IsRunning()) _running.checker = StartRoutine(CheckLoop());
}

void BedtimeGuard::OnDestroy() { UnbindControls(); }

void BedtimeGuard::BindControls() {
    if (enabledToggle) enabledToggle->onValueChanged.AddListener(this, &BedtimeGuard::SetEnabled);
    if (fromInput) fromInput->onEndEdit.AddListener(this, &BedtimeGuard::OnFromEndEdit);
    if (toInput) toInput->onEndEdit.AddListener(this, &BedtimeGuard::OnToEndEdit);
}

void BedtimeGuard::UnbindControls() {
    if (enabledToggle) enabledToggle->onValueChanged.RemoveListener(this, &BedtimeGuard::SetEnabled);
    if (fromInput) fromInput->onEndEdit.RemoveListener(this, &BedtimeGuard::OnFromEndEdit);
    if (toInput) toInput->onEndEdit.RemoveListener(this, &BedtimeGuard::OnToEndEdit);
}

void BedtimeGuard::OnFromEndEdit(const std::string& text) {
    TakeTypedMinute(text, &BedtimeGuard::SetFromMinute);
}

void BedtimeGuard::OnToEndEdit(const std::string& text) { TakeTypedMinute(text, &BedtimeGuard::SetToMinute); }

// A time that reads as none puts the stored one back in the field.
void BedtimeGuard::TakeTypedMinute(const std::string& text, void (BedtimeGuard::*set)(int)) {
    int minute = 0;
    if (BedtimeHours::ParseMinute(text, minute))
        (this->*set)(minute);
    else
        ShowHours();
}

void BedtimeGuard::ShowHours() const {
    if (fromInput) fromInput->SetTextWithoutNotify(BedtimeHours::FormatMinute(_hours.fromMinute));
    if (toInput) toInput->SetTextWithoutNotify(BedtimeHours::FormatMinute(_hours.toMinute));
}

void BedtimeGuard::SetEnabled(bool on) {
    _hours.enabled = on;
    if (enabledToggle) enabledToggle->SetIsOnWithoutNotify(on);
    ApplyChange();
}

void BedtimeGuard::SetFromMinute(int minuteOfDay) {
    _hours.fromMinute = std::clamp(minuteOfDay, 0, BedtimeHours::MINUTES_PER_DAY - 1);
    ApplyChange();
}

void BedtimeGuard::SetToMinute(int minuteOfDay) {
    _hours.toMinute = std::clamp(minuteOfDay, 0, BedtimeHours::MINUTES_PER_DAY - 1);
    ApplyChange();
}

void BedtimeGuard::ApplyChange() {
    _hours.Store();
    ShowHours();
    TrustWallClock();
    Check();
}

void BedtimeGuard::TrustWallClock() {
    const DeviceClock& clock = DeviceClock::Current();
    _anchorUtc = clock.UtcSeconds();
    _anchorUptime = clock.UptimeSeconds();
    _resumedNightEndUptime = _anchorUptime;
}

void BedtimeGuard::ResumeStoredNight() {
    _keptNightEndUtc = ParseSeconds(Store().GetString(PP_NIGHT_END_UTC));
    const int64_t left = _keptNightEndUtc - _anchorUtc;
    if (!_hours.IsSet() || left <= 0) return;
    // A clock put back since cannot stretch the night beyond its length.
    _resumedNightEndUptime = _anchorUptime + double(std::min<int64_t>(left, _hours.NightLengthSeconds()));
}

eng::Routine BedtimeGuard::CheckLoop() {
    for (;;) {
        co_await eng::RealSeconds(CHECK_SECONDS);
        Check();
    }
}

// The app's clock keeps a night from ending early, or beginning late, when the wall clock is set; both
// read local time in the device's time zone, so a change to or from summer time moves them together.
void BedtimeGuard::Check() {
    const DeviceClock& clock = DeviceClock::Current();
    const double uptime = clock.UptimeSeconds();
    const int64_t wall = clock.UtcSeconds();
    const double left = std::max<double>(NightSecondsLeft(wall, uptime), _resumedNightEndUptime - uptime);
    const bool night = _hours.IsSet() && left > 0;
    KeepNightEnd(night ? wall + int64_t(std::ceil(left)) : 0);
    ShowNight(night);
}

int BedtimeGuard::NightSecondsLeft(int64_t wallUtc, double uptime) const {
    if (!_hours.IsSet()) return 0;
    const DeviceClock& clock = DeviceClock::Current();
    const int64_t appClockUtc = _anchorUtc + int64_t(std::floor(uptime - _anchorUptime));
    return std::max(_hours.SecondsLeftAt(clock.LocalTimeAt(wallUtc).secondsOfDay),
                    _hours.SecondsLeftAt(clock.LocalTimeAt(appClockUtc).secondsOfDay));
}

// Written when the night's end moves on the wall clock (a night begins or ends, the clock is set), not
// every second.
void BedtimeGuard::KeepNightEnd(int64_t endUtc) {
    const bool bothKept = endUtc != 0 && _keptNightEndUtc != 0;
    if (endUtc == _keptNightEndUtc ||
        (bothKept && std::llabs(endUtc - _keptNightEndUtc) <= KEPT_END_SLACK_SECONDS))
        return;
    _keptNightEndUtc = endUtc;
    if (endUtc == 0)
        Store().DeleteKey(PP_NIGHT_END_UTC);
    else
        Store().SetString(PP_NIGHT_END_UTC, std::to_string(endUtc));
}

void BedtimeGuard::ShowNight(bool shown) {
    if (shown == _nightShown) return;
    _nightShown = shown;
    if (nightScreen) nightScreen->SetActive(shown);
    if (verbose)
        eng::Log::Info(shown ? "[Bedtime] Écran de nuit affiché." : "[Bedtime] Écran de nuit retiré.");
    OnNightScreenChanged.Invoke(shown);
}
