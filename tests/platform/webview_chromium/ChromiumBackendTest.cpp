// The app's browser behind the page handles: started on the first page with the app's settings,
// reported by its pages when it or their renderer dies, replaced by the next page request (after a
// pause once it keeps dying), failing page requests soon when it cannot make pages, and ended by
// Shutdown; a page made ahead is the next one handed out while it lives.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>

#include "BrowserTestSupport.h"
#include "platform/files/DataFolders.h"
#include "platform/webview/WebViewSettings.h"
#include "platform/webview/chromium/ChromiumBackend.h"
#include "platform/webview/chromium/ProfileProcesses.h"
#include "support/BrokenBrowsers.h"
#include "support/EngineHarness.h"
#include "support/ScopedSingletons.h"
#include "support/TempDir.h"

namespace {

using namespace chromium_test;
using plat::ChromiumBackend;
using plat::ChromiumWebPage;

// Runs the one ChromiumBackend of the process against real browsers and small fake ones, and
// watches it through page tasks, the log, the browser's pid and /proc. Tests ask for pages through
// the fixture, which runs the engine until the task is done, then kill processes or shut the
// backend down and check what pages and later requests report. The backend and the web view
// settings outlive a single test, so the fixture gives each test its own data folder and resets
// both at the end. Settings are changed while no browser runs, because a command line is fixed at
// launch.
std::string CommandLineOf(pid_t pid) { return plat::cdp::ProfileProcesses::ReadProcessFile(pid, "cmdline"); }

// Kills the renderer processes of the browser's process group, as a crash would end them; how many
// there were.
int KillRenderers(pid_t browser) {
    int killed = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        // /proc also holds entries such as "self" and "meminfo"; they are skipped because stoi
        // would throw on a name without leading digits.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        // Relies on the browser leading its own process group, so that the group id equals its
        // pid. This spares the renderers of any other Chromium on the machine; a process that has
        // just ended gives -1 and is skipped too.
        if (getpgid(pid) != browser) continue;
        if (CommandLineOf(pid).find("--type=renderer") == std::string::npos) continue;
        // Only delivered signals count, so callers can assert that there really was a renderer to
        // kill.
        if (kill(pid, SIGKILL) == 0) ++killed;
    }
    return killed;
}

class ChromiumBackendTest : public testing::Test {
protected:
    // The folder has to be set before the first page request, since the browser's profile is
    // expected inside it.
    ChromiumBackendTest() { _singletons.UsePersistentFolder(_data.Path()); }
    ~ChromiumBackendTest() override {
        // The destructor body runs before the members are destroyed, so the browser is shut down
        // while the engine, the singletons and the data folder still exist.
        Backend().Shutdown();
        plat::WebViewSettings::SetAutoplay(false);
        plat::WebViewSettings::SetBrowserExecutable("");
    }

    static ChromiumBackend& Backend() { return ChromiumBackend::Instance(); }
    std::filesystem::path Profile() const { return _data.Path() / "browser-profile"; }

    // Runs the engine for up to 15 real seconds. A timeout is recorded as a test failure but the
    // unfinished task is still returned, so a caller must not assume that it is done.
    template <class T>
    eng::Task<T> Finish(eng::Task<T> task) {
        EXPECT_TRUE(_engine.RunUntilReal([&] { return task.IsDone(); }, 15)) << "task timed out";
        return task;
    }
    // Gives null for a faulted request as well as for one that timed out; the result is read only
    // from a task that succeeded. Callers assert on the pointer before they use the page.
    std::shared_ptr<ChromiumWebPage> NewPage() {
        auto task = Finish(Backend().CreatePage());
        if (task.IsFaulted()) ADD_FAILURE() << task.ErrorText();
        return task.IsDone() && !task.IsFaulted() ? task.Result() : nullptr;
    }

    // Members are destroyed in reverse order: the engine goes first and the folder last, after
    // everything that may still use it.
    testing_support::TempDir _data;
    testing_support::ScopedSingletons _singletons;
    testing_support::EngineHarness _engine;
};

TEST_F(ChromiumBackendTest, OneBrowserServesThePagesWithTheProfileAndTheAutoplaySwitch) {
    // The second round also shows that a browser started after Shutdown takes up the changed
    // setting: the switch must be there in the first round and absent in the second.
    for (bool autoplay : {true, false}) {
        plat::WebViewSettings::SetAutoplay(autoplay);
        auto first = NewPage();
        // Read between the two requests, so the comparison below would notice a second browser
        // started for the second page.
        const pid_t pid = Backend().BrowserPid();
        auto second = NewPage();
        ASSERT_TRUE(first && second);
        EXPECT_EQ(Backend().BrowserPid(), pid) << "the second page shares the browser";
        const std::string commandLine = CommandLineOf(pid);
        EXPECT_NE(commandLine.find("--user-data-dir=" + Profile().string()), std::string::npos)
            << commandLine;
        EXPECT_EQ(commandLine.find("--autoplay-policy=no-user-gesture-required") != std::string::npos,
                  autoplay)
            << commandLine;

        Backend().Shutdown();
        // The next round starts a browser on the same profile folder, so the old processes have to
        // be gone by then.
        EXPECT_TRUE(WaitUntil([&] { return NoProcessOfProfile(Profile()); })) << "shutdown leaves no process";
        EXPECT_FALSE(second->IsAlive());
        // A call on a closed page still returns a task, which faults with the reason. An intended
        // end reads "browser shut down", unlike the "browser has gone" of a killed one.
        auto late = Finish(second->ExecuteJavaScript("1+1"));
        EXPECT_TRUE(late.IsFaulted());
        EXPECT_NE(late.ErrorText().find("browser shut down"), std::string::npos) << late.ErrorText();
    }
}

TEST_F(ChromiumBackendTest, PagesReportADeadBrowserAndTheNextPageStartsANewOne) {
    auto page = NewPage();
    ASSERT_TRUE(page);
    // This promise never settles, so the script cannot finish by itself and the task can end only
    // by failing.
    auto pending = page->ExecuteJavaScript("new Promise(() => {})");
    const pid_t pid = Backend().BrowserPid();
    ASSERT_EQ(kill(pid, SIGKILL), 0);

    pending = Finish(pending);
    ASSERT_TRUE(pending.IsFaulted()) << "a pending script fails instead of hanging";
    EXPECT_NE(pending.ErrorText().find("browser has gone"), std::string::npos) << pending.ErrorText();
    EXPECT_FALSE(page->IsAlive());
    EXPECT_NE(page->ClosedReason().find("browser has gone"), std::string::npos) << page->ClosedReason();

    // Both methods have the same signature, so one loop calls them through member pointers.
    for (auto check : {&ChromiumWebPage::CanGoBack, &ChromiumWebPage::CanGoForward}) {
        auto answer = Finish(((*page).*check)());
        EXPECT_TRUE(answer.IsFaulted());
        EXPECT_NE(answer.ErrorText().find("browser has gone"), std::string::npos) << answer.ErrorText();
    }
    EXPECT_TRUE(Finish(page->CaptureScreenshot()).IsFaulted());
    // Emptied first so that the message found below can only come from this Reload, which returns
    // no task to carry its error.
    _engine.log().Clear();
    page->Reload();
    EXPECT_TRUE(_engine.log().ContainsSubstring("[WebPage] Page.reload failed: browser has gone"))
        << "a fire-and-forget call logs why it did nothing";

    auto replacement = NewPage();
    ASSERT_TRUE(replacement);
    EXPECT_NE(Backend().BrowserPid(), pid);
    auto sum = Finish(replacement->ExecuteJavaScript("1+1"));
    // Script results arrive as text, hence "2" and not a number.
    EXPECT_EQ(sum.Result(), "2");
}

TEST_F(ChromiumBackendTest, AKilledRendererEndsItsPageAndTheSameBrowserServesTheNext) {
    auto page = NewPage();
    ASSERT_TRUE(page);
    std::vector<std::string> gone;
    // Collects every call instead of setting a flag, so the size check below proves that the event
    // fired exactly once.
    page->Gone.AddListener([&gone](const std::string& reason) { gone.push_back(reason); });
    auto pending = page->ExecuteJavaScript("new Promise(() => {})");
    const pid_t pid = Backend().BrowserPid();
    ASSERT_GT(KillRenderers(pid), 0);

    // Two seconds is far below the 15 that Finish allows, so a script that ended merely by running
    // into a time limit would fail the check.
    const auto killed = std::chrono::steady_clock::now();
    pending = Finish(pending);
    EXPECT_TRUE(pending.IsFaulted()) << "a pending script fails instead of hanging";
    EXPECT_LT(std::chrono::steady_clock::now() - killed, std::chrono::seconds(2))
        << "failed only by its time limit";
    EXPECT_FALSE(page->IsAlive());
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0], page->ClosedReason());
    EXPECT_TRUE(Finish(page->CanGoBack()).IsFaulted());

    auto replacement = NewPage();
    ASSERT_TRUE(replacement);
    // An unchanged pid shows that losing a renderer did not make the backend restart the whole
    // browser.
    EXPECT_EQ(Backend().BrowserPid(), pid) << "only the page died";
    EXPECT_EQ(Finish(replacement->ExecuteJavaScript("1+1")).Result(), "2");

    // A page asked for as the renderers die may be put in one of them: the request still gives a
    // page that works.
    ASSERT_GT(KillRenderers(pid), 0);
    auto born = NewPage();
    ASSERT_TRUE(born);
    EXPECT_EQ(Finish(born->ExecuteJavaScript("2+2")).Result(), "4");
}

// A browser that exits at once, or one that cannot open a tab: the page request fails within a
// moment with why, never hangs.
TEST_F(ChromiumBackendTest, ABrowserThatMakesNoPageFailsTheRequestSoon) {
    testing_support::TempDir programs;
    struct Case {
        const char* what;
        std::filesystem::path browser;
        const char* error;
    };
    const Case cases[] = {
        {"exits at once", testing_support::ExitingBrowser(programs.Path()), "browser has gone"},
        {"refuses to open a tab", testing_support::PagelessBrowser(programs.Path()),
         "Failed to open a new tab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plat::WebViewSettings::SetBrowserExecutable(c.browser.string());
        const auto asked = std::chrono::steady_clock::now();
        auto request = Finish(Backend().CreatePage());
        // Finish alone would accept an answer after 14 seconds; this limit is what checks that the
        // failure comes soon.
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(3));
        ASSERT_TRUE(request.IsFaulted());
        EXPECT_NE(request.ErrorText().find(c.error), std::string::npos) << request.ErrorText();
        // Ends this case's browser so that the next request starts the program of the next case.
        Backend().Shutdown();
    }
}

TEST_F(ChromiumBackendTest, ABrowserThatKeepsDyingIsNotStartedAgainForAWhile) {
    testing_support::TempDir programs;
    plat::WebViewSettings::SetBrowserExecutable(testing_support::ExitingBrowser(programs.Path()).string());
    // Each of these requests must still fail with the ordinary reason, which shows that the pause
    // does not begin too early; only the request after them is refused with "keeps dying".
    for (int start = 0; start < ChromiumBackend::QUICK_DEATHS; ++start) {
        auto request = Finish(Backend().CreatePage());
        ASSERT_TRUE(request.IsFaulted());
        EXPECT_NE(request.ErrorText().find("browser has gone"), std::string::npos) << request.ErrorText();
    }
    auto paused = Finish(Backend().CreatePage());
    ASSERT_TRUE(paused.IsFaulted());
    EXPECT_NE(paused.ErrorText().find("keeps dying"), std::string::npos) << paused.ErrorText();
    // With no browser running the pid is -1, so the refused request did not leave a new process
    // behind.
    EXPECT_EQ(Backend().BrowserPid(), -1);
}

// The page made ahead is handed out at once by the next request; one whose browser died meanwhile
// is replaced by a new page of a new browser, and one that could not be made leaves the request to
// start the browser again itself.
TEST_F(ChromiumBackendTest, APageMadeAheadIsTheNextPageWhileItLives) {
    constexpr const char* READY = "[Browser] A page is ready ahead of the next opening";
    // Prewarm hands back nothing to wait on here, so the test learns from the log that the page is
    // ready.
    Backend().Prewarm();
    ASSERT_TRUE(_engine.RunUntilReal([&] { return _engine.log().ContainsSubstring(READY); }, 15))
        << "no page made ahead";
    // Deliberately not passed through Finish: no engine frame runs before the check, so the task
    // must already be done when CreatePage returns.
    auto handedOut = Backend().CreatePage();
    ASSERT_TRUE(handedOut.IsDone() && !handedOut.IsFaulted()) << "the page made ahead waits for nothing";
    EXPECT_EQ(Finish(handedOut.Result()->ExecuteJavaScript("1+1")).Result(), "2");
    EXPECT_TRUE(NewPage()) << "the next request makes a page of its own";

    // Without this the message from the first round would satisfy the wait below at once, before
    // the second page is ready.
    _engine.log().Clear();
    Backend().Prewarm();
    ASSERT_TRUE(_engine.RunUntilReal([&] { return _engine.log().ContainsSubstring(READY); }, 15));
    const pid_t pid = Backend().BrowserPid();
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    // Waits until the backend itself has noticed the death, so the next request meets a prepared
    // page that is already known to be dead.
    ASSERT_TRUE(_engine.RunUntilReal([] { return !Backend().IsBrowserRunning(); }, 15));
    auto replacement = NewPage();
    ASSERT_TRUE(replacement);
    EXPECT_TRUE(replacement->IsAlive());
    EXPECT_NE(Backend().BrowserPid(), pid);
    EXPECT_EQ(Finish(replacement->ExecuteJavaScript("2+2")).Result(), "4");

    // The running browser has to end first, or the next Prewarm could use it instead of starting
    // the program set below.
    Backend().Shutdown();
    testing_support::TempDir programs;
    plat::WebViewSettings::SetBrowserExecutable(testing_support::ExitingBrowser(programs.Path()).string());
    _engine.log().Clear();
    Backend().Prewarm();
    ASSERT_TRUE(_engine.RunUntilReal(
        [&] { return _engine.log().ContainsSubstring("[Browser] No page made ahead"); }, 15));
    // The failed attempt ahead must not block this request. Its "browser has gone" also shows that
    // the pause for a browser that keeps dying has not set in.
    auto request = Finish(Backend().CreatePage());
    ASSERT_TRUE(request.IsFaulted());
    EXPECT_NE(request.ErrorText().find("browser has gone"), std::string::npos) << request.ErrorText();
}

}  // namespace
