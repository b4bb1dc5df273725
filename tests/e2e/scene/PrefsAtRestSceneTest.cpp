// The preferences store at rest: ten seconds of the idle main screen, and of a playing channel whose
// address the router keeps broadcasting, read the store a bounded number of times, not every frame.
#include <gtest/gtest.h>

#include <cstdint>

#include "MainSceneFixture.h"
#include "browse/ChannelListItem.h"
#include "webview/ChannelWebViewRouter.h"

using scene_tests::MainSceneTest;
using namespace eng;

namespace {

constexpr double SECONDS = 10;

class PrefsAtRestSceneTest : public MainSceneTest {
protected:
    // Reads of the store while the clock moves on by SECONDS, frame after frame.
    std::uint64_t ReadsDuringTenSeconds() {
        const std::uint64_t before = plat::Prefs::Instance().ReadCount();
        engine.Advance(SECONDS);
        return plat::Prefs::Instance().ReadCount() - before;
    }
    static int FramesInTenSeconds() { return int(SECONDS * 60); }

    void OpenFirstChannel() {
        page->ClearRecords();
        ChannelListItem* row = FindObjectOfType<ChannelListView>()->VisibleItems().begin()->second.Get();
        input.TapObject(row->mainButton->GameObject());
        ASSERT_TRUE(engine.RunUntilReal([this] { return !page->LoadedUrls().empty(); }));
        page->SimulateLoad(page->LoadedUrls().back());
        page->SimulateFirstFrame();
        engine.RunFrames(3);
    }
};

// A few reads a second at most (the screen-time keeper's own) are fine; one per frame is the fault.
TEST_F(PrefsAtRestSceneTest, TheIdleMainScreenDoesNotQueryTheStoreEachFrame) {
    engine.RunFrames(10);
    EXPECT_LT(ReadsDuringTenSeconds(), std::uint64_t(FramesInTenSeconds() / 10));
}

TEST_F(PrefsAtRestSceneTest, APlayingChannelDoesNotQueryTheStoreEachFrameNorEachBroadcast) {
    OpenFirstChannel();
    auto* router = FindObjectOfType<ChannelWebViewRouter>();
    ASSERT_NE(router, nullptr);
    int broadcasts = 0;
    const auto listener = router->OnUrlChanged.AddListener([&](const std::string&) { ++broadcasts; });
    engine.RunFrames(10);
    broadcasts = 0;
    const std::uint64_t reads = ReadsDuringTenSeconds();
    router->OnUrlChanged.RemoveListener(listener);
    // The address is broadcast again and again while the page plays: the test covers that path.
    ASSERT_GE(broadcasts, 10);
    EXPECT_LT(reads, std::uint64_t(broadcasts));
    EXPECT_LT(reads, std::uint64_t(FramesInTenSeconds() / 10));
}

}  // namespace
