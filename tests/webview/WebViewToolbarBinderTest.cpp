// WebViewToolbarBinder on the router with a fake page: its buttons drive the router and follow the
// router's history and loading state, independently of the router's own buttons.
#include <gtest/gtest.h>

#include "RouterTestSupport.h"
#include "engine/ui/RectTransform.h"
#include "webview/WebViewToolbarBinder.h"

using namespace eng;

namespace {

class ToolbarFixture : public RouterFixture {
protected:
    // The router scene plus a toolbar with all five buttons bound to the router.
    void BuildWithToolbar() {
        // The toolbar is built inside the router's scene callback, which supplies the router it is
        // bound to.
        Build([this](ChannelWebViewRouter& r) {
            auto* bar = SceneObject::CreateWith<RectTransform>("Toolbar");
            toolbar = bar->AddComponent<WebViewToolbarBinder>();
            auto button = [bar](const char* name) {
                return SceneObject::CreateWith<RectTransform>(name, bar->GetTransform())
                    ->AddComponent<Button>();
            };
            toolbar->router = &r;
            // Each button is stored twice, in the binder and in the fixture, so that tests can
            // click it and read its state directly.
            toolbar->backButton = tbBack = button("TbBack");
            toolbar->forwardButton = tbForward = button("TbForward");
            toolbar->homeButton = tbHome = button("TbHome");
            toolbar->reloadButton = tbReload = button("TbReload");
            toolbar->stopButton = tbStop = button("TbStop");
        });
    }

    WebViewToolbarBinder* toolbar = nullptr;
    Button* tbBack = nullptr;
    Button* tbForward = nullptr;
    Button* tbHome = nullptr;
    Button* tbReload = nullptr;
    Button* tbStop = nullptr;
};

TEST_F(ToolbarFixture, ButtonsDriveTheRouter) {
    BuildWithToolbar();
    OpenAndFinish("https://first.example/");
    // Two loads give the page a history to go back through. The records are then cleared, so the
    // list checked at the end contains the home load alone.
    page->SimulateLoad("https://first.example/");
    page->SimulateLoad("https://second.example/");
    page->ClearRecords();

    tbBack->onClick.Invoke();
    engine.RunFrames(3);
    EXPECT_EQ(page->GoBackCount(), 1);
    // Checks the effect as well as the call count: the page really is on the first address again,
    // which also gives the forward click somewhere to go.
    EXPECT_EQ(page->Url(), "https://first.example/");

    tbForward->onClick.Invoke();
    engine.RunFrames(3);
    EXPECT_EQ(page->GoForwardCount(), 1);

    tbReload->onClick.Invoke();
    engine.RunFrames(3);
    EXPECT_EQ(page->ReloadCount(), 1);

    // Stop is checked without running frames, so the request must reach the page during the click
    // itself.
    tbStop->onClick.Invoke();
    EXPECT_EQ(page->StopLoadCount(), 1);

    tbHome->onClick.Invoke();
    engine.RunFrames(3);
    EXPECT_EQ(page->LoadedUrls(), (std::vector<std::string>{"https://home.example/"}));
}

TEST_F(ToolbarFixture, BackAndForwardFollowTheHistoryState) {
    BuildWithToolbar();
    struct Case {
        bool canBack, canFwd;
    };
    // The states are checked right after SetNavState with no frame in between. Ending on false,
    // false makes both buttons switch off again after having been on.
    for (Case c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
        router->SetNavState(c.canBack, c.canFwd);
        // The two flags are printed on failure, so "10" identifies the case with back but no
        // forward.
        EXPECT_EQ(tbBack->Interactable(), c.canBack) << c.canBack << c.canFwd;
        EXPECT_EQ(tbForward->Interactable(), c.canFwd) << c.canBack << c.canFwd;
    }
}

// The router's own back button counts its home page as somewhere to go back to; the toolbar's does not.
TEST_F(ToolbarFixture, BackStaysOffOnAFirstPageWhileTheRoutersOwnIsOn) {
    BuildWithToolbar();
    OpenAndFinish("https://first.example/");
    // A single load leaves no earlier page, which is the situation where the two back buttons
    // differ.
    page->SimulateLoad("https://first.example/");
    engine.RunFrames(3);
    EXPECT_FALSE(tbBack->Interactable());
    EXPECT_TRUE(backButton->Interactable());
}

TEST_F(ToolbarFixture, ReloadAndStopFollowLoading) {
    BuildWithToolbar();
    // Reload and stop are opposites: one is usable exactly when the other is not. Both directions
    // are tried, since a single check could pass on the initial state.
    router->SetLoading(true);
    EXPECT_FALSE(tbReload->Interactable());
    EXPECT_TRUE(tbStop->Interactable());
    router->SetLoading(false);
    EXPECT_TRUE(tbReload->Interactable());
    EXPECT_FALSE(tbStop->Interactable());
}

TEST_F(ToolbarFixture, DestroyedToolbarNoLongerListens) {
    BuildWithToolbar();
    // Counts are compared with their earlier values because the router may have other listeners
    // besides the toolbar.
    const size_t history = router->OnHistoryStateChanged.ListenerCount();
    const size_t loading = router->OnLoadingChanged.ListenerCount();
    DestroyImmediate(toolbar->GameObject());
    EXPECT_EQ(router->OnHistoryStateChanged.ListenerCount(), history - 1);
    EXPECT_EQ(router->OnLoadingChanged.ListenerCount(), loading - 1);
    // A listener left behind would now be called on a destroyed toolbar, so getting through these
    // two calls is part of the test.
    router->SetNavState(true, true);
    router->SetLoading(true);
}

TEST_F(RouterFixture, ToolbarWithoutRouterWarnsAndDisablesItself) {
    WebViewToolbarBinder* toolbar = nullptr;
    engine.LoadScene("NoRouter", [&](Scene&) {
        toolbar = SceneObject::Create("Toolbar")->AddComponent<WebViewToolbarBinder>();
    });
    // Both the warning and the disabling are expected before the test runs a frame.
    EXPECT_TRUE(engine.log().Contains("[Toolbar] Router non assigné."));
    EXPECT_FALSE(toolbar->Enabled());
}

}  // namespace
