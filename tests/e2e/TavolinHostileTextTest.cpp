// The real tavolin binary in a window on its own Xvfb display: a version message from the content
// server with an absurd size tag is drawn clamped, and the update panel's other labels keep their text.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>

#include "AppFiles.h"
#include "ChildProcess.h"
#include "XvfbDisplay.h"
#include "engine/render/Texture2D.h"
#include "support/TempDir.h"

using namespace std::chrono_literals;

namespace {

// How many pixels inside [x0, x1) x [y0, y1) (rows from the top) the test accepts.
template <class Test>
int CountPixels(const eng::Texture2D& image, int x0, int y0, int x1, int y1, Test test) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(image.GetPixel(x, y))) ++count;
    return count;
}

bool IsDarkInk(eng::Rgba8 p) { return p.r < 110 && p.g < 110 && p.b < 130; }
bool IsWhite(eng::Rgba8 p) { return p.r > 235 && p.g > 235 && p.b > 235; }

TEST(TavolinHostileTextTest, AHugeSizeTagInTheServersMessageLeavesTheOtherLabelsDrawn) {
    if (!e2e::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    e2e::XvfbDisplay display;
    ASSERT_TRUE(display.ready()) << "Xvfb did not start";
    testing_support::TempDir folder;
    const auto content = folder / "content";
    std::filesystem::create_directories(content / "TavolinContent");
    std::ofstream(content / "TavolinContent" / "AppVersion.txt")
        << "99\nMSG: <size=" << std::string(40, '9') << ">!</size> Nouvelle version disponible\n";
    const auto shot = folder / "window.png";
    const auto log = folder / "stderr.txt";
    e2e::ChildProcess app({e2e::TavolinBinary(), "--screenshot", shot.string(), "--data-dir",
                           (folder / "data").string(), "--content-server", "file://" + content.string()},
                          display.Environment(), log.string());
    ASSERT_TRUE(app.started());
    ASSERT_FALSE(display.WaitForWindow("Tavolin", 20s).empty()) << e2e::ReadFile(log);
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            return e2e::ReadFile(log).find(
                       "[AppVersionChecker] Decision: REMOTE > LOCAL → ShowUpdatePanel") != std::string::npos;
        },
        60s))
        << e2e::ReadFile(log);
    app.Signal(SIGTERM);
    ASSERT_EQ(app.WaitForExit(20s), 0) << e2e::ReadFile(log);
    EXPECT_EQ(e2e::ReadFile(log).find("RichText"), std::string::npos) << e2e::ReadFile(log);

    eng::Texture2D image;
    ASSERT_TRUE(e2e::DecodePng(shot, image));
    ASSERT_EQ(image.Width(), 1280);
    // The start of the panel's title "Une nouvelle version est disponible" and the "Plus tard"
    // caption on its green button.
    EXPECT_GT(CountPixels(image, 350, 205, 440, 250, IsDarkInk), 150);
    EXPECT_GT(CountPixels(image, 585, 475, 700, 508, IsWhite), 150);
}

}  // namespace
