// ChannelClickBridge: a tapped channel reaches the router's opening; without a router or a channel
// nothing happens, and a failed opening fails the bridge's task instead of being swallowed.
#include <gtest/gtest.h>

#include <memory>

#include "browse/ChannelClickBridge.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "platform/webview/WebPageFactory.h"
#include "platform/webview/fake/FakeWebPage.h"
#include "support/EngineHarness.h"
#include "support/ScopedSingletons.h"

namespace {

// Runs a channel bridge against a real router whose web page is a fake that records what it is
// asked to load. The constructor builds the scene and joins bridge, router and page. The tests
// then open channels, through OpenAndFinish or a scene event, and read the page's list of loaded
// addresses. OpenAndFinish drives the engine until the bridge's task ends, so the addresses can be
// checked as soon as it returns.
class ChannelClickBridgeTest : public ::testing::Test {
protected:
    ChannelClickBridgeTest() {
        eng::Log::SetStderrEnabled(false);
        // Page requests get the test's own page in a task that is already finished, so what the
        // router loads shows up in page->LoadedUrls() and failures set on the page reach the
        // router.
        singletons.UsePages([this] { return eng::Task<std::shared_ptr<plat::IWebPage>>::FromResult(page); });
        engine.LoadScene("BridgeTest", [&](eng::Scene&) {
            auto* routerObject = eng::SceneObject::Create("Router");
            router = routerObject->AddComponent<ChannelWebViewRouter>();
            router->pollNavigationState = false;
            eng::SceneObject::Create("WebView", routerObject->GetTransform())
                ->AddComponent<plat::WebView3D>();
            bridge = eng::SceneObject::Create("Bridge")->AddComponent<ChannelClickBridge>();
            bridge->router = router;
        });
        item->url = "https://channel.example/";
    }
    ~ChannelClickBridgeTest() override { eng::Log::SetStderrEnabled(true); }

    // Ends with the task done and its outcome compared with expectFailure. A failed ASSERT here
    // leaves this helper but not the calling test, which goes on to its next line.
    void OpenAndFinish(std::shared_ptr<const ChannelItem> channel, bool expectFailure = false) {
        auto opening = bridge->Open(std::move(channel));
        ASSERT_TRUE(engine.RunUntil([&] { return opening.IsDone(); }));
        EXPECT_EQ(opening.IsFaulted(), expectFailure);
        if (expectFailure) opening.ErrorText();  // observed here, not reported as unobserved
    }

    testing_support::ScopedSingletons singletons;
    testing_support::EngineHarness engine;
    std::shared_ptr<plat::FakeWebPage> page = std::make_shared<plat::FakeWebPage>();
    std::shared_ptr<ChannelItem> item = std::make_shared<ChannelItem>();
    ChannelWebViewRouter* router = nullptr;
    ChannelClickBridge* bridge = nullptr;
};

TEST_F(ChannelClickBridgeTest, OpensTheTappedChannelInTheRouter) {
    OpenAndFinish(item);
    EXPECT_EQ(page->LoadedUrls(), (std::vector<std::string>{"https://channel.example/"}));

    // Wired as a scene wires a list's channel-clicked event.
    eng::SceneEvent<std::shared_ptr<ChannelItem>> onChannelClicked;
    // The task that Open returns is out of reach when the event makes the call, so the test waits
    // for the page's record to grow from one address to two.
    onChannelClicked.AddPersistentListener(bridge, &ChannelClickBridge::Open);
    item->url = "https://other.example/";
    onChannelClicked.Invoke(item);
    ASSERT_TRUE(engine.RunUntil([&] { return page->LoadedUrls().size() == 2; }));
    EXPECT_EQ(page->LoadedUrls().back(), "https://other.example/");
}

TEST_F(ChannelClickBridgeTest, WithoutARouterOrAChannelNothingOpens) {
    // Each call takes away one thing: first the channel with the router in place, then the router
    // with a real channel. Both must end without a fault.
    OpenAndFinish(nullptr);
    bridge->router = nullptr;
    OpenAndFinish(item);
    EXPECT_TRUE(page->LoadedUrls().empty());
    // The fixture's own pointer still reaches the router after the bridge has lost it, which shows
    // that the router was not even started.
    EXPECT_FALSE(router->IsInitialized());
}

TEST_F(ChannelClickBridgeTest, AFailedOpeningFailsTheBridgesTask) {
    // The failure is set before the opening starts, so the error arises in the page and has to
    // travel through the router to the bridge's task.
    page->Fail(plat::FakeWebPage::Call::LoadUrl, "page gone");
    OpenAndFinish(item, true);
}

}  // namespace
