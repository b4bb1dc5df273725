// BrowserProcess without a running browser: finding the executable, the command line, start errors.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/webview/chromium/BrowserProcess.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

using plat::cdp::BrowserOptions;
using plat::cdp::BrowserProcess;

using testing_support::ScopedEnv;

// Checks how BrowserProcess finds a browser and builds its command line, then how Start fails, all
// without bringing up a Chromium. The argument tests fill a BrowserOptions, pass it to the static
// Arguments and search the returned list: this helper matches whole arguments, while switches that
// would carry a value are searched by prefix or substring. The lookup tests replace PATH and
// TAVOLIN_BROWSER for a scope, so that programs written to a temporary folder decide the result.
// The Start tests read the reason for the failure from the error string.
bool Has(const std::vector<std::string>& arguments, const std::string& argument) {
    return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
}

TEST(BrowserProcessTest, FindsTheRequestedTheConfiguredOrThePathsChromium) {
    testing_support::TempDir folder;
    auto fakeBrowser = folder.Write("bin/my-browser", "#!/bin/sh\n");
    // The execute permission is what should set this file apart from plain-file, which lies in the
    // same folder and must be refused.
    std::filesystem::permissions(fakeBrowser, std::filesystem::perms::owner_all);
    auto notExecutable = folder.Write("bin/plain-file", "");
    // The temporary folder comes first so that my-browser is found there; /usr/bin stays on the
    // path for the last check, which needs a Chromium installed at /usr/bin/chromium.
    ScopedEnv path("PATH", (folder.Path() / "bin").string() + ":/usr/bin");

    EXPECT_EQ(BrowserProcess::FindExecutable(fakeBrowser.string()), fakeBrowser.string());
    EXPECT_EQ(BrowserProcess::FindExecutable("my-browser"), fakeBrowser.string());
    EXPECT_EQ(BrowserProcess::FindExecutable(notExecutable.string()), "");
    EXPECT_EQ(BrowserProcess::FindExecutable("no-such-browser"), "");
    {
        // The configured value is a bare name here, so it has to go through the same PATH search
        // as a requested name and come back as a full path.
        ScopedEnv configured("TAVOLIN_BROWSER", "my-browser");
        EXPECT_EQ(BrowserProcess::FindExecutable(""), fakeBrowser.string());
    }
    // Overrides whatever the machine running the test has configured, which could otherwise decide
    // the next lookup.
    ScopedEnv unset("TAVOLIN_BROWSER", "");
    EXPECT_EQ(BrowserProcess::FindExecutable(""), "/usr/bin/chromium");
}

TEST(BrowserProcessTest, TheSandboxIsOffOnlyForRootAndAutoplayOnlyWhenAsked) {
    BrowserOptions options;
    options.profileFolder = "/data/browser";
    auto plain = BrowserProcess::Arguments(options);
    // Compared with the effective user instead of a fixed value, so the test holds both in a root
    // container and for an ordinary user.
    EXPECT_EQ(Has(plain, "--no-sandbox"), geteuid() == 0);
    EXPECT_FALSE(Has(plain, "--autoplay-policy=no-user-gesture-required"));
    EXPECT_TRUE(Has(plain, "--remote-debugging-pipe"));
    EXPECT_TRUE(Has(plain, "--user-data-dir=/data/browser"));
    // A substring search, because a port switch would carry its number:
    // "--remote-debugging-port=9222" would slip past an exact match on the bare name.
    EXPECT_FALSE(std::any_of(plain.begin(), plain.end(), [](const std::string& a) {
        return a.find("mute") != std::string::npos || a.find("remote-debugging-port") != std::string::npos;
    }));
    EXPECT_EQ(plain.back(), "about:blank");

    options.autoplay = true;
    EXPECT_TRUE(Has(BrowserProcess::Arguments(options), "--autoplay-policy=no-user-gesture-required"));
}

TEST(BrowserProcessTest, TheBackForwardCacheIsOffAndTheDiskCacheGoesWhereItIsTold) {
    BrowserOptions options;
    options.profileFolder = "/data/browser";
    auto plain = BrowserProcess::Arguments(options);
    EXPECT_TRUE(Has(plain, "--disable-features=BackForwardCache"));
    EXPECT_FALSE(std::any_of(plain.begin(), plain.end(),
                             [](const std::string& a) { return a.starts_with("--disk-cache-dir"); }));
    options.cacheFolder = "/cache/tavolin/browser";
    EXPECT_TRUE(Has(BrowserProcess::Arguments(options), "--disk-cache-dir=/cache/tavolin/browser"));
}

TEST(BrowserProcessTest, TheBrowserSpeaksTheAppsLanguageWhenOneIsGiven) {
    BrowserOptions options;
    options.profileFolder = "/data/browser";
    auto plain = BrowserProcess::Arguments(options);
    // rfind with position 0 can match only at the start, so this is a prefix test that catches
    // "--lang=fr" as well as any other language.
    EXPECT_FALSE(std::any_of(plain.begin(), plain.end(), [](const std::string& a) {
        return a.rfind("--lang", 0) == 0 || a.rfind("--accept-lang", 0) == 0;
    }));
    options.language = "fr";
    auto french = BrowserProcess::Arguments(options);
    EXPECT_TRUE(Has(french, "--lang=fr"));
    EXPECT_TRUE(Has(french, "--accept-lang=fr"));
    // The start page has to remain the last argument when the language switches are added.
    EXPECT_EQ(french.back(), "about:blank");
}

TEST(BrowserProcessTest, APrivateDisplayReplacesHeadlessWithRealWindows) {
    BrowserOptions options;
    options.profileFolder = "/data/browser";
    auto headless = BrowserProcess::Arguments(options);
    EXPECT_TRUE(Has(headless, "--headless=new"));
    EXPECT_FALSE(Has(headless, "--ozone-platform=x11"));

    options.privateDisplay = BrowserOptions::DisplaySize{800, 600};
    auto windowed = BrowserProcess::Arguments(options);
    EXPECT_FALSE(Has(windowed, "--headless=new"));
    EXPECT_TRUE(Has(windowed, "--ozone-platform=x11"));
    EXPECT_TRUE(Has(windowed, "--remote-debugging-pipe"));
}

// The display server is looked up on PATH and must report a display; the browser is never started
// without one.
TEST(BrowserProcessTest, StartFailsWithAReasonWhenThePrivateDisplayCannotStart) {
    testing_support::TempDir folder;
    auto failingServer = folder.Write("bin/Xvfb", "#!/bin/sh\nexit 1\n");
    std::filesystem::permissions(failingServer, std::filesystem::perms::owner_all);
    BrowserOptions options;
    // A program that exists, given by its full path, so neither a missing browser nor the changed
    // PATH can be the reason Start fails.
    options.executable = "/bin/true";
    options.profileFolder = folder.Path() / "profile";
    options.privateDisplay = BrowserOptions::DisplaySize{800, 600};
    BrowserProcess process;
    plat::cdp::BrowserPipes pipes;
    std::string error;
    {
        // The folder "empty" is never created, so no program at all can be found on this PATH.
        ScopedEnv path("PATH", (folder.Path() / "empty").string());
        EXPECT_FALSE(process.Start(options, pipes, error));
        EXPECT_NE(error.find("no Xvfb found"), std::string::npos) << error;
    }
    // Now an Xvfb is found, but it exits with status 1 before naming a display. The same process
    // object and error string are used again, so the second Start must replace the first reason
    // with its own.
    ScopedEnv path("PATH", (folder.Path() / "bin").string());
    EXPECT_FALSE(process.Start(options, pipes, error));
    EXPECT_NE(error.find("private display did not start"), std::string::npos) << error;
    EXPECT_TRUE(process.PrivateDisplay().empty());
}

TEST(BrowserProcessTest, StartFailsWithAReasonWhenNoBrowserIsFound) {
    testing_support::TempDir folder;
    BrowserOptions options;
    // A full path inside the fresh folder, so a Chromium installed on the machine does not satisfy
    // the request.
    options.executable = (folder.Path() / "missing-chromium").string();
    options.profileFolder = folder.Path() / "profile";
    BrowserProcess process;
    plat::cdp::BrowserPipes pipes;
    std::string error;
    EXPECT_FALSE(process.Start(options, pipes, error));
    EXPECT_NE(error.find("no Chromium executable"), std::string::npos) << error;
    EXPECT_FALSE(process.IsStarted());
}

}  // namespace
