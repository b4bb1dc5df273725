// ChildAllowance: reading and writing one child's allowance keys, the day rule and the extra time.
#include "device/ChildAllowance.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/device/CivilDate.h"
#include "platform/prefs/Prefs.h"

namespace {

// A real calendar date as "yyyyMMdd" (a stored text may be anything).
bool IsYmd(const std::string& text) { return plat::CivilDate::FromYmd(text).has_value(); }

}  // namespace

int ChildAllowanceSettings::ClampHours(int hours) { return std::clamp(hours, 0, MAX_HOURS); }

// With 24 hours the minutes drop to 0, so the same-day allowance never exceeds 86400 s.
int ChildAllowanceSettings::ClampMinutes(int minutes, int hours) {
    return hours >= MAX_HOURS ? 0 : std::clamp(minutes, 0, 59);
}

ChildAllowanceSettings ChildAllowance::LoadSettings() const {
    ChildAllowanceSettings settings;
    // Just 1 reads as on, and a missing key as off; the same-every-day flag below is the reverse,
    // on unless 0 is stored.
    settings.enabled = _store.GetInt(Key(childkeys::ALLOWANCE_ENABLED), 0) == 1;
    const int storedHours = _store.GetInt(Key(childkeys::ALLOWANCE_HOURS), ChildAllowanceSettings::DEFAULT_HOURS);
    settings.hours = ChildAllowanceSettings::ClampHours(storedHours);
    settings.minutes = ChildAllowanceSettings::ClampMinutes(
        _store.GetInt(Key(childkeys::ALLOWANCE_MINUTES), ChildAllowanceSettings::DEFAULT_MINUTES), storedHours);
    settings.weekdays.sameEveryDay = _store.GetInt(Key(childkeys::SAME_EVERY_DAY), 1) != 0;
    // A weekday without a key of its own takes the same-day allowance: 1 h 30 gives 5400 / 60 = 90
    // minutes. The hours and minutes must therefore be read before this loop.
    for (int day = 0; day < WeekdayAllowance::DAYS; ++day)
        settings.weekdays.minutes[day] = WeekdayAllowance::ClampMinutes(
            _store.GetInt(Key(childkeys::WEEKDAY_MINUTES[day]), settings.SameDaySeconds() / 60));
    return settings;
}

// One change: a listener never reads settings half written.
void ChildAllowance::StoreSettings(const ChildAllowanceSettings& settings) const {
    // The hours are clamped first because the minutes depend on them: 25 h 40 is stored as 24 h 0.
    const int hours = ChildAllowanceSettings::ClampHours(settings.hours);
    std::vector<std::pair<std::string, int>> values{
        {Key(childkeys::ALLOWANCE_ENABLED), settings.enabled ? 1 : 0},
        {Key(childkeys::ALLOWANCE_HOURS), hours},
        {Key(childkeys::ALLOWANCE_MINUTES), ChildAllowanceSettings::ClampMinutes(settings.minutes, hours)},
        {Key(childkeys::SAME_EVERY_DAY), settings.weekdays.sameEveryDay ? 1 : 0}};
    for (int day = 0; day < WeekdayAllowance::DAYS; ++day)
        values.emplace_back(Key(childkeys::WEEKDAY_MINUTES[day]),
                            WeekdayAllowance::ClampMinutes(settings.weekdays.minutes[day]));
    _store.SetInts(values);
}

void ChildAllowance::StoreSameEveryDay(const WeekdayAllowance& weekdays) const {
    _store.SetInt(Key(childkeys::SAME_EVERY_DAY), weekdays.sameEveryDay ? 1 : 0);
}

// `weekday` indexes both arrays unchecked, so the caller must pass 0 to DAYS - 1.
void ChildAllowance::StoreDay(const WeekdayAllowance& weekdays, int weekday) const {
    _store.SetInt(Key(childkeys::WEEKDAY_MINUTES[weekday]), WeekdayAllowance::ClampMinutes(weekdays.minutes[weekday]));
}

// Each default builds on the value read before it, so the order matters: a missing remainder's day
// falls back to the last date seen, and a missing remainder to that day's full allowance. With
// nothing stored, both dates are `today` and DayCheck has nothing to do.
ChildAllowanceState ChildAllowance::LoadState(const ChildAllowanceSettings& settings, const std::string& today) const {
    ChildAllowanceState state;
    state.paused = IsPaused();
    state.lastResetYmd = _store.GetString(Key(childkeys::LAST_RESET_YMD), today);
    state.allowanceYmd = _store.GetString(Key(childkeys::ALLOWANCE_YMD), state.lastResetYmd);
    // Taken for the remainder's day, not for `today`; DayCheck moves it on when a new day begins.
    state.dailySeconds = settings.SecondsFor(state.allowanceYmd);
    state.remainingSeconds = std::max(0, _store.GetInt(Key(childkeys::REMAINING_SECONDS), state.dailySeconds));
    return state;
}

bool ChildAllowance::DayCheck(ChildAllowanceState& state, const ChildAllowanceSettings& settings,
                              const std::string& today, bool& refilled) {
    refilled = false;
    if (today == state.lastResetYmd) return false;
    // Dates as yyyyMMdd sort as text in calendar order. With the remainder's day at 20240310,
    // setting the date back to 20240309 and then forward to 20240310 refills nothing; 20240311
    // does. An invalid stored day counts as past, since a text sorting after every date would
    // otherwise block refills for good.
    const bool newDay = !IsYmd(state.allowanceYmd) || today > state.allowanceYmd;
    if (newDay) {
        state.dailySeconds = settings.SecondsFor(today);
        // With the allowance off the remainder stays as it was, yet the day still moves on and
        // `refilled` is still true.
        if (settings.enabled) state.remainingSeconds = state.dailySeconds;
        state.allowanceYmd = today;
        refilled = true;
    }
    // Recorded even without a refill, so the next check on the same date returns early.
    state.lastResetYmd = today;
    return true;
}

void ChildAllowance::StoreRemaining(const ChildAllowanceState& state) const {
    _store.SetInt(Key(childkeys::REMAINING_SECONDS), state.remainingSeconds);
}

void ChildAllowance::StoreDates(const ChildAllowanceState& state) const {
    // Both dates are stored: the remainder's day must outlive a restart once the two differ.
    _store.SetString(Key(childkeys::ALLOWANCE_YMD), state.allowanceYmd);
    _store.SetString(Key(childkeys::LAST_RESET_YMD), state.lastResetYmd);
}

// DayCheck works on a local copy and its result is dropped, so a caller can look at today's state
// without using up the refill.
ChildAllowanceState ChildAllowance::StateOn(const std::string& today) const {
    const ChildAllowanceSettings settings = LoadSettings();
    ChildAllowanceState state = LoadState(settings, today);
    bool refilled = false;
    DayCheck(state, settings, today, refilled);
    return state;
}

int ChildAllowance::AddExtra(const std::string& today, int seconds, int maxPerDay) {
    const ChildAllowanceSettings settings = LoadSettings();
    ChildAllowanceState state = LoadState(settings, today);
    bool refilled = false;
    // The day check comes before the extra is added: a refill overwrites the remainder and would
    // wipe out seconds given earlier.
    if (DayCheck(state, settings, today, refilled)) {
        if (refilled) StoreRemaining(state);
        StoreDates(state);
    }
    // Extra time belongs to the remainder's day: with the date set back it is still that day's.
    const std::string day = state.allowanceYmd;
    const int givenToday = ExtraOn(day);
    // With a cap of 3600 s and 3000 s already given, a request for 900 s gives 600. The inner max
    // keeps the upper bound from going below 0 when the cap is now lower than what was given, as
    // std::clamp needs ordered bounds.
    const int given = std::clamp(seconds, 0, std::max(0, maxPerDay - givenToday));
    if (given == 0) return 0;
    state.remainingSeconds += given;
    StoreRemaining(state);
    _store.SetString(Key(childkeys::EXTRA_YMD), day);
    // The day's running total, not this gift alone, since the next call measures its room against
    // it. After a change of day ExtraOn returned 0, so the count starts afresh.
    _store.SetInt(Key(childkeys::EXTRA_SECONDS), givenToday + given);
    return given;
}

int ChildAllowance::ExtraOn(const std::string& ymd) const {
    if (_store.GetString(Key(childkeys::EXTRA_YMD)) != ymd) return 0;
    // A negative stored count reads as 0; otherwise it would widen the room left under the cap.
    return std::max(0, _store.GetInt(Key(childkeys::EXTRA_SECONDS), 0));
}

bool ChildAllowance::IsPaused() const { return _store.GetInt(Key(childkeys::PAUSED), 0) == 1; }

// Not paused is kept as a missing key, which IsPaused reads as 0.
void ChildAllowance::SetPaused(bool paused) const {
    if (paused)
        _store.SetInt(Key(childkeys::PAUSED), 1);
    else
        _store.DeleteKey(Key(childkeys::PAUSED));
}
