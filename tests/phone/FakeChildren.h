// FakeChildren: one child held in memory for the phone page's tests, with the changes the page made.
#pragma once

#include <string>
#include <vector>

#include "phone/ChildrenControl.h"

// Each setter checks its id, and its ranges where it has them, before it writes to the one public
// child, so a refused call returns false and leaves the child as it was. Tests read that child
// directly to see what a request did.
class FakeChildren : public ChildrenControl {
public:
    ChildStatus child;

    FakeChildren() {
        child.id = "enfant";
        child.name = "Léa";
        child.limitOn = true;
        child.secondsLeftToday = 10 * 60;
        // The window may run past midnight: 1200 to 420 is 20:00 to 07:00.
        child.bedtimeFromMinute = 20 * 60;
        child.bedtimeToMinute = 7 * 60;
        child.dayMinutes = {60, 60, 90, 60, 60, 120, 120};
        // Seven consecutive days that cross a month's end, one of them with zero.
        child.week = {{"20270128", 600}, {"20270129", 0},    {"20270130", 1800}, {"20270131", 3600},
                      {"20270201", 60},  {"20270202", 2400}, {"20270203", 900}};
        child.channels = {{"c1", "Les Dinos", true}, {"c2", "Chansons", true}};
    }

    // Hands out a copy, so changing the result does not touch child.
    std::vector<ChildStatus> Children() const override { return {child}; }
    bool AddMinutesToday(const std::string& id, int minutes) override {
        if (id != child.id || !child.limitOn) return false;
        child.secondsLeftToday += minutes * 60;
        return true;
    }
    bool SetPaused(const std::string& id, bool paused) override {
        if (id != child.id) return false;
        child.paused = paused;
        return true;
    }
    bool SetBedtime(const std::string& id, bool on, int from, int to) override {
        // Minutes of the day run from 0 to 1439; from may be greater than to.
        if (id != child.id || from < 0 || from >= 1440 || to < 0 || to >= 1440) return false;
        child.bedtimeOn = on;
        child.bedtimeFromMinute = from;
        child.bedtimeToMinute = to;
        return true;
    }
    bool SetDayMinutes(const std::string& id, int weekday, int minutes) override {
        // 1440 is allowed here because it is a length, a full day, not a time of day.
        if (id != child.id || minutes < 0 || minutes > 1440) return false;
        child.sameEveryDay = false;
        child.dayMinutes[weekday] = minutes;
        return true;
    }
    bool SetChannelShown(const std::string& id, const std::string& channelId, bool shown) override {
        if (id != child.id) return false;
        for (ChildChannel& channel : child.channels)
            if (channel.id == channelId) {
                channel.shown = shown;
                return true;
            }
        return false;
    }
};
