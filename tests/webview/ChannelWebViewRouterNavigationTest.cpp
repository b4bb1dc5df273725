// The router's opening and navigation: URL normalisation and the rules, the reaction to page URLs,
// home/back/forward/reload/stop, the silencing reset on hide with its time limits, pausing media and
// reading the current URL.
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RouterTestSupport.h"
#include "platform/uri/Uri.h"
#include "webview/YouTubePlatformRule.h"

using eng::LogLevel;
using Call = plat::FakeWebPage::Call;

namespace {

// Drives the router over a fake web page and compares what reaches the page (loads, scripts,
// history moves) with what reaches the address listeners, the mask handler and the log. A test
// builds the router, starts a call, then either finishes it or steps frames and simulated time by
// hand, which shows the reset stage by stage. The test reports the page's arrival itself, so a
// requested load and its completion can be checked apart. The script texts are compared whole or
// used as the key of a prepared answer, so they must match the router's exactly.
constexpr const char* KILL_AUDIO =
    "try{document.querySelectorAll('video,audio').forEach(m=>{m.pause();m.src='';m.load();});}catch(e){}";
// Leaves the media sources in place, unlike the script above, which also empties src and calls
// load so that nothing is left to resume.
constexpr const char* PAUSE =
    "try{document.querySelectorAll('video,audio').forEach(m=>{m.pause();});}catch(e){}";
constexpr const char* MUTE =
    "try{document.querySelectorAll('video,audio').forEach(m=>{m.muted=true;});}catch(e){}";
// An error inside the page gives an empty text, so a failed read looks like having no address.
constexpr const char* READ_URL = "try{location.href.toString()}catch(e){''}";

class RouterNavigationTest : public RouterFixture {
protected:
    // A router whose web view is up, with a mask handler and no poll loop.
    void BuildShown(const std::function<void(ChannelWebViewRouter&)>& configure = {}) {
        Build([&](ChannelWebViewRouter& r) {
            r.pollNavigationState = false;
            masks = r.GameObject()->AddComponent<RecordingUrlHandler>();
            // Runs after the defaults above, so a test can override them or add its rules before
            // the router starts working.
            if (configure) configure(r);
        });
        auto shown = router->ShowPanelAsync();
        Finish(shown);
        // Showing the panel leaves loads and address events behind; clearing both lets the tests
        // count from zero.
        page->ClearRecords();
        urlEvents.clear();
    }

    // Stays null unless the build step adds the handler, so a test using plain Build must not read
    // it, and one that builds twice must set it again.
    RecordingUrlHandler* masks = nullptr;
};

TEST_F(RouterNavigationTest, UrlsAreNormalisedBeforeTheRules) {
    Build();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"   ", ""},
        {"example.org", "https://example.org"},
        {"  https://a.example/x  ", "https://a.example/x"},
        {"HTTP://A.example/", "HTTP://A.example/"},
        {"file:///tmp/page.html", "file:///tmp/page.html"},
        {"intent://x", "https://intent://x"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(router->ApplyUrlRewrite(input, false), expected) << input;
}

TEST_F(RouterNavigationTest, TheFirstRuleThatChangesTheUrlWins) {
    // This rule's answer differs from the address only in case, which counts as no change, so the
    // search goes on to the next rule.
    auto sameButCase = std::make_shared<RecordingRule>("SameButCase", "video", "HTTPS://A.EXAMPLE/VIDEO");
    auto cannot = std::make_shared<RecordingRule>("Cannot", "nothing", "https://never.example/");
    auto thrower = std::make_shared<RecordingRule>("Thrower", "video", "https://thrown.example/");
    thrower->throwOnRewrite = true;
    auto winner = std::make_shared<RecordingRule>("Winner", "video", "https://embed.example/1");
    auto late = std::make_shared<RecordingRule>("Late", "video", "https://late.example/");
    // One shared journal puts the calls of the five rules into a single list, so their order
    // across rules can be checked.
    for (auto& rule : {cannot, thrower, winner, late}) rule->journal = sameButCase->journal;
    Build([&](ChannelWebViewRouter& r) { r.platformRules = {sameButCase, cannot, thrower, winner, late}; });

    EXPECT_EQ(router->ApplyUrlRewrite("a.example/video", true), "https://embed.example/1");
    EXPECT_EQ(
        sameButCase->journal->calls,
        (std::vector<std::string>{
            "CanHandle SameButCase https://a.example/video",
            "TryRewriteUrl SameButCase https://a.example/video nav",
            "CanHandle Cannot https://a.example/video", "CanHandle Thrower https://a.example/video",
            "TryRewriteUrl Thrower https://a.example/video nav", "CanHandle Winner https://a.example/video",
            "TryRewriteUrl Winner https://a.example/video nav"}));
    EXPECT_EQ(engine.log().Texts(LogLevel::Warning),
              (std::vector<std::string>{"[Router] Rule rewrite error: Thrower => bad url"}));
}

TEST_F(RouterNavigationTest, AChannelWithoutAnAddressDoesNothing) {
    Build();
    auto blank = std::make_shared<ChannelItem>();
    blank->url = "  ";
    for (const auto& item : {std::shared_ptr<ChannelItem>(), blank}) {
        auto opening = router->OpenChannelAsync(item);
        Finish(opening);
    }
    // This form is not awaited here, so a few frames are run to give any work it might have
    // started the chance to show.
    router->OpenChannel(nullptr);
    engine.RunFrames(3);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(pagesAsked, 0);
}

// Who listens learns which channel is on screen: a tapped channel opens it, navigation inside the page
// keeps it, and any other opening, the hide and the router's disabling close it.
TEST_F(RouterNavigationTest, TheChannelOnScreenIsAnnouncedWhenItOpensAndWhenItCloses) {
    BuildShown();
    std::vector<std::string> journal;
    router->OnChannelOpened.AddListener([&](const ChannelItem& c) { journal.push_back("opened " + c.id); });
    router->OnChannelClosed.AddListener([&](const ChannelItem& c) { journal.push_back("closed " + c.id); });
    auto channel = [](const std::string& id) {
        auto item = std::make_shared<ChannelItem>();
        item->id = id;
        item->url = "https://" + id + ".example/";
        return item;
    };
    auto openChannel = [&](const std::string& id) {
        auto opening = router->OpenChannelAsync(channel(id));
        Finish(opening);
    };

    openChannel("a");
    // Adds nothing to the journal: the channel stays open while its page moves on.
    page->SimulateUrlChange("https://a.example/next");
    openChannel("b");
    EXPECT_EQ(router->OpenedChannel()->id, "b");
    // Opening a plain address closes channel b without opening another, so the opened channel
    // becomes null.
    OpenAndFinish("https://form.example/");
    EXPECT_EQ(router->OpenedChannel(), nullptr);
    openChannel("c");
    auto hidden = router->ResetToHomeAndHideAsync(0);
    Finish(hidden);
    openChannel("d");
    router->SetEnabled(false);

    // When a replaces nothing it is just opened; when b replaces it, "closed a" comes before
    // "opened b", so a listener does not see two channels open at once.
    EXPECT_EQ(journal, (std::vector<std::string>{"opened a", "closed a", "opened b", "closed b", "opened c",
                                                 "closed c", "opened d", "closed d"}));
}

TEST_F(RouterNavigationTest, AYouTubeChannelOpensAsThePlayerAndNavigationAwayIsSentBack) {
    const std::string embed = "https://www.youtube.com/embed/abc?playsinline=1&autoplay=1";
    Build([&](ChannelWebViewRouter& r) {
        r.platformRules = {std::make_shared<YouTubePlatformRule>()};
        masks = r.GameObject()->AddComponent<RecordingUrlHandler>();
    });
    auto item = std::make_shared<ChannelItem>();
    item->url = " www.youtube.com/watch?v=abc ";
    auto opening = router->OpenChannelAsync(item);
    Finish(opening);

    EXPECT_EQ(page->LoadedUrls(), (std::vector<std::string>{embed}));
    // The load has been requested but the page has not reported back, so loading is still on,
    // while the listeners already have the address.
    EXPECT_TRUE(router->IsLoading());
    EXPECT_THAT(urlEvents, testing::Contains(embed));
    EXPECT_TRUE(engine.log().Contains("[Router] OpenUrlAsync requested: " + embed));

    // The page reaches the player: accepted once, given to the masks.
    urlEvents.clear();
    page->SimulateLoad(embed);
    // Still one load: the reported address is already the player's, so no redirect follows.
    EXPECT_EQ(page->LoadedUrls().size(), 1u);
    EXPECT_EQ(masks->urls, (std::vector<std::string>{embed}));
    EXPECT_FALSE(router->IsLoading());
    EXPECT_EQ(urlEvents.front(), embed);

    // A tap inside the player leaves for the watch page: back to the player.
    page->SimulateUrlChange("https://www.youtube.com/watch?v=abc&feature=share");
    // The second entry is the redirect. The masks get the player's address again, not the watch
    // page's.
    EXPECT_EQ(page->LoadedUrls(), (std::vector<std::string>{embed, embed}));
    EXPECT_EQ(masks->urls, (std::vector<std::string>{embed, embed}));
    EXPECT_TRUE(engine.log().Contains("[Router] Redirect (rules) → " + embed));
}

TEST_F(RouterNavigationTest, BlankDataAndBrowserPagesAreNeitherRewrittenNorGivenToTheMasks) {
    BuildShown([](ChannelWebViewRouter& r) {
        // The rule matches a colon, which the non-empty addresses below contain, so it would
        // rewrite them if they reached the rules.
        r.platformRules = {std::make_shared<RecordingRule>("Any", ":", "https://x/")};
    });
    for (const std::string url :
         {"about:blank", "ABOUT:BLANK", "about:srcdoc", "data:text/html,hi", "",
          "chrome-error://chromewebdata/", "chrome://settings/", "devtools://devtools/bundled/inspector.html",
          "view-source:https://a.example/", "blob:https://a.example/0d1e", "javascript:void(0)"}) {
        urlEvents.clear();
        page->SimulateUrlChange(url);
        EXPECT_TRUE(masks->urls.empty()) << url;
        // Nor do the listeners of the address (the mask controller among them) hear of them; a blank
        // address says there is no page.
        EXPECT_EQ(urlEvents, url.empty() ? std::vector<std::string>{""} : std::vector<std::string>{}) << url;
        // A forced refresh repeats the empty address, making two events, but stays silent for the
        // internal pages: their count remains 0.
        router->ForceNotifyUrlChanged();
        EXPECT_EQ(urlEvents.size(), url.empty() ? 2u : 0u) << "the refresh neither: " << url;
    }
    EXPECT_TRUE(page->LoadedUrls().empty());

    // A scheme other than web or file comes back with "https://" in front and is loaded instead.
    Build([&](ChannelWebViewRouter& r) { masks = r.GameObject()->AddComponent<RecordingUrlHandler>(); });
    auto shown = router->ShowPanelAsync();
    Finish(shown);
    page->SimulateUrlChange("intent://open");
    EXPECT_EQ(page->LoadedUrls(), (std::vector<std::string>{"https://intent://open"}));
    EXPECT_EQ(masks->urls, (std::vector<std::string>{"https://intent://open"}));
}

TEST_F(RouterNavigationTest, AFailingRedirectLoadStillBroadcastsAndTellsTheMasks) {
    BuildShown([](ChannelWebViewRouter& r) {
        r.platformRules = {std::make_shared<RecordingRule>("R", "watch", "https://embed/")};
    });
    // The load fails while the router is handling the page's report. The error must not escape,
    // nor cut off the steps that follow the load.
    page->Fail(Call::LoadUrl);
    page->SimulateUrlChange("https://site/watch");
    EXPECT_EQ(masks->urls, (std::vector<std::string>{"https://embed/"}));
    ASSERT_FALSE(urlEvents.empty());
    // The first address broadcast is the rewritten one, even though the page never got to load it.
    EXPECT_EQ(urlEvents.front(), "https://embed/");
}

TEST_F(RouterNavigationTest, BackGoesThroughHistoryOrHomeAndForwardOnlyThroughHistory) {
    BuildShown([](ChannelWebViewRouter& r) {
        // Written without a scheme, so the expected load shows that going home both normalises the
        // address and applies the rules.
        r.homeUrl = "home.example";
        r.platformRules = {
            std::make_shared<RecordingRule>("Home", "home.example", "https://home.example/rewritten")};
    });

    // No history: back opens the home page through the rules; forward does nothing.
    auto back = router->GoBackAsync();
    Finish(back);
    EXPECT_EQ(page->LoadedUrls(), (std::vector<std::string>{"https://home.example/rewritten"}));
    auto forward = router->GoForwardAsync();
    Finish(forward);
    EXPECT_EQ(page->GoForwardCount(), 0);

    // With history: the page moves, and loading starts.
    page->SetHistory({"https://a.example/"}, {"https://c.example/"});
    // Loading is switched off first, so finding it on afterwards shows that going back turned it
    // on.
    router->SetLoading(false);
    auto backInHistory = router->GoBackAsync();
    Finish(backInHistory);
    EXPECT_EQ(page->GoBackCount(), 1);
    EXPECT_TRUE(router->IsLoading());
    auto forwardInHistory = router->GoForwardAsync();
    Finish(forwardInHistory);
    EXPECT_EQ(page->GoForwardCount(), 1);
    // The single load is the earlier home page: history moves go through the page's own back and
    // forward, not through a new load.
    EXPECT_EQ(page->LoadedUrls().size(), 1u);

    // No history and no home: only the buttons are refreshed.
    router->homeUrl = " ";
    page->SetHistory({}, {});
    historyEvents = 0;
    auto nowhere = router->GoBackAsync();
    Finish(nowhere);
    EXPECT_EQ(page->LoadedUrls().size(), 1u);
    EXPECT_EQ(page->GoBackCount(), 1);
    EXPECT_EQ(historyEvents, 1);
}

TEST_F(RouterNavigationTest, FailingHistoryQueriesAreWarnedAndTheButtonsStillRefreshed) {
    BuildShown();
    page->Fail(Call::CanGoBack, "no history");
    page->Fail(Call::CanGoForward, "no future");
    historyEvents = 0;
    auto back = router->GoBackAsync();
    Finish(back);
    auto forward = router->GoForwardAsync();
    Finish(forward);
    EXPECT_EQ(engine.log().Texts(LogLevel::Warning),
              (std::vector<std::string>{"[Router] GoBackAsync error: no history",
                                        "[Router] GoForwardAsync error: no future"}));
    EXPECT_EQ(historyEvents, 2);
    // A failed history query is not taken for an empty history; otherwise back would have opened
    // the home page here.
    EXPECT_TRUE(page->LoadedUrls().empty());
}

TEST_F(RouterNavigationTest, ReloadStartsLoadingAndStopEndsItEvenWhenThePageFails) {
    BuildShown();
    router->Reload();
    // Reload gives nothing to await here, so frames are run before the page is checked; Stop is
    // checked straight after its call.
    engine.RunFrames(3);
    EXPECT_EQ(page->ReloadCount(), 1);
    EXPECT_TRUE(router->IsLoading());
    router->Stop();
    EXPECT_EQ(page->StopLoadCount(), 1);
    EXPECT_FALSE(router->IsLoading());

    page->Fail(Call::Reload);
    page->Fail(Call::StopLoad);
    router->Reload();
    engine.RunFrames(3);
    // Stop had just cleared the flag, so the failing reload must have set it again. It stays on
    // until the next Stop, which clears it even though the page's own stop fails.
    EXPECT_TRUE(router->IsLoading());
    router->Stop();
    EXPECT_FALSE(router->IsLoading());
}

TEST_F(RouterNavigationTest, HidingHidesAtOnceThenSilencesThePageLoadsBlankThenHome) {
    BuildShown([](ChannelWebViewRouter& r) {
        r.platformRules = {
            std::make_shared<RecordingRule>("Home", "home.example", "https://home.example/embed")};
    });
    router->SetLoading(true);
    // Loading and both history buttons are switched on beforehand, so the checks after hiding
    // prove that they were cleared.
    router->SetNavState(true, true);
    router->HidePanel();
    engine.RunFrames(1);
    // The child is back on the list before the page has done anything.
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(extra->ActiveSelf());
    EXPECT_FALSE(router->IsLoading());
    EXPECT_FALSE(router->CanGoBackState());
    EXPECT_FALSE(router->CanGoForwardState());
    engine.RunFrames(2);
    EXPECT_EQ(page->StopLoadCount(), 1);
    EXPECT_EQ(page->ScriptsRun(), (std::vector<std::string>{KILL_AUDIO}));
    // Loads counts HTML and addresses together, while LoadedUrls leaves HTML out. That is why the
    // blank page appears here but not in the home page check further down.
    ASSERT_EQ(page->Loads().size(), 1u);
    EXPECT_TRUE(page->Loads()[0].isHtml);
    EXPECT_EQ(page->Loads()[0].content, router->blankHtml);

    // While resetting, the page's reports reach neither the rules nor the masks, nor the toolbar.
    page->SimulateLoad("about:blank");
    page->SimulateUrlChange("https://elsewhere.example/");
    EXPECT_TRUE(masks->urls.empty());
    engine.RunFrames(2);
    EXPECT_EQ(page->LoadedUrls(), (std::vector<std::string>{"https://home.example/embed"}));

    // Completes the home load and starts the settle time: 0.1 s later the 150 ms have not passed,
    // at 0.2 s they have, and the final message is logged.
    page->SimulateLoad("https://home.example/embed");
    engine.Advance(0.1);
    EXPECT_FALSE(engine.log().Contains("[Router] ResetToHomeAndHideAsync → Panel hidden (audio off)."))
        << "the 150 ms settle time";
    engine.Advance(0.1);
    EXPECT_FALSE(router->IsLoading());
    EXPECT_FALSE(router->CanGoBackState());
    EXPECT_TRUE(engine.log().Contains("[Router] ResetToHomeAndHideAsync → Panel hidden (audio off)."));

    // Accepted again once the reset is over.
    page->SimulateUrlChange("https://a.example/");
    EXPECT_EQ(masks->urls, (std::vector<std::string>{"https://a.example/"}));
}

TEST_F(RouterNavigationTest, AnOpeningDuringTheResetEndsItBeforeItsHomePage) {
    BuildShown();
    router->HidePanel();
    engine.RunFrames(3);
    ASSERT_EQ(page->Loads().size(), 1u) << "the blank page";
    auto opening = router->OpenUrlAsync("https://a.example/");
    Finish(opening);
    page->SimulateLoad("https://a.example/");
    // Three seconds is well past the blank page's time limit of about 1.5 s, so a reset still
    // running would have loaded the home page by now.
    engine.Advance(3);
    EXPECT_EQ(page->LoadedUrls(), (std::vector<std::string>{"https://a.example/"})) << "no home page after it";
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(masks->urls, (std::vector<std::string>{"https://a.example/"}));
}

TEST_F(RouterNavigationTest, EachResetLoadWaitEndsAtItsTimeLimit) {
    BuildShown([](ChannelWebViewRouter& r) { r.deactivateExtrasOnHide = false; });
    auto hiding = router->ResetToHomeAndHideAsync(0);
    // No load is reported in this test, so only the time limits move the reset on. The blank
    // page's wait is still running at 1.4 s and over by 1.6 s, when home is requested. The home
    // wait is unfinished at 3.4 s and done by 3.7 s, with no settle time added because 0 was
    // passed.
    engine.Advance(1.4);
    EXPECT_TRUE(page->LoadedUrls().empty());
    engine.Advance(0.2);
    EXPECT_EQ(page->LoadedUrls(), (std::vector<std::string>{"https://home.example/"}));
    engine.Advance(1.8);
    EXPECT_FALSE(hiding.IsDone());
    engine.Advance(0.3);
    EXPECT_TRUE(hiding.IsDone());
    EXPECT_FALSE(panel->ActiveSelf());
    // Stays active because the build step turned deactivateExtrasOnHide off.
    EXPECT_TRUE(extra->ActiveSelf());
    // A wait that timed out without removing its progress handler would raise this count.
    EXPECT_EQ(page->LoadProgressChanged.ListenerCount(), 1u);  // only the router's own handler is left
}

TEST_F(RouterNavigationTest, AResetWhoseEveryStepFailsStillHidesAndFallsBackToADataPage) {
    BuildShown();
    for (auto call : {Call::StopLoad, Call::ExecuteJavaScript, Call::LoadHtml}) page->Fail(call);
    auto hiding = router->ResetToHomeAndHideAsync(0);
    engine.RunFrames(3);
    // When HTML cannot be loaded, the same kind of empty page goes in as an address, so its markup
    // has to be percent-encoded.
    const std::string fallback =
        "data:text/html;charset=utf-8," +
        plat::Uri::EscapeDataString(
            "<!doctype html><html><head><meta charset='utf-8'></head><body></body></html>");
    EXPECT_EQ(page->LoadedUrls(), (std::vector<std::string>{fallback}));
    // Set only now, so that the fallback page could still load; the home page's load is the one
    // that fails.
    page->Fail(Call::LoadUrl);
    // Full progress ends the wait for the blank page early, leaving the 2.1 s below for the home
    // page's part.
    page->SimulateProgress(1);
    engine.Advance(2.1);
    EXPECT_TRUE(hiding.IsDone());
    EXPECT_FALSE(hiding.IsFaulted());
    EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(RouterNavigationTest, HidingWithoutAWebViewOnlyHidesAndResetsTheState) {
    Build([&](ChannelWebViewRouter& r) {
        // Both the direct reference and the object's place in the hierarchy are removed, so the
        // router has neither to get a web view from.
        r.webView3D = nullptr;
        webViewObject->GetTransform()->SetParent(nullptr);
    });
    router->SetLoading(true);
    router->SetNavState(true, false);
    auto hiding = router->ResetToHomeAndHideAsync(150);
    Finish(hiding);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(extra->ActiveSelf());
    EXPECT_FALSE(router->IsLoading());
    EXPECT_FALSE(router->CanGoBackState());
    EXPECT_TRUE(page->Loads().empty());
}

TEST_F(RouterNavigationTest, PausingRunsPauseThenMuteAndAFailureEndsItQuietly) {
    BuildShown();
    auto both = router->SoftPauseMediaAsync(true, true);
    Finish(both);
    EXPECT_EQ(page->ScriptsRun(), (std::vector<std::string>{PAUSE, MUTE}));

    page->ClearRecords();
    // The first flag mutes and the second pauses, yet with both set the pause script runs first.
    auto muteOnly = router->SoftPauseMediaAsync(true, false);
    Finish(muteOnly);
    EXPECT_EQ(page->ScriptsRun(), (std::vector<std::string>{MUTE}));

    page->Fail(Call::ExecuteJavaScript);
    auto failing = router->SoftPauseMediaAsync(true, true);
    Finish(failing);
    EXPECT_FALSE(failing.IsFaulted());
}

TEST_F(RouterNavigationTest, TheCurrentUrlIsReadFromTheStateThePageOrAScript) {
    BuildShown();
    // Emptying the router's stored address and the page's own leaves the script as the remaining
    // source.
    router->BroadcastUrl("");
    page->SetUrl("");
    // The answer comes back quoted and padded, as a script's text result may; the spaces, the line
    // break and the quotes must be gone from the result.
    page->SetScriptResult(READ_URL, "  \"https://script.example/p\"\n");
    urlEvents.clear();
    auto fetched = router->GetOrFetchCurrentUrlAsync();
    Finish(fetched);
    EXPECT_EQ(fetched.Result(), "https://script.example/p");
    EXPECT_EQ(urlEvents, (std::vector<std::string>{"https://script.example/p"}));
    // The page's own address is still empty, so this value can only come from what the fetch
    // stored in the router.
    EXPECT_EQ(router->SafeCurrentUrl(), "https://script.example/p");

    router->BroadcastUrl("");
    page->SetUrl("https://page.example/");
    // With the stored address emptied again, the page's own is used; once reading that fails too,
    // the answer is an empty text instead of an error.
    EXPECT_EQ(router->SafeCurrentUrl(), "https://page.example/");
    page->Fail(Call::Url);
    EXPECT_EQ(router->SafeCurrentUrl(), "");

    page->Fail(Call::ExecuteJavaScript);
    // The stored address is empty and both the page and the script fail, so the fetch ends with an
    // empty result and no exception.
    auto failed = router->GetOrFetchCurrentUrlAsync();
    Finish(failed);
    EXPECT_EQ(failed.Result(), "");
}

}  // namespace

// The rules run once per navigation: the gate's answer as the page asks is what the router uses
// when the page reports where it stands, and the redirect the gate asked for is not judged again.
TEST_F(RouterNavigationTest, EachNavigationRunsTheRulesOnce) {
    auto rule = std::make_shared<RecordingRule>("R", "watch", "https://embed.example/");
    BuildShown([&](ChannelWebViewRouter& r) { r.platformRules = {rule}; });
    // Counts CanHandle entries, one per pass since there is a single rule; TryRewriteUrl entries
    // are left out because they would count a rewriting pass twice.
    auto ruleRuns = [&] {
        return std::count_if(rule->journal->calls.begin(), rule->journal->calls.end(),
                             [](const std::string& call) { return call.rfind("CanHandle", 0) == 0; });
    };
    // Showing the panel may already have run the rule, so its entries are dropped before counting.
    rule->journal->calls.clear();

    // The page's own link to a watch page: rewritten as it is held, the player then loads.
    EXPECT_EQ(page->SimulateNavigationRequest("https://site.example/watch", false),
              plat::NavigationDecision::Rewrite("https://embed.example/"));
    // This is the redirect the gate itself asked for. It is let through without asking the rule,
    // which would have added a second CanHandle entry.
    EXPECT_EQ(page->SimulateNavigationRequest("https://embed.example/", false), plat::NavigationDecision::Allow());
    page->SimulateLoad("https://embed.example/");
    // One pass covers the held request, the redirect and the page's report of its arrival.
    EXPECT_EQ(ruleRuns(), 1);
    EXPECT_EQ(masks->urls, std::vector<std::string>{"https://embed.example/"});
    EXPECT_TRUE(page->LoadedUrls().empty()) << "nothing to load again";

    // The app's own opening: rewritten once before it is sent.
    rule->journal->calls.clear();
    auto open = router->OpenUrlAsync("https://site.example/watch?v=2");
    Finish(open);
    ASSERT_EQ(page->LoadedUrls(), std::vector<std::string>{"https://embed.example/"});
    // True marks a load the app started itself. The address was rewritten before it was sent, so
    // neither this request nor the report after it runs the rule again.
    EXPECT_EQ(page->SimulateNavigationRequest("https://embed.example/", true), plat::NavigationDecision::Allow());
    page->SimulateLoad("https://embed.example/");
    EXPECT_EQ(ruleRuns(), 1);
    EXPECT_EQ(page->LoadedUrls().size(), 1u);

    // An address the page reaches with no request held (the fake's own change) is rewritten here.
    rule->journal->calls.clear();
    // No request came first, so there is no earlier answer to reuse: the router runs the rule on
    // the report itself and loads the rewritten address.
    page->SimulateUrlChange("https://site.example/watch?v=3");
    EXPECT_EQ(ruleRuns(), 1);
    EXPECT_EQ(page->LoadedUrls().back(), "https://embed.example/");
}
