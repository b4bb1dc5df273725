// HouseholdChildrenControlTest: the phone page's view of a device with several children lists each
// one, and a change made for one child reaches that child only.
#include <gtest/gtest.h>

#include <string>

#include "ChildrenFixture.h"
#include "app/mainscene/HouseholdChildrenControl.h"

namespace {

// Tests the control behind the phone page on a device with two children who start with the same
// allowance. Changes go in through the control and are read back as a fresh list of statuses, so
// each test sees what the page would show.
class HouseholdChildrenControlTest : public ChildrenFixture {
protected:
    HouseholdChildrenControlTest() {
        // A service of its own, gone when the constructor ends: the control finds these children
        // and settings in the shared preferences.
        ChildrenService service;
        tom = *service.Profiles().Add("Tom", {AvatarFigure::Bear, AvatarColour::Green});
        ChildAllowanceSettings settings;
        settings.enabled = true;
        settings.hours = 0;
        settings.minutes = 30;
        settings.weekdays.minutes.fill(30);
        for (const std::string& id : {std::string(ChildProfiles::FIRST_CHILD_ID), tom})
            EXPECT_TRUE(service.SetAllowanceSettings(id, settings));
    }

    // The pointer leads into the caller's list and is good only until that list is assigned again;
    // an id not in the list gives null.
    const ChildStatus* Find(const std::vector<ChildStatus>& children, const std::string& id) {
        for (const ChildStatus& child : children)
            if (child.id == id) return &child;
        return nullptr;
    }

    HouseholdChildrenControl control;
    const std::string first = ChildProfiles::FIRST_CHILD_ID;
    std::string tom;
};

TEST_F(HouseholdChildrenControlTest, EachChildIsListedAndAChangeReachesThatChildOnly) {
    std::vector<ChildStatus> children = control.Children();
    ASSERT_EQ(children.size(), 2u);
    // The first child of a device set up before names still has one on the page.
    EXPECT_EQ(Find(children, first)->name, HouseholdChildrenControl::UNNAMED_CHILD);
    EXPECT_EQ(Find(children, tom)->name, "Tom");
    EXPECT_EQ(Find(children, tom)->secondsLeftToday, 30 * 60);

    EXPECT_TRUE(control.AddMinutesToday(tom, 15));
    EXPECT_TRUE(control.SetPaused(tom, true));
    EXPECT_TRUE(control.SetBedtime(tom, true, 21 * 60, 7 * 60));
    EXPECT_TRUE(control.SetDayMinutes(tom, 2, 45));

    // A new list, since the old one is a copy from before the changes. The children have to be
    // looked up in it again.
    children = control.Children();
    const ChildStatus& changed = *Find(children, tom);
    const ChildStatus& other = *Find(children, first);
    // These are the 30 minutes of the allowance plus the 15 added, not the 45 set for day 2, a
    // Wednesday.
    EXPECT_EQ(changed.secondsLeftToday, 45 * 60);
    EXPECT_EQ(other.secondsLeftToday, 30 * 60);
    EXPECT_TRUE(changed.paused);
    EXPECT_FALSE(other.paused);
    EXPECT_TRUE(changed.bedtimeOn);
    EXPECT_EQ(changed.bedtimeFromMinute, 21 * 60);
    EXPECT_FALSE(other.bedtimeOn);
    // Giving one day its own minutes also ends the same allowance for every day.
    EXPECT_FALSE(changed.sameEveryDay);
    EXPECT_EQ(changed.dayMinutes[2], 45);
    EXPECT_EQ(changed.dayMinutes[3], 30) << "the other days keep their minutes";
    EXPECT_TRUE(other.sameEveryDay);
}

TEST_F(HouseholdChildrenControlTest, ChangesOutsideTheRulesOrForNobodyAreRefused) {
    EXPECT_FALSE(control.AddMinutesToday("9", 15));
    EXPECT_FALSE(control.SetPaused("9", true));
    EXPECT_FALSE(control.AddMinutesToday(tom, 0));
    EXPECT_FALSE(control.SetBedtime(tom, true, -1, 7 * 60));
    // The last minute of a day is one less than this, so the end is just out of range.
    EXPECT_FALSE(control.SetBedtime(tom, true, 21 * 60, BedtimeHours::MINUTES_PER_DAY));
    // Days run from 0 to 6.
    EXPECT_FALSE(control.SetDayMinutes(tom, 7, 30));
    EXPECT_FALSE(control.SetDayMinutes(tom, 0, -5));
    EXPECT_FALSE(control.SetChannelShown(tom, "no-such-channel", false));
    // The calls for child 9 created nobody.
    EXPECT_EQ(control.Children().size(), 2u);
}

}  // namespace
