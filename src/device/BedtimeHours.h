// BedtimeHours: the hours of the night screen as kept in the preferences (on or off, from and to in
// minutes of the day), where a time of day lies in them, and their "HH:MM" form.
#pragma once

#include <string>
#include <string_view>

#include "children/ChildKeys.h"

namespace plat {
class Prefs;
}

struct BedtimeHours {
    // The first child's keys; another child's are the same under their prefix.
    static constexpr const char* PP_ENABLED = childkeys::BEDTIME_ENABLED;
    static constexpr const char* PP_FROM = childkeys::BEDTIME_FROM;
    static constexpr const char* PP_TO = childkeys::BEDTIME_TO;
    static constexpr int DEFAULT_FROM = 20 * 60;
    static constexpr int DEFAULT_TO = 7 * 60;
    static constexpr int MINUTES_PER_DAY = 24 * 60;

    bool enabled = false;
    // Minutes of the day the night begins and ends; an end before the beginning is the next morning.
    int fromMinute = DEFAULT_FROM;
    int toMinute = DEFAULT_TO;

    // The stored hours of the child of `keyPrefix`; values out of the day are brought into it.
    static BedtimeHours Load(plat::Prefs& store, std::string_view keyPrefix);
    void Store(plat::Prefs& store, std::string_view keyPrefix) const;
    bool operator==(const BedtimeHours&) const = default;

    // On, with a night of some length (the same beginning and end make no bedtime).
    bool IsSet() const { return enabled && fromMinute != toMinute; }
    int NightLengthSeconds() const;
    // The seconds from `secondsOfDay` to the end of the night it lies in; 0 outside the night or when off.
    int SecondsLeftAt(int secondsOfDay) const;

    // "07:30".
    static std::string FormatMinute(int minuteOfDay);
    // The minute of the day a parent typed: "7:30", "07:30", "7h30", "7h", "7", "0730"; false for anything
    // else ("24:00", "7:5", "-0", signs, letters). A plain function of the text, safe on any input.
    static bool ParseMinute(const std::string& text, int& minuteOfDay);
};
