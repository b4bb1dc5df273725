// AppWindow: the real tavolin binary in a window of its own X server with a data folder of its own,
// driven by xdotool and read back from captures (pixels and French OCR); AppWindowTest is the gtest
// fixture that skips without the tools and stops the app after each test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ScreenReading.h"
#include "XvfbDisplay.h"
#include "engine/render/Texture2D.h"
#include "platform/prefs/Prefs.h"
#include "support/TempDir.h"

namespace e2e {

// The arguments that open the app straight on its main screen.
inline const std::vector<std::string> MAIN_APP = {"--scene", "MainApp"};

using ScreenCheck = std::function<bool(const eng::Texture2D&)>;

class AppWindow {
public:
    // On an X screen of `screenSize` ("WxH").
    explicit AppWindow(const std::string& screenSize = "1280x720") : _display(screenSize) {}
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    bool DisplayReady() const { return _display.ready(); }
    // The X display the app's window is on (":N").
    const std::string& DisplayName() const { return _display.name(); }
    // Starts the binary with `arguments` and `--data-dir`, and waits for its window; false (with the
    // log in the failure message of the caller) when no window showed. `environment` ("NAME=value")
    // wins over what the display sets.
    bool Start(std::vector<std::string> arguments, std::vector<std::string> environment = {});
    bool Running() const { return _app != nullptr; }
    // Asks the app to quit as a window close does; its exit code (-1 when it did not end in time).
    int Stop();
    // Waits for the app to end by itself; its exit code (-1 when it did not end in time).
    int WaitForExit(std::chrono::milliseconds timeout);

    const std::filesystem::path& Folder() const { return _folder.Path(); }
    const std::filesystem::path& Data() const { return _data; }
    std::string Log() const;
    bool LogHas(const std::string& text) const { return Log().find(text) != std::string::npos; }
    bool WaitForLog(const std::string& text,
                    std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

    void Click(Point at) const;
    // The pointer moved to `at`, then the xdotool commands that follow, in one xdotool run.
    void PointerAt(Point at, const std::vector<std::string>& then) const;
    // Keys pressed one after the other (xdotool names: "Tab", "shift+Tab", "Return", "Escape"), a
    // frame or more apart, the pointer resting in the window's bottom-left corner.
    void Keys(const std::vector<std::string>& keys) const;
    // Text typed through the keyboard, the pointer resting at `at`.
    void Type(Point at, const std::string& text) const;

    // Captures the window into Screen(); false when it could not be read.
    bool Capture();
    // Captures the whole screen (the root window: the app's window and whatever lies around or over it).
    bool CaptureWholeScreen(eng::Texture2D& image) const;
    const eng::Texture2D& Screen() const { return _screen; }
    // Captures until `shown` holds on the window or the deadline passes.
    bool WaitForScreen(const ScreenCheck& shown,
                       std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Clicks `at` until `happened` holds within a second of a click (on a check begun by then,
    // however long it takes), or the deadline passes: clicks sent before a screen is ready for them
    // are lost.
    bool ClickUntil(Point at, const std::function<bool()>& happened,
                    std::chrono::milliseconds timeout = std::chrono::seconds(30));
    bool ClickUntilShown(Point at, const ScreenCheck& shown,
                         std::chrono::milliseconds timeout = std::chrono::seconds(30));

    // French text tesseract reads on the last capture: one line inside `area`, or the whole window.
    std::string ReadLine(ScreenRect area) const;
    std::string ReadScreen() const;
    // Whether the line inside `area` of the last capture reads `text`.
    bool Reads(ScreenRect area, const std::string& text) const;
    // Captures until the line inside `area` reads `text`, or the deadline passes.
    bool WaitUntilReads(ScreenRect area, const std::string& text,
                        std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Clicks `at` until the line inside `area` reads `text` (as ClickUntilShown).
    bool ClickUntilReads(Point at, ScreenRect area, const std::string& text,
                         std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Whether the channel form is up on the last capture: its name's caption reads.
    bool FormShown() const;
    // Captures until every one of `words` is read in the same capture.
    bool ShowsAll(const std::vector<std::string>& words,
                  std::chrono::milliseconds timeout = std::chrono::seconds(20));

    // Writes the last capture to the build tree's e2e-shots folder for a person to look at; its path.
    std::filesystem::path Keep(const std::string& name) const;

    // Through the PIN door with the built-in code and past the offer to choose one's own, until the
    // parent's add tile shows.
    bool EnterParentMode();
    // The same from a screen that covers the list (the limit or the night screen), whose parent entry
    // sits where the list's does: done once the offer has gone.
    bool PassPinDoor();
    // The same through another control that opens the PIN door (the watching child's badge); with a
    // stored PIN of the built-in digits (`offersOwnCode` false) no offer comes after it.
    bool PassPinDoorFrom(Point entry, bool offersOwnCode = true);

private:
    XvfbDisplay _display;
    testing_support::TempDir _folder;
    std::filesystem::path _data = _folder / "data";
    std::filesystem::path _log = _folder / "stderr.txt";
    std::unique_ptr<ChildProcess> _app;
    std::string _window;
    eng::Texture2D _screen;
};

// A browser program for `--browser` that sends every host name nowhere (loopback addresses still
// load): no test reaches outside the machine; its path.
std::filesystem::path OfflineBrowser(const std::filesystem::path& folder);
// Where the screenshots the window tests keep for a look are written.
std::filesystem::path ShotFolder();
bool BrowserInstalled();

// A window test: skipped without Xvfb, xdotool and xwd (and tesseract when `NeedsOcr`); the app still
// running at the end is stopped and must exit cleanly, its last screen kept when the test failed.
class AppWindowTest : public testing::Test {
protected:
    explicit AppWindowTest(const std::string& screenSize = "1280x720") : app(screenSize) {}
    void SetUp() override;
    void TearDown() override;
    virtual bool NeedsOcr() const { return true; }
    virtual bool NeedsBrowser() const { return false; }

    AppWindow app;
};

// A window test that starts the app on its main screen.
class MainAppWindowTest : public AppWindowTest {
protected:
    void SetUp() override;
};

// A window test that stores preferences in the app's data folder (StorePrefs), then starts the app on
// its main screen over them.
class StoredPrefsWindowTest : public AppWindowTest {
protected:
    void SetUp() override;
    virtual void StorePrefs(plat::Prefs& prefs) = 0;
};

}  // namespace e2e
