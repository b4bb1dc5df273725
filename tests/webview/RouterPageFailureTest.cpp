// The router and a page that fails to load or dies: the browser's error page is never taken for a
// channel address (no reload loop), the failure is told once and ends the loading state, a failure
// during the reset is nobody's, a dead page is told as a failure and replaced at the next opening, the
// page shows only from its first frame to its end, and an opening starts a history of its own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "RouterTestSupport.h"

namespace {

constexpr const char* CHANNEL = "https://video.example/channel";

class RouterPageFailureTest : public RouterFixture {
protected:
    void BuildWithFailureLog() {
        Build([this](ChannelWebViewRouter& r) {
            masks = r.GameObject()->AddComponent<RecordingUrlHandler>();
            r.OnLoadFailed.AddListener([this](const std::string& url) { failures.push_back(url); });
            r.OnPageShown.AddListener([this] { ++pagesShown; });
        });
    }

    RecordingUrlHandler* masks = nullptr;
    std::vector<std::string> failures;
    int pagesShown = 0;
};

TEST_F(RouterPageFailureTest, AFailedLoadIsToldOnceAndTheErrorPageIsNeverLoaded) {
    BuildWithFailureLog();
    OpenAndFinish(CHANNEL);
    ASSERT_TRUE(router->IsLoading());
    page->SimulateLoadFailure(CHANNEL);
    // Seconds of polling: the error page's address comes back again and again.
    engine.Advance(3);

    EXPECT_EQ(page->LoadedUrls(), std::vector<std::string>{CHANNEL});
    EXPECT_EQ(failures, std::vector<std::string>{CHANNEL});
    EXPECT_FALSE(router->IsLoading());
    EXPECT_EQ(masks->urls, std::vector<std::string>{}) << "the error page is no channel's page";
    EXPECT_TRUE(engine.log().Contains("[Router] Page non chargée : " + std::string(CHANNEL)));
}

TEST_F(RouterPageFailureTest, AFailureDuringTheResetIsNotTold) {
    BuildWithFailureLog();
    router->homeUrl = "https://home.example/";
    OpenAndFinish(CHANNEL);
    auto hiding = router->ResetToHomeAndHideAsync(0);
    engine.RunFrames(3);
    page->SimulateLoadFailure("https://home.example/");
    Finish(hiding);
    EXPECT_TRUE(failures.empty());
}

TEST_F(RouterPageFailureTest, AnOpeningWithoutAPageIsToldAsAFailure) {
    // The web view's start-up fails: there is no page to load anything in.
    HoldPages();
    BuildWithFailureLog();
    auto opening = router->OpenUrlAsync(CHANNEL);
    ASSERT_TRUE(engine.RunUntil([&] { return !heldPages.empty(); }));
    heldPages.front().TrySetError("the browser did not start");
    Finish(opening);
    EXPECT_EQ(failures, std::vector<std::string>{CHANNEL});
    EXPECT_TRUE(router->IsWebViewUnavailable());
    EXPECT_FALSE(router->IsLoading());

    // The next opening asks for a page again; this time the browser starts.
    auto again = router->OpenUrlAsync(CHANNEL);
    ASSERT_TRUE(engine.RunUntil([&] { return heldPages.size() == 2; }));
    ReleasePage();
    Finish(again);
    EXPECT_FALSE(router->IsWebViewUnavailable());
    EXPECT_EQ(page->LoadedUrls(), std::vector<std::string>{CHANNEL});
}

TEST_F(RouterPageFailureTest, ADeadPageIsToldAsAFailureAndTheRetryGetsANewPage) {
    BuildWithFailureLog();
    OpenAndFinish(CHANNEL);
    page->SimulateLoad(CHANNEL);
    page->SimulateFirstFrame();
    ASSERT_TRUE(router->IsPageShowing());
    page->SimulateGone("the page's renderer crashed");
    EXPECT_EQ(failures, std::vector<std::string>{CHANNEL});
    EXPECT_FALSE(router->IsPageShowing());
    EXPECT_FALSE(router->IsLoading());
    EXPECT_FALSE(router->IsWebViewUnavailable()) << "a new page can be made";

    auto dead = page;
    page = std::make_shared<plat::FakeWebPage>();
    auto retry = router->RetryAsync(CHANNEL);
    Finish(retry);
    EXPECT_EQ(pagesAsked, 2);
    EXPECT_EQ(router->WebView(), page);
    EXPECT_EQ(page->LoadedUrls(), std::vector<std::string>{CHANNEL});
    EXPECT_EQ(dead->LoadedUrls(), std::vector<std::string>{CHANNEL}) << "nothing more went to the dead page";
    // The new page is followed as the old one was.
    page->SimulateLoadFailure(CHANNEL);
    EXPECT_EQ(failures, (std::vector<std::string>{CHANNEL, CHANNEL}));
}

TEST_F(RouterPageFailureTest, ThePageShowsOnlyFromItsFirstFrameToItsEnd) {
    struct Case {
        const char* what;
        std::function<void()> end;
    };
    const std::vector<Case> cases = {
        {"its load failed", [this] { page->SimulateLoadFailure(CHANNEL); }},
        {"it died", [this] { page->SimulateGone("browser has gone"); }},
        {"another opening", [this] { router->OpenUrlAsync("https://video.example/other").Detach(); }},
        {"the panel hidden", [this] { router->HidePanel(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        page = std::make_shared<plat::FakeWebPage>();
        BuildWithFailureLog();
        OpenAndFinish(CHANNEL);
        page->SimulateLoad(CHANNEL);
        EXPECT_FALSE(router->IsPageShowing()) << "loaded, not painted yet";
        page->SimulateFirstFrame();
        EXPECT_TRUE(router->IsPageShowing());
        c.end();
        engine.RunFrames(2);
        EXPECT_FALSE(router->IsPageShowing());
    }
}

// The channel's first page is the history's first entry: the app's blank page, the channel before or
// the parent's picker are no longer behind it, and going back there is greyed.
TEST_F(RouterPageFailureTest, AnOpeningForgetsTheHistoryAtItsFirstPage) {
    BuildWithFailureLog();
    router->homeUrl = "";  // as in the app: going back from the first page goes nowhere
    OpenAndFinish("https://video.example/before");
    page->SimulateLoad("https://video.example/before");
    router->HidePanel();
    engine.RunFrames(3);
    page->SimulateLoad("data:text/html,reset");
    const int forgottenBefore = page->ForgetHistoryCount();

    OpenAndFinish(CHANNEL);
    page->SimulateLoad(CHANNEL);
    engine.RunFrames(3);
    EXPECT_EQ(page->ForgetHistoryCount(), forgottenBefore + 1);
    EXPECT_TRUE(page->BackHistory().empty());
    EXPECT_FALSE(router->CanGoBackState());
    EXPECT_FALSE(backButton && backButton->IsInteractable());
    // Pages followed inside the channel are its own history.
    page->SimulateLoad(CHANNEL + std::string("/video"));
    engine.RunFrames(3);
    EXPECT_EQ(page->ForgetHistoryCount(), forgottenBefore + 1);
    EXPECT_TRUE(router->CanGoBackState());
}

TEST_F(RouterPageFailureTest, ThePagesFirstFrameIsPassedOn) {
    BuildWithFailureLog();
    OpenAndFinish(CHANNEL);
    page->SimulateLoad(CHANNEL);
    EXPECT_EQ(pagesShown, 0);
    page->SimulateFirstFrame();
    EXPECT_EQ(pagesShown, 1);
}

}  // namespace
