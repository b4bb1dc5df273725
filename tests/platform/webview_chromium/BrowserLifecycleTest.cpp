// The browser process's life on a real Chromium: death detection, shutdown, parent death, profile reuse.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <csignal>

#include "BrowserTestSupport.h"
#include "platform/webview/chromium/ProfileProcesses.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

using namespace chromium_test;
using plat::cdp::Browser;
using plat::cdp::CommandResult;
using plat::cdp::PageSession;
using plat::cdp::ProfileProcesses;

// Runs a real browser on a profile in a temporary folder, ends it by signal, by shutdown, by a
// second start or by the death of its parent, and checks what is left. The profile path ties the
// tests together: browsers are started on it, and their processes are looked up by it afterwards.
// Commands answer through callbacks, so tests wait with Await or PollUntil, which take the
// browser, while the end of processes is awaited with WaitUntil. Browser objects are locals of the
// test bodies and so are destroyed before the fixture's folder.
class BrowserLifecycleTest : public testing::Test {
protected:
    std::filesystem::path Profile() const { return _folder / "profile"; }

    // Returns void because ASSERT_TRUE can be used only in such functions. A failure ends this
    // method, not the test that called it.
    void StartBrowser(Browser& browser) {
        std::string error;
        ASSERT_TRUE(browser.Start(OptionsFor(Profile()), error)) << error;
    }

    // A page with a loaded document, so renderer processes exist beside the browser.
    PageSession OpenLoadedPage(Browser& browser) {
        PageSession page = OpenPage(browser);
        CommandResult result = Await(browser, [&](auto done) { page.Evaluate("1+1", done); });
        // An answer from the page proves that its renderer is up. EXPECT is used because this
        // method returns a value, which rules out ASSERT.
        EXPECT_EQ(result.value, 2) << result.error;
        return page;
    }

    testing_support::TempDir _folder;
};

TEST_F(BrowserLifecycleTest, AKilledBrowserFailsPendingAndLaterCommandsAndIsReported) {
    testing_support::LogCapture log;
    Browser browser;
    StartBrowser(browser);
    PageSession page = OpenLoadedPage(browser);
    std::vector<std::string> closeReasons;
    // The reasons are collected in a list instead of a flag, so the size check below also catches
    // a death reported twice.
    browser.GetConnection().SubscribeClosed(
        [&](const std::string& reason) { closeReasons.push_back(reason); });

    bool pendingDone = false;
    CommandResult pending;
    // This promise never settles, so the command can complete only by the browser's end.
    page.Evaluate("new Promise(() => {})", [&](const CommandResult& result) {
        pending = result;
        pendingDone = true;
    });
    // SIGKILL cannot be caught, so the browser gets no chance to close its connection or its
    // helper processes in an orderly way.
    ASSERT_EQ(kill(browser.Pid(), SIGKILL), 0);

    // Waits for both effects, the failed command and the noticed exit, without assuming which
    // comes first.
    ASSERT_TRUE(PollUntil(browser, [&] { return pendingDone && !browser.IsRunning(); }));
    EXPECT_FALSE(pending.ok);
    EXPECT_NE(pending.error.find("browser has gone"), std::string::npos) << pending.error;
    ASSERT_EQ(closeReasons.size(), 1u);
    EXPECT_NE(closeReasons[0].find("browser has gone"), std::string::npos);
    EXPECT_TRUE(log.Contains("[Browser] The browser has gone: killed by signal 9"))
        << testing::PrintToString(log.Texts());

    bool laterDone = false;
    CommandResult later;
    page.Evaluate("1+1", [&](const CommandResult& result) {
        later = result;
        laterDone = true;
    });
    // Nothing polls between the call and this check, so the callback must have run inside Evaluate
    // itself.
    EXPECT_TRUE(laterDone) << "a command after the death must fail at once";
    EXPECT_FALSE(later.ok);
    EXPECT_NE(later.error.find("browser has gone"), std::string::npos) << later.error;
    EXPECT_TRUE(WaitUntil([&] { return NoProcessOfProfile(Profile()); })) << "renderers outlived the browser";
}

TEST_F(BrowserLifecycleTest, ShutdownEndsEveryProcessOfTheProfileAndFailsPendingCommands) {
    Browser browser;
    StartBrowser(browser);
    PageSession page = OpenLoadedPage(browser);
    // Looked up while the browser runs: finding its pid here shows that the search works, so
    // finding nothing after the shutdown means something.
    auto running = ProfileProcesses::Find(Profile());
    EXPECT_GT(running.size(), 1u) << "expected the browser and its helper processes";
    EXPECT_NE(std::find(running.begin(), running.end(), browser.Pid()), running.end());

    std::string pendingError;
    page.Evaluate("new Promise(() => {})", [&](const CommandResult& result) { pendingError = result.error; });
    browser.Shutdown();

    EXPECT_FALSE(browser.IsRunning());
    // Read directly after Shutdown with no polling, so Shutdown has to fail pending commands
    // before it returns. The text differs from the "browser has gone" of an unexpected death.
    EXPECT_EQ(pendingError, "browser shut down");
    EXPECT_TRUE(WaitUntil([&] { return NoProcessOfProfile(Profile()); }));
}

// The private display is in the browser's process group: it runs while the browser does and goes
// with it, whether the browser is shut down or killed. No program without its cookie gets in.
TEST_F(BrowserLifecycleTest, ThePrivateDisplayLivesAndEndsWithTheBrowserAndLetsNoStrangerIn) {
    // Both rounds use the same profile. The Browser belongs to the loop body, so the first one is
    // destroyed before the second starts.
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "shut down");
        Browser browser;
        auto options = OptionsFor(Profile());
        options.privateDisplay = plat::cdp::BrowserOptions::DisplaySize{800, 600};
        std::string error;
        ASSERT_TRUE(browser.Start(options, error)) << error;
        EXPECT_NE(browser.Capture(), nullptr);
        {
            // Points the X client library at a cookie file that does not exist. The browser is
            // already running and keeps its own environment, and the block restores the variable
            // before the test goes on.
            testing_support::ScopedEnv noCookie("XAUTHORITY", (_folder.Path() / "none").string());
            xcb_connection_t* stranger = xcb_connect(browser.PrivateDisplay().c_str(), nullptr);
            // xcb_connect returns an object even when the connection is refused, so the failure is
            // read from its error state and the object is still released.
            EXPECT_NE(xcb_connection_has_error(stranger), 0) << "a client without the cookie was let in";
            xcb_disconnect(stranger);
        }
        // The server's pid is noted while it runs, since it could not be looked up by program name
        // once it has ended. A value of 0 means that none was found.
        pid_t server = 0;
        for (pid_t pid : ProfileProcesses::Find(Profile()))
            if (std::filesystem::path(ProgramOf(pid)).filename() == "Xvfb") server = pid;
        ASSERT_GT(server, 0) << "no display server among the profile's processes";
        if (killed) {
            kill(browser.Pid(), SIGKILL);
        } else {
            browser.Shutdown();
        }
        EXPECT_TRUE(WaitUntil([&] { return !IsRunning(server); })) << "the display server outlived the browser";
    }
}

// What a killed windowed browser leaves (the icon each start writes, its crash data) is in its profile,
// not in the system's temp folder nor the user's own Chromium folders.
TEST_F(BrowserLifecycleTest, AKilledWindowedBrowserLeavesNothingOutsideItsOwnFolders) {
    const auto systemTemp = _folder / "system-tmp", home = _folder / "home";
    std::filesystem::create_directories(systemTemp);
    std::filesystem::create_directories(home);
    // The variables are set before the start because a process takes its environment from its
    // parent when it is created. XDG_CONFIG_HOME would take precedence over ~/.config, so it gets
    // no value here and the check below can look under the test's own home.
    testing_support::ScopedEnv temp("TMPDIR", systemTemp.string());
    testing_support::ScopedEnv user("HOME", home.string());
    testing_support::ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    {
        Browser browser;
        auto options = OptionsFor(Profile());
        options.privateDisplay = plat::cdp::BrowserOptions::DisplaySize{800, 600};
        std::string error;
        ASSERT_TRUE(browser.Start(options, error)) << error;
        OpenLoadedPage(browser);
        kill(browser.Pid(), SIGKILL);
        EXPECT_TRUE(PollUntil(browser, [&] { return !browser.IsRunning(); }));
    }
    // The folders are inspected once no process of the profile is left, since a surviving helper
    // could still write to them.
    EXPECT_TRUE(WaitUntil([&] { return NoProcessOfProfile(Profile()); }));
    std::vector<std::string> strays;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(systemTemp))
        strays.push_back(entry.path().string());
    EXPECT_TRUE(strays.empty()) << testing::PrintToString(strays);
    EXPECT_FALSE(std::filesystem::exists(home / ".config" / "chromium")) << "the user's own Chromium folder";
    // The temporary folder inside the profile shows where the files went that would otherwise be
    // in the system's.
    EXPECT_TRUE(std::filesystem::is_directory(Profile() / "tmp"));
}

TEST_F(BrowserLifecycleTest, CookiesSurviveARestartOnTheSameProfile) {
    const nlohmann::json cookie = {{"name", "channel"},
                                   {"value", "zoo"},
                                   {"url", "https://tavolin.test/"},
                                   {"expires", double(time(nullptr) + 3600)}};
    {
        Browser browser;
        StartBrowser(browser);
        ASSERT_TRUE(Await(browser, [&](auto done) {
                        browser.GetConnection().Send("Storage.setCookies", {{"cookies", {cookie}}}, "", done);
                    }).ok);
        // Ends the first browser in an orderly way before another opens the profile, so its
        // cookies can reach the disk.
        browser.Shutdown();
    }
    Browser browser;
    StartBrowser(browser);
    CommandResult stored =
        Await(browser, [&](auto done) { browser.GetConnection().Send("Storage.getCookies", {}, "", done); });
    ASSERT_TRUE(stored.ok) << stored.error;
    ASSERT_EQ(stored.value["cookies"].size(), 1u) << stored.value.dump();
    EXPECT_EQ(stored.value["cookies"][0]["value"], "zoo");
}

TEST_F(BrowserLifecycleTest, StartingOnAProfileEndsTheBrowserLeftOnIt) {
    Browser stale;
    StartBrowser(stale);
    OpenLoadedPage(stale);
    Browser fresh;
    StartBrowser(fresh);
    // The stale object is not told about the second start; it has to notice by itself that its
    // process has ended.
    EXPECT_TRUE(PollUntil(stale, [&] { return !stale.IsRunning(); }));
    // A working page on the new browser shows that clearing the profile did not hit the newcomer
    // as well.
    PageSession page = OpenLoadedPage(fresh);
    EXPECT_TRUE(fresh.IsRunning());
}

// The browser is started by a child of the test, which is then killed: nothing of it may remain.
// A grandchild keeps the pipe open, so the browser cannot simply see its pipe close: only the
// parent-death signal ends it.
TEST_F(BrowserLifecycleTest, TheBrowserDiesWithItsParent) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child never returns from this branch: it leaves by _exit or pauses forever. Returning
    // would run the rest of the tests a second time and delete the folder the parent still uses.
    if (child == 0) {
        close(ready[0]);
        Browser browser;
        std::string error;
        if (!browser.Start(OptionsFor(Profile()), error)) _exit(1);
        PageSession page = OpenPage(browser);
        if (Await(browser, [&](auto done) { page.Evaluate("1+1", done); }).value != 2) _exit(1);
        // The fork copies the child's open descriptors, including its end of the browser's pipe,
        // and this process does nothing but keep them open.
        pid_t pipeHolder = fork();
        if (pipeHolder == 0) {
            for (;;) pause();
        }
        [[maybe_unused]] auto written = write(ready[1], &pipeHolder, sizeof pipeHolder);
        for (;;) pause();
    }
    // With the parent's write end closed, a child that exits early leads to end of file: the read
    // returns 0 bytes and started becomes false.
    close(ready[1]);
    pollfd wait{ready[0], POLLIN, 0};
    pid_t pipeHolder = -1;
    bool started = poll(&wait, 1, int(DEADLINE.count())) == 1 &&
                   read(ready[0], &pipeHolder, sizeof pipeHolder) == sizeof pipeHolder;
    close(ready[0]);
    ASSERT_TRUE(started) << "the child did not get its browser running";
    EXPECT_GT(ProfileProcesses::Find(Profile()).size(), 1u);

    kill(child, SIGKILL);
    // Reaps the killed child, so it does not stay behind as a zombie.
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(WaitUntil([&] { return NoProcessOfProfile(Profile()); }))
        << ProfileProcesses::Find(Profile()).size() << " processes outlived their parent";
    // The pipe holder is killed after the check, since ending it earlier would close the pipe and
    // give the browser another reason to quit. KillAll then clears whatever is left if the
    // expectation failed.
    kill(pipeHolder, SIGKILL);
    ProfileProcesses::KillAll(Profile());
}

}  // namespace
