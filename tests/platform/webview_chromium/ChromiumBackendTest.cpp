// The app's browser behind the page handles: started on the first page with the app's settings,
// reported by its pages when it dies, replaced by the next page request, and ended by Shutdown.
#include <gtest/gtest.h>

#include <csignal>

#include "BrowserTestSupport.h"
#include "platform/files/DataFolders.h"
#include "platform/webview/WebViewSettings.h"
#include "platform/webview/chromium/ChromiumBackend.h"
#include "platform/webview/chromium/ProfileProcesses.h"
#include "support/EngineHarness.h"
#include "support/TempDir.h"

namespace {

using namespace chromium_test;
using plat::ChromiumBackend;
using plat::ChromiumWebPage;

// Runs the shared ChromiumBackend instance against a real browser and checks its life from first
// page to shutdown or sudden death. Tests get pages through NewPage, which runs engine frames
// until the creation task ends, then compare process ids and command lines. The backend instance
// and the settings outlive a single test, so the fixture points the data folder at a temporary one
// before a page is requested and shuts down and resets afterwards.
std::string CommandLineOf(pid_t pid) { return plat::cdp::ProfileProcesses::ReadProcessFile(pid, "cmdline"); }

class ChromiumBackendTest : public testing::Test {
protected:
    ChromiumBackendTest() { plat::DataFolders::SetPersistentOverride(_data.Path()); }
    ~ChromiumBackendTest() override {
        // Runs before the members are destroyed, so the browser is told to end while its profile
        // folder still exists.
        Backend().Shutdown();
        plat::WebViewSettings::SetAutoplay(false);
        plat::DataFolders::ClearOverrides();
    }

    static ChromiumBackend& Backend() { return ChromiumBackend::Instance(); }
    std::filesystem::path Profile() const { return _data.Path() / "browser-profile"; }

    // A timeout records a test failure but still returns the unfinished task, so a caller must
    // check IsDone before reading a result.
    template <class T>
    eng::Task<T> Finish(eng::Task<T> task) {
        EXPECT_TRUE(_engine.RunUntilReal([&] { return task.IsDone(); }, 15)) << "task timed out";
        return task;
    }
    std::shared_ptr<ChromiumWebPage> NewPage() {
        auto task = Finish(Backend().CreatePage());
        if (task.IsFaulted()) ADD_FAILURE() << task.ErrorText();
        // Null stands for both a fault and a timeout. The failure already recorded does not stop
        // the test, so callers assert on the pointer.
        return task.IsDone() && !task.IsFaulted() ? task.Result() : nullptr;
    }

    testing_support::TempDir _data;
    testing_support::EngineHarness _engine;
};

TEST_F(ChromiumBackendTest, OneBrowserServesThePagesWithTheProfileAndTheAutoplaySwitch) {
    // The autoplay switch is fixed on the command line at launch, so each round needs its own
    // browser: the Shutdown below makes the next round's first page start one with the new
    // setting.
    for (bool autoplay : {true, false}) {
        plat::WebViewSettings::SetAutoplay(autoplay);
        auto first = NewPage();
        const pid_t pid = Backend().BrowserPid();
        auto second = NewPage();
        ASSERT_TRUE(first && second);
        EXPECT_EQ(Backend().BrowserPid(), pid) << "the second page shares the browser";
        const std::string commandLine = CommandLineOf(pid);
        EXPECT_NE(commandLine.find("--user-data-dir=" + Profile().string()), std::string::npos)
            << commandLine;
        // One comparison covers both rounds: the switch must be present when autoplay is true and
        // absent when it is false.
        EXPECT_EQ(commandLine.find("--autoplay-policy=no-user-gesture-required") != std::string::npos,
                  autoplay)
            << commandLine;

        Backend().Shutdown();
        // The browser's processes may take a moment to disappear, so their absence is polled for.
        EXPECT_TRUE(WaitUntil([&] { return NoProcessOfProfile(Profile()); })) << "shutdown leaves no process";
        EXPECT_FALSE(second->IsAlive());
        // A script sent to a page after shutdown must fail with the reason, not wait for an answer
        // that cannot come.
        auto late = Finish(second->ExecuteJavaScript("1+1"));
        EXPECT_TRUE(late.IsFaulted());
        EXPECT_NE(late.ErrorText().find("browser shut down"), std::string::npos) << late.ErrorText();
    }
}

TEST_F(ChromiumBackendTest, PagesReportADeadBrowserAndTheNextPageStartsANewOne) {
    auto page = NewPage();
    ASSERT_TRUE(page);
    // This promise never settles, so the script is still waiting for its answer when the browser
    // is killed.
    auto pending = page->ExecuteJavaScript("new Promise(() => {})");
    const pid_t pid = Backend().BrowserPid();
    // SIGKILL cannot be caught, so the browser gets no chance to close its pages or announce its
    // end.
    ASSERT_EQ(kill(pid, SIGKILL), 0);

    pending = Finish(pending);
    ASSERT_TRUE(pending.IsFaulted()) << "a pending script fails instead of hanging";
    EXPECT_NE(pending.ErrorText().find("browser has gone"), std::string::npos) << pending.ErrorText();
    EXPECT_FALSE(page->IsAlive());
    EXPECT_NE(page->ClosedReason().find("browser has gone"), std::string::npos) << page->ClosedReason();

    // Both methods share one signature, so a loop over member pointers puts them through the same
    // checks.
    for (auto check : {&ChromiumWebPage::CanGoBack, &ChromiumWebPage::CanGoForward}) {
        auto answer = Finish(((*page).*check)());
        EXPECT_TRUE(answer.IsFaulted());
        EXPECT_NE(answer.ErrorText().find("browser has gone"), std::string::npos) << answer.ErrorText();
    }
    EXPECT_TRUE(Finish(page->CaptureScreenshot()).IsFaulted());
    // Cleared so that the message found next can only come from the Reload call.
    _engine.log().Clear();
    page->Reload();
    EXPECT_TRUE(_engine.log().ContainsSubstring("[WebPage] Page.reload failed: browser has gone"))
        << "a fire-and-forget call logs why it did nothing";

    auto replacement = NewPage();
    ASSERT_TRUE(replacement);
    // A different process id shows that a new browser was started for this page.
    EXPECT_NE(Backend().BrowserPid(), pid);
    auto sum = Finish(replacement->ExecuteJavaScript("1+1"));
    EXPECT_EQ(sum.Result(), "2");
}

}  // namespace
