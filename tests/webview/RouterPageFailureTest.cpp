// The router and a page that fails to load: the browser's error page is never taken for a channel
// address (no reload loop), the failure is told once and ends the loading state, a failure during the
// reset is nobody's, and the first frame of a page is passed on.
#include <gtest/gtest.h>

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
