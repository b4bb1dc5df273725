// WeekdayAllowance: the daily allowance set day by day (Monday to Sunday) or the same every day (stored
// by device/ChildAllowance), and the weekday of a local date.
#pragma once

#include <array>
#include <string>

#include "children/ChildKeys.h"

struct WeekdayAllowance {
    // 1 (the default): every day has the hours and minutes of the screen-time keys.
    static constexpr const char* PP_SAME_EVERY_DAY = childkeys::SAME_EVERY_DAY;
    static constexpr int DAYS = 7;
    static constexpr int MAX_MINUTES = 24 * 60;
    // Short French names, Monday first, for the settings.
    static constexpr std::array<const char*, DAYS> DAY_NAMES{"Lun", "Mar", "Mer", "Jeu", "Ven", "Sam", "Dim"};

    bool sameEveryDay = true;
    // Minutes of each day, Monday first.
    std::array<int, DAYS> minutes{};

    // "ScreenTime.Minutes.Monday" … "ScreenTime.Minutes.Sunday" (the first child's).
    static std::string MinutesKey(int weekday) { return childkeys::WEEKDAY_MINUTES[weekday]; }

    // The allowance of the day `ymd` in seconds: `sameDaySeconds` when every day is the same or the
    // date cannot be read.
    int SecondsFor(const std::string& ymd, int sameDaySeconds) const;

    // Monday = 0 … Sunday = 6 for a "YYYYMMDD" date; -1 when it is not one.
    static int WeekdayOf(const std::string& ymd);
    static int ClampMinutes(int value);
    // A day's minutes as a parent typed them: digits only (at most four, no sign), brought to 0 …
    // MAX_MINUTES; false for anything else. A plain function of the text, safe on any input.
    static bool ParseMinutes(const std::string& text, int& minutes);
};
