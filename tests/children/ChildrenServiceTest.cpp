// ChildrenServiceTest: each child's allowance, extra time, pause, bedtime, history and channel rules
// through the service, apart from the other children's, and followed by a running limiter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildrenFixture.h"
#include "app/kit/ChildrenService.h"
#include "device/DailyScreenTimeLimiter.h"
#include "engine/core/SceneObject.h"
#include "platform/prefs/WatchHistoryTable.h"

namespace {

// Checks the children's service against stored preferences and a clock moved by hand. Tests store
// a child's allowance and remainder, change something through the service, then read the result
// back through the service, the preferences or a running limiter. The limiter shares nothing with
// the service but the child's stored keys and the changes it is told of, so several tests compare
// the two. Nearly every change to one child is followed by a look at another, whose values must
// not move.
class ChildrenServiceTest : public ChildrenFixture {
protected:
    ChildrenServiceTest() {
        tom = *service.Profiles().Add("Tom", {AvatarFigure::Bear, AvatarColour::Green});
        zoe = *service.Profiles().Add("Zoé", {AvatarFigure::Cat, AvatarColour::Pink});
    }

    // The child's allowance on, `minutes` every day, today's remainder `left`.
    void StoreAllowance(const std::string& id, int minutes, int left) {
        // The minutes are given twice, as hours and minutes and as a figure for each weekday, so
        // both forms agree: 45 becomes 0 h 45 and seven times 45, 60 becomes 1 h 0.
        ChildAllowanceSettings settings;
        settings.enabled = true;
        settings.hours = minutes / 60;
        settings.minutes = minutes % 60;
        settings.weekdays.minutes.fill(minutes);
        ASSERT_TRUE(service.SetAllowanceSettings(id, settings));
        // Written after the settings, so that this remainder is the one that stands whatever
        // saving the settings stored.
        prefs().SetInt(ChildProfiles::Key(id, childkeys::REMAINING_SECONDS), left);
        // Both stamps carry the day of the tests, which makes `left` today's remainder. With an
        // earlier stamp the service would answer with a full new allowance instead.
        for (const char* key : {childkeys::LAST_RESET_YMD, childkeys::ALLOWANCE_YMD})
            prefs().SetString(ChildProfiles::Key(id, key), "20270104");
    }

    // A limiter of the child's, `counts` saying whether the watching counts from its first tick.
    DailyScreenTimeLimiter* SpawnLimiter(const std::string& id, bool counts = true) {
        eng::SceneObject* object = eng::SceneObject::Create("Limiter");
        // The object is inactive while the key prefix and the counting flag are set, and made
        // active last, so the limiter begins on this child's keys.
        object->SetActive(false);
        auto* limiter = object->AddComponent<DailyScreenTimeLimiter>();
        limiter->keyPrefix = ChildProfiles::KeyPrefix(id);
        limiter->SetWatchingCounts(counts);
        object->SetActive(true);
        return limiter;
    }

    ChildrenService service;
    // The ids are kept as Add gave them. The first child needs no such field, being there from the
    // start as "1".
    std::string tom;
    std::string zoe;
};

TEST_F(ChildrenServiceTest, ExtraTimeAddsExactlyItsSecondsTodayAndEndsAtMidnight) {
    StoreAllowance(tom, 30, 120);
    // The result is the seconds really added, which can be fewer than asked.
    EXPECT_EQ(service.AddExtraTimeToday(tom, 15 * 60), 900);
    EXPECT_EQ(service.SecondsLeftToday(tom), 120 + 900);
    EXPECT_EQ(service.AddExtraTimeToday(tom, 30 * 60), 1800);
    EXPECT_EQ(service.SecondsLeftToday(tom), 120 + 2700);
    // A day's extra time is capped, whatever is asked.
    EXPECT_EQ(service.AddExtraTimeToday(tom, 24 * 3600), ChildrenService::MAX_EXTRA_SECONDS_A_DAY - 2700);
    // The earlier calls used up the day's cap, so even one minute more adds nothing.
    EXPECT_EQ(service.AddExtraTimeToday(tom, 60), 0);
    EXPECT_EQ(service.AddExtraTimeToday(tom, -600), 0);

    // Midnight: the new day has its own allowance, nothing carried over; the cap starts again.
    clock().Pass(9 * 3600 + 1);
    // The nine hours and a second take the fixture's clock past midnight. What is left is the
    // plain 1800, without yesterday's remainder or extra time.
    EXPECT_EQ(service.SecondsLeftToday(tom), 30 * 60);
    EXPECT_EQ(service.AddExtraTimeToday(tom, 15 * 60), 900);
    EXPECT_EQ(service.SecondsLeftToday(tom), 30 * 60 + 900);
}

TEST_F(ChildrenServiceTest, EachChildHasTheirOwnAllowanceAndAClockSetBackRefillsNobody) {
    StoreAllowance("1", 60, 0);
    StoreAllowance(tom, 30, 600);
    EXPECT_EQ(service.SecondsLeftToday("1"), 0);
    EXPECT_EQ(service.SecondsLeftToday(tom), 600);
    // No value means no limit, which differs from 0, an allowance used up.
    EXPECT_EQ(service.SecondsLeftToday(zoe), std::nullopt) << "Zoé has no allowance switched on";
    service.AddExtraTimeToday(tom, 900);
    EXPECT_EQ(service.SecondsLeftToday("1"), 0) << "extra time is the child's own";

    // The date set back and the device restarted: the latest day refilled stays the latest.
    clock().Reboot();
    // After the reboot and restart only the wall clock is left to go by, and it reads a day before
    // the stored stamps. A date that merely differs must not count as a new day.
    clock().SetLocalDateYmd("20270103");
    plat::TrustedClock::Restart();
    EXPECT_EQ(service.SecondsLeftToday("1"), 0);
    // Tom's 600 stored seconds plus the 900 given.
    EXPECT_EQ(service.SecondsLeftToday(tom), 1500);

    // A day later than the remainder's: each child's own allowance, read without being stored.
    clock().Reboot();
    clock().SetLocalDateYmd("20270105");
    plat::TrustedClock::Restart();
    EXPECT_EQ(service.SecondsLeftToday("1"), 3600);
    EXPECT_EQ(service.SecondsLeftToday(tom), 1800);
    // The stamp is still the old day's, so asking for the seconds left reports the new allowance
    // without writing the refill.
    EXPECT_EQ(prefs().GetString(ChildProfiles::Key(tom, childkeys::ALLOWANCE_YMD)), "20270104");
}

TEST_F(ChildrenServiceTest, ARunningLimiterFollowsTheServicesChangesForItsChildOnly) {
    StoreAllowance(tom, 30, 300);
    StoreAllowance(zoe, 45, 60);
    DailyScreenTimeLimiter* limiter = SpawnLimiter(tom);
    engine.Advance(2.0);
    // Read from the limiter rather than worked out, so the test doesn't depend on how many seconds
    // the first ticks count.
    const int counted = limiter->RemainingSeconds();
    EXPECT_LT(counted, 300);

    service.AddExtraTimeToday(tom, 900);
    // No engine time passes between the two lines: the limiter holds a count of its own, and the
    // service's change must reach it at once.
    EXPECT_EQ(limiter->RemainingSeconds(), counted + 900);
    service.AddExtraTimeToday(zoe, 900);
    EXPECT_EQ(limiter->RemainingSeconds(), counted + 900) << "another child's time";

    ASSERT_TRUE(service.SetPaused(tom, true));
    EXPECT_TRUE(limiter->IsPaused());
    engine.Advance(3.0);
    EXPECT_EQ(limiter->RemainingSeconds(), counted + 900) << "nothing counts during a pause";
    service.SetPaused(tom, false);
    engine.Advance(2.0);
    EXPECT_LT(limiter->RemainingSeconds(), counted + 900);

    // Another child takes the device: what was counted stays Tom's; Zoé's own remainder shows.
    limiter->SwitchChild(ChildProfiles::KeyPrefix(zoe));
    EXPECT_EQ(limiter->RemainingSeconds(), 60 + 900);
    EXPECT_EQ(service.SecondsLeftToday(tom), prefs().GetInt(ChildProfiles::Key(tom, childkeys::REMAINING_SECONDS)));
    // The time counted after the pause was stored under Tom's keys before the limiter moved to
    // Zoé's.
    EXPECT_LT(*service.SecondsLeftToday(tom), counted + 900);
}

TEST_F(ChildrenServiceTest, ASmallerAllowanceSetTodayKeepsTheExtraTimeGiven) {
    StoreAllowance(tom, 30, 1200);
    service.AddExtraTimeToday(tom, 900);
    DailyScreenTimeLimiter* limiter = SpawnLimiter(tom);
    limiter->SetParentMode(true);
    limiter->SetSameEveryDay(false);
    limiter->SetWeekdayMinutes(0, 5);  // today is a Monday
    // Tom had 1200 + 900 = 2100 seconds left. Monday's new five minutes cut that to 300, and the
    // 900 given come on top, making 1200.
    EXPECT_EQ(limiter->RemainingSeconds(), 5 * 60 + 900);
    EXPECT_EQ(service.SecondsLeftToday(tom), 5 * 60 + 900);
}

TEST_F(ChildrenServiceTest, ALimiterNotCountingAFreeCategoryLeavesTheAllowanceUntouched) {
    StoreAllowance(tom, 30, 300);
    // Stored with spaces and a capital, asked for below in small letters: the match ignores both.
    ASSERT_TRUE(service.SetCategoryCounts(tom, " Apprendre ", false));
    const auto rules = service.ChannelRules(tom);
    ASSERT_TRUE(rules);
    DailyScreenTimeLimiter* limiter = SpawnLimiter(tom, rules->Counts("apprendre"));
    engine.Advance(5.0);
    EXPECT_EQ(limiter->RemainingSeconds(), 300);
    // The same limiter changes category while running, so counting starts without a new one being
    // spawned.
    limiter->SetWatchingCounts(rules->Counts("Dessins animés"));
    engine.Advance(3.0);
    EXPECT_LT(limiter->RemainingSeconds(), 300);
    EXPECT_TRUE(service.ChannelRules(zoe)->Counts("Apprendre")) << "the rule is Tom's";
}

TEST_F(ChildrenServiceTest, BedtimeHistoryAndHiddenChannelsArePerChild) {
    ASSERT_TRUE(service.SetBedtime(tom, BedtimeHours{true, 19 * 60 + 30, 7 * 60}));
    EXPECT_EQ(service.Bedtime(tom), (BedtimeHours{true, 19 * 60 + 30, 7 * 60}));
    EXPECT_EQ(service.Bedtime("1"), BedtimeHours{});
    // The first child's settings lie under the bare keys, so a bare bedtime key here would mean
    // Tom's hours had reached the first child.
    EXPECT_FALSE(prefs().HasKey(childkeys::BEDTIME_FROM));

    prefs().WatchHistory().Add({{"20270104", "nb", "Numberblocks", 600, tom},
                                {"20270103", "nb", "Numberblocks", 60, "1"},
                                {"20261201", "old", "Ancienne", 60, tom}},
                               "20261001");
    const auto week = service.WeekHistory(tom);
    ASSERT_EQ(week.size(), 7u);
    // The week is today and the six days before it, here across the new year, so the row of 1
    // December falls outside. Days without a row are still listed, with 0 seconds.
    EXPECT_EQ(week.front().day, "20261229");
    EXPECT_EQ(week.back().day, "20270104");
    EXPECT_EQ(week.back().TotalSeconds(), 600);
    EXPECT_EQ(week[5].TotalSeconds(), 0) << "the first child's row is not Tom's";

    ASSERT_TRUE(service.SetChannelHidden(tom, "nb", true));
    // The call succeeds but the id is left out. Hidden channels are stored one to a line, so an id
    // with a line break would read back as two.
    ASSERT_TRUE(service.SetChannelHidden(tom, "bad\nid", true));
    EXPECT_EQ(service.ChannelRules(tom)->hiddenChannels, (std::set<std::string>{"nb"}));
    EXPECT_FALSE(service.ChannelRules(zoe)->Hides("nb"));
    ASSERT_TRUE(service.SetChannelHidden(tom, "nb", false));
    // Showing the last hidden channel removes the key instead of leaving an empty list.
    EXPECT_FALSE(prefs().HasKey(ChildProfiles::Key(tom, childkeys::HIDDEN_CHANNELS)));
}

TEST_F(ChildrenServiceTest, AChildWhoIsNotOneChangesAndReadsNothing) {
    // Ids must match exactly: "1." and "../1" come close to the first child's but name nobody.
    for (const char* id : {"", "7", "Child", "1.", "../1"}) {
        EXPECT_EQ(service.AddExtraTimeToday(id, 900), 0) << id;
        EXPECT_FALSE(service.SetPaused(id, true)) << id;
        EXPECT_FALSE(service.SetBedtime(id, BedtimeHours{true, 0, 60})) << id;
        EXPECT_FALSE(service.SetChannelHidden(id, "nb", true)) << id;
        EXPECT_FALSE(service.Allowance(id)) << id;
        EXPECT_TRUE(service.WeekHistory(id).empty()) << id;
    }
    // The refused changes left no keys behind under the prefix that child 7 would have had.
    EXPECT_TRUE(prefs().KeysStartingWith("Child.7").empty());
}

}  // namespace
