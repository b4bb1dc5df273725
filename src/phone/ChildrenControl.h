// ChildrenControl: what the parent's phone page reads and changes for each child — the time left today,
// extra minutes, a pause, the bedtime, the minutes of each weekday, the week's history and the channels
// shown. The app implements it over its children; the page only ever speaks of a list of them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ChildChannel {
    std::string id;
    std::string name;
    bool shown = true;
};

struct ChildDay {
    std::string day;  // "yyyyMMdd"
    std::int64_t seconds = 0;
};

struct ChildStatus {
    std::string id;
    std::string name;
    bool limitOn = false;
    int secondsLeftToday = 0;
    bool paused = false;
    bool bedtimeOn = false;
    int bedtimeFromMinute = 0;
    int bedtimeToMinute = 0;
    bool sameEveryDay = true;
    std::array<int, 7> dayMinutes{};  // Monday first
    std::vector<ChildDay> week;       // the last 7 days, oldest first
    std::vector<ChildChannel> channels;
};

class ChildrenControl {
public:
    virtual ~ChildrenControl() = default;
    // Each child as it stands now. Main thread, as every method here.
    virtual std::vector<ChildStatus> Children() const = 0;
    // Each change returns false when the child is unknown or the change does not apply (the limit is off,
    // a value out of range, an unknown channel); nothing changes then.
    virtual bool AddMinutesToday(const std::string& childId, int minutes) = 0;
    virtual bool SetPaused(const std::string& childId, bool paused) = 0;
    virtual bool SetBedtime(const std::string& childId, bool on, int fromMinute, int toMinute) = 0;
    virtual bool SetDayMinutes(const std::string& childId, int weekday, int minutes) = 0;
    virtual bool SetChannelShown(const std::string& childId, const std::string& channelId, bool shown) = 0;
};
