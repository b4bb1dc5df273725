// ChildrenService: everything a parent's screen needs to know and change about each child in one
// place — the profiles, time left today, extra time today, a pause, the bedtime, the day-by-day
// minutes, the week's history and the channels shown — read and written in the preferences store.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "children/ChildChannelRules.h"
#include "children/ChildProfiles.h"
#include "device/BedtimeHours.h"
#include "device/ChildAllowance.h"
#include "device/WeekdayAllowance.h"
#include "stats/WatchHistory.h"

// Every method reads or writes the store at once, so a value is never stale and the screens of the
// app (the limiter, the night screen, the list, the history) follow the change through their
// Prefs::AddChangeListener. Main thread only: a server thread posts its calls (MainThread::Post).
// A child id that is not one of the profiles changes nothing and reads as nothing.
//
// Who changed what: Prefs::AddChangeListener tells every key; ChildProfiles::ChildOfKey(key) says
// whose it is ("" for the device's own keys, like the PIN's).
class ChildrenService {
public:
    static constexpr int MAX_EXTRA_SECONDS_A_DAY = 4 * 3600;
    static constexpr int WEEK_DAYS = 7;

    // Over the process-wide store (Prefs::Instance(), looked up at each call).
    ChildrenService() = default;

    ChildProfiles& Profiles() { return _profiles; }
    std::vector<ChildProfile> Children() const { return _profiles.All(); }

    // The child's allowance as it stands on the trusted clock's today: a day not refilled yet counts
    // as refilled (the limiter does the same when that child next watches).
    std::optional<ChildAllowanceState> Allowance(std::string_view childId) const;
    // Seconds left today; nullopt when the child has no allowance switched on.
    std::optional<int> SecondsLeftToday(std::string_view childId) const;
    // Extra time for today only (at most MAX_EXTRA_SECONDS_A_DAY in a day): added to what is left
    // now, gone at midnight with the rest of the day's remainder, never carried over. The seconds given.
    int AddExtraTimeToday(std::string_view childId, int seconds);
    // A pause stops the child's watching at once (the limit screen comes up) until it is lifted.
    bool SetPaused(std::string_view childId, bool paused);
    bool IsPaused(std::string_view childId) const;

    std::optional<BedtimeHours> Bedtime(std::string_view childId) const;
    bool SetBedtime(std::string_view childId, const BedtimeHours& hours);
    // The day-by-day minutes (or the same every day) and the same-every-day hours and minutes.
    std::optional<ChildAllowanceSettings> AllowanceSettings(std::string_view childId) const;
    bool SetAllowanceSettings(std::string_view childId, const ChildAllowanceSettings& settings);

    // The child's last seven days up to the trusted clock's today, oldest first.
    std::vector<DayWatchTime> WeekHistory(std::string_view childId) const;

    std::optional<ChildChannelRules> ChannelRules(std::string_view childId) const;
    bool SetChannelHidden(std::string_view childId, std::string_view channelId, bool hidden);
    bool SetCategoryCounts(std::string_view childId, std::string_view category, bool counts);

private:
    bool Exists(std::string_view childId) const { return _profiles.Find(childId).has_value(); }
    static plat::Prefs& Store();
    static ChildAllowance AllowanceOf(std::string_view childId);
    ChildProfiles _profiles;
};
