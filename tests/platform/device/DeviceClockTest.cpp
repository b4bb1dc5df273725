// DeviceClock: civil dates, the hand-set clock of tests and the system clock's local time in a real zone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/device/CivilDate.h"
#include "platform/device/DeviceClock.h"

namespace {

TEST(CivilDateTest, DaysAndTextsGoBothWaysAcrossLeapDaysAndCenturies) {
    const struct {
        const char* ymd;
        long days;
    } cases[] = {{"19700101", 0},     {"19691231", -1},    {"20000229", 11016},
                 {"21000301", 47541}, {"20260315", 20527}, {"16000101", -135140}};
    for (const auto& c : cases) {
        const std::optional<plat::CivilDate> date = plat::CivilDate::FromYmd(c.ymd);
        ASSERT_TRUE(date) << c.ymd;
        EXPECT_EQ(date->DaysSinceEpoch(), c.days) << c.ymd;
        EXPECT_EQ(plat::CivilDate::FromDaysSinceEpoch(c.days).Ymd(), c.ymd);
    }
    for (const char* bad : {"", "2026031", "20261301", "20260100", "2026-3-1", "abcdefgh"})
        EXPECT_FALSE(plat::CivilDate::FromYmd(bad)) << bad;
}

TEST(CivilDateTest, DaysCountForwardAndBackAcrossMonthsYearsAndLeapDays) {
    const struct {
        const char* from;
        long days;
        const char* to;
    } cases[] = {
        {"20260314", 0, "20260314"},
        {"20260314", 1, "20260315"},
        {"20260331", 1, "20260401"},
        {"20261231", 1, "20270101"},
        {"20260301", -1, "20260228"},
        {"20240301", -1, "20240229"},
        {"20260314", -89, "20251215"},
        {"20000101", 366, "20010101"},
        {"2026031", 1, ""},
        {"", 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::CivilDate::YmdPlusDays(c.from, c.days), c.to) << c.from << " + " << c.days;
}

// Only time going by moves the boot clock; setting the clock moves the wall clock alone.
TEST(ManualDeviceClockTest, DateAndTimeOfDayAreSetApartAndTheWallClockRunsAcrossMidnight) {
    plat::ManualDeviceClock clock;
    const double uptime = clock.BootSeconds();
    EXPECT_EQ(clock.LocalNow().ymd, "20260101");
    clock.SetLocalTime(23, 59, 30);
    clock.SetLocalDateYmd("20260228");
    EXPECT_EQ(clock.LocalNow().ymd, "20260228");
    EXPECT_EQ(clock.LocalNow().secondsOfDay, 23 * 3600 + 59 * 60 + 30);
    clock.Pass(45);
    EXPECT_EQ(clock.LocalDateYmd(), "20260301");
    EXPECT_EQ(clock.LocalNow().secondsOfDay, 15);
    clock.MoveWallClock(-30);
    EXPECT_EQ(clock.LocalDateYmd(), "20260228");
    clock.SetLocalDateYmd("not a date");
    EXPECT_EQ(clock.LocalDateYmd(), "20260228");
    EXPECT_EQ(clock.BootSeconds(), uptime + 45);
}

TEST(ManualDeviceClockTest, AnotherTimeZoneMovesTheLocalTimeAndKeepsTheWallClock) {
    plat::ManualDeviceClock clock;
    clock.SetLocalDateYmd("20260329");
    clock.SetLocalTime(1, 30);
    const int64_t wall = clock.UtcSeconds();
    clock.SetUtcOffset(3600);
    EXPECT_EQ(clock.UtcSeconds(), wall);
    EXPECT_EQ(clock.LocalNow().secondsOfDay, 2 * 3600 + 30 * 60);
    clock.SetUtcOffset(-2 * 3600);
    EXPECT_EQ(clock.LocalDateYmd(), "20260328");
    EXPECT_EQ(clock.LocalNow().secondsOfDay, 23 * 3600 + 30 * 60);
}

// Summer time as a zone's rule: the offset changes at its moment, and moments on either side read by it.
TEST(ManualDeviceClockTest, AZoneRuleChangesTheOffsetAtItsMoment) {
    plat::ManualDeviceClock clock;
    clock.SetUtcOffset(3600);
    const int64_t change = 1774746000;  // 2026-03-29 01:00 UTC: 02:00 winter time becomes 03:00
    clock.ChangeUtcOffsetAt(change, 7200);
    EXPECT_EQ(clock.LocalTimeAt(change - 1).secondsOfDay, 2 * 3600 - 1);
    EXPECT_EQ(clock.LocalTimeAt(change - 1).utcOffsetSeconds, 3600);
    EXPECT_EQ(clock.LocalTimeAt(change).secondsOfDay, 3 * 3600);
    EXPECT_EQ(clock.LocalTimeAt(change).utcOffsetSeconds, 7200);
    clock.SetLocalDateYmd("20260329");
    clock.SetLocalTime(7, 0);
    EXPECT_EQ(clock.UtcSeconds(), change + 4 * 3600) << "07:00 summer time is 05:00 UTC";
}

TEST(ManualDeviceClockTest, ARebootStartsANewBootClockAndKeepsTheWallClockGoing) {
    plat::ManualDeviceClock clock;
    const int64_t wall = clock.UtcSeconds();
    const std::string boot = clock.BootId();
    clock.Reboot(300);
    EXPECT_NE(clock.BootId(), boot);
    EXPECT_EQ(clock.BootSeconds(), 0);
    EXPECT_EQ(clock.UtcSeconds(), wall + 300);
}

// The zone the process runs in, for the lifetime of the object.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) _previous = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (_previous)
            setenv("TZ", _previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> _previous;
};

TEST(SystemDeviceClockTest, LocalTimeFollowsTheZoneAndItsSummerTime) {
    ScopedTimeZone paris("Europe/Paris");
    plat::SystemDeviceClock clock;
    // 2026-03-29 00:30 UTC is 01:30 in winter time; an hour later the clocks have gone to 03:30.
    const int64_t beforeChange = 1774744200;
    EXPECT_EQ(clock.LocalTimeAt(beforeChange).ymd, "20260329");
    EXPECT_EQ(clock.LocalTimeAt(beforeChange).secondsOfDay, 1 * 3600 + 30 * 60);
    EXPECT_EQ(clock.LocalTimeAt(beforeChange + 3600).secondsOfDay, 3 * 3600 + 30 * 60);
    EXPECT_EQ(clock.LocalTimeAt(beforeChange).utcOffsetSeconds, 3600);
    EXPECT_EQ(clock.LocalTimeAt(beforeChange + 3600).utcOffsetSeconds, 7200);
    // 23:30 UTC on the 31st of December is already the new year in Paris.
    EXPECT_EQ(clock.LocalTimeAt(1767223800).ymd, "20260101");
    EXPECT_EQ(clock.LocalTimeAt(1767223800).secondsOfDay, 30 * 60);
}

// The boot's identity is read once and stays; the boot clock only goes forward.
TEST(SystemDeviceClockTest, TheBootHasAnIdentityAndABootClock) {
    plat::SystemDeviceClock clock;
    EXPECT_EQ(clock.BootId().size(), 36u) << clock.BootId();
    EXPECT_EQ(clock.BootId(), clock.BootId());
    const double first = clock.BootSeconds();
    EXPECT_GT(first, 0);
    EXPECT_GE(clock.BootSeconds(), first);
}

}  // namespace
