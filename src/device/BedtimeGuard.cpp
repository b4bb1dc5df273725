// BedtimeGuard: the check once a second, the clocks it reads, the night kept across a restart, and the
// settings' fields.
#include "device/BedtimeGuard.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "platform/device/TrustedClock.h"
#include "platform/prefs/Prefs.h"

namespace {

constexpr double CHECK_SECONDS = 1;
// The stored end is rewritten only when it moves by more than this (the clocks' rounding).
constexpr int64_t KEPT_END_SLACK_SECONDS = 2;

plat::Prefs& Store() { return plat::Prefs::Instance(); }

std::optional<int64_t> ParseSeconds(const std::string& text) {
    int64_t value = 0;
    auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || stop != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

}  // namespace

void BedtimeGuard::Awake() {
    _hours = BedtimeHours::Load(Store(), keyPrefix);
    ResumeStoredNight();
    for (const auto* input : {&fromInput, &toInput})
        if (*input) (*input)->characterLimit = 5;
    if (enabledToggle) enabledToggle->SetIsOnWithoutNotify(_hours.enabled);
    ShowHours();
    BindControls();
    Check();
    // The screen as this guard finds it: it shows from the start when the app starts in the night.
    if (nightScreen) nightScreen->SetActive(_nightShown);
    _running.storeListener = plat::Prefs::AddChangeListener([this](std::string_view key) { OnStoreChanged(key); });
}

void BedtimeGuard::SwitchChild(const std::string& prefix) {
    if (prefix == keyPrefix) return;
    keyPrefix = prefix;
    _hours = BedtimeHours::Load(Store(), keyPrefix);
    _resumedNightEndUtc = 0;
    ResumeStoredNight();
    Reload();
}

void BedtimeGuard::OnStoreChanged(std::string_view key) {
    const bool hours = key.empty() || key == Key(BedtimeHours::PP_ENABLED) || key == Key(BedtimeHours::PP_FROM) ||
                       key == Key(BedtimeHours::PP_TO);
    if (hours && BedtimeHours::Load(Store(), keyPrefix) != _hours) Reload();
}

void BedtimeGuard::Reload() {
    _hours = BedtimeHours::Load(Store(), keyPrefix);
    if (enabledToggle) enabledToggle->SetIsOnWithoutNotify(_hours.enabled);
    ShowHours();
    Check();
}

void BedtimeGuard::OnEnable() {
    if (!_running.checker.IsRunning()) _running.checker = StartRoutine(CheckLoop());
}

void BedtimeGuard::OnDestroy() {
    UnbindControls();
    if (_running.storeListener) plat::Prefs::RemoveChangeListener(_running.storeListener);
    _running.storeListener = 0;
}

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

// A time that reads as none puts the stored one back in the field, with the hint.
void BedtimeGuard::TakeTypedMinute(const std::string& text, void (BedtimeGuard::*set)(int)) {
    int minute = 0;
    const bool typed = BedtimeHours::ParseMinute(text, minute);
    if (hint) hint->SetText(typed ? "" : HINT_NOT_A_TIME);
    if (typed)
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
    _hours.Store(Store(), keyPrefix);
    ShowHours();
    TrustWallClock();
    Check();
}

// The guard reads the trusted clock, which setting the device's clock does not move within a boot.
void BedtimeGuard::TrustWallClock() {
    plat::TrustedClock::Instance().TrustWallClock();
    _resumedNightEndUtc = 0;
}

void BedtimeGuard::ResumeStoredNight() {
    const std::optional<int64_t> stored = ParseSeconds(Store().GetString(Key(PP_NIGHT_END_UTC)));
    _keptNightEndUtc = stored.value_or(0);
    if (!stored || !_hours.IsSet()) return;
    const int64_t now = plat::TrustedClock::Instance().UtcSeconds();
    // A clock put back before a new boot cannot stretch the night beyond its length.
    _resumedNightEndUtc = std::clamp<int64_t>(*stored, now, now + _hours.NightLengthSeconds());
}

eng::Routine BedtimeGuard::CheckLoop() {
    for (;;) {
        co_await eng::RealSeconds(CHECK_SECONDS);
        Check();
    }
}

void BedtimeGuard::Check() {
    const int64_t now = plat::TrustedClock::Instance().UtcSeconds();
    const int64_t end = std::max(NightEndAfter(now), _resumedNightEndUtc);
    const bool night = _hours.IsSet() && end > now;
    KeepNightEnd(night ? end : 0);
    ShowNight(night);
}

// The end is the night's last local time read through the zone's rules: a change to or from summer time
// within the night moves it by the change, so the night still ends at the set hour.
int64_t BedtimeGuard::NightEndAfter(int64_t utcSeconds) const {
    const plat::LocalTime local = plat::TrustedClock::LocalTimeAt(utcSeconds);
    const int left = _hours.SecondsLeftAt(local.secondsOfDay);
    if (left <= 0) return 0;
    const int offsetAtEnd = plat::TrustedClock::LocalTimeAt(utcSeconds + left).utcOffsetSeconds;
    return utcSeconds + left + (local.utcOffsetSeconds - offsetAtEnd);
}

// Written when the night's end moves (a night begins or ends, a parent changes the hours), not every second.
void BedtimeGuard::KeepNightEnd(int64_t endUtc) {
    const bool bothKept = endUtc != 0 && _keptNightEndUtc != 0;
    if (endUtc == _keptNightEndUtc ||
        (bothKept && std::llabs(endUtc - _keptNightEndUtc) <= KEPT_END_SLACK_SECONDS))
        return;
    _keptNightEndUtc = endUtc;
    if (endUtc == 0)
        Store().DeleteKey(Key(PP_NIGHT_END_UTC));
    else
        Store().SetString(Key(PP_NIGHT_END_UTC), std::to_string(endUtc));
    plat::TrustedClock::Instance().Stamp();
}

void BedtimeGuard::ShowNight(bool shown) {
    if (shown == _nightShown) return;
    _nightShown = shown;
    if (nightScreen) nightScreen->SetActive(shown);
    if (verbose)
        eng::Log::Info(shown ? "[Bedtime] Écran de nuit affiché." : "[Bedtime] Écran de nuit retiré.");
    OnNightScreenChanged.Invoke(shown);
}
