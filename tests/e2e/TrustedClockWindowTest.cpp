// The trusted clock in the real app, its wall clock moved by libfaketime (the boot clock left alone, as
// on a device whose clock a child sets): moved by a day and three hours while the app runs, then put
// back two days while it is stopped, in the same boot — the allowance is not refilled, the night stays
// up and the PIN lock still holds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "AppFiles.h"
#include "AppWindow.h"
#include "ScreenPlaces.h"
#include "platform/prefs/Prefs.h"

using namespace std::chrono_literals;
using e2e::Point;
using e2e::ScreenRect;

namespace {

using namespace e2e::places;

const std::filesystem::path FAKETIME_LIBRARY = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1";
constexpr int ALLOWANCE_LEFT = 300;

class TrustedClockWindowTest : public e2e::AppWindowTest {
protected:
    void SetUp() override {
        AppWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!std::filesystem::exists(FAKETIME_LIBRARY)) GTEST_SKIP() << "no libfaketime (Debian: faketime)";
        SetWallClockOffset(0);
        StoreRulesAtWork();
    }

    // The allowance running with 300 s left today, a night from an hour ago to an hour from now, and the
    // PIN door locked for 15 minutes, all on the real clock.
    void StoreRulesAtWork() {
        const std::time_t now = std::time(nullptr);
        auto prefs = e2e::OpenAppPrefs(app.Data());
        ASSERT_TRUE(prefs);
        e2e::StoreAllowanceToday(*prefs, 10, ALLOWANCE_LEFT);
        e2e::StoreBedtimeAroundNow(*prefs);
        prefs->SetInt("PinDoor.FailedTries", 5);
        prefs->SetInt("PinDoor.LockSeconds", 900);
        prefs->SetString("PinDoor.LockEndUtc", std::to_string(now + 900));
    }

    // The app's wall clock is the real one moved by `seconds`; libfaketime reads the file again every
    // second, so a running app sees the change too.
    void SetWallClockOffset(long seconds) {
        std::ofstream(offsetFile) << (seconds >= 0 ? "+" : "") << seconds << "\n";
    }

    bool StartUnderFaketime() {
        return app.Start(e2e::MAIN_APP, {"LD_PRELOAD=" + FAKETIME_LIBRARY.string(),
                                         "FAKETIME_TIMESTAMP_FILE=" + offsetFile.string(),
                                         "FAKETIME_CACHE_DURATION=1", "FAKETIME_DONT_FAKE_MONOTONIC=1",
                                         "FAKETIME_ONLY_CMDS=tavolin", SanitizerOptions()});
    }
    // A sanitized build's runtime then is not the first library, which it would refuse; leaks are not
    // looked for in a window run, as for every other.
    static std::string SanitizerOptions() {
        const char* options = std::getenv("ASAN_OPTIONS");
        return std::string("ASAN_OPTIONS=") + (options ? options : "") + (options ? ":" : "") +
               "detect_leaks=0:verify_asan_link_order=0";
    }

    bool NightShown() { return app.ShowsAll({"dormir"}, 10s); }

    std::unique_ptr<plat::Prefs> StoredPrefs() const {
        return plat::Prefs::OpenFile(app.Data() / plat::Prefs::FILE_NAME);
    }
    // The allowance's seconds left as the app stores them (it shares the file while it runs).
    int StoredLeft() const { return StoredPrefs()->GetInt("ScreenTime.RemainingSeconds", -1); }

    const std::string today = e2e::LocalDateYmd();
    const std::filesystem::path offsetFile = app.Folder() / "faketime.rc";
};

TEST_F(TrustedClockWindowTest, TheAllowanceTheNightAndTheLockHoldWhenTheWallClockMoves) {
    // Running: the wall clock goes a day and three hours ahead, out of the night and into a new day.
    ASSERT_TRUE(StartUnderFaketime()) << app.Log();
    ASSERT_TRUE(app.WaitForLog("[Bedtime] Écran de nuit affiché.", 20s)) << app.Log();
    SetWallClockOffset(27 * 3600);
    ASSERT_TRUE(app.WaitForLog("[TrustedClock] The wall clock was moved by +972", 10s)) << app.Log();
    // Two more seconds counted: the day checks since the move found no new day.
    const int atMove = StoredLeft();
    EXPECT_TRUE(e2e::WaitUntil([&] { return StoredLeft() <= atMove - 2; }, 10s)) << StoredLeft();
    EXPECT_TRUE(NightShown()) << app.ReadScreen() << "; see " << app.Keep("trusted-clock-moved-running.png");
    app.Keep("trusted-clock-moved-running.png");
    ASSERT_EQ(app.Stop(), 0) << app.Log();
    EXPECT_EQ(app.Log().find("[Bedtime] Écran de nuit retiré."), std::string::npos) << app.Log();
    int left = 0;
    {
        auto prefs = StoredPrefs();
        ASSERT_TRUE(prefs);
        left = prefs->GetInt("ScreenTime.RemainingSeconds", -1);
        EXPECT_GT(left, 0);
        EXPECT_LT(left, ALLOWANCE_LEFT) << "counted on, not refilled";
        EXPECT_EQ(prefs->GetString("ScreenTime.LastResetDate"), today);
    }

    // Stopped: the wall clock put back two days; started again, the rules keep the real time.
    SetWallClockOffset(-21 * 3600);
    ASSERT_TRUE(StartUnderFaketime()) << app.Log();
    ASSERT_TRUE(app.WaitForLog("[TrustedClock] At start the wall clock is off by -75", 20s)) << app.Log();
    EXPECT_TRUE(NightShown()) << app.ReadScreen() << "; see " << app.Keep("trusted-clock-moved-stopped.png");
    ASSERT_TRUE(app.ClickUntilShown(
        PARENT_ENTRY,
        [&](const eng::Texture2D&) { return app.ReadLine(DOOR_TITLE).find("parents") != std::string::npos; }))
        << "no PIN door; see " << app.Keep("trusted-clock-door.png");
    EXPECT_TRUE(app.WaitForScreen(
        [&](const eng::Texture2D&) { return app.ReadLine(DOOR_MESSAGE).starts_with("Réessaie dans 14:"); },
        10s))
        << app.ReadLine(DOOR_MESSAGE) << "; see " << app.Keep("trusted-clock-door.png");
    app.Keep("trusted-clock-door.png");
    ASSERT_EQ(app.Stop(), 0) << app.Log();
    auto prefs = StoredPrefs();
    ASSERT_TRUE(prefs);
    EXPECT_GT(prefs->GetInt("ScreenTime.RemainingSeconds", -1), 0);
    EXPECT_LT(prefs->GetInt("ScreenTime.RemainingSeconds", -1), left) << "counted on, not refilled";
    EXPECT_EQ(prefs->GetString("ScreenTime.LastResetDate"), today);
}

}  // namespace
