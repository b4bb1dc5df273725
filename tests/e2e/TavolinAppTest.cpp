// The real tavolin binary: a headless run writes a PNG of the requested size; in a real window on
// its own Xvfb display, a click on the gallery's button changes what the app shows.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>

#include "AppFiles.h"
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
        std::vector<std::string> arguments = {kTavolin, "--headless", "--frames", "30", "--screenshot", shot.string(),
                                              "--data-dir", (folder / "data").string(), "--content-server", e2e::OFFLINE_CONTENT_SERVER};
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

// An X server of its own on the first free display number, gone with the fixture.
class XvfbDisplay {
public:
    XvfbDisplay() {
        for (int number = 71; number < 200 && !_server; ++number) {
            std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
            if (std::filesystem::exists(socket) || std::filesystem::exists(lock)) continue;
            _name = ":" + std::to_string(number);
            _server = std::make_unique<e2e::ChildProcess>(
                std::vector<std::string>{"Xvfb", _name, "-nolisten", "tcp", "-screen", "0", "1280x720x24"});
            if (!e2e::WaitUntil([&] { return std::filesystem::exists(socket); }, 10s)) _server.reset();
        }
    }
    bool ready() const { return _server != nullptr; }
    const std::string& name() const { return _name; }

private:
    std::string _name;
    std::unique_ptr<e2e::ChildProcess> _server;
};

bool XvfbInstalled() { return access("/usr/bin/Xvfb", X_OK) == 0 || !e2e::OutputOf({"which", "Xvfb"}).empty(); }

TEST(TavolinWindowTest, ClickOnTheGalleryButtonChangesTheLabel) {
    if (!XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    XvfbDisplay display;
    ASSERT_TRUE(display.ready()) << "Xvfb did not start";
    std::vector<std::string> environment = {"DISPLAY=" + display.name(), "SDL_VIDEODRIVER=x11"};
    testing_support::TempDir folder;
    auto shot = folder / "window.png";
    auto log = folder / "stderr.txt";
    e2e::ChildProcess app({kTavolin, "--scene", "UiGallery", "--screenshot", shot.string(), "--data-dir",
                           (folder / "data").string()},
                          environment, log.string());
    ASSERT_TRUE(app.started());

    std::string window;
    ASSERT_TRUE(e2e::WaitUntil([&] {
        window = e2e::OutputOf({"xdotool", "search", "--name", "Tavolin"}, environment);
        return !window.empty();
    }, 20s)) << ReadFile(log);
    window = window.substr(0, window.find('\n'));

    // The button spans x 40..300, y 100..170 from the window's top-left; a click sent before the
    // scene is up is lost, so click again until the label reports it.
    bool clicked = e2e::WaitUntil([&] {
        e2e::OutputOf({"xdotool", "mousemove", "--window", window, "170", "135", "click", "1"}, environment);
        return e2e::WaitUntil([&] { return ReadFile(log).find("UiGallery: Clicked") != std::string::npos; }, 500ms);
    }, 20s);
    EXPECT_TRUE(clicked) << ReadFile(log);

    app.Signal(SIGTERM);  // SDL turns it into a quit event: the app ends its loop and writes the screenshot
    ASSERT_EQ(app.WaitForExit(20s), 0) << ReadFile(log);
    eng::Texture2D image;
    ASSERT_TRUE(DecodePng(shot, image));
    EXPECT_EQ(image.Width(), 1280);
    EXPECT_EQ(image.Height(), 720);
    EXPECT_TRUE(HasVisibleContent(image));
}

}  // namespace
