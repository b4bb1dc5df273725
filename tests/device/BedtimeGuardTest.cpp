// BedtimeHours and BedtimeGuard: where a time lies in the hours, the night screen at the set times and a
// parent's changes, and what setting the clock, the date or the time zone does while the app runs, between
// two runs and across a new boot of the device.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "device/BedtimeGuard.h"
#include "device/BedtimeHours.h"
#include "engine/core/Engine.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "platform/device/TrustedClock.h"
#include "platform/prefs/Prefs.h"

namespace {

constexpr int HOUR = 3600;

TEST(BedtimeHoursTest, SecondsLeftAcrossMidnightAndWithinADay) {
    const struct {
        int from, to, at, left;  // minutes of the day; seconds of the day
    } cases[] = {
        {20 * 60, 7 * 60, 20 * HOUR - 1, 0},
        {20 * 60, 7 * 60, 20 * HOUR, 11 * HOUR},
        {20 * 60, 7 * 60, 24 * HOUR - 1, 7 * HOUR + 1},
        {20 * 60, 7 * 60, 0, 7 * HOUR},
        {20 * 60, 7 * 60, 7 * HOUR - 1, 1},
        {20 * 60, 7 * 60, 7 * HOUR, 0},
        {13 * 60, 15 * 60, 13 * HOUR - 1, 0},
        {13 * 60, 15 * 60, 14 * HOUR, HOUR},
        {13 * 60, 15 * 60, 15 * HOUR, 0},
        {13 * 60, 15 * 60, 23 * HOUR, 0},
        {0, 6 * 60, 0, 6 * HOUR},
        {21 * 60, 0, 23 * HOUR, HOUR},
        {8 * 60, 8 * 60, 8 * HOUR, 0},
    };
    for (const auto& c : cases) {
        const BedtimeHours hours{true, c.from, c.to};
        EXPECT_EQ(hours.SecondsLeftAt(c.at), c.left) << c.from << "→" << c.to << " at " << c.at;
    }
    EXPECT_EQ((BedtimeHours{false, 20 * 60, 7 * 60}).SecondsLeftAt(22 * HOUR), 0);
}

TEST(BedtimeHoursTest, TimesAParentTypesAndTheirForm) {
    const struct {
        const char* text;
        int minute;
    } good[] = {{"20:00", 1200}, {"7:30", 450},     {"07h30", 450}, {"7h", 420},     {"7", 420},
                {"0730", 450},   {" 21:05 ", 1265}, {"0:00", 0},    {"23:59", 1439}, {"21H15", 1275}};
    for (const auto& c : good) {
        int minute = -1;
        EXPECT_TRUE(BedtimeHours::ParseMinute(c.text, minute)) << c.text;
        EXPECT_EQ(minute, c.minute) << c.text;
    }
    for (const char* bad : {"",
                            "  ",
                            "24:00",
                            "7:60",
                            "7:5",
                            "abc",
                            "7:3x",
                            "123",
                            "-1",
                            "12345",
                            ":30",
                            "-0",
                            "+7",
                            "-0:30",
                            "7:-5",
                            "-7h",
                            "0x7",
                            "99999999999",
                            "99999999999:00",
                            "7:30:00"}) {
        int minute = -1;
        EXPECT_FALSE(BedtimeHours::ParseMinute(bad, minute)) << bad;
    }
    EXPECT_EQ(BedtimeHours::FormatMinute(450), "07:30");
    EXPECT_EQ(BedtimeHours::FormatMinute(0), "00:00");
    EXPECT_EQ(BedtimeHours::FormatMinute(1439), "23:59");
}

// The guard on a hand-set clock from 2026-03-15, its night screen and what it told.
class BedtimeGuardTest : public DeviceFixture {
protected:
    BedtimeGuardTest() {
        world.clock->SetLocalDateYmd("20260315");
        nightScreen = NewObject("NightScreen");
        nightScreen->SetActive(false);
    }
    static void StoreHours(int fromMinute, int toMinute) {
        BedtimeHours{true, fromMinute, toMinute}.Store(plat::Prefs::Instance(), "");
    }
    void At(int hours, int minutes, int seconds = 0) { world.clock->SetLocalTime(hours, minutes, seconds); }
    BedtimeGuard* Start(const std::function<void(BedtimeGuard&)>& configure = {}) {
        guard = Spawn<BedtimeGuard>([&](BedtimeGuard& g) {
            g.nightScreen = nightScreen;
            g.verbose = false;
            if (configure) configure(g);
        });
        guard->OnNightScreenChanged.AddListener([this](bool shown) { told.push_back(shown); });
        return guard;
    }
    // The app quits; the next Start is a new start of the app.
    void Stop() {
        eng::DestroyImmediate(guard->GameObject());
        plat::TrustedClock::Restart();
    }
    // Time goes by (both clocks move on) and the app checks again.
    void Pass(int seconds) {
        world.clock->Pass(seconds);
        engine.Advance(1.5);
    }
    bool Night() const {
        EXPECT_EQ(guard->IsNightScreenShown(), nightScreen->ActiveSelf());
        return nightScreen->ActiveSelf();
    }

    eng::SceneObject* nightScreen = nullptr;
    BedtimeGuard* guard = nullptr;
    std::vector<bool> told;
};

TEST_F(BedtimeGuardTest, TheNightOpensAndClosesAtTheSetTimesAcrossMidnight) {
    StoreHours(20 * 60, 7 * 60);
    At(19, 59, 58);
    Start();
    EXPECT_FALSE(Night());
    Pass(1);
    EXPECT_FALSE(Night());
    Pass(1);
    EXPECT_TRUE(Night());
    Pass(11 * HOUR - 1);
    EXPECT_EQ(world.clock->LocalDateYmd(), "20260316");
    EXPECT_TRUE(Night());
    Pass(1);
    EXPECT_FALSE(Night());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    EXPECT_FALSE(prefs().HasKey(BedtimeGuard::PP_NIGHT_END_UTC));
}

TEST_F(BedtimeGuardTest, ANightWithinADayComesBackEachDayAndTheSameTimesMakeNone) {
    StoreHours(13 * 60, 15 * 60);
    At(12, 59, 59);
    Start();
    for (auto [seconds, night] :
         {std::pair{1, true}, {2 * HOUR - 1, true}, {1, false}, {22 * HOUR - 1, false}, {1, true}}) {
        Pass(seconds);
        EXPECT_EQ(Night(), night) << world.clock->LocalNow().secondsOfDay;
    }
    Stop();
    StoreHours(9 * 60, 9 * 60);
    Start();
    for (int step = 0; step < 24; ++step) {
        Pass(HOUR);
        EXPECT_FALSE(Night()) << world.clock->LocalNow().secondsOfDay;
    }
}

TEST_F(BedtimeGuardTest, OffUntilAParentTurnsItOnAndTheirChangesTakeEffectAtOnce) {
    At(21, 30);
    auto* toggle = NewObject("Enabled")->AddComponent<eng::Toggle>();
    auto* from = NewObject("From")->AddComponent<eng::InputField>();
    auto* to = NewObject("To")->AddComponent<eng::InputField>();
    auto* hint = NewObject("Hint")->AddComponent<eng::Text>();
    Start([&](BedtimeGuard& g) {
        g.enabledToggle = toggle;
        g.fromInput = from;
        g.toInput = to;
        g.hint = hint;
    });
    EXPECT_FALSE(Night());
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(from->GetText(), "20:00");
    EXPECT_EQ(to->GetText(), "07:00");

    toggle->SetIsOn(true);
    EXPECT_TRUE(Night());
    EXPECT_EQ(prefs().GetInt(BedtimeHours::PP_ENABLED, -1), 1);
    from->onEndEdit.Invoke("22h");
    EXPECT_FALSE(Night());
    EXPECT_EQ(from->GetText(), "22:00");
    EXPECT_EQ(prefs().GetInt(BedtimeHours::PP_FROM, -1), 22 * 60);
    from->onEndEdit.Invoke("21");
    to->onEndEdit.Invoke("-0");
    EXPECT_TRUE(Night());
    EXPECT_EQ(to->GetText(), "07:00");
    EXPECT_EQ(hint->GetText(), BedtimeGuard::HINT_NOT_A_TIME);
    to->onEndEdit.Invoke("7h");
    EXPECT_EQ(hint->GetText(), "");
    EXPECT_EQ(prefs().GetInt(BedtimeHours::PP_TO, -1), 7 * 60);
    toggle->SetIsOn(false);
    EXPECT_FALSE(Night());
    EXPECT_EQ(prefs().GetInt(BedtimeHours::PP_ENABLED, -1), 0);
    EXPECT_EQ(told, (std::vector<bool>{true, false, true, false}));
}

// A parent who changes the hours sees the device's time: the wall clock is taken as it reads, and moving
// it afterwards changes nothing again.
TEST_F(BedtimeGuardTest, AParentsChangeTakesTheWallClockAsItReads) {
    StoreHours(20 * 60, 7 * 60);
    At(19, 0);
    Start();
    At(12, 0);  // put back, then put right by a parent in the settings
    guard->SetToMinute(7 * 60);
    Pass(HOUR);
    EXPECT_FALSE(Night());
    At(20, 0);
    Pass(1);
    EXPECT_FALSE(Night());
    Pass(7 * HOUR - 1);
    EXPECT_TRUE(Night()) << "20:00 by the time the parent set";
}

// Stored values from a damaged or hand-edited file: hours brought into the day, a night end that cannot
// be a real one is none, one far ahead lasts a night's length at most, and nothing overflows.
TEST_F(BedtimeGuardTest, ExtremeStoredValuesStayWithinTheDayAndANight) {
    const struct {
        int from, to;
        const char* nightEnd;
        bool nightAtNoon;
        int nightLeft;
    } cases[] = {
        {INT_MIN, INT_MAX, "", true, 12 * HOUR - 60},  // 00:00 to 23:59
        {20 * 60, 7 * 60, "9223372036854775807", true, 11 * HOUR},
        {20 * 60, 7 * 60, "-9223372036854775808", false, 0},
        {20 * 60, 7 * 60, "99999999999999999999", false, 0},
        {20 * 60, 7 * 60, "12ab", false, 0},
    };
    for (const auto& c : cases) {
        prefs().SetInt(BedtimeHours::PP_ENABLED, 1);
        prefs().SetInt(BedtimeHours::PP_FROM, c.from);
        prefs().SetInt(BedtimeHours::PP_TO, c.to);
        prefs().SetString(BedtimeGuard::PP_NIGHT_END_UTC, c.nightEnd);
        At(12, 0);
        Start();
        EXPECT_EQ(Night(), c.nightAtNoon) << c.nightEnd;
        if (c.nightAtNoon) {
            Pass(c.nightLeft - 1);
            EXPECT_TRUE(Night()) << c.nightEnd;
            Pass(1);
            EXPECT_FALSE(Night()) << c.nightEnd;
        }
        Stop();
    }
}

// What the clock does between the steps of a story, and whether the night screen is up afterwards (while
// the app runs).
enum class Move { Pass, SetTime, SetDate, SetZone, Stop, Start, Reboot };
struct ClockStep {
    Move move;
    int value = 0;  // seconds passed, the time set as HHMM, or the zone's offset in seconds
    const char* date = "";
    bool night = false;
};
struct ClockStory {
    const char* name;
    int startHhmm;
    std::vector<ClockStep> steps;
};

class BedtimeClockTest : public BedtimeGuardTest, public ::testing::WithParamInterface<ClockStory> {
protected:
    void Play(const ClockStep& step) {
        switch (step.move) {
            case Move::Pass:
                Pass(step.value);
                break;
            case Move::SetTime:
                At(step.value / 100, step.value % 100);
                break;
            case Move::SetDate:
                world.clock->SetLocalDateYmd(step.date);
                break;
            case Move::SetZone:
                world.clock->SetUtcOffset(step.value);
                break;
            case Move::Stop:
                Stop();
                break;
            case Move::Start:
                Start();
                break;
            case Move::Reboot:
                world.clock->Reboot(step.value);
                break;
        }
        if (step.move != Move::Pass) engine.Advance(1.5);
    }
};

// Every story has bedtime from 20:00 to 07:00 and starts the app on 2026-03-15 at its start time.
TEST_P(BedtimeClockTest, SettingTheClockNeverEndsANightEarlyNorBeginsItLate) {
    StoreHours(20 * 60, 7 * 60);
    At(GetParam().startHhmm / 100, GetParam().startHhmm % 100);
    Start();
    int number = 0;
    bool running = true;
    for (const ClockStep& step : GetParam().steps) {
        ++number;
        Play(step);
        if (step.move == Move::Stop || step.move == Move::Start) running = step.move == Move::Start;
        if (!running) continue;
        EXPECT_EQ(Night(), step.night) << "step " << number << " at " << world.clock->LocalDateYmd() << " "
                                       << world.clock->LocalNow().secondsOfDay;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stories, BedtimeClockTest,
    ::testing::Values(
        ClockStory{"ForwardInTheNight",
                   2200,
                   {{Move::Pass, 1, "", true},
                    {Move::SetTime, 800, "", true},
                    {Move::Pass, 9 * HOUR - 2, "", true},
                    {Move::Pass, 1, "", false}}},
        ClockStory{"BackInTheNight",
                   2300,
                   {{Move::SetTime, 1000, "", true},
                    {Move::Pass, 8 * HOUR - 1, "", true},
                    {Move::Pass, 1, "", false}}},
        // Put back, the wall clock would come to its bedtime two hours late: the night keeps the real hours.
        ClockStory{"BackBeforeBedtime",
                   1900,
                   {{Move::SetTime, 1700, "", false},
                    {Move::Pass, HOUR, "", true},
                    {Move::Pass, 11 * HOUR - 1, "", true},
                    {Move::Pass, 1, "", false}}},
        ClockStory{"ForwardPastTheNight",
                   1900,
                   {{Move::SetDate, 0, "20260316", false},
                    {Move::SetTime, 800, "", false},
                    {Move::Pass, HOUR, "", true}}},
        ClockStory{"AnotherDateInTheNight",
                   2300,
                   {{Move::SetDate, 0, "20260401", true},
                    {Move::SetDate, 0, "20250101", true},
                    {Move::Pass, 8 * HOUR - 1, "", true},
                    {Move::Pass, 1, "", false}}},
        ClockStory{"AnotherDateInTheDay",
                   1500,
                   {{Move::SetDate, 0, "20270101", false}, {Move::Pass, 5 * HOUR, "", true}}},
        ClockStory{"RestartInTheNight",
                   2300,
                   {{Move::Stop},
                    {Move::Start, 0, "", true},
                    {Move::Pass, 8 * HOUR - 1, "", true},
                    {Move::Pass, 1, "", false}}},
        ClockStory{"PutBackThenRestarted",
                   2300,
                   {{Move::SetTime, 1000, "", true},
                    {Move::Stop},
                    {Move::Start, 0, "", true},
                    {Move::Pass, 8 * HOUR - 1, "", true},
                    {Move::Pass, 1, "", false}}},
        // Put back a whole day while the app was stopped: the night ends at its real morning.
        ClockStory{"PutBackWhileStopped",
                   2300,
                   {{Move::Stop},
                    {Move::SetDate, 0, "20260314"},
                    {Move::Start, 0, "", true},
                    {Move::Pass, 8 * HOUR - 1, "", true},
                    {Move::Pass, 1, "", false}}},
        ClockStory{"QuitInTheNightClockToTheNextMorning",
                   2100,
                   {{Move::Stop},
                    {Move::SetDate, 0, "20260316"},
                    {Move::SetTime, 800},
                    {Move::Start, 0, "", true},
                    {Move::Pass, 10 * HOUR - 1, "", true},
                    {Move::Pass, 1, "", false}}},
        ClockStory{"QuitBeforeBedtimeClockToNoon",
                   1930,
                   {{Move::Stop},
                    {Move::SetTime, 1200},
                    {Move::Start, 0, "", false},
                    {Move::Pass, 30 * 60 - 1, "", false},
                    {Move::Pass, 1, "", true}}},
        // A new boot has only the wall clock. The night stored at the stop lasts to its end, at most a
        // night's length from the start; a clock set past that end gets round it.
        ClockStory{"NewBootInTheNight",
                   2300,
                   {{Move::Stop},
                    {Move::Reboot, 600},
                    {Move::Start, 0, "", true},
                    {Move::Pass, 8 * HOUR - 601, "", true},
                    {Move::Pass, 1, "", false}}},
        ClockStory{"NewBootInTheNightClockSetBackADay",
                   2300,
                   {{Move::Stop},
                    {Move::Reboot, 60},
                    {Move::SetDate, 0, "20260314"},
                    {Move::SetTime, 800},
                    {Move::Start, 0, "", true},
                    {Move::Pass, 11 * HOUR - 1, "", true},
                    {Move::Pass, 1, "", false}}},
        ClockStory{"NewBootInTheNightClockSetPastItsEnd",
                   2300,
                   {{Move::Stop},
                    {Move::Reboot, 60},
                    {Move::SetDate, 0, "20260316"},
                    {Move::SetTime, 800},
                    {Move::Start, 0, "", false}}},
        // The hours are local times: another time zone moves them, as travelling does.
        ClockStory{"AnotherTimeZoneInTheNight",
                   2300,
                   {{Move::SetZone, 10 * HOUR, "", false}, {Move::Pass, 11 * HOUR, "", true}}}),
    [](const ::testing::TestParamInfo<ClockStory>& info) { return info.param.name; });

// Europe/Paris: summer time begins on 2026-03-29 at 02:00 (01:00 UTC). A night from 21:00 the evening
// before still ends at 07:00 local time, nine hours later, whether the app runs through it, is started
// again in the night, or is started after the device was off for an hour.
TEST_F(BedtimeGuardTest, SummerTimeInTheNightStillEndsItAtTheSetHour) {
    enum class Between { Running, Restarted, NewBoot };
    for (Between kind : {Between::Running, Between::Restarted, Between::NewBoot}) {
        *world.clock = plat::ManualDeviceClock();
        world.clock->SetUtcOffset(HOUR);
        world.clock->ChangeUtcOffsetAt(1774746000, 2 * HOUR);
        world.clock->SetLocalDateYmd("20260328");
        At(21, 0);
        prefs().DeleteKey(BedtimeGuard::PP_NIGHT_END_UTC);
        plat::TrustedClock::Restart();
        StoreHours(20 * 60, 7 * 60);
        Start();
        ASSERT_TRUE(Night());
        int before = 9 * HOUR - 1;
        if (kind != Between::Running) {
            Stop();
            if (kind == Between::NewBoot) world.clock->Reboot(HOUR);
            before -= kind == Between::NewBoot ? HOUR : 0;
            world.clock->Pass(before);
            Start();
        } else {
            Pass(before);
        }
        EXPECT_TRUE(Night()) << int(kind);
        EXPECT_EQ(world.clock->LocalNow().secondsOfDay, 7 * HOUR - 1) << int(kind);
        Pass(1);
        EXPECT_FALSE(Night()) << int(kind);
        Stop();
    }
}

}  // namespace
