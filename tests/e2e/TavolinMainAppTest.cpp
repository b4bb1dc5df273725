// The real tavolin binary with its bundled content: the main scene shows the bundled channels'
// thumbnails, the start-up chain reaches it with the content server unreachable, and the browser a
// tapped channel starts does not outlive the app.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>

#include "AppFiles.h"
#include "AppWindow.h"
#include "ChildProcess.h"
#include "ScreenPlaces.h"
#include "engine/render/Texture2D.h"
#include "platform/webview/chromium/ProfileProcesses.h"
#include "support/TempDir.h"
#include "support/servers/NginxServer.h"

using namespace std::chrono_literals;
using e2e::ReadFile;

namespace {

using namespace e2e::places;

// Clearly coloured, unlike the warm background, the white cards and the grey texts.
bool Colourful(eng::Rgba8 pixel) {
    int high = std::max({pixel.r, pixel.g, pixel.b});
    int low = std::min({pixel.r, pixel.g, pixel.b});
    return high - low > 60;
}

// Rows where the thumbnails' column is coloured but the middle of the list is not: thumbnails, not
// the full-width category bars.
int ThumbnailRows(const eng::Texture2D& image) {
    const int thumbnailX = image.Width() / 8;
    const int middleX = image.Width() / 2;
    int rows = 0;
    for (int y = 0; y < image.Height(); ++y) {
        // Textures count rows from the bottom.
        int row = image.Height() - 1 - y;
        if (Colourful(image.GetPixel(thumbnailX, row)) && !Colourful(image.GetPixel(middleX, row))) ++rows;
    }
    return rows;
}

// Whether a process is running with a browser profile inside `dataDir`.
bool BrowserRunsFor(const std::filesystem::path& dataDir) {
    const std::string profile = (dataDir / "browser-profile").string();
    return !plat::cdp::ProfileProcesses::Find(profile).empty();
}

TEST(TavolinMainAppTest, ShowsTheBundledChannelsThumbnails) {
    testing_support::TempDir folder;
    auto shot = folder / "main.png";
    auto log = folder / "stderr.txt";
    e2e::ChildProcess app({e2e::TavolinBinary(), "--headless", "--scene", "MainApp", "--frames", "120",
                           "--screenshot", shot.string(), "--data-dir", (folder / "data").string()},
                          {"SDL_VIDEODRIVER=dummy"}, log.string());
    ASSERT_TRUE(app.started());
    ASSERT_EQ(app.WaitForExit(120s), 0) << ReadFile(log);

    std::string output = ReadFile(log);
    EXPECT_NE(output.find("[Channels/Seed] Seeded from read-only data"), std::string::npos) << output;
    EXPECT_NE(output.find("[Channels] Composed DB: base=10"), std::string::npos) << output;
    EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
    eng::Texture2D image;
    ASSERT_TRUE(e2e::DecodePng(shot, image));
    EXPECT_EQ(image.Width(), 1280);
    // The first open category shows three thumbnails of about 80 pixels each.
    EXPECT_GT(ThumbnailRows(image), 150);
    EXPECT_FALSE(BrowserRunsFor(folder / "data"));
}

TEST(TavolinMainAppTest, StartUpReachesTheMainSceneOffline) {
    testing_support::TempDir folder;
    auto log = folder / "stderr.txt";
    e2e::ChildProcess app({e2e::TavolinBinary(), "--headless", "--data-dir", (folder / "data").string(),
                           "--content-server", e2e::OFFLINE_CONTENT_SERVER},
                          {"SDL_VIDEODRIVER=dummy"}, log.string());
    ASSERT_TRUE(app.started());
    // The catalogue composes its list on the main scene's first frame.
    bool reached = e2e::WaitUntil(
        [&] { return ReadFile(log).find("[Channels] Composed DB: base=10") != std::string::npos; }, 60s);
    app.Signal(SIGTERM);
    ASSERT_EQ(app.WaitForExit(20s), 0) << ReadFile(log);
    ASSERT_TRUE(reached) << ReadFile(log);

    std::string output = ReadFile(log);
    size_t boot = output.find("[App] Scène Boot construite.");
    size_t translations = output.find("[App] Scène Translations construite.");
    size_t sync = output.find("[App] Scène ContentSync construite.");
    size_t main = output.find("[App] Scène MainApp construite.");
    ASSERT_NE(boot, std::string::npos);
    EXPECT_LT(boot, translations);
    EXPECT_LT(translations, sync);
    EXPECT_LT(sync, main);
}

TEST(TavolinMainAppTest, FirstStartSyncsFromTheBundledContentAsRunShDoes) {
    testing_support::TempDir folder;
    auto log = folder / "stderr.txt";
    const std::filesystem::path published = std::filesystem::path(TAVOLIN_BINARY_DIR) / "content";
    e2e::ChildProcess app({e2e::TavolinBinary(), "--headless", "--data-dir", (folder / "data").string(),
                           "--content-server", "file://" + published.string()},
                          {"SDL_VIDEODRIVER=dummy"}, log.string());
    ASSERT_TRUE(app.started());
    bool reached = e2e::WaitUntil(
        [&] { return ReadFile(log).find("[App] Scène MainApp construite.") != std::string::npos; }, 60s);
    app.Signal(SIGTERM);
    ASSERT_EQ(app.WaitForExit(20s), 0) << ReadFile(log);
    ASSERT_TRUE(reached) << ReadFile(log);

    std::string output = ReadFile(log);
    EXPECT_NE(output.find("[AppVersionChecker] Version distante: 1"), std::string::npos) << output;
    EXPECT_NE(output.find("[i18n] Applying remote"), std::string::npos) << output;
    EXPECT_NE(output.find("[BootstrapUpdater] Vérification du dossier de contenu (fichier)…"),
              std::string::npos);
    EXPECT_NE(output.find("  10/10"), std::string::npos) << output;
    EXPECT_EQ(ReadFile(folder / "data" / "BaseContent.json"),
              ReadFile(published / "TavolinContent" / "BaseContent.json"));
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / "Channels" / "Images" / "cocomelon.png"));
}

// Leaf green, the colour of the start-up bar's fill, against the white card and the bar's cream track.
bool LooksLikeTheBarsFill(eng::Rgba8 pixel) { return pixel.g > 150 && pixel.r < 130 && pixel.b < 140; }

TEST(TavolinMainAppTest, TheStartUpBarFillsWithTheTimeWhileTheServerIsSilent) {
    testing_support::NginxServer silent;
    testing_support::TempDir folder;
    auto shot = folder / "boot.png";
    auto log = folder / "stderr.txt";
    // Each frame waits at least its network slice on the silent socket: 60 frames are over half a second
    // of the 4-second budget, far from all of it.
    e2e::ChildProcess app(
        {e2e::TavolinBinary(), "--headless", "--frames", "60", "--screenshot", shot.string(), "--data-dir",
         (folder / "data").string(), "--content-server", silent.Url("silent")},
        {"SDL_VIDEODRIVER=dummy"}, log.string());
    ASSERT_TRUE(app.started());
    ASSERT_EQ(app.WaitForExit(60s), 0) << ReadFile(log);

    eng::Texture2D image;
    ASSERT_TRUE(e2e::DecodePng(shot, image));
    ASSERT_EQ(image.Width(), 1280);
    // At 1280 x 720 the bar spans x 407..873 at y 409..427 from the top.
    const int row = 418;  // a decoded PNG keeps its rows top down
    EXPECT_TRUE(LooksLikeTheBarsFill(image.GetPixel(407 + 15, row))) << "the bar has started to fill";
    EXPECT_FALSE(LooksLikeTheBarsFill(image.GetPixel(873 - 15, row))) << "but is far from full";
}

// The browser a tapped channel starts ends with the app.
class OpenedChannelWindowTest : public e2e::MainAppWindowTest {
protected:
    bool NeedsOcr() const override { return false; }
    bool NeedsBrowser() const override { return true; }
};

TEST_F(OpenedChannelWindowTest, TheBrowserOfAnOpenedChannelEndsWithTheApp) {
    // The first row's thumbnail, in a 1280x720 window; clicks sent before the list is up are lost.
    const bool started = app.ClickUntil(
        FIRST_CHANNEL, [&] { return BrowserRunsFor(app.Data()); }, 40s);
    ASSERT_EQ(app.Stop(), 0) << app.Log();
    ASSERT_TRUE(started) << app.Log();
    EXPECT_TRUE(e2e::WaitUntil([&] { return !BrowserRunsFor(app.Data()); }, 10s))
        << "the browser outlived the app";
}

}  // namespace
