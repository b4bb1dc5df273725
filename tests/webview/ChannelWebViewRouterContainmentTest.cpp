// The router's judgement of the page's own navigations before they load: rewrites straight to the
// player, refusals logged quietly, the app's own loads and the reset's pages always allowed, and
// nothing held when the scene does not ask for it.
#include <gtest/gtest.h>

#include "RouterTestSupport.h"
#include "webview/YouTubePlatformRule.h"

using eng::LogLevel;
using plat::NavigationDecision;

namespace {

const std::string WATCH = "https://www.youtube.com/watch?v=abc";
const std::string EMBED = "https://www.youtube.com/embed/abc?playsinline=1&autoplay=1";
const std::string OUTSIDE = "https://ads.example/landing";

class RouterContainmentTest : public RouterFixture {
protected:
    void BuildShown(bool stay) {
        Build([&](ChannelWebViewRouter& r) {
            r.pollNavigationState = false;
            r.platformRules = {std::make_shared<YouTubePlatformRule>()};
        });
        router->SetStayInChannels(stay);
        auto shown = router->ShowPanelAsync();
        Finish(shown);
    }
};

}  // namespace

TEST_F(RouterContainmentTest, ThePagesOwnNavigationsAreRewrittenOrRefusedBeforeTheyLoad) {
    BuildShown(true);
    EXPECT_EQ(page->SimulateNavigationRequest(WATCH, false), NavigationDecision::Rewrite(EMBED));
    // The rewrite comes back as the next request; the player is allowed.
    EXPECT_EQ(page->SimulateNavigationRequest(EMBED, false), NavigationDecision::Allow());

    EXPECT_EQ(page->SimulateNavigationRequest(OUTSIDE, false), NavigationDecision::Refuse());
    EXPECT_TRUE(engine.log().Contains("[Router] Navigation refusée: " + OUTSIDE));
    EXPECT_EQ(engine.log().Count(LogLevel::Error), 0u);
    EXPECT_TRUE(page->LoadedUrls().empty()) << "a refusal loads nothing in the page's place";
}

TEST_F(RouterContainmentTest, WhatTheAppOpensAndTheResetsPagesAlwaysLoad) {
    BuildShown(true);
    EXPECT_EQ(page->SimulateNavigationRequest(OUTSIDE, true), NavigationDecision::Allow());

    // During the reset, its own pages load; a page's timer firing meanwhile is still refused.
    router->HidePanel();
    ASSERT_TRUE(engine.RunUntil([&] { return !page->LoadedUrls().empty(); }));
    EXPECT_EQ(page->SimulateNavigationRequest(router->homeUrl, true), NavigationDecision::Allow());
    EXPECT_FALSE(engine.log().ContainsSubstring("Navigation refusée"));
    EXPECT_EQ(page->SimulateNavigationRequest(OUTSIDE, false), NavigationDecision::Refuse());
}

TEST_F(RouterContainmentTest, WithTheSettingOffOnlyTheRewritesRemain) {
    BuildShown(false);
    EXPECT_EQ(page->SimulateNavigationRequest(OUTSIDE, false), NavigationDecision::Allow());
    EXPECT_EQ(page->SimulateNavigationRequest(WATCH, false), NavigationDecision::Rewrite(EMBED));
    EXPECT_EQ(page->SimulateNavigationRequest("file:///etc/passwd", false), NavigationDecision::Refuse());

    // The router hands what holds now to its gate as it is told.
    router->SetStayInChannels(true);
    engine.RunFrames(1);
    EXPECT_EQ(page->SimulateNavigationRequest(OUTSIDE, false), NavigationDecision::Refuse());
}

TEST_F(RouterContainmentTest, ARouterWithoutTheSettingWiredHoldsNothing) {
    Build([](ChannelWebViewRouter& r) { r.pollNavigationState = false; });
    auto shown = router->ShowPanelAsync();
    Finish(shown);
    EXPECT_EQ(page->SimulateNavigationRequest(OUTSIDE, false), NavigationDecision::Allow());
}

// A refused address the view already stands on goes back to the open channel's own address (as
// the page loads it) when the page has none of its own to go back to.
TEST_F(RouterContainmentTest, ARefusalNamesTheOpenChannelsAddressToGoBackTo) {
    BuildShown(true);
    EXPECT_EQ(page->SimulateNavigationRequest(OUTSIDE, false), NavigationDecision::Refuse())
        << "no channel open";
    auto channel = std::make_shared<ChannelItem>();
    channel->url = WATCH;
    auto open = router->OpenChannelAsync(channel);
    Finish(open);
    engine.RunFrames(1);
    EXPECT_EQ(page->SimulateNavigationRequest(OUTSIDE, false), NavigationDecision::Refuse(EMBED));
    router->HidePanel();
    engine.RunFrames(1);
    EXPECT_EQ(page->SimulateNavigationRequest(OUTSIDE, false), NavigationDecision::Refuse());
}
