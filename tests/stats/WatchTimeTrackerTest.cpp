// WatchTimeTracker: only the time a channel is seen counts, it reaches the file every ten seconds and at
// pause, days follow the local date (midnight, a date set by hand), old days are pruned, and a killed
// app loses at most the last ten seconds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "StatsFixture.h"
#include "platform/device/CivilDate.h"
#include "engine/core/Engine.h"
#include "stats/WatchHistory.h"
#include "support/KillDuringWrite.h"

namespace {

using plat::WatchTimeRow;

class WatchTimeTrackerTest : public StatsFixture {};

TEST_F(WatchTimeTrackerTest, OnlyTheTimeTheOpenChannelIsSeenCounts) {
    struct Case {
        const char* what;
        std::function<void(eng::SceneObject& webView, WatchTimeTracker&)> during;
        std::int64_t expected;
    };
    const std::vector<Case> cases = {
        {"seen", [](auto&, auto&) {}, 30},
        {"app in the background", [](auto&, auto&) { eng::Engine::BroadcastApplicationPause(true); }, 0},
        {"window without focus", [](auto&, auto& tracker) { tracker.OnApplicationFocus(false); }, 0},
        {"web view hidden", [](auto& webView, auto&) { webView.SetActive(false); }, 0},
        {"limit screen up",
         [](auto&, auto& tracker) { tracker.coveringScreens = {eng::SceneObject::Create("LimitScreen")}; },
         0},
        {"covering screen down",
         [](auto&, auto& tracker) {
             eng::SceneObject* screen = eng::SceneObject::Create("NightScreen");
             screen->SetActive(false);
             tracker.coveringScreens = {screen};
         },
         30},
        {"parent mode", [](auto&, auto& tracker) { tracker.SetParentMode(true); }, 0},
        {"channel closed", [](auto&, auto& tracker) { tracker.ChannelClosed(Channel("nb", "Numberblocks")); },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WatchHistory::Table().Clear();
        engine.LoadScene(c.what, [](eng::Scene&) {});
        WatchTimeTracker* tracker = SpawnTracker();
        tracker->ChannelOpened(Channel("nb", "Numberblocks"));
        engine.RunFrames(1);  // the tracker is running (a pause reaches only running behaviours)
        c.during(*webView, *tracker);
        engine.Advance(30);
        tracker->Flush();
        EXPECT_EQ(StoredSeconds("20260314", "nb"), c.expected);
        eng::Engine::BroadcastApplicationPause(false);
    }
}

TEST_F(WatchTimeTrackerTest, TheFileIsWrittenEveryTenSecondsAndAtPauseAndQuit) {
    WatchTimeTracker* tracker = SpawnTracker();
    tracker->ChannelOpened(Channel("nb", "Numberblocks"));
    engine.Advance(9.5);
    EXPECT_TRUE(StoredRows().empty()) << "nothing is written before ten seconds";
    engine.Advance(0.5);
    EXPECT_EQ(StoredSeconds("20260314", "nb"), 10);
    engine.Advance(7);
    EXPECT_EQ(StoredSeconds("20260314", "nb"), 10);
    eng::Engine::BroadcastApplicationPause(true);
    EXPECT_EQ(StoredSeconds("20260314", "nb"), 17) << "the pause writes at once";

    // Two channels in one window of ten seconds: one write with both rows; the name follows the channel.
    eng::Engine::BroadcastApplicationPause(false);
    engine.Advance(3);
    tracker->ChannelOpened(Channel("nb", "Numberblocks (saison 2)"));
    engine.Advance(2);
    tracker->ChannelOpened(Channel("zoo", "Le zoo"));
    engine.Advance(5);
    EXPECT_EQ(StoredRows(), (std::vector<WatchTimeRow>{{"20260314", "nb", "Numberblocks (saison 2)", 22},
                                                       {"20260314", "zoo", "Le zoo", 5}}));

    // Quitting takes the scene down, and the tracker writes what it counted since.
    engine.Advance(4);
    engine.LoadScene("AfterQuit", [](eng::Scene&) {});
    EXPECT_EQ(StoredSeconds("20260314", "zoo"), 9);
}

TEST_F(WatchTimeTrackerTest, DaysFollowTheLocalDateAndAChangedDateAddsNothing) {
    world.clock->SetLocalTime(23, 59, 56);
    WatchTimeTracker* tracker = SpawnTracker();
    tracker->ChannelOpened(Channel("nb", "Numberblocks"));
    engine.Advance(4);
    world.clock->Pass(4);  // midnight between two writes
    engine.Advance(6);
    EXPECT_EQ(StoredSeconds("20260314", "nb"), 4);
    EXPECT_EQ(StoredSeconds("20260315", "nb"), 6);

    // The date set back to a day that has time already, then years ahead, while watching: every second
    // goes to the day it was really seen on, once; the days already stored keep what they had.
    for (const char* date : {"20260314", "20310101", "20260315"}) {
        world.clock->SetLocalDateYmd(date);
        engine.Advance(10);
    }
    EXPECT_EQ(StoredRows(), (std::vector<WatchTimeRow>{{"20260314", "nb", "Numberblocks", 4},
                                                       {"20260315", "nb", "Numberblocks", 36}}));
}

TEST_F(WatchTimeTrackerTest, DaysOlderThanNinetyDaysArePrunedAtTheNextWrite) {
    const std::string today = "20260314";
    ASSERT_TRUE(WatchHistory::Table().Add({{plat::CivilDate::YmdPlusDays(today, -90), "old", "Ancienne", 60},
                                           {plat::CivilDate::YmdPlusDays(today, -89), "kept", "Gardée", 60}},
                                          ""));
    WatchTimeTracker* tracker = SpawnTracker();
    tracker->ChannelOpened(Channel("nb", "Numberblocks"));
    engine.Advance(10);
    EXPECT_EQ(StoredRows(), (std::vector<WatchTimeRow>{{"20251215", "kept", "Gardée", 60},
                                                       {today, "nb", "Numberblocks", 10}}));
    world.clock->Pass(24 * 3600);
    engine.Advance(10);
    EXPECT_EQ(StoredSeconds("20251215", "kept"), 0) << "a day later that day is 90 days old";
}

// The child watches for 35 s and is killed right after: the write at 30 s is in the file.
TEST_F(WatchTimeTrackerTest, AKilledAppLosesAtMostTheLastTenSeconds) {
    const auto file = folder / "killed" / plat::Prefs::FILE_NAME;
    constexpr double WATCHED = 35;
    const bool killed = testing_support::RunKilledWhenReady([&](const std::function<void()>& ready) {
        ScopedStatsWorld childWorld(file);
        testing_support::EngineHarness childEngine(0.25);
        childEngine.LoadScene("Child", [](eng::Scene&) {});
        childEngine.RunFrames(1);
        eng::SceneObject* shown = eng::SceneObject::Create("WebView");
        auto* tracker = eng::SceneObject::Create("Tracker")->AddComponent<WatchTimeTracker>();
        tracker->webView = shown;
        tracker->ChannelOpened(Channel("nb", "Numberblocks"));
        childEngine.Advance(WATCHED);
        ready();
    });
    ASSERT_TRUE(killed);
    auto prefs = plat::Prefs::OpenFile(file);
    const auto rows = prefs->WatchHistory().RowsFrom("");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_GE(rows[0].seconds, WATCHED - WatchTimeTracker::WRITE_INTERVAL_SECONDS);
    EXPECT_LE(rows[0].seconds, WATCHED);
}

}  // namespace
