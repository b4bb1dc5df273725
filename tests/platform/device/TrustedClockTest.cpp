// TrustedClock: the time it gives after the device's clock was set while the app ran, while it was
// stopped and across a new boot, the stamps it stores, and stored stamps it cannot trust.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/DeviceClock.h"
#include "platform/device/TrustedClock.h"
#include "platform/prefs/Prefs.h"
#include "support/LogCapture.h"
#include "support/ScopedSingletons.h"

namespace {

using plat::ManualDeviceClock;
using plat::TrustedClock;

class TrustedClockTest : public ::testing::Test {
protected:
    TrustedClockTest() {
        _singletons.UseMemoryPrefs();
        _singletons.UseClock(clock);
        TrustedClock::Restart();
    }
    ~TrustedClockTest() override { TrustedClock::Restart(); }
    static int64_t Trusted() { return TrustedClock::Instance().UtcSeconds(); }

    std::shared_ptr<ManualDeviceClock> clock = std::make_shared<ManualDeviceClock>();
    testing_support::LogCapture log;

private:
    testing_support::ScopedSingletons _singletons;
};

// One thing done to the device or the app, and how far the trusted time is then from the real time that
// went by (a negative number: behind the real time).
struct Step {
    const char* what;
    std::function<void(ManualDeviceClock&)> act;
    int64_t offFromReal;
};

struct Story {
    const char* name;
    std::vector<Step> steps;
};

const auto kQuitAndStart = [](ManualDeviceClock&) { TrustedClock::Restart(); };

class TrustedClockStoryTest : public TrustedClockTest, public ::testing::WithParamInterface<Story> {};

TEST_P(TrustedClockStoryTest, TheTimeFollowsTheRealTimeAsLongAsTheBootLasts) {
    const int64_t start = Trusted();
    EXPECT_EQ(start, clock->UtcSeconds()) << "the first start takes the wall clock";
    TrustedClock::Instance().Stamp();
    int64_t real = start;
    for (const Step& step : GetParam().steps) {
        const int64_t wallBefore = clock->UtcSeconds();
        const double bootBefore = clock->BootSeconds();
        step.act(*clock);
        // Real time went by as far as the boot clock went (or, over a reboot, as the wall clock did).
        real += clock->BootSeconds() >= bootBefore ? int64_t(clock->BootSeconds() - bootBefore)
                                                   : clock->UtcSeconds() - wallBefore;
        EXPECT_EQ(Trusted() - real, step.offFromReal) << step.what;
        TrustedClock::Instance().Stamp();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stories, TrustedClockStoryTest,
    ::testing::Values(
        Story{"ClockSetWhileRunning",
              {{"an hour passes", [](ManualDeviceClock& c) { c.Pass(3600); }, 0},
               {"a day forward", [](ManualDeviceClock& c) { c.MoveWallClock(86400); }, 0},
               {"two days back", [](ManualDeviceClock& c) { c.MoveWallClock(-2 * 86400); }, 0}}},
        Story{"ClockSetWhileStopped",
              {{"a day forward", [](ManualDeviceClock& c) { c.MoveWallClock(86400); }, 0},
               {"start", kQuitAndStart, 0},
               {"back two days, a minute passes",
                [](ManualDeviceClock& c) {
                    c.MoveWallClock(-2 * 86400);
                    c.Pass(60);
                },
                0},
               {"start", kQuitAndStart, 0}}},
        // A new boot takes the wall clock as it reads: what was set before it counts from then on.
        Story{"NewBoot",
              {{"a day forward", [](ManualDeviceClock& c) { c.MoveWallClock(86400); }, 0},
               {"reboot and start",
                [](ManualDeviceClock& c) {
                    c.Reboot();
                    TrustedClock::Restart();
                },
                86400},
               {"back again", [](ManualDeviceClock& c) { c.MoveWallClock(-86400); }, 86400}}},
        Story{"WallClockPutRightByAParent",
              {{"a day forward", [](ManualDeviceClock& c) { c.MoveWallClock(86400); }, 0},
               {"trusted", [](ManualDeviceClock&) { TrustedClock::Instance().TrustWallClock(); }, 86400},
               {"start", kQuitAndStart, 86400}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrustedClockTest, AMovedWallClockIsLoggedOnceAtTheStartOrWhenItMoves) {
    Trusted();
    TrustedClock::Instance().Stamp();
    clock->MoveWallClock(86400);
    TrustedClock::Restart();
    Trusted();
    Trusted();
    clock->MoveWallClock(-3600);
    Trusted();
    clock->Pass(10);
    Trusted();
    EXPECT_EQ(
        log.Texts(eng::LogLevel::Warning),
        (std::vector<std::string>{"[TrustedClock] At start the wall clock is off by +86400 s from the time "
                                  "kept in this boot; the kept time holds",
                                  "[TrustedClock] The wall clock was moved by -3600 s; the time kept in "
                                  "this boot holds"}));
}

TEST_F(TrustedClockTest, EveryStampIsStoredWithTheBootItWasIn) {
    clock->Pass(5);
    TrustedClock::Instance().Stamp();
    const std::optional<plat::ClockStamp> stamp =
        plat::ClockStamp::FromText(plat::Prefs::Instance().GetString(TrustedClock::PP_STAMP));
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->utcSeconds, clock->UtcSeconds());
    EXPECT_EQ(stamp->bootSeconds, clock->BootSeconds());
    EXPECT_EQ(stamp->bootId, clock->BootId());
}

// A stored stamp that is no stamp, names another boot or a boot clock ahead of now: the wall clock is
// taken, and nothing overflows.
TEST_F(TrustedClockTest, AStampItCannotTrustLeavesTheWallClock) {
    const std::string id = clock->BootId();
    const std::vector<std::string> texts{"",
                                         "abc",
                                         "1767225600 1000.000",
                                         "1000 2000.000 " + id,
                                         "-5 3 " + id,
                                         "99999999999999999999 1 " + id,
                                         "1099511627777 1 " + id,
                                         "1767225600 nan " + id,
                                         "1767225600 -1 " + id,
                                         "1767225600 1e300 " + id,
                                         "1767225600 999999 " + id,
                                         "1767225600 1000 another-boot",
                                         "1767225600 1000 "};
    for (const std::string& text : texts) {
        plat::Prefs::Instance().SetString(TrustedClock::PP_STAMP, text);
        TrustedClock::Restart();
        EXPECT_EQ(Trusted(), clock->UtcSeconds()) << text;
    }
}

}  // namespace
