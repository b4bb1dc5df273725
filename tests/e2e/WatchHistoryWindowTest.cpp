// The watch history in the real window: a channel on a local page is opened and watched, its seconds
// reach the preferences file while it plays, and the parent's "Ce qu'il a regardé" page shows the
// channel with its time (read by OCR) and today's bar in the channel's colour.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "AppFiles.h"
#include "AppWindow.h"
#include "ScreenPlaces.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/WatchHistoryTable.h"
#include "support/servers/NginxServer.h"

using namespace std::chrono_literals;

namespace {

using namespace e2e::places;

constexpr const char* CHANNEL_NAME = "Chaîne de test";
// The page's own colour, far from anything the app draws.
constexpr const char* PAGE_HTML =
    "<!doctype html><html><head><title>Test</title></head>"
    "<body style='margin:0;background:#d02090;height:100vh'></body></html>";

bool Near(eng::Rgba8 pixel, int r, int g, int b, int tolerance = 30) {
    return std::abs(pixel.r - r) <= tolerance && std::abs(pixel.g - g) <= tolerance &&
           std::abs(pixel.b - b) <= tolerance;
}

class WatchHistoryWindowTest : public e2e::AppWindowTest {
protected:
    bool NeedsBrowser() const override { return true; }

    // The shipped read-only data with a base list of one channel on the local page.
    void StartWithTheChannel() {
        server.WriteFile("page.html", PAGE_HTML);
        const auto assets = app.Folder() / "assets";
        e2e::WriteOneChannelAssets(assets, CHANNEL_NAME, server.Url("page.html"));
        ASSERT_TRUE(app.Start({"--scene", "MainApp", "--assets", assets.string()})) << app.Log();
    }

    // The channel's seconds in the preferences file, read while the app runs.
    std::int64_t StoredSeconds() const { return e2e::StoredWatchSeconds(app.Data(), "test"); }

    testing_support::NginxServer server;
};

}  // namespace

TEST_F(WatchHistoryWindowTest, AWatchedChannelShowsWithItsTimeOnTheHistoryPage) {
    StartWithTheChannel();
    const auto tapped = std::chrono::steady_clock::now();
    ASSERT_TRUE(app.ClickUntil(
        FIRST_CHANNEL, [&] { return app.LogHas("[Router] OpenUrlAsync requested"); }, 40s))
        << app.Log();
    ASSERT_TRUE(app.WaitForScreen([](const eng::Texture2D& image) {
        return Near(image.GetPixel(640, 420), 208, 32, 144);
    })) << "the page did not show; see "
        << app.Keep("window_history_page.png") << "\n"
        << app.Log();
    // The first write comes ten seconds into the watching.
    ASSERT_TRUE(e2e::WaitUntil([&] { return StoredSeconds() >= 10; }, 40s)) << app.Log();
    app.Click(CLOSE_PAGE);
    ASSERT_TRUE(app.WaitForLog("Panel hidden")) << app.Log();
    const auto open =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - tapped);

    ASSERT_TRUE(app.EnterParentMode()) << "no parent mode; see " << app.Keep("window_history.png") << "\n"
                                       << app.Log();
    app.Click(SETTINGS);
    ASSERT_TRUE(app.ShowsAll({"Réglages parents"}))
        << "no settings; see " << app.Keep("window_history_settings.png");
    app.Keep("window_history_settings.png");
    EXPECT_NE(app.ReadLine(HISTORY_BUTTON).find("regard"), std::string::npos) << app.ReadLine(HISTORY_BUTTON);
    app.Click(HISTORY);
    ASSERT_TRUE(app.ShowsAll({"regardé", CHANNEL_NAME}))
        << "no history page; see " << app.Keep("window_history.png") << "\n"
        << app.ReadScreen();
    app.Keep("window_history.png");
    EXPECT_NE(app.ReadLine(HISTORY_CLEAR).find("Effacer"), std::string::npos) << app.ReadLine(HISTORY_CLEAR);
    // The page wrote what was still counted when it opened: the file now holds the time it shows, at
    // least the ten seconds written while the page played and at most the time the page was up.
    const std::int64_t stored = StoredSeconds();
    EXPECT_GE(stored, 10);
    EXPECT_LE(stored, open.count() + 1);
    // "Chaîne de test — 18 s" (tesseract may take the "s" for one more digit).
    const std::string line = app.ReadLine(HISTORY_FIRST_LINE);
    EXPECT_NE(line.find(CHANNEL_NAME), std::string::npos) << line;
    const size_t digits = line.find_first_of("0123456789");
    ASSERT_NE(digits, std::string::npos) << line;
    EXPECT_EQ(line.substr(digits, std::to_string(stored).size()), std::to_string(stored)) << line;
    EXPECT_TRUE(Near(e2e::PixelAt(app.Screen(), TODAY_BAR), 92, 158, 235))
        << "today's bar is not in the channel's colour";

    // Clearing asks first, then empties the page and the file.
    app.Click({HISTORY_CLEAR.x + HISTORY_CLEAR.width / 2, HISTORY_CLEAR.y + HISTORY_CLEAR.height / 2});
    ASSERT_TRUE(app.ShowsAll({"Effacer tout"}))
        << "no confirmation; see " << app.Keep("window_history_confirm.png");
    app.Keep("window_history_confirm.png");
    app.Click(CONFIRM_CLEAR);
    EXPECT_TRUE(app.ShowsAll({"Rien de regardé"}))
        << "not cleared; see " << app.Keep("window_history_cleared.png");
    app.Keep("window_history_cleared.png");
    EXPECT_EQ(StoredSeconds(), 0);
}
