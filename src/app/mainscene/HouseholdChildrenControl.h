// HouseholdChildrenControl: the phone page's view of the device's children, over the children's
// service (profiles, allowance, extra time, pause, bedtime, history, channels hidden per child) and
// the channel catalogue.
#pragma once

#include "app/kit/ChildrenService.h"
#include "phone/ChildrenControl.h"

class HouseholdChildrenControl : public ChildrenControl {
public:
    // The name shown for the first child of a device set up before children had names.
    static constexpr const char* UNNAMED_CHILD = "Mon enfant";

    std::vector<ChildStatus> Children() const override;
    bool AddMinutesToday(const std::string& childId, int minutes) override;
    bool SetPaused(const std::string& childId, bool paused) override;
    bool SetBedtime(const std::string& childId, bool on, int fromMinute, int toMinute) override;
    bool SetDayMinutes(const std::string& childId, int weekday, int minutes) override;
    bool SetChannelShown(const std::string& childId, const std::string& channelId, bool shown) override;

private:
    ChildStatus StatusOf(const ChildProfile& child) const;
    mutable ChildrenService _children;
};
