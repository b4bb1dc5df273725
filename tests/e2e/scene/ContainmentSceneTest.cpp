// The main scene's hold on a playing channel's own navigations follows its inputs as they change —
// the parent's setting, parent mode, the curated channels — with no frame in between.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MainSceneFixture.h"
#include "browse/ChannelListItem.h"
#include "catalogue/ChannelsManager.h"
#include "webview/StayInChannelsSetting.h"

using scene_tests::MainSceneTest;
using namespace eng;
using plat::NavigationDecision;
using plat::NavigationVerdict;

namespace {

// The last step of the test stores a channel with this very address, so the verdicts before and
// after it differ by the catalogue alone.
const std::string OUTSIDE = "https://outside.example/landing";

class ContainmentSceneTest : public MainSceneTest {
protected:
    // The page is a fake, so its load is reported by hand, with the address the app asked for
    // last. A failed ASSERT in here returns from this helper and not from the test, which is why
    // the test asserts the first verdict itself.
    void OpenFirstChannel() {
        ChannelListItem* row = FindObjectOfType<ChannelListView>()->VisibleItems().begin()->second.Get();
        input.TapObject(row->mainButton->GameObject());
        ASSERT_TRUE(engine.RunUntilReal([this] { return !page->LoadedUrls().empty(); }));
        page->SimulateLoad(page->LoadedUrls().back());
        engine.RunFrames(2);
    }
    // Asks for a verdict without running a frame: a hold refreshed by the frame loop would still
    // answer with the old state here.
    NavigationVerdict PageGoesOutside() { return page->SimulateNavigationRequest(OUTSIDE, false).verdict; }
};

TEST_F(ContainmentSceneTest, TheHoldFollowsTheSettingParentModeAndTheChannelsAtOnce) {
    OpenFirstChannel();
    ASSERT_EQ(PageGoesOutside(), NavigationVerdict::Refuse);

    StayInChannelsSetting::Set(false);
    EXPECT_EQ(PageGoesOutside(), NavigationVerdict::Allow) << "the setting turned off";
    StayInChannelsSetting::Set(true);
    EXPECT_EQ(PageGoesOutside(), NavigationVerdict::Refuse);

    ParentAdminModeService::Instance()->Enter();
    EXPECT_EQ(PageGoesOutside(), NavigationVerdict::Allow) << "parent mode holds nothing";
    // Putting the input back and seeing Refuse again ensures that the next Allow comes from the
    // next input, not from this one.
    ParentAdminModeService::Instance()->Exit();
    EXPECT_EQ(PageGoesOutside(), NavigationVerdict::Refuse);

    auto outside = std::make_shared<ChannelItem>();
    outside->id = "outside";
    outside->name = "Dehors";
    outside->url = OUTSIDE;
    ASSERT_TRUE(ChannelsManager::Instance()->AddOrUpdate(outside));
    EXPECT_EQ(PageGoesOutside(), NavigationVerdict::Allow) << "a curated channel now";
}

}  // namespace
