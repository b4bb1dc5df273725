// When the browser goes wrong, in the real window with the real Chromium and a loopback page playing a
// video: its renderer, the browser or its private display killed, a browser that exits at once or
// cannot open a tab, a page's dialogs, and going back on a channel's first page or after a link. The
// child always sees the app's own calm screens, "✕ Mes chaînes" brings the list back,
// the channel plays again without a restart, and only the time a live page showed is stored.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AppFiles.h"
#include "AppWindow.h"
#include "ScreenPlaces.h"
#include "WindowCapture.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/WatchHistoryTable.h"
#include "platform/webview/chromium/ProfileProcesses.h"
#include "support/BrokenBrowsers.h"
#include "support/servers/NginxServer.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

using namespace e2e::places;

constexpr const char* CHANNEL_NAME = "Chaîne de test";
struct Colour {
    int r, g, b;
};
constexpr Colour RED{230, 20, 20};
constexpr Colour BLUE{20, 20, 230};
constexpr Colour YELLOW{230, 230, 20};
constexpr Colour WARM_BACKGROUND{252, 245, 230};
constexpr Colour RETRY_GREEN{102, 184, 115};

bool Near(eng::Rgba8 pixel, Colour c, int tolerance = 30) {
    return std::abs(pixel.r - c.r) <= tolerance && std::abs(pixel.g - c.g) <= tolerance &&
           std::abs(pixel.b - c.b) <= tolerance;
}

// The page's colour fills most of the view.
e2e::ScreenCheck PageIn(Colour colour) {
    return [colour](const eng::Texture2D& s) {
        return e2e::CountPixels(s, PAGE_AREA, [&](eng::Rgba8 p) { return Near(p, colour); }) >
               PAGE_AREA.width * PAGE_AREA.height * 6 / 10;
    };
}

// The calm failure panel: its big green retry button over the warm background.
bool PanelShown(const eng::Texture2D& s) {
    return Near(e2e::PixelAt(s, RETRY), RETRY_GREEN, 24) &&
           Near(e2e::PixelAt(s, BACKGROUND_LEFT), WARM_BACKGROUND, 24);
}

// The list of channels: no toolbar (its berry close button) at the top left, the warm background.
bool ListShown(const eng::Texture2D& s) {
    return !Near(e2e::PixelAt(s, CLOSE_PAGE), {224, 90, 120}, 40) &&
           Near(s.GetPixel(640, 690), WARM_BACKGROUND, 24);
}

std::string PageHtml(Colour colour, const std::string& body) {
    char background[32];
    std::snprintf(background, sizeof background, "rgb(%d,%d,%d)", colour.r, colour.g, colour.b);
    return std::string("<!doctype html><html><head><meta charset='utf-8'><title>Chaîne</title></head>"
                       "<body style='margin:0;height:100vh;background:") +
           background + "'>" + body + "</body></html>";
}

// A small video in a corner, playing on and on, muted.
constexpr const char* VIDEO =
    "<video src='clip.webm' autoplay muted loop style='position:fixed;right:0;bottom:0;width:160px'></video>";

class BrowserFailureWindowTest : public e2e::AppWindowTest {
protected:
    bool NeedsOcr() const override { return false; }
    bool NeedsBrowser() const override { return true; }

    void SetUp() override {
        AppWindowTest::SetUp();
        if (IsSkipped()) return;
        const auto clip = server.WriteFile("clip.webm", "");
        const std::string make = "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=10 -t 3 "
                                 "-c:v libvpx -b:v 200k '" + clip.string() + "'";
        ASSERT_EQ(std::system(make.c_str()), 0) << "ffmpeg made no video";
    }

    void StartWith(const std::string& page, std::vector<std::string> more = {}) {
        server.WriteFile("channel.html", page);
        const auto assets = app.Folder() / "assets";
        if (!std::filesystem::exists(assets)) e2e::WriteOneChannelAssets(assets, CHANNEL_NAME, server.Url("channel.html"));
        std::vector<std::string> arguments = {"--scene", "MainApp", "--assets", assets.string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        ASSERT_TRUE(app.Start(arguments)) << app.Log();
    }

    // Taps the channel until the router opens it once more (taps before the list is up are lost).
    void OpenTheChannel() {
        const size_t before = Openings();
        ASSERT_TRUE(app.ClickUntil(
            FIRST_CHANNEL, [&] { return Openings() > before; }, 40s))
            << app.Log();
    }
    size_t Openings() const {
        const std::string log = app.Log();
        size_t count = 0;
        for (size_t at = log.find("OpenUrlAsync requested"); at != std::string::npos;
             at = log.find("OpenUrlAsync requested", at + 1))
            ++count;
        return count;
    }

    // Waits for `shown`, keeping the last capture as `name` for a look.
    bool Sees(const e2e::ScreenCheck& shown, const std::string& name, std::chrono::milliseconds timeout = 30s) {
        const bool seen = app.WaitForScreen(shown, timeout);
        app.Keep(name);
        return seen;
    }

    // The video's corner changes from one capture to a later one.
    bool VideoPlays() {
        std::vector<eng::Rgba8> first;
        auto corner = [](const eng::Texture2D& s) {
            std::vector<eng::Rgba8> pixels;
            for (int y = VIDEO_AREA.y; y < VIDEO_AREA.y + VIDEO_AREA.height; y += 4)
                for (int x = VIDEO_AREA.x; x < VIDEO_AREA.x + VIDEO_AREA.width; x += 4) pixels.push_back(s.GetPixel(x, y));
            return pixels;
        };
        return app.WaitForScreen(
            [&](const eng::Texture2D& s) {
                auto now = corner(s);
                if (first.empty()) first = now;
                return std::mismatch(first.begin(), first.end(), now.begin(), [](eng::Rgba8 a, eng::Rgba8 b) {
                           return a.r == b.r && a.g == b.g && a.b == b.b;
                       }).first != first.end();
            },
            15s);
    }

    // "✕ Mes chaînes", until the list is on the screen; how long that took is printed for a look (the
    // captures of a loaded machine are in it, so it bounds nothing).
    void CloseToTheList(const std::string& name) {
        const auto tapped = Clock::now();
        app.Click(CLOSE_PAGE);
        EXPECT_TRUE(Sees(ListShown, name, 20s)) << "no list after ✕";
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - tapped);
        std::printf("[ measure ] ✕ -> list: %lld ms\n", static_cast<long long>(took.count()));
    }

    std::int64_t StoredSeconds() const { return e2e::StoredWatchSeconds(app.Data(), "test"); }

    // The browser's processes: its own, its renderers (in its process group), its private display.
    std::vector<pid_t> BrowserProcesses(const std::function<bool(const std::string& commandLine)>& which) const {
        const auto profile = app.Data() / "browser-profile";
        pid_t browser = -1;
        std::vector<pid_t> found;
        for (pid_t pid : plat::cdp::ProfileProcesses::Find(profile)) {
            const std::string commandLine = plat::cdp::ProfileProcesses::ReadProcessFile(pid, "cmdline");
            if (commandLine.find("--remote-debugging-pipe") != std::string::npos) browser = pid;
            if (which(commandLine)) found.push_back(pid);
        }
        if (browser <= 0) return found;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            const pid_t pid = std::stoi(name);
            if (getpgid(pid) != browser || std::find(found.begin(), found.end(), pid) != found.end()) continue;
            if (which(plat::cdp::ProfileProcesses::ReadProcessFile(pid, "cmdline"))) found.push_back(pid);
        }
        return found;
    }
    int KillBrowserProcesses(const std::function<bool(const std::string& commandLine)>& which) const {
        int killed = 0;
        for (pid_t pid : BrowserProcesses(which))
            if (kill(pid, SIGKILL) == 0) ++killed;
        return killed;
    }

    testing_support::NginxServer server;
};

bool IsRenderer(const std::string& commandLine) { return commandLine.find("--type=renderer") != std::string::npos; }
bool IsBrowser(const std::string& commandLine) {
    return commandLine.find("--remote-debugging-pipe") != std::string::npos;
}
bool IsDisplay(const std::string& commandLine) {
    return std::filesystem::path(commandLine.substr(0, commandLine.find('\0'))).filename() == "Xvfb";
}

// One app through the three deaths: each shows the calm panel, ◀ does nothing there,
// ✕ brings the list back, and the channel plays again (opened again after the
// renderer and the browser, by "Réessayer" after the display). Watch time stops with the page.
TEST_F(BrowserFailureWindowTest, EachDeathOfTheBrowserShowsTheCalmPanelAndTheChannelPlaysAgain) {
    StartWith(PageHtml(RED, VIDEO));
    struct Fault {
        const char* name;
        std::function<bool(const std::string&)> process;
    };
    const Fault faults[] = {{"renderer", IsRenderer}, {"browser", IsBrowser}, {"display", IsDisplay}};
    double shownSeconds = 0;
    OpenTheChannel();
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.name);
        ASSERT_TRUE(Sees(PageIn(RED), std::string("window_failure_") + fault.name + "_before.png")) << app.Log();
        const auto shown = Clock::now();
        EXPECT_TRUE(VideoPlays()) << "the video stands still; see " << app.Keep("window_failure_video.png");
        std::this_thread::sleep_until(shown + 3s);  // watched for a while
        const auto killedAt = Clock::now();
        ASSERT_GT(KillBrowserProcesses(fault.process), 0) << "no " << fault.name << " process to kill";
        ASSERT_TRUE(Sees(PanelShown, std::string("window_failure_") + fault.name + ".png", 15s)) << app.Log();
        const auto panelAt = Clock::now();
        shownSeconds += std::chrono::duration<double>(panelAt - shown).count();
        std::printf("[ measure ] %s killed -> calm panel: %lld ms\n", fault.name,
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::milliseconds>(panelAt - killedAt).count()));
        if (e2e::OcrInstalled()) {
            const std::string text = e2e::ReadText(app.Keep(std::string("window_failure_") + fault.name + ".png"));
            EXPECT_NE(text.find("Oups"), std::string::npos) << text;
            EXPECT_EQ(text.find("Snap"), std::string::npos) << text;
        }
        // ◀ on the panel goes nowhere (no blank page of the app's own), and the panel stays while
        // no time counts.
        app.Click(PAGE_BACK);
        EXPECT_FALSE(app.WaitForScreen([](const eng::Texture2D& s) { return !PanelShown(s); }, 3s))
            << "the panel went; see " << app.Keep(std::string("window_failure_") + fault.name + "_back.png");
        if (std::string(fault.name) == "display") {
            ASSERT_TRUE(app.ClickUntilShown(RETRY, [](const eng::Texture2D& s) { return !PanelShown(s); }))
                << "Réessayer did nothing";
        } else {
            CloseToTheList(std::string("window_failure_") + fault.name + "_list.png");
            OpenTheChannel();
        }
    }
    ASSERT_TRUE(Sees(PageIn(RED), "window_failure_retried.png")) << "Réessayer did not bring the page back\n"
                                                                  << app.Log();
    const auto shown = Clock::now();
    CloseToTheList("window_failure_end_list.png");
    shownSeconds += std::chrono::duration<double>(Clock::now() - shown).count();
    ASSERT_EQ(app.Stop(), 0);
    const std::int64_t stored = StoredSeconds();
    EXPECT_LE(stored, static_cast<std::int64_t>(shownSeconds) + 1) << "time counted while the panel was up";
    EXPECT_GE(stored, static_cast<std::int64_t>(shownSeconds) - 4) << "the watching was not counted";
}

// A browser that exits at once, and one that answers every command but cannot open a tab: the calm
// panel says that videos do not work for now, and ✕ brings the list back. Nothing is counted.
class BrokenBrowserWindowTest : public BrowserFailureWindowTest,
                                public testing::WithParamInterface<std::filesystem::path (*)(const std::filesystem::path&)> {};

TEST_P(BrokenBrowserWindowTest, ABrowserThatMakesNoPageSaysVideosDoNotWorkForNow) {
    const std::filesystem::path browser = GetParam()(app.Folder() / "bin");
    StartWith(PageHtml(RED, VIDEO), {"--browser", browser.string()});
    OpenTheChannel();
    const std::string shot = "window_failure_" + browser.filename().string() + ".png";
    ASSERT_TRUE(Sees(PanelShown, shot, 15s)) << app.Log();
    if (e2e::OcrInstalled()) {
        const std::string text = e2e::ReadText(app.Keep(shot));
        EXPECT_NE(text.find("ne marchent pas"), std::string::npos) << text;
    }
    CloseToTheList("window_failure_" + browser.filename().string() + "_list.png");
    ASSERT_EQ(app.Stop(), 0);
    EXPECT_EQ(StoredSeconds(), 0);
}

INSTANTIATE_TEST_SUITE_P(, BrokenBrowserWindowTest,
                         testing::Values(&testing_support::ExitingBrowser, &testing_support::PagelessBrowser),
                         [](const auto& info) { return info.index == 0 ? "ExitsAtOnce" : "OpensNoTab"; });

// A page that calls alert() as it loads and confirm() on a tap, with a link to a second page: the
// page shows and answers (the confirm dismissed), ◀ is greyed on its first page and goes nowhere,
// and ◀ after following the link shows the first page again.
TEST_F(BrowserFailureWindowTest, DialogsNeverBlockAndBackWalksOnlyTheChannelsOwnPages) {
    server.WriteFile("second.html", PageHtml(YELLOW, ""));
    StartWith(PageHtml(RED, std::string("<script>alert('Bonjour')</script>") +
                                "<button style='position:fixed;left:0;top:0;width:50%;height:100%;opacity:0' "
                                "onclick=\"document.body.style.background = confirm('Sûr ?') ? 'rgb(20,230,20)' "
                                ": 'rgb(20,20,230)'\"></button>"
                                "<a href='second.html' style='position:fixed;right:0;top:0;width:50%;height:100%'></a>" +
                                VIDEO));
    OpenTheChannel();
    ASSERT_TRUE(Sees(PageIn(RED), "window_dialogs_loaded.png")) << "an alert on load held the page\n" << app.Log();
    const eng::Rgba8 greyed = e2e::PixelAt(app.Screen(), PAGE_BACK_FACE);
    app.Click(PAGE_BACK);
    EXPECT_FALSE(app.WaitForScreen([](const eng::Texture2D& s) { return !PageIn(RED)(s); }, 2s))
        << "◀ on the first page went somewhere; see " << app.Keep("window_history_first_back.png");

    // Taps reach the page once it takes them: tapped until it answers.
    ASSERT_TRUE(app.ClickUntilShown({320, 400}, PageIn(BLUE))) << "the confirm was not answered; see "
                                                                << app.Keep("window_dialogs_confirmed.png");
    app.Keep("window_dialogs_confirmed.png");
    ASSERT_TRUE(app.ClickUntilShown({960, 400}, PageIn(YELLOW))) << "the link was not followed; see "
                                                                 << app.Keep("window_history_second.png");
    app.Keep("window_history_second.png");
    ASSERT_TRUE(app.WaitForScreen(
        [&](const eng::Texture2D& s) {
            const eng::Rgba8 now = e2e::PixelAt(s, PAGE_BACK_FACE);
            return std::abs(now.r - greyed.r) + std::abs(now.g - greyed.g) + std::abs(now.b - greyed.b) > 40;
        },
        10s))
        << "◀ stayed greyed after the link; see " << app.Keep("window_history_back_on.png");
    app.Click(PAGE_BACK);
    EXPECT_TRUE(Sees(PageIn(RED), "window_history_back.png")) << "◀ after the link showed no page\n" << app.Log();
    CloseToTheList("window_dialogs_list.png");
    EXPECT_TRUE(app.LogHas("[WebPage] Answered the page's alert dialog: Bonjour")) << app.Log();
    EXPECT_TRUE(app.LogHas("[WebPage] Answered the page's confirm dialog: Sûr ?")) << app.Log();
}

}  // namespace
