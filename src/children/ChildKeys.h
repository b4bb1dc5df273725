// ChildKeys: the names of the keys each child has of their own in the preferences store (under the
// child's prefix), written once here for every folder that reads them.
#pragma once

#include <array>

namespace childkeys {

// The daily allowance (device/DailyScreenTimeLimiter, device/ChildAllowance).
inline constexpr const char* ALLOWANCE_ENABLED = "ScreenTime.Enabled";
inline constexpr const char* ALLOWANCE_HOURS = "ScreenTime.Hours";
inline constexpr const char* ALLOWANCE_MINUTES = "ScreenTime.Minutes";
inline constexpr const char* REMAINING_SECONDS = "ScreenTime.RemainingSeconds";
inline constexpr const char* LAST_RESET_YMD = "ScreenTime.LastResetDate";
inline constexpr const char* ALLOWANCE_YMD = "ScreenTime.AllowanceDate";
inline constexpr const char* SAME_EVERY_DAY = "ScreenTime.SameEveryDay";
// "ScreenTime.Minutes.Monday" … "ScreenTime.Minutes.Sunday", Monday first.
inline constexpr std::array<const char*, 7> WEEKDAY_MINUTES{
    "ScreenTime.Minutes.Monday", "ScreenTime.Minutes.Tuesday",  "ScreenTime.Minutes.Wednesday",
    "ScreenTime.Minutes.Thursday", "ScreenTime.Minutes.Friday", "ScreenTime.Minutes.Saturday",
    "ScreenTime.Minutes.Sunday"};
inline constexpr const char* PAUSED = "ScreenTime.Paused";
inline constexpr const char* EXTRA_SECONDS = "ScreenTime.ExtraSeconds";
inline constexpr const char* EXTRA_YMD = "ScreenTime.ExtraDate";

// The bedtime hours (device/BedtimeHours, device/BedtimeGuard).
inline constexpr const char* BEDTIME_ENABLED = "Bedtime.Enabled";
inline constexpr const char* BEDTIME_FROM = "Bedtime.From";
inline constexpr const char* BEDTIME_TO = "Bedtime.To";
inline constexpr const char* NIGHT_END_UTC = "Bedtime.NightEndUtc";

// The channel rules (children/ChildChannelRules).
inline constexpr const char* HIDDEN_CHANNELS = "Channels.HiddenForChild";
inline constexpr const char* FREE_CATEGORIES = "Categories.NotCounted";

// Every one of them, weekday minutes included.
inline constexpr std::array<const char*, 23> ALL{
    ALLOWANCE_ENABLED,  ALLOWANCE_HOURS,    ALLOWANCE_MINUTES,  REMAINING_SECONDS,  LAST_RESET_YMD,
    ALLOWANCE_YMD,      SAME_EVERY_DAY,     WEEKDAY_MINUTES[0], WEEKDAY_MINUTES[1], WEEKDAY_MINUTES[2],
    WEEKDAY_MINUTES[3], WEEKDAY_MINUTES[4], WEEKDAY_MINUTES[5], WEEKDAY_MINUTES[6], PAUSED,
    EXTRA_SECONDS,      EXTRA_YMD,          BEDTIME_ENABLED,    BEDTIME_FROM,       BEDTIME_TO,
    NIGHT_END_UTC,      HIDDEN_CHANNELS,    FREE_CATEGORIES};

}  // namespace childkeys
