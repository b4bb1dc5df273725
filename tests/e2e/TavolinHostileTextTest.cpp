// The real tavolin binary in a window on its own Xvfb display: a version message from the content
// server with an absurd size tag is drawn clamped, and the update panel's other labels keep their text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AppFiles.h"
#include "AppWindow.h"
#include "engine/render/Texture2D.h"

using namespace std::chrono_literals;

namespace {

bool IsDarkInk(eng::Rgba8 p) { return p.r < 110 && p.g < 110 && p.b < 130; }
bool IsWhite(eng::Rgba8 p) { return p.r > 235 && p.g > 235 && p.b > 235; }

class TavolinHostileTextTest : public e2e::AppWindowTest {
protected:
    bool NeedsOcr() const override { return false; }
};

TEST_F(TavolinHostileTextTest, AHugeSizeTagInTheServersMessageLeavesTheOtherLabelsDrawn) {
    const auto content = app.Folder() / "content";
    std::filesystem::create_directories(content / "TavolinContent");
    std::ofstream(content / "TavolinContent" / "AppVersion.txt")
        << "99\nMSG: <size=" << std::string(40, '9') << ">!</size> Nouvelle version disponible\n";
    const auto shot = app.Folder() / "window.png";
    ASSERT_TRUE(app.Start({"--screenshot", shot.string(), "--content-server", "file://" + content.string()}))
        << app.Log();
    EXPECT_TRUE(app.WaitForLog("[AppVersionChecker] Decision: REMOTE > LOCAL → ShowUpdatePanel", 60s))
        << app.Log();
    ASSERT_EQ(app.Stop(), 0) << app.Log();
    EXPECT_FALSE(app.LogHas("RichText")) << app.Log();

    eng::Texture2D image;
    ASSERT_TRUE(e2e::DecodePng(shot, image));
    ASSERT_EQ(image.Width(), 1280);
    // The start of the panel's title "Une nouvelle version est disponible" and the "Plus tard"
    // caption on its green button.
    EXPECT_GT(e2e::CountPixels(image, {350, 205, 90, 45}, IsDarkInk), 150);
    EXPECT_GT(e2e::CountPixels(image, {585, 475, 115, 33}, IsWhite), 150);
}

}  // namespace
