// HouseholdChildrenControl: each of the phone page's reads and changes carried out through the
// children's service; the limiter, the night screen and the list follow through the store's change
// notifications.
#include "app/mainscene/HouseholdChildrenControl.h"

#include "catalogue/ChannelsManager.h"

namespace {

// The catalogue's channels a parent may show or hide (those the catalogue itself hides stay out).
std::vector<ChildChannel> Channels(const ChildChannelRules& rules) {
    std::vector<ChildChannel> channels;
    ChannelsManager* manager = ChannelsManager::Instance();
    // Until the catalogue is ready the list is empty, which does not mean that every channel is
    // hidden.
    if (!manager || !manager->IsReady()) return channels;
    // The flag sent is "shown", the opposite of what the rules store, hence the negation.
    for (const auto& item : manager->GetAll(false))
        if (item && item->enabled) channels.push_back({item->id, item->name, !rules.Hides(item->id)});
    return channels;
}

// Midnight is 0 only; MINUTES_PER_DAY itself is refused.
bool IsMinuteOfDay(int minute) { return minute >= 0 && minute < BedtimeHours::MINUTES_PER_DAY; }

}  // namespace

// Gathers one child's state from separate service reads. A read that returns nothing leaves the
// matching fields of ChildStatus at their defaults instead of failing the whole status.
ChildStatus HouseholdChildrenControl::StatusOf(const ChildProfile& child) const {
    ChildStatus status;
    status.id = child.id;
    status.name = child.name.empty() ? UNNAMED_CHILD : child.name;
    // No value means no limit, so 0 seconds left means a spent allowance only when limitOn is
    // true.
    const std::optional<int> left = _children.SecondsLeftToday(child.id);
    status.limitOn = left.has_value();
    status.secondsLeftToday = left.value_or(0);
    status.paused = _children.IsPaused(child.id);
    if (const std::optional<BedtimeHours> bedtime = _children.Bedtime(child.id)) {
        status.bedtimeOn = bedtime->enabled;
        status.bedtimeFromMinute = bedtime->fromMinute;
        status.bedtimeToMinute = bedtime->toMinute;
    }
    if (const std::optional<ChildAllowanceSettings> settings = _children.AllowanceSettings(child.id)) {
        status.sameEveryDay = settings->weekdays.sameEveryDay;
        status.dayMinutes = settings->weekdays.minutes;
    }
    for (const DayWatchTime& day : _children.WeekHistory(child.id)) status.week.push_back({day.day, day.TotalSeconds()});
    // Without stored rules, default ones stand in, so the channels are still listed.
    status.channels = Channels(_children.ChannelRules(child.id).value_or(ChildChannelRules{}));
    return status;
}

std::vector<ChildStatus> HouseholdChildrenControl::Children() const {
    std::vector<ChildStatus> statuses;
    for (const ChildProfile& child : _children.Children()) statuses.push_back(StatusOf(child));
    return statuses;
}

bool HouseholdChildrenControl::AddMinutesToday(const std::string& childId, int minutes) {
    // Extra time is refused for a child without a limit, as there is no remaining time to add to.
    if (minutes <= 0 || !_children.SecondsLeftToday(childId)) return false;
    // The service counts in seconds: 15 minutes are passed as 900. Only a positive result counts
    // as success.
    return _children.AddExtraTimeToday(childId, minutes * 60) > 0;
}

bool HouseholdChildrenControl::SetPaused(const std::string& childId, bool paused) {
    return _children.SetPaused(childId, paused);
}

bool HouseholdChildrenControl::SetBedtime(const std::string& childId, bool on, int fromMinute, int toMinute) {
    // Starts from the stored hours, so an unknown child is refused and anything else BedtimeHours
    // holds is kept. The two minutes are not compared with each other: 1260 to 420, from 21:00 to
    // 07:00, passes.
    std::optional<BedtimeHours> hours = _children.Bedtime(childId);
    if (!hours || !IsMinuteOfDay(fromMinute) || !IsMinuteOfDay(toMinute)) return false;
    hours->enabled = on;
    hours->fromMinute = fromMinute;
    hours->toMinute = toMinute;
    return _children.SetBedtime(childId, *hours);
}

bool HouseholdChildrenControl::SetDayMinutes(const std::string& childId, int weekday, int minutes) {
    std::optional<ChildAllowanceSettings> settings = _children.AllowanceSettings(childId);
    // Weekdays run from 0 to DAYS - 1, while both 0 and MAX_MINUTES are accepted as minutes. The
    // range check must come before the weekday is used as an index below.
    if (!settings || weekday < 0 || weekday >= WeekdayAllowance::DAYS || minutes < 0 ||
        minutes > WeekdayAllowance::MAX_MINUTES)
        return false;
    // Setting one day switches the child to day-by-day allowances; the other days take the minutes
    // already stored for them.
    settings->weekdays.sameEveryDay = false;
    settings->weekdays.minutes[static_cast<std::size_t>(weekday)] = minutes;
    return _children.SetAllowanceSettings(childId, *settings);
}

bool HouseholdChildrenControl::SetChannelShown(const std::string& childId, const std::string& channelId,
                                               bool shown) {
    ChannelsManager* manager = ChannelsManager::Instance();
    // Only a channel the catalogue knows can be changed, so no rule is stored for an unknown id.
    if (!manager || !manager->GetById(channelId)) return false;
    return _children.SetChannelHidden(childId, channelId, !shown);
}
