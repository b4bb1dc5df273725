// The Chromium page handle keeping to its own page, against the real browser: navigations of the page
// and of its frames held for the filter (allowed, rewritten, refused with the page left as it was),
// addresses the view comes to stand on without a held request judged and undone, the loading paths
// that skip the hold turned off (service workers, speculative loads), the app's own loads told apart
// from the page's, popups and middle clicks turned into navigations of the page only after a gesture,
// refused schemes, and scripts that reach frames of other sites.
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
            for (const auto& [end, decision] : _answers)
                if (request.url.ends_with(end) || request.url.starts_with(end)) return decision;
            return NavigationDecision::Allow();
        });
    }

    // Decisions by the address's end or start; anything else is allowed.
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
    // Asked how: for the page or a frame, before the request or once the view stood on it.
    bool AskedAs(const std::string& end, bool inFrame, plat::NavigationStage stage) {
        std::lock_guard lock(_mutex);
        return std::any_of(_requests.begin(), _requests.end(), [&](const plat::NavigationRequest& r) {
            return (r.url.ends_with(end) || r.url.starts_with(end)) && r.inFrame == inFrame &&
                   r.stage == stage;
        });
    }
    std::string AskedList() {
        std::lock_guard lock(_mutex);
        std::string text;
        for (const auto& r : _requests)
            text += r.url + (r.inFrame ? " frame" : " page") +
                    (r.stage == plat::NavigationStage::Shown ? " shown" : " request") +
                    (r.startedByApp ? " app" : "") + "\n";
        return text;
    }
    size_t Served(const std::string& end) {
        const auto uris = Server().RequestedUris();
        return std::count_if(uris.begin(), uris.end(),
                             [&](const std::string& uri) { return uri.ends_with(end); });
    }
    // Every address the page reported, in order.
    std::vector<std::string> ReportedUrls() const { return _reported; }
    void ReportUrls() {
        Page().UrlChanged.AddListener([this](const std::string& url) { _reported.push_back(url); });
    }

    // A script run while the page may be navigating: "" when the document went meanwhile.
    std::string TryRun(const std::string& script) {
        auto run = Finish(Page().ExecuteJavaScript(script));
        return run.IsDone() && !run.IsFaulted() ? run.Result() : std::string();
    }

    void Tap(float x, float y) {
        Page().DispatchMouse(plat::PointerAction::Down, x, y, plat::MouseButton::Left, 1);
        Page().DispatchMouse(plat::PointerAction::Up, x, y, plat::MouseButton::Left, 1);
    }

private:
    std::mutex _mutex;
    std::vector<plat::NavigationRequest> _requests;
    std::vector<std::pair<std::string, NavigationDecision>> _answers;
    std::vector<std::string> _reported;
};

constexpr auto MAIN = plat::NavigationStage::Request;
constexpr auto SHOWN = plat::NavigationStage::Shown;

bool AnyStartsWith(const std::vector<std::string>& urls, const std::string& start) {
    return std::any_of(urls.begin(), urls.end(),
                       [&](const std::string& url) { return url.starts_with(start); });
}

TEST_F(ChromiumContainmentTest, MainFrameNavigationsWaitForTheFilterAndFramesPass) {
    const std::string target = ServePage("held/target.html", Html("target"));
    ServePage("held/frame.html", Html("frame"));
    ServePage("held/out.html", Html("out"));
    const std::string start = ServePage("held/start.html", Html("<iframe src='frame.html'></iframe>"));
    Answer({{"/held/out.html", NavigationDecision::Refuse()},
            {"/held/watch.html", NavigationDecision::Rewrite(target)}});

    LoadAndWait(start);
    EXPECT_TRUE(Asked("/held/start.html", true)) << "the app's own load is marked as the app's";
    EXPECT_TRUE(AskedAs("/held/frame.html", true, MAIN)) << "a frame's document is held as a frame's";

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
    EXPECT_FALSE(Engine().log().ContainsSubstring("Closed a page the app did not open"));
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
            "document.querySelectorAll('audio').forEach(m=>{m.pause();m.src='';m.load();});")).Detach();
        Page().LoadHtml("<p>blank</p>");
        LoadAndWait(channel);
        ASSERT_TRUE(RunUntil([&] { return Run("String((window.ticks || 0) > 5)") == "true"; }))
            << "round " << round;
    }
}

}  // namespace

namespace {

TEST_F(ChromiumContainmentTest, AnAddressThePageSetsInItsDocumentIsJudgedAndUndone) {
    const std::string allowed = ServePage("spa/allowed.html", Html("allowed"));
    const std::string start = ServePage("spa/start.html", Html("start"));
    Answer({{"/spa/other", NavigationDecision::Refuse()}});
    ReportUrls();
    LoadAndWait(start);

    // Moving to an allowed address in the document is let be: it becomes the one to go back to.
    Run("history.pushState({}, '', 'allowed.html'); 1");
    ASSERT_TRUE(RunUntil([&] { return Page().Url() == allowed; }));
    EXPECT_TRUE(AskedAs("/spa/allowed.html", false, SHOWN));

    // A refused one: the document is left for the last allowed address, loaded afresh, and the
    // refused address is never reported; ⟳ right after it loads the allowed address, never the other.
    Run("window.marker = 1; history.pushState({}, '', 'other'); 1");
    ASSERT_TRUE(RunUntil([&] { return AskedAs("/spa/other", false, SHOWN); }));
    Page().Reload();
    ASSERT_TRUE(RunUntil([&] { return TryRun("String(window.marker)") == "undefined"; }))
        << "the page still shows the document that moved to a refused address";
    EXPECT_TRUE(RunUntil([&] { return TryRun("location.href") == allowed; }));
    EXPECT_FALSE(AnyStartsWith(ReportedUrls(), Server().Url("spa/other")));
    EXPECT_EQ(Served("/spa/other"), 0u);
    EXPECT_GE(Served("/spa/allowed.html"), 1u);
}

TEST_F(ChromiumContainmentTest, ADocumentTheViewStandsOnWithoutAHeldRequestIsJudgedAndUndone) {
    const std::string start = ServePage("shown/start.html", Html("start"));
    Answer({{"about:blank", NavigationDecision::Refuse()}, {"blob:", NavigationDecision::Refuse()}});
    ReportUrls();
    LoadAndWait(start);
    // Neither sends a request: the browser makes them from the page's own content.
    for (const std::string& go :
         {std::string("location.href = 'about:blank'"),
          std::string(
              "location.href = URL.createObjectURL(new Blob(['<p>blob</p>'], {type: 'text/html'}))")}) {
        ForgetRequests();
        TryRun("window.marker = 1; " + go + "; 1");
        ASSERT_TRUE(RunUntil([&] {
            return TryRun("String(window.marker)") == "undefined" && TryRun("location.href") == start;
        })) << go;
    }
    EXPECT_TRUE(AskedAs("blob:", false, SHOWN) || AskedAs("blob:", false, MAIN));
    EXPECT_FALSE(AnyStartsWith(ReportedUrls(), "about:blank"));
    EXPECT_FALSE(AnyStartsWith(ReportedUrls(), "blob:"));
}

TEST_F(ChromiumContainmentTest, AServiceWorkerNeverAnswersTheNavigationsOfThePage) {
    ServePage("worker/worker.js",
              "self.addEventListener('install', e => self.skipWaiting());"
              "self.addEventListener('activate', e => e.waitUntil(clients.claim()));"
              "self.addEventListener('fetch', e => { if (e.request.mode === 'navigate')"
              " e.respondWith(new Response('<p>from the worker</p>', {headers: {'Content-Type': "
              "'text/html'}})); });");
    const std::string start = ServePage(
        "worker/start.html",
        Html("<script>navigator.serviceWorker.register('worker.js').then(() => navigator.serviceWorker.ready)"
             ".then(() => { window.workerReady = true; }, e => { window.workerReady = String(e); "
             "});</script>"));
    Answer({{"/worker/out.html", NavigationDecision::Refuse()}});
    LoadAndWait(start);
    ASSERT_TRUE(RunUntil([&] { return Run("String(window.workerReady)") != "undefined"; }));
    ASSERT_EQ(Run("String(window.workerReady)"), "true");
    Run("window.marker = 1; location.href = 'out.html'; 1");
    // Held as any request is, so refused before anything of it shows.
    ASSERT_TRUE(RunUntil([&] { return AskedAs("/worker/out.html", false, MAIN); }));
    EXPECT_EQ(Run("location.href"), start);
    EXPECT_EQ(Run("String(window.marker)"), "1");
}

TEST_F(ChromiumContainmentTest, SpeculativeLoadsAreNeverMadeAndTheNavigationIsHeld) {
    ServePage("speculation/prerendered.html", Html("prerendered"));
    ServePage("speculation/prefetched.html", Html("prefetched"));
    const std::string start = ServePage(
        "speculation/start.html",
        Html("<script type='speculationrules'>{\"prerender\": [{\"source\": \"list\", \"urls\": "
             "[\"prerendered.html\"], \"eagerness\": \"immediate\"}], \"prefetch\": [{\"source\": \"list\", "
             "\"urls\": [\"prefetched.html\"], \"eagerness\": \"immediate\"}]}</script>start"));
    for (const std::string name : {"prerendered.html", "prefetched.html"}) {
        LoadAndWait(start);
        ForgetRequests();
        const size_t servedBefore = Served("/speculation/" + name);
        Run("location.href = '" + name + "'; 1");
        ASSERT_TRUE(RunUntil([&] { return Page().Url() == Server().Url("speculation/" + name); })) << name;
        EXPECT_TRUE(AskedAs("/speculation/" + name, false, MAIN)) << name << " was not held\n" << AskedList();
        EXPECT_FALSE(AskedAs("/speculation/" + name, true, MAIN)) << name << " was loaded speculatively";
        EXPECT_EQ(Served("/speculation/" + name), servedBefore + 1) << name << " was fetched ahead";
    }
}

TEST_F(ChromiumContainmentTest, AFrameNavigatingItselfIsHeldAsAFrame) {
    ServePage("selfframe/out.html", Html("out"));
    // Of another site (so in a process of its own): a link without a target, covering the frame.
    std::string other = ServePage("selfframe/other.html", Html(BigLink("out.html?other")));
    other.replace(other.find("127.0.0.1"), 9, "localhost");
    ServePage("selfframe/same.html",
              Html("<script>setTimeout(() => location.href = 'out.html?same', 50)</script>"));
    const std::string start =
        ServePage("selfframe/start.html",
                  Html("<iframe src='" + other +
                       "' style='position:absolute;left:0;top:0;width:400px;height:200px;border:0'></iframe>"
                       "<iframe src='same.html' style='position:absolute;top:300px'></iframe>"));
    Answer({{"/selfframe/out.html?other", NavigationDecision::Refuse()},
            {"/selfframe/out.html?same", NavigationDecision::Refuse()}});
    LoadAndWait(start);
    EXPECT_TRUE(RunUntil([&] { return AskedAs("/selfframe/out.html?same", true, MAIN); }));
    bool asked = false;
    for (int attempt = 0; attempt < 20 && !asked; ++attempt) {
        Tap(100, 100);
        asked = Engine().RunUntilReal([&] { return AskedAs("/selfframe/out.html?other", true, MAIN); }, 0.5);
    }
    EXPECT_TRUE(asked) << "the frame of another site navigated itself without being held";
    EXPECT_EQ(Served("/selfframe/out.html?other"), 0u);
    EXPECT_EQ(Served("/selfframe/out.html?same"), 0u);
    EXPECT_EQ(Run("location.href"), start);
}

TEST_F(ChromiumContainmentTest, AMiddleClickOpensNoTabAndAWindowOfNoWebAddressIsDropped) {
    const std::string dest = ServePage("middle/dest.html", Html("dest"));
    const std::string start =
        ServePage("middle/start.html",
                  Html(BigLink("dest.html") +
                       "<button id='data' style='position:absolute;left:0;top:300px;width:400px;height:100px'"
                       " onclick=\"window.open('data:text/html,<p>data</p>')\">data</button>"));
    LoadAndWait(start);
    Tap(100, 350);
    ASSERT_TRUE(
        RunUntil([&] { return Engine().log().ContainsSubstring("Dropped a window with no web address"); }));
    Page().DispatchMouse(plat::PointerAction::Down, 100, 100, plat::MouseButton::Middle, 1);
    Page().DispatchMouse(plat::PointerAction::Up, 100, 100, plat::MouseButton::Middle, 1);
    ASSERT_TRUE(RunUntil([&] { return Page().Url() == dest; }))
        << "the middle click's address did not reach the page";
    EXPECT_TRUE(Asked("/middle/dest.html", false)) << "it is judged as the page's own navigation";
    EXPECT_FALSE(Engine().log().ContainsSubstring("Closed a page the app did not open"));
}

}  // namespace
