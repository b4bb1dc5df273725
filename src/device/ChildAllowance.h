// ChildAllowance: one child's daily allowance as stored under their key prefix — the settings, the
// remainder and its day, the pause — with the day rule the limiter follows (a later day of the trusted
// clock refills, an earlier or the same one never does) and today's extra time.
#pragma once

#include <string>
#include <string_view>

#include "device/WeekdayAllowance.h"

namespace plat {
class Prefs;
}

// What a parent sets: on or off, the same-every-day hours and minutes, and the days one by one.
struct ChildAllowanceSettings {
    bool enabled = false;
    int hours = 1;
    int minutes = 30;
    WeekdayAllowance weekdays;
};

// Where the allowance stands on one day.
struct ChildAllowanceState {
    bool enabled = false;
    bool paused = false;
    int dailySeconds = 0;      // the allowance of the remainder's day
    int remainingSeconds = 0;  // extra time included
    std::string allowanceYmd;  // the day the remainder belongs to
    std::string lastResetYmd;  // the local date last seen by the day check
};

class ChildAllowance {
public:
    // 1 while a parent has paused the child's watching.
    static constexpr const char* PP_PAUSED = "ScreenTime.Paused";
    // Extra seconds given on the day of PP_EXTRA_YYYYMMDD (a day's extra is capped, never carried over).
    static constexpr const char* PP_EXTRA_SECONDS = "ScreenTime.ExtraSeconds";
    static constexpr const char* PP_EXTRA_YYYYMMDD = "ScreenTime.ExtraDate";

    ChildAllowance(plat::Prefs& store, std::string keyPrefix) : _store(store), _prefix(std::move(keyPrefix)) {}

    ChildAllowanceSettings LoadSettings() const;
    void StoreSettings(const ChildAllowanceSettings& settings) const;
    // The stored state as the day check on `today` leaves it, without storing anything.
    ChildAllowanceState StateOn(const std::string& today) const;
    // The day check on `today`, stored (the remainder first, then the dates); true when it refilled.
    bool CatchUp(const std::string& today);
    // Adds `seconds` (of at most `maxPerDay` given on `today`) to today's remainder; the seconds
    // actually given.
    int AddExtra(const std::string& today, int seconds, int maxPerDay);
    void SetPaused(bool paused) const;

    // The key `name` under this child's prefix.
    std::string Key(std::string_view name) const { return _prefix + std::string(name); }

private:
    plat::Prefs& _store;
    std::string _prefix;
};
