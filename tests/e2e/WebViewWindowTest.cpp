// The real tavolin binary in a window of its own X server with the real browser, one channel in its
// list whose page is on loopback: the loading cover while the page does not answer, the calm failure
// panel when the address refuses the connection, the limit screen closing an open page, a first tap
// that finds the browser and its page made ahead, a tap sent while the browser starts, and a channel
// opened again that never shows the page it showed before.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>

#include "AppFiles.h"
#include "AppWindow.h"
#include "ScreenPlaces.h"
#include "WindowCapture.h"
#include "platform/prefs/Prefs.h"
#include "support/servers/LoopbackPort.h"
#include "support/servers/NginxServer.h"

using namespace std::chrono_literals;
using testing_support::LoopbackPort;

namespace {

using namespace e2e::places;

constexpr const char* CHANNEL_NAME = "Chaîne de test";
bool Near(eng::Rgba8 pixel, int r, int g, int b, int tolerance = 24) {
    return std::abs(pixel.r - r) <= tolerance && std::abs(pixel.g - g) <= tolerance &&
           std::abs(pixel.b - b) <= tolerance;
}

std::string Describe(eng::Rgba8 pixel) {
    return std::to_string(pixel.r) + "," + std::to_string(pixel.g) + "," + std::to_string(pixel.b);
}

// Colourful: unlike the warm background, the white cards and the grey texts.
bool Colourful(eng::Rgba8 pixel) {
    return std::max({pixel.r, pixel.g, pixel.b}) - std::min({pixel.r, pixel.g, pixel.b}) > 60;
}

class WebViewWindowTest : public e2e::AppWindowTest {
protected:
    bool NeedsOcr() const override { return false; }
    bool NeedsBrowser() const override { return true; }

    // The shipped read-only data with a base list of one channel at `url`.
    void PrepareAssets(const std::string& url) { e2e::WriteOneChannelAssets(assets, CHANNEL_NAME, url); }

    void StartApp() {
        ASSERT_TRUE(app.Start({"--scene", "MainApp", "--assets", assets.string()})) << app.Log();
    }

    // Taps the channel until the router opens it (taps before the list is up are lost).
    void OpenTheChannel() {
        ASSERT_TRUE(app.ClickUntil(
            FIRST_CHANNEL, [&] { return app.LogHas("[Router] OpenUrlAsync requested"); }, 40s))
            << app.Log();
    }

    // Captures the window until `condition` holds on it (or the deadline passes); writes the last
    // capture under `name` for a look.
    bool WaitForScreen(const e2e::ScreenCheck& condition, const std::string& name,
                       std::chrono::milliseconds timeout = 30s) {
        const bool seen = app.WaitForScreen(condition, timeout);
        shotPath = app.Keep(name);
        return seen;
    }
    const eng::Texture2D& Shot() const { return app.Screen(); }

    std::filesystem::path assets = app.Folder() / "assets";
    std::filesystem::path shotPath;
};

TEST_F(WebViewWindowTest, APageThatDoesNotAnswerShowsTheChannelWhileItLoads) {
    LoopbackPort silent(LoopbackPort::Kind::Silent);
    PrepareAssets(silent.Url("/video"));
    StartApp();
    OpenTheChannel();
    // The cover: the warm background where the page goes, the channel's picture and the spinner's dots.
    auto cover = [](const eng::Texture2D& image) {
        return Near(e2e::PixelAt(image, BACKGROUND_LEFT), 252, 245, 230) &&
               Colourful(e2e::PixelAt(image, LOADING_PICTURE)) &&
               Near(image.GetPixel(640, 160), 252, 245, 230);
    };
    ASSERT_TRUE(WaitForScreen(cover, "window_web_loading.png"))
        << Describe(e2e::PixelAt(Shot(), BACKGROUND_LEFT)) << " "
        << Describe(e2e::PixelAt(Shot(), LOADING_PICTURE)) << "\n"
        << app.Log();
    EXPECT_GT(e2e::CountPixels(Shot(), {600, 560, 80, 80}, Colourful), 100) << "no spinner under the name";
    if (e2e::OcrInstalled()) {
        std::string text = e2e::ReadText(shotPath);
        EXPECT_NE(text.find("Chaîne de test"), std::string::npos) << text;
    }
}

TEST_F(WebViewWindowTest, AnAddressThatRefusesShowsTheCalmPanelAndNoReloads) {
    LoopbackPort refusing(LoopbackPort::Kind::Refusing);
    PrepareAssets(refusing.Url("/video"));
    StartApp();
    OpenTheChannel();
    // The big green retry button, over the warm background.
    auto panel = [](const eng::Texture2D& image) {
        return Near(e2e::PixelAt(image, RETRY), 102, 184, 115) &&
               Near(e2e::PixelAt(image, BACKGROUND_LEFT), 252, 245, 230);
    };
    ASSERT_TRUE(WaitForScreen(panel, "window_web_failed.png"))
        << Describe(e2e::PixelAt(Shot(), RETRY)) << "\n"
        << app.Log();
    // The browser's error page underneath reloads itself now and then; the panel stays over it.
    EXPECT_FALSE(app.WaitForScreen([&](const eng::Texture2D& image) { return !panel(image); }, 3s))
        << "the panel went away; see " << app.Keep("window_web_failed_later.png");
    if (e2e::OcrInstalled()) {
        std::string text = e2e::ReadText(shotPath);
        EXPECT_NE(text.find("Oups"), std::string::npos) << text;
        EXPECT_NE(text.find("Réessayer"), std::string::npos) << text;
    }
    ASSERT_EQ(app.Stop(), 0);
    const std::string output = app.Log();
    EXPECT_EQ(output.find("https://chrome-error"), std::string::npos)
        << "the error page was loaded as a channel";
    EXPECT_NE(output.find("[Router] Page non chargée : " + refusing.Url("/video")), std::string::npos)
        << output;
}

TEST_F(WebViewWindowTest, TheSpentAllowanceClosesTheOpenPageUnderTheLimitScreen) {
    LoopbackPort silent(LoopbackPort::Kind::Silent);
    PrepareAssets(silent.Url("/video"));
    {
        auto prefs = e2e::OpenAppPrefs(app.Data());
        prefs->SetInt("ScreenTime.Enabled", 1);
        prefs->SetInt("ScreenTime.Hours", 0);
        prefs->SetInt("ScreenTime.Minutes", 30);
        // Time enough to start and open the channel; the count runs while the page shows.
        prefs->SetInt("ScreenTime.RemainingSeconds", 20);
        prefs->SetString("ScreenTime.LastResetDate", e2e::LocalDateYmd());
        prefs->Save();
    }
    StartApp();
    OpenTheChannel();
    ASSERT_FALSE(app.LogHas("Panel hidden")) << "the allowance ran out before the channel opened";
    // The limit screen's night blue over the whole window, once the page has been closed behind it.
    auto limit = [](const eng::Texture2D& image) {
        return Near(e2e::PixelAt(image, BACKGROUND_LEFT), 59, 69, 115) &&
               Near(e2e::PixelAt(image, BACKGROUND_LOW), 59, 69, 115);
    };
    ASSERT_TRUE(WaitForScreen(limit, "window_limit_reached.png", 60s))
        << Describe(e2e::PixelAt(Shot(), BACKGROUND_LEFT));
    // The sleeping moon above the message: its yellow face, a closed eye's dark line across it, and the
    // night around it where the square picture it replaces had its corner.
    EXPECT_TRUE(Near(e2e::PixelAt(Shot(), MOON), 255, 222, 115)) << Describe(e2e::PixelAt(Shot(), MOON));
    EXPECT_GT(
        e2e::CountPixels(Shot(), {592, 232, 6, 18}, [](eng::Rgba8 p) { return Near(p, 92, 69, 77, 30); }), 0)
        << "no closed eye drawn";
    EXPECT_TRUE(Near(Shot().GetPixel(580, 152), 59, 69, 115)) << Describe(Shot().GetPixel(580, 152));
    EXPECT_TRUE(app.WaitForLog("[Router] ResetToHomeAndHideAsync → Panel hidden (audio off).", 10s))
        << app.Log();
}

// The page's colour at its next opening: red the first time, then blue once it has painted (its
// picture never loads, so only the first frame can end the cover). Between the tap and the blue, the
// window shows the cover, never the red of the page it showed before.
TEST_F(WebViewWindowTest, AChannelOpenedAgainNeverShowsThePageItShowedBefore) {
    testing_support::NginxServer server;
    auto page = [&](const char* colour) {
        server.WriteFile("channel.html", std::string("<!doctype html><body style='margin:0;background:") +
                                             colour + "'><h1>page</h1><img src='" + server.SilentUrl() +
                                             "'></body>");
    };
    page("rgb(230,20,20)");
    PrepareAssets(server.Url("channel.html"));
    StartApp();
    OpenTheChannel();
    auto red = [](eng::Rgba8 p) { return Near(p, 230, 20, 20, 30); };
    auto blue = [](eng::Rgba8 p) { return Near(p, 20, 20, 230, 30); };
    const int pageShare = PAGE_AREA.width * PAGE_AREA.height / 2;
    ASSERT_TRUE(WaitForScreen(
        [&](const eng::Texture2D& s) { return e2e::CountPixels(s, PAGE_AREA, red) > pageShare; },
        "window_reopen_first.png"))
        << app.Log();

    ASSERT_TRUE(app.ClickUntil(
        CLOSE_PAGE, [&] { return app.LogHas("Panel hidden"); }, 30s))
        << app.Log();
    page("rgb(20,20,230)");
    const size_t opened = app.Log().size();
    ASSERT_TRUE(app.ClickUntil(
        FIRST_CHANNEL, [&] { return app.Log().find("OpenUrlAsync requested", opened) != std::string::npos; },
        30s))
        << app.Log();
    int redSeen = 0;
    const bool shown = app.WaitForScreen(
        [&](const eng::Texture2D& s) {
            redSeen = std::max(redSeen, e2e::CountPixels(s, PAGE_AREA, red));
            return e2e::CountPixels(s, PAGE_AREA, blue) > pageShare;
        },
        30s);
    shotPath = app.Keep("window_reopen_second.png");
    ASSERT_TRUE(shown) << app.Log();
    // The cover's picture of the channel may hold some red of its own; the old page filled the view.
    EXPECT_LT(redSeen, pageShare / 5) << "the page shown before came back with the channel";
    EXPECT_TRUE(app.LogHas("[Browser] Pages in windows of the private display")) << app.Log();
}

// Once the main screen is up the browser starts and a page is made ahead, before any tap: the first
// tap loads into it, with no second browser or page made for it.
TEST_F(WebViewWindowTest, TheFirstTapFindsThePageMadeAhead) {
    testing_support::NginxServer server;
    server.WriteFile("channel.html",
                     "<!doctype html><body style='margin:0;background:rgb(20,160,60)'></body>");
    PrepareAssets(server.Url("channel.html"));
    StartApp();
    ASSERT_TRUE(app.WaitForLog("[Browser] A page is ready ahead of the next opening", 30s)) << app.Log();
    EXPECT_FALSE(app.LogHas("OpenUrlAsync requested")) << "made before any tap";
    OpenTheChannel();
    auto green = [](eng::Rgba8 p) { return Near(p, 20, 160, 60, 30); };
    ASSERT_TRUE(WaitForScreen(
        [&](const eng::Texture2D& s) {
            return e2e::CountPixels(s, PAGE_AREA, green) > PAGE_AREA.width * PAGE_AREA.height / 2;
        },
        "window_first_tap_made_ahead.png"))
        << app.Log();
    const std::string log = app.Log();
    const size_t started = log.find("[Browser] Started");
    EXPECT_NE(started, std::string::npos);
    EXPECT_EQ(log.find("[Browser] Started", started + 1), std::string::npos) << "one browser only\n" << log;
}

// The browser's start holds the main thread while its private display comes up: one tap on the
// channel sent in that time is taken once the start is over, and opens the channel.
TEST_F(WebViewWindowTest, ATapWhileTheBrowserStartsOpensTheChannelAfterwards) {
    testing_support::NginxServer server;
    server.WriteFile("channel.html", "<!doctype html><body style='margin:0;background:rgb(20,160,60)'></body>");
    PrepareAssets(server.Url("channel.html"));
    StartApp();
    // The private display's server runs with the authority file of this app's profile.
    const std::string displayServer = (app.Data() / "browser-profile" / "private-display.xauth").string();
    ASSERT_TRUE(e2e::WaitUntil([&] { return !e2e::OutputOf({"pgrep", "-f", displayServer}).empty(); }, 20s))
        << app.Log();
    const bool startOver = app.LogHas("[Browser] Started");
    app.Click(FIRST_CHANNEL);
    EXPECT_TRUE(app.WaitForLog("[Router] OpenUrlAsync requested", 20s))
        << "the tap was lost (sent " << (startOver ? "after" : "during") << " the start)\n"
        << app.Log();
}


}  // namespace
