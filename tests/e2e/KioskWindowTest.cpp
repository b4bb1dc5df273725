// The desktop kiosk in a real window under a real window manager (openbox) on its own Xvfb: with
// the parent's kiosk switch on, the desktop's ways out (Alt+F4, Alt+Tab to another window, Ctrl+Q,
// Escape, Super) reach the app instead, which stays full screen and focused; with it off, openbox's
// Alt+F4 closes the app.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "AppWindow.h"
#include "ChildProcess.h"
#include "engine/render/Texture2D.h"
#include "platform/prefs/Prefs.h"

using namespace std::chrono_literals;

namespace {

bool OpenboxInstalled() { return !e2e::OutputOf({"which", "openbox"}).empty(); }

class KioskWindowTest : public e2e::AppWindowTest {
protected:
    bool NeedsOcr() const override { return false; }

    void SetUp() override {
        AppWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!OpenboxInstalled()) GTEST_SKIP() << "openbox is not installed";
        _windowManager = std::make_unique<e2e::ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"},
                                                             Display(), (app.Folder() / "openbox.txt").string());
        ASSERT_TRUE(e2e::WaitUntil(
            [&] { return X({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos; },
            20s))
            << "openbox did not start";
        // Another window to Alt+Tab to.
        _other = std::make_unique<e2e::ChildProcess>(std::vector<std::string>{"xlogo"}, Display());
        ASSERT_FALSE(X({"timeout", "10", "xdotool", "search", "--sync", "--name", "xlogo"}).empty());
    }

    // Starts the app on its main screen in a window smaller than the screen, the kiosk wanted or not.
    void StartApp(bool kiosk) {
        std::filesystem::create_directories(app.Data());
        {
            auto prefs = plat::Prefs::OpenFile(app.Data() / plat::Prefs::FILE_NAME);
            prefs->SetInt("UserPref.KioskEnabled", kiosk ? 1 : 0);
            prefs->Save();
        }
        std::vector<std::string> arguments = e2e::MAIN_APP;
        arguments.insert(arguments.end(), {"--size", "1024x720"});
        ASSERT_TRUE(app.Start(arguments)) << app.Log();
    }

    std::vector<std::string> Display() const { return {"DISPLAY=" + app.DisplayName()}; }
    std::string X(const std::vector<std::string>& command) const { return e2e::OutputOf(command, Display()); }

    // The focused window is the app's (by its name: SDL may replace the X window it first made when
    // it picks its renderer), it covers the screen from its top-left corner, and the whole screen's
    // picture shows the app's cream background at its corners and edges (no frame, no other window).
    bool FullScreenAndFocused() {
        const std::string focus = FocusedWindow();
        const std::string geometry = X({"xdotool", "getwindowgeometry", "--shell", focus});
        _state = "focus on " + focus + " " + X({"xdotool", "getwindowname", focus}) + geometry;
        if (!AppHasFocus()) return false;
        for (const char* part : {"X=0\n", "Y=0\n", "WIDTH=1280\n", "HEIGHT=720\n"})
            if (geometry.find(part) == std::string::npos) return false;
        eng::Texture2D screen;
        if (!app.CaptureWholeScreen(screen) || screen.Width() != 1280 || screen.Height() != 720) return false;
        const int w = screen.Width() - 1, h = screen.Height() - 1;
        for (auto [x, y] : {std::pair{0, 0}, {w, 0}, {0, h}, {w, h}, {w / 2, 0}, {w / 2, h}, {0, h / 2}, {w, h / 2}}) {
            const eng::Rgba8 pixel = screen.GetPixel(x, y);
            if (std::abs(pixel.r - 252) > 8 || std::abs(pixel.g - 245) > 8 || std::abs(pixel.b - 229) > 8) {
                _state += "the screen is not the app's at " + std::to_string(x) + "," + std::to_string(y);
                return false;
            }
        }
        return true;
    }

    std::string FocusedWindow() const {
        const std::string focus = X({"xdotool", "getwindowfocus"});
        return focus.substr(0, focus.find('\n'));
    }
    bool AppHasFocus() const { return X({"xdotool", "getwindowname", FocusedWindow()}) == "Tavolin\n"; }

    std::string _state;  // what FullScreenAndFocused saw last

    std::unique_ptr<e2e::ChildProcess> _windowManager;
    std::unique_ptr<e2e::ChildProcess> _other;
};

TEST_F(KioskWindowTest, TheDesktopsWaysOutReachTheAppWhichStaysFullScreenAndFocused) {
    StartApp(true);
    ASSERT_TRUE(app.WaitForLog("[Window] Kiosk: full screen, keyboard grabbed, close requests ignored")) << app.Log();
    ASSERT_TRUE(e2e::WaitUntil([&] { return FullScreenAndFocused(); }, 20s)) << _state << "\n" << app.Log();

    struct Key {
        std::string sent, logged;
    };
    for (const Key& key : {Key{"alt+F4", "Alt+F4"}, Key{"alt+Tab", "Alt+Tab"}, Key{"ctrl+q", "Ctrl+Q"},
                           Key{"Escape", "Escape"}, Key{"super", "Super"}}) {
        SCOPED_TRACE(key.sent);
        X({"xdotool", "key", key.sent});
        // Logged by the app once the key reached it rather than the window manager.
        ASSERT_TRUE(app.WaitForLog("[Window] Kiosk: " + key.logged + " kept from the desktop")) << app.Log();
        EXPECT_TRUE(FullScreenAndFocused()) << _state;
    }
    EXPECT_FALSE(app.LogHas("Close request")) << "the window manager saw a key: " << app.Log();
    if (app.Capture()) app.Keep("kiosk-after-keys.png");
}

TEST_F(KioskWindowTest, WithoutTheKioskAltF4Closes) {
    StartApp(false);
    ASSERT_TRUE(app.WaitForLog("[Kiosk] DISABLE requested/applied.")) << app.Log();
    ASSERT_TRUE(e2e::WaitUntil([&] { return AppHasFocus(); }, 20s));
    EXPECT_NE(X({"xdotool", "getwindowgeometry", "--shell", FocusedWindow()}).find("WIDTH=1024\n"), std::string::npos);

    X({"xdotool", "key", "alt+F4"});

    EXPECT_EQ(app.WaitForExit(20s), 0) << app.Log();
    EXPECT_FALSE(app.LogHas("Close request ignored")) << app.Log();
}

}  // namespace
