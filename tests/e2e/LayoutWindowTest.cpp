// The layout in real windows of other sizes, on a 1920x1080 X screen: full screen without a window
// manager fills the display with a layout of that size ("Parents" whole at the top right), a 1024x768
// window keeps every part of the 16:9 layout (the settings whole, their longest caption to its end), and
// a window asked smaller than the minimum is made 1024x720.
#include <gtest/gtest.h>

#include "AppWindow.h"
#include "ScreenPlaces.h"

using namespace std::chrono_literals;
using e2e::Point;
using e2e::ScreenRect;

namespace {

using namespace e2e::places;

// The 1280x720 layout's places in a 1024x768 window; the boxes and points written out here are read in
// the window of the test's size alone.
constexpr e2e::WindowLayout AT_1024{1024, 768};

class LayoutWindowTest : public e2e::AppWindowTest {
protected:
    LayoutWindowTest() : AppWindowTest("1920x1080") {}

    std::string Failed(const std::string& shot) { return "see " + app.Keep(shot).string() + "\n" + app.Log(); }
};

TEST_F(LayoutWindowTest, FullScreenWithoutAWindowManagerFillsTheDisplayWithALayoutOfItsSize) {
    ASSERT_TRUE(app.Start({"--scene", "MainApp", "--fullscreen"})) << app.Log();
    ASSERT_TRUE(app.WaitUntilReads({1660, 35, 250, 60}, "Parents")) << Failed("layout-fullscreen.png");
    EXPECT_EQ(app.Screen().Width(), 1920);
    EXPECT_EQ(app.Screen().Height(), 1080);
    EXPECT_NE(app.ReadLine({600, 20, 720, 60}).find("Choisis une cha"), std::string::npos) << Failed("layout-fullscreen.png");
    app.Keep("layout-fullscreen.png");
}

TEST_F(LayoutWindowTest, AWindowSmallerThanTheMinimumIsMadeTheMinimum) {
    ASSERT_TRUE(app.Start({"--scene", "MainApp", "--size", "800x600"})) << app.Log();
    ASSERT_TRUE(app.WaitForScreen([](const eng::Texture2D& shot) { return shot.Width() == 1024; }))
        << Failed("layout-minimum.png");
    EXPECT_EQ(app.Screen().Height(), 720);
}

TEST_F(LayoutWindowTest, At1024x768TheSettingsShowWholeWithTheirLongestCaption) {
    ASSERT_TRUE(app.Start({"--scene", "MainApp", "--size", "1024x768"})) << app.Log();
    ASSERT_TRUE(app.WaitUntilReads({890, 15, 130, 40}, "Parents")) << Failed("layout-1024.png");
    ASSERT_TRUE(app.ClickUntilShown(AT_1024.Top(PARENT_ENTRY), [&](const eng::Texture2D&) {
        return app.ReadLine(AT_1024.Centred(DOOR_TITLE)).find("parents") != std::string::npos;
    })) << Failed("layout-1024-door.png");
    for (Point key : e2e::PinKeys(e2e::BUILT_IN_PIN)) app.Click(AT_1024.Centred(key));
    if (app.WaitUntilReads(AT_1024.Centred(OWN_CODE_OFFER), "Choisis")) app.Click(AT_1024.Centred(LATER));
    ASSERT_TRUE(app.WaitUntilReads(AT_1024.Top(ADD_TILE_TEXT), "Ajouter"))
        << Failed("layout-1024-parent.png");

    ASSERT_TRUE(app.ClickUntilShown(AT_1024.Top(SETTINGS), [&](const eng::Texture2D&) {
        return app.ReadLine(AT_1024.Centred(SETTINGS_TITLE)).find("Réglages parents") != std::string::npos;
    })) << Failed("layout-1024-settings.png");
    // The close button whole inside the window: its red on both sides of the cross.
    auto isBerry = [](eng::Rgba8 p) { return p.r > 200 && p.g < 140 && p.b < 140; };
    EXPECT_TRUE(isBerry(app.Screen().GetPixel(843, 170)) && isBerry(app.Screen().GetPixel(872, 192)))
        << Failed("layout-1024-settings.png");
    // Edge masking off: its caption, the longest, is read to its end.
    ASSERT_TRUE(app.ClickUntilShown({203, 263}, [&](const eng::Texture2D&) {
        return app.ReadLine({165, 283, 330, 28}).find("bloquantes") != std::string::npos;
    })) << Failed("layout-1024-caption.png");
    app.Keep("layout-1024-settings.png");
}

}  // namespace
