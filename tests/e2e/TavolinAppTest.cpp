// The real tavolin binary: a headless run writes a PNG of the requested size; in a real window on
// its own Xvfb display, a click on the gallery's button changes what the app shows.
#include <gtest/gtest.h>

#include <filesystem>

#include "AppFiles.h"
#include "AppWindow.h"
#include "ChildProcess.h"
#include "engine/render/Texture2D.h"
#include "support/TempDir.h"

using namespace std::chrono_literals;

namespace {

using e2e::DecodePng;
using e2e::ReadFile;

const std::string kTavolin = e2e::TavolinBinary();

bool HasVisibleContent(const eng::Texture2D& image) {
    const auto& pixels = image.GetPixels();
    for (const eng::Rgba8& pixel : pixels)
        if (!(pixel == pixels.front())) return true;
    return false;
}

TEST(TavolinHeadlessTest, ScreenshotOfTheRequestedSize) {
    struct Case {
        std::string size;
        int width;
        int height;
    };
    for (const Case& c : {Case{"", 1280, 720}, Case{"640x360", 640, 360}}) {
        testing_support::TempDir folder;
        auto shot = folder / "out.png";
        std::vector<std::string> arguments = {kTavolin,           "--headless",
                                              "--frames",         "30",
                                              "--screenshot",     shot.string(),
                                              "--data-dir",       (folder / "data").string(),
                                              "--content-server", e2e::OFFLINE_CONTENT_SERVER};
        if (!c.size.empty()) arguments.insert(arguments.end(), {"--size", c.size});
        e2e::ChildProcess app(arguments, {"SDL_VIDEODRIVER=dummy"}, (folder / "stderr.txt").string());
        ASSERT_TRUE(app.started());
        ASSERT_EQ(app.WaitForExit(60s), 0) << ReadFile(folder / "stderr.txt");
        eng::Texture2D image;
        ASSERT_TRUE(DecodePng(shot, image)) << c.size;
        EXPECT_EQ(image.Width(), c.width);
        EXPECT_EQ(image.Height(), c.height);
        EXPECT_TRUE(HasVisibleContent(image));
    }
}

// The gallery in a window, asked to write its last frame as a PNG when it quits.
class GalleryWindowTest : public e2e::AppWindowTest {
protected:
    bool NeedsOcr() const override { return false; }
    void SetUp() override {
        AppWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(app.Start({"--scene", "UiGallery", "--screenshot", shot.string()})) << app.Log();
    }
    // The button spans x 40..300, y 100..170 from the window's top-left: clicked until the label
    // reports it.
    bool ClickTheButton() {
        return app.ClickUntil(
            {170, 135}, [&] { return app.LogHas("[UiGallery] Clicked"); }, 20s);
    }

    const std::filesystem::path shot = app.Folder() / "window.png";
};

TEST_F(GalleryWindowTest, ClickOnTheGalleryButtonChangesTheLabel) {
    EXPECT_TRUE(ClickTheButton()) << app.Log();
    ASSERT_EQ(app.Stop(), 0) << app.Log();  // the app ends its loop and writes the screenshot
    eng::Texture2D image;
    ASSERT_TRUE(DecodePng(shot, image));
    EXPECT_EQ(image.Width(), 1280);
    EXPECT_EQ(image.Height(), 720);
    EXPECT_TRUE(HasVisibleContent(image));
}

// Pixels of `a` and `b` inside `area` (x, y from the top-left, width, height) that differ.
int DifferingPixels(const eng::Texture2D& a, const eng::Texture2D& b, int x0, int y0, int w, int h) {
    int differing = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (!(a.GetPixel(x, y) == b.GetPixel(x, y))) ++differing;
    return differing;
}

// Only what changes is drawn again in the window: after a click the label shows its new text, the
// rest of the window is left as it was, and what the window shows is exactly a whole redraw.
TEST_F(GalleryWindowTest, RedrawingOnlyTheChangeLeavesTheWindowAsAWholeRedrawWouldDrawIt) {
    // The label "Not clicked yet" spans x 330..670, y 100..170; wait until it has been drawn.
    ASSERT_TRUE(app.WaitForScreen(
        [&](const eng::Texture2D& screen) { return HasVisibleContent(screen) && screen.Width() == 1280; }));
    const eng::Texture2D before = app.Screen();
    ASSERT_TRUE(ClickTheButton()) << app.Log();
    ASSERT_TRUE(app.WaitForScreen([&](const eng::Texture2D& after) {
        return DifferingPixels(before, after, 330, 100, 340, 70) > 100;
    })) << "the label was not drawn again";
    const eng::Texture2D after = app.Screen();
    // The list on the right of the gallery did not change.
    EXPECT_EQ(DifferingPixels(before, after, 720, 100, 500, 560), 0);
    app.Keep("window_after_click.png");

    ASSERT_EQ(app.Stop(), 0) << app.Log();
    eng::Texture2D whole;
    ASSERT_TRUE(DecodePng(shot, whole));
    ASSERT_EQ(whole.Width(), after.Width());
    EXPECT_EQ(DifferingPixels(whole, after, 0, 0, whole.Width(), whole.Height()), 0);
}

}  // namespace
