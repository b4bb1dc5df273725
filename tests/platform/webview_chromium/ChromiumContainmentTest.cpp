// The Chromium page handle keeping to its own page, against the real browser: main-frame navigations
// held for the filter (allowed, rewritten, refused with the page left as it was) while frames pass,
// the app's own loads told apart from the page's, popups turned into navigations of the page only
// after a gesture, refused schemes, and scripts that reach frames of other sites.
#include <algorithm>
#include <mutex>

#include "WebPageTestSupport.h"

namespace {

using namespace chromium_test;
using plat::NavigationDecision;

std::string Html(const std::string& body) {
    return "<!doctype html><html><head><meta charset='utf-8'></head><body style='margin:0'>" + body +
           "</body></html>";
}

// A link covering the top left 400x200 CSS pixels.
std::string BigLink(const std::string& href, const std::string& target = "") {
    return "<a id='link' href='" + href + "'" + (target.empty() ? "" : " target='" + target + "'") +
           " style='position:absolute;left:0;top:0;width:400px;height:200px;display:block'>go</a>";
}

class ChromiumContainmentTest : public WebPageTest {
protected:
    void SetUp() override {
        WebPageTest::SetUp();
        Page().SetViewportSize(800, 600, 1);
        // The filter is asked on the connection's thread.
        Page().SetNavigationFilter([this](const plat::NavigationRequest& request) {
            std::lock_guard lock(_mutex);
            _requests.push_back(request);
            for (const auto& [suffix, decision] : _answers)
                if (request.url.ends_with(suffix)) return decision;
            return NavigationDecision::Allow();
        });
    }

    void Answer(std::vector<std::pair<std::string, NavigationDecision>> byUrlEnd) {
        std::lock_guard lock(_mutex);
        _answers = std::move(byUrlEnd);
    }
    void ForgetRequests() {
        std::lock_guard lock(_mutex);
        _requests.clear();
    }
    bool Asked(const std::string& suffix, bool startedByApp) {
        std::lock_guard lock(_mutex);
        return std::any_of(_requests.begin(), _requests.end(), [&](const plat::NavigationRequest& r) {
            return r.url.ends_with(suffix) && r.startedByApp == startedByApp;
        });
    }
    bool AskedAbout(const std::string& suffix) { return Asked(suffix, true) || Asked(suffix, false); }

    void Tap(float x, float y) {
        Page().DispatchMouse(plat::PointerAction::Down, x, y, plat::MouseButton::Left, 1);
        Page().DispatchMouse(plat::PointerAction::Up, x, y, plat::MouseButton::Left, 1);
    }

private:
    std::mutex _mutex;
    std::vector<plat::NavigationRequest> _requests;
    std::vector<std::pair<std::string, NavigationDecision>> _answers;
};

TEST_F(ChromiumContainmentTest, MainFrameNavigationsWaitForTheFilterAndFramesPass) {
    const std::string target = ServePage("held/target.html", Html("target"));
    ServePage("held/frame.html", Html("frame"));
    ServePage("held/out.html", Html("out"));
    const std::string start = ServePage("held/start.html", Html("<iframe src='frame.html'></iframe>"));
    Answer({{"/held/out.html", NavigationDecision::Refuse()},
            {"/held/watch.html", NavigationDecision::Rewrite(target)}});

    LoadAndWait(start);
    EXPECT_TRUE(Asked("/held/start.html", true)) << "the app's own load is marked as the app's";
    EXPECT_FALSE(AskedAbout("/held/frame.html")) << "frames are not held";

    Run("window.stillHere = 'yes'; location.href='out.html'; 1");
    ASSERT_TRUE(RunUntil([&] { return Asked("/held/out.html", false); }));
    // A refused navigation leaves the page where it was, its document untouched.
    EXPECT_EQ(Run("location.href"), start);
    EXPECT_EQ(Run("String(window.stillHere)"), "yes");

    Run("location.href='watch.html'; 1");
    ASSERT_TRUE(RunUntil([&] { return Page().Url() == target; }));
    EXPECT_TRUE(Asked("/held/watch.html", false));
    EXPECT_TRUE(Asked("/held/target.html", false)) << "the rewrite is judged again as the page's";

    // The app's reload is the app's again.
    ASSERT_TRUE(RunUntil([&] { return Run("document.readyState") == "complete"; }));
    ForgetRequests();
    Page().Reload();
    ASSERT_TRUE(RunUntil([&] { return AskedAbout("/held/target.html"); }));
    EXPECT_TRUE(Asked("/held/target.html", true));
}

TEST_F(ChromiumContainmentTest, APopupAfterATapBecomesANavigationOfThePageAndOneWithoutIsDropped) {
    const std::string dest = ServePage("popup/dest.html", Html("dest"));
    ServePage("popup/nogesture.html", Html("never"));
    // The window opened by the page's own script runs before the tap; a timer soon after a tap
    // would still count as tapped, as in any browser.
    const std::string start =
        ServePage("popup/start.html",
                  Html(BigLink("dest.html", "_blank") + "<script>window.open('nogesture.html');</script>"));
    LoadAndWait(start);
    ASSERT_TRUE(RunUntil([&] { return Engine().log().ContainsSubstring("without a user gesture"); }));
    Tap(100, 100);
    ASSERT_TRUE(RunUntil([&] { return Page().Url() == dest; }))
        << "the popup's address did not reach the page";
    EXPECT_TRUE(Asked("/popup/dest.html", false))
        << "a popup's address is judged as the page's own navigation";
    EXPECT_FALSE(AskedAbout("/popup/nogesture.html"));
}

TEST_F(ChromiumContainmentTest, AFrameOfAnotherSiteOpensNoWindow) {
    const std::string dest = ServePage("framepopup/dest.html", Html("dest"));
    // localhost and 127.0.0.1 are different sites, so the frame runs in a process of its own. Its
    // link covers the frame, which covers the top left of the page.
    std::string frameUrl =
        ServePage("framepopup/frame.html",
                  Html(BigLink(dest, "_blank") + "<script>window.open('" + dest + "?nogesture');</script>"));
    frameUrl.replace(frameUrl.find("127.0.0.1"), 9, "localhost");
    const std::string start = ServePage(
        "framepopup/start.html",
        Html("<iframe src='" + frameUrl +
             "' style='position:absolute;left:0;top:0;width:400px;height:200px;border:0'></iframe>"));
    LoadAndWait(start);
    ASSERT_TRUE(RunUntil([&] { return Engine().log().ContainsSubstring("without a user gesture"); }));
    // The frame takes input once the browser has its first drawing: the tap is repeated until then.
    bool reached = false;
    for (int attempt = 0; attempt < 20 && !reached; ++attempt) {
        Tap(100, 100);
        reached = Engine().RunUntilReal([&] { return Page().Url() == dest; }, 0.5);
    }
    ASSERT_TRUE(reached) << "the frame's popup did not reach the page";
    EXPECT_FALSE(Engine().log().ContainsSubstring("closed a page the app did not open"));
}

TEST_F(ChromiumContainmentTest, TheBrowsersOwnSchemesAreNotLoaded) {
    const std::string start = ServePage("schemes/start.html", Html("start"));
    LoadAndWait(start);
    for (const char* url :
         {"file:///etc/passwd", "chrome://version", "javascript:location='https://x.example/'"}) {
        Page().LoadUrl(url);
        EXPECT_TRUE(Engine().log().Contains(std::string("[WebPage] Refused to load ") + url));
    }
    // A round trip through the page: nothing has replaced it meanwhile.
    EXPECT_EQ(Run("location.href"), start);
}

TEST_F(ChromiumContainmentTest, ScriptsReachFramesOfOtherSites) {
    // localhost and 127.0.0.1 are different sites, so the frame runs in a process of its own.
    const std::string frameUrl = ServePage(
        "frames/player.html",
        Html("<div id='state'>playing</div><script>window.playing=true; setInterval(()=>parent.postMessage("
             "document.getElementById('state').textContent,'*'),50);</script>"));
    std::string crossSite = frameUrl;
    crossSite.replace(crossSite.find("127.0.0.1"), 9, "localhost");
    const std::string start =
        ServePage("frames/start.html",
                  Html("<iframe src='" + crossSite +
                       "'></iframe><div id='own'>playing</div><script>window.addEventListener('message',e=>"
                       "window.frameState=e.data);</script>"));
    LoadAndWait(start);
    ASSERT_TRUE(RunUntil([&] { return Run("String(window.frameState)") == "playing"; }));
    auto run = Finish(Page().RunScriptInEveryFrame(
        "document.querySelectorAll('#state,#own').forEach(e=>e.textContent='paused');"));
    EXPECT_FALSE(run.IsFaulted()) << run.ErrorText();
    EXPECT_TRUE(RunUntil([&] { return Run("String(window.frameState)") == "paused"; }))
        << "the script did not reach the other site's frame";
    EXPECT_EQ(Run("document.getElementById('own').textContent"), "paused");
}

}  // namespace

namespace {

TEST_F(ChromiumContainmentTest, APageKeepsRunningAfterAPopupWasRewrittenAndTheViewReset) {
    const std::string player =
        ServePage("reset/player.html", Html("<audio src='none.wav' autoplay loop></audio>"));
    const std::string channel = ServePage(
        "reset/channel.html", Html(BigLink("watch.html", "_blank") +
                                   "<script>window.ticks=0; setInterval(()=>window.ticks++, 20);</script>"));
    Answer({{"/reset/watch.html", NavigationDecision::Rewrite(player)}});
    LoadAndWait(channel);
    Tap(100, 100);
    ASSERT_TRUE(RunUntil([&] { return Page().Url() == player; }));
    for (int round = 0; round < 3; ++round) {
        Finish(Page().RunScriptInEveryFrame(
            "document.querySelectorAll('audio').forEach(m=>{m.pause();m.src='';m.load();});"));
        Page().LoadHtml("<p>blank</p>");
        LoadAndWait(channel);
        ASSERT_TRUE(RunUntil([&] { return Run("String((window.ticks || 0) > 5)") == "true"; }))
            << "round " << round;
    }
}

}  // namespace
