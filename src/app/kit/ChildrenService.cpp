// ChildrenService: each child's allowance, pause, bedtime, history and channel rules read and written
// under the child's keys.
#include "app/kit/ChildrenService.h"

#include "platform/device/TrustedClock.h"
#include "platform/prefs/Prefs.h"

namespace {

// Answers for one child at a time by checking the id with Exists, then building a short-lived view
// of that child's stored values, changing or reading it, and letting it go. Allowance and bedtime
// go through the child's key prefix, channel rules through the id itself. Calls that depend on the
// day take it from the trusted clock, so allowance, extra time and history agree on what today is.
std::string TrustedToday() { return plat::TrustedClock::Instance().LocalDateYmd(); }

}  // namespace

plat::Prefs& ChildrenService::Store() { return plat::Prefs::Instance(); }

ChildAllowance ChildrenService::AllowanceOf(std::string_view childId) {
    // Cheap helper with no check of its own: callers test Exists first, so that no values are
    // written under the keys of an unknown child.
    return ChildAllowance(Store(), ChildProfiles::KeyPrefix(childId));
}

std::optional<ChildAllowanceState> ChildrenService::Allowance(std::string_view childId) const {
    if (!Exists(childId)) return std::nullopt;
    return AllowanceOf(childId).StateOn(TrustedToday());
}

std::optional<int> ChildrenService::SecondsLeftToday(std::string_view childId) const {
    // The switch is tested before the time is read, so that no limit (nullopt) stays distinct from
    // a limit already used up (0 seconds).
    if (!Exists(childId) || !AllowanceOf(childId).LoadSettings().enabled) return std::nullopt;
    return AllowanceOf(childId).StateOn(TrustedToday()).remainingSeconds;
}

int ChildrenService::AddExtraTimeToday(std::string_view childId, int seconds) {
    if (!Exists(childId)) return 0;
    // The daily limit is 4 * 3600 = 14400 seconds. The caller gets the amount AddExtra reports,
    // which need not equal the request.
    const int given = AllowanceOf(childId).AddExtra(TrustedToday(), seconds, MAX_EXTRA_SECONDS_A_DAY);
    plat::TrustedClock::Instance().Stamp();
    return given;
}

bool ChildrenService::SetPaused(std::string_view childId, bool paused) {
    if (!Exists(childId)) return false;
    AllowanceOf(childId).SetPaused(paused);
    // True means that the child exists; unlike the channel rule setters, this does not report the
    // outcome of the write.
    return true;
}

bool ChildrenService::IsPaused(std::string_view childId) const {
    return Exists(childId) && AllowanceOf(childId).IsPaused();
}

std::optional<BedtimeHours> ChildrenService::Bedtime(std::string_view childId) const {
    if (!Exists(childId)) return std::nullopt;
    return BedtimeHours::Load(Store(), ChildProfiles::KeyPrefix(childId));
}

bool ChildrenService::SetBedtime(std::string_view childId, const BedtimeHours& hours) {
    if (!Exists(childId)) return false;
    hours.Store(Store(), ChildProfiles::KeyPrefix(childId));
    // The hours are local times read as the device's clock shows them, which the parent sees.
    plat::TrustedClock::Instance().TrustWallClock();
    return true;
}

std::optional<ChildAllowanceSettings> ChildrenService::AllowanceSettings(std::string_view childId) const {
    if (!Exists(childId)) return std::nullopt;
    return AllowanceOf(childId).LoadSettings();
}

bool ChildrenService::SetAllowanceSettings(std::string_view childId, const ChildAllowanceSettings& settings) {
    if (!Exists(childId)) return false;
    AllowanceOf(childId).StoreSettings(settings);
    return true;
}

std::vector<DayWatchTime> ChildrenService::WeekHistory(std::string_view childId) const {
    if (!Exists(childId)) return {};
    return WatchHistory::LastDays(std::string(childId), TrustedToday(), WEEK_DAYS);
}

std::optional<ChildChannelRules> ChildrenService::ChannelRules(std::string_view childId) const {
    if (!Exists(childId)) return std::nullopt;
    return ChildChannelRules::Load(Store(), childId);
}

bool ChildrenService::SetChannelHidden(std::string_view childId, std::string_view channelId, bool hidden) {
    if (!Exists(childId)) return false;
    // The whole set is loaded afresh, one entry changed and the set stored again. Starting from an
    // older copy would undo changes made to the child's other rules in between.
    ChildChannelRules rules = ChildChannelRules::Load(Store(), childId);
    rules.SetHidden(channelId, hidden);
    return rules.Store(Store(), childId);
}

bool ChildrenService::SetCategoryCounts(std::string_view childId, std::string_view category, bool counts) {
    if (!Exists(childId)) return false;
    ChildChannelRules rules = ChildChannelRules::Load(Store(), childId);
    rules.SetCounts(category, counts);
    // False therefore has two causes: an unknown child, or a Store call that reported failure.
    return rules.Store(Store(), childId);
}
