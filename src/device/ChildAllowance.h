// ChildAllowance: one child's daily allowance as stored under their key prefix — the settings, the
// remainder and its day, the pause — with the day rule the limiter follows (a later day of the trusted
// clock refills, an earlier or the same one never does) and today's extra time.
#pragma once

#include <string>
#include <string_view>

#include "children/ChildKeys.h"
#include "device/WeekdayAllowance.h"

namespace plat {
class Prefs;
}

// What a parent sets: on or off, the same-every-day hours and minutes, and the days one by one.
struct ChildAllowanceSettings {
    static constexpr int DEFAULT_HOURS = 1;
    static constexpr int DEFAULT_MINUTES = 30;
    static constexpr int MAX_HOURS = 24;

    bool enabled = false;
    int hours = DEFAULT_HOURS;
    int minutes = DEFAULT_MINUTES;
    WeekdayAllowance weekdays;

    int SameDaySeconds() const { return hours * 3600 + minutes * 60; }
    // The allowance of the day `ymd`.
    int SecondsFor(const std::string& ymd) const { return weekdays.SecondsFor(ymd, SameDaySeconds()); }
    // Hours brought to 0 … 24, minutes to 0 … 59 (0 with 24 hours).
    static int ClampHours(int hours);
    static int ClampMinutes(int minutes, int hours);
};

// Where the allowance stands.
struct ChildAllowanceState {
    bool paused = false;
    int dailySeconds = 0;      // the allowance of the remainder's day
    int remainingSeconds = 0;  // extra time included
    std::string allowanceYmd;  // the day the remainder belongs to
    std::string lastResetYmd;  // the local date last seen by the day check
};

class ChildAllowance {
public:
    static constexpr const char* PP_PAUSED = childkeys::PAUSED;
    // Extra seconds given on the day of PP_EXTRA_YYYYMMDD (a day's extra is capped, never carried over).
    static constexpr const char* PP_EXTRA_SECONDS = childkeys::EXTRA_SECONDS;
    static constexpr const char* PP_EXTRA_YYYYMMDD = childkeys::EXTRA_YMD;

    ChildAllowance(plat::Prefs& store, std::string keyPrefix) : _store(store), _prefix(std::move(keyPrefix)) {}

    ChildAllowanceSettings LoadSettings() const;
    void StoreSettings(const ChildAllowanceSettings& settings) const;
    void StoreSameEveryDay(const WeekdayAllowance& weekdays) const;
    void StoreDay(const WeekdayAllowance& weekdays, int weekday) const;

    // The stored state as it was left (dates missing read as `today`).
    ChildAllowanceState LoadState(const ChildAllowanceSettings& settings, const std::string& today) const;
    // The day rule on `today`: a date later than the remainder's day (or a remainder with no valid
    // day) refills with the day's allowance when the allowance is on; an earlier or the same date
    // refills nothing, so that setting the date back and forth never buys a day. True when the state
    // changed (then the dates, and with a refill the remainder, are to be stored); `refilled` says
    // whether it refilled.
    static bool DayCheck(ChildAllowanceState& state, const ChildAllowanceSettings& settings, const std::string& today,
                         bool& refilled);
    // The remainder first, then the dates: a kill between the writes finds the day still new and
    // refills again, where the other order would lose the day's refill.
    void StoreRemaining(const ChildAllowanceState& state) const;
    void StoreDates(const ChildAllowanceState& state) const;

    // The stored state as the day check on `today` leaves it, nothing stored.
    ChildAllowanceState StateOn(const std::string& today) const;
    // Today's day check, stored; then `seconds` more for today, at most `maxPerDay` given on one day
    // in all. Returns the seconds given.
    int AddExtra(const std::string& today, int seconds, int maxPerDay);
    // The extra seconds given for the day `ymd` (0 for any other day).
    int ExtraOn(const std::string& ymd) const;
    bool IsPaused() const;
    void SetPaused(bool paused) const;

    // The key `name` under this child's prefix.
    std::string Key(std::string_view name) const { return _prefix + std::string(name); }

private:
    plat::Prefs& _store;
    std::string _prefix;
};
