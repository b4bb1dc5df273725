// DeviceClock: civil dates, the hand-set clock of tests and the system clock's local time in a real zone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "device/CivilDate.h"
#include "device/DeviceClock.h"

namespace {

// Checks date arithmetic first, then a clock moved by hand, then the system clock under a real
// time zone. The date tests convert between eight-digit texts and day counts from 1970-01-01. The
// manual clock tests drive one clock through a series of calls, so each expected value builds on
// the steps before it. The system clock test changes the process's TZ variable through a scoped
// object, which puts the earlier value back when the test ends.
TEST(CivilDateTest, DaysAndTextsGoBothWaysAcrossLeapDaysAndCenturies) {
    const struct {
        const char* ymd;
        // 2100 is not a leap year: its first of January is day 47482, and 31 + 28 days later the
        // first of March is 47541. A wrongly added leap day would give 47542.
        long days;
    } cases[] = {{"19700101", 0},     {"19691231", -1},    {"20000229", 11016},
                 {"21000301", 47541}, {"20260315", 20527}, {"16000101", -135140}};
    for (const auto& c : cases) {
        const std::optional<CivilDate> date = CivilDate::FromYmd(c.ymd);
        ASSERT_TRUE(date) << c.ymd;
        EXPECT_EQ(date->DaysSinceEpoch(), c.days) << c.ymd;
        EXPECT_EQ(CivilDate::FromDaysSinceEpoch(c.days).Ymd(), c.ymd);
    }
    // The last two have the right length of eight, so a length check alone would let them through.
    for (const char* bad : {"", "2026031", "20261301", "20260100", "2026-3-1", "abcdefgh"})
        EXPECT_FALSE(CivilDate::FromYmd(bad)) << bad;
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
    // The count is signed, and a start that is no date gives an empty text instead of a date.
    for (const auto& c : cases)
        EXPECT_EQ(CivilDate::YmdPlusDays(c.from, c.days), c.to) << c.from << " + " << c.days;
}

// Only time going by moves the uptime; setting the clock moves the wall clock alone.
TEST(ManualDeviceClockTest, DateAndTimeOfDayAreSetApartAndTheWallClockRunsAcrossMidnight) {
    ManualDeviceClock clock;
    const double uptime = clock.UptimeSeconds();
    EXPECT_EQ(clock.LocalNow().ymd, "20260101");
    clock.SetLocalTime(23, 59, 30);
    // Setting the date after the time must keep 23:59:30, or the midnight crossing below would not
    // happen.
    clock.SetLocalDateYmd("20260228");
    EXPECT_EQ(clock.LocalNow().ymd, "20260228");
    EXPECT_EQ(clock.LocalNow().secondsOfDay, 23 * 3600 + 59 * 60 + 30);
    // 86370 + 45 = 86415 seconds, which is 15 past the end of the day.
    clock.Pass(45);
    EXPECT_EQ(clock.LocalDateYmd(), "20260301");
    EXPECT_EQ(clock.LocalNow().secondsOfDay, 15);
    clock.MoveWallClock(-30);
    EXPECT_EQ(clock.LocalDateYmd(), "20260228");
    clock.SetLocalDateYmd("not a date");
    EXPECT_EQ(clock.LocalDateYmd(), "20260228");
    // The uptime counts the 45 seconds passed and ignores the step back of 30.
    EXPECT_EQ(clock.UptimeSeconds(), uptime + 45);
}

TEST(ManualDeviceClockTest, AnotherTimeZoneMovesTheLocalTimeAndKeepsTheWallClock) {
    ManualDeviceClock clock;
    clock.SetLocalDateYmd("20260329");
    clock.SetLocalTime(1, 30);
    const int64_t wall = clock.UtcSeconds();
    clock.SetUtcOffset(3600);
    EXPECT_EQ(clock.UtcSeconds(), wall);
    EXPECT_EQ(clock.LocalNow().secondsOfDay, 2 * 3600 + 30 * 60);
    // The offset replaces the former one: 01:30 UTC less two hours is 23:30 the day before. Added
    // to the first offset it would give 00:30 on the 29th.
    clock.SetUtcOffset(-2 * 3600);
    EXPECT_EQ(clock.LocalDateYmd(), "20260328");
    EXPECT_EQ(clock.LocalNow().secondsOfDay, 23 * 3600 + 30 * 60);
}

// The zone the process runs in, for the lifetime of the object.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        // Copied into a string because setenv may overwrite the text that getenv points to.
        if (const char* old = std::getenv("TZ")) _previous = old;
        setenv("TZ", zone, 1);
        // The C library takes up the changed TZ here.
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
    // Holds no value when TZ was unset, so that the destructor removes the variable again.
    std::optional<std::string> _previous;
};

TEST(SystemDeviceClockTest, LocalTimeFollowsTheZoneAndItsSummerTime) {
    ScopedTimeZone paris("Europe/Paris");
    SystemDeviceClock clock;
    // 2026-03-29 00:30 UTC is 01:30 in winter time; an hour later the clocks have gone to 03:30.
    const int64_t beforeChange = 1774744200;
    EXPECT_EQ(clock.LocalTimeAt(beforeChange).ymd, "20260329");
    EXPECT_EQ(clock.LocalTimeAt(beforeChange).secondsOfDay, 1 * 3600 + 30 * 60);
    EXPECT_EQ(clock.LocalTimeAt(beforeChange + 3600).secondsOfDay, 3 * 3600 + 30 * 60);
    // 23:30 UTC on the 31st of December is already the new year in Paris.
    EXPECT_EQ(clock.LocalTimeAt(1767223800).ymd, "20260101");
    EXPECT_EQ(clock.LocalTimeAt(1767223800).secondsOfDay, 30 * 60);
}

}  // namespace
