// The real tavolin binary: a headless run writes a PNG of the requested size; in a real window on
// its own Xvfb display, a click on the gallery's button changes what the app shows.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>

#include "AppFiles.h"
#include "ChildProcess.h"
#include "WindowCapture.h"
#include "XvfbDisplay.h"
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

TEST(TavolinWindowTest, ClickOnTheGalleryButtonChangesTheLabel) {
    if (!e2e::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    e2e::XvfbDisplay display;
    ASSERT_TRUE(display.ready()) << "Xvfb did not start";
    testing_support::TempDir folder;
    auto shot = folder / "window.png";
    auto log = folder / "stderr.txt";
    e2e::ChildProcess app({kTavolin, "--scene", "UiGallery", "--screenshot", shot.string(), "--data-dir",
                           (folder / "data").string()},
                          display.Environment(), log.string());
    ASSERT_TRUE(app.started());
    std::string window = display.WaitForWindow("Tavolin", 20s);
    ASSERT_FALSE(window.empty()) << ReadFile(log);

    // The button spans x 40..300, y 100..170 from the window's top-left; a click sent before the
    // scene is up is lost, so click again until the label reports it.
    bool clicked = e2e::WaitUntil(
        [&] {
            display.Click(window, 170, 135);
            return e2e::WaitUntil(
                [&] { return ReadFile(log).find("UiGallery: Clicked") != std::string::npos; }, 500ms);
        },
        20s);
    EXPECT_TRUE(clicked) << ReadFile(log);

    app.Signal(SIGTERM);  // SDL turns it into a quit event: the app ends its loop and writes the screenshot
    ASSERT_EQ(app.WaitForExit(20s), 0) << ReadFile(log);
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
TEST(TavolinWindowTest, RedrawingOnlyTheChangeLeavesTheWindowAsAWholeRedrawWouldDrawIt) {
    if (!e2e::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    e2e::XvfbDisplay display;
    ASSERT_TRUE(display.ready()) << "Xvfb did not start";
    testing_support::TempDir folder;
    auto shot = folder / "window.png";
    auto log = folder / "stderr.txt";
    e2e::ChildProcess app({kTavolin, "--scene", "UiGallery", "--screenshot", shot.string(), "--data-dir",
                           (folder / "data").string()},
                          display.Environment(), log.string());
    ASSERT_TRUE(app.started());
    std::string window = display.WaitForWindow("Tavolin", 20s);
    ASSERT_FALSE(window.empty()) << ReadFile(log);

    // The label "Not clicked yet" spans x 330..670, y 100..170; wait until it has been drawn.
    eng::Texture2D before;
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            return e2e::CaptureWindow(display, window, before) && HasVisibleContent(before) &&
                   before.Width() == 1280;
        },
        20s));
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            display.Click(window, 170, 135);
            return e2e::WaitUntil(
                [&] { return ReadFile(log).find("UiGallery: Clicked") != std::string::npos; }, 500ms);
        },
        20s))
        << ReadFile(log);
    eng::Texture2D after;
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            return e2e::CaptureWindow(display, window, after) &&
                   DifferingPixels(before, after, 330, 100, 340, 70) > 100;
        },
        20s))
        << "the label was not drawn again";
    // The list on the right of the gallery did not change.
    EXPECT_EQ(DifferingPixels(before, after, 720, 100, 500, 560), 0);
    e2e::SavePng(after, std::string(TAVOLIN_BINARY_DIR) + "/window_after_click.png");  // for a look

    app.Signal(SIGTERM);
    ASSERT_EQ(app.WaitForExit(20s), 0) << ReadFile(log);
    eng::Texture2D whole;
    ASSERT_TRUE(DecodePng(shot, whole));
    ASSERT_EQ(whole.Width(), after.Width());
    EXPECT_EQ(DifferingPixels(whole, after, 0, 0, whole.Width(), whole.Height()), 0);
}

}  // namespace
