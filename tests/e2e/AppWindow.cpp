// AppWindow: one app process per window test, its X server, its folder, and the reads of its window.
#include "AppWindow.h"

#include <signal.h>

#include <algorithm>
#include <fstream>
#include <iostream>

#include "AppFiles.h"
#include "ScreenPlaces.h"
#include "WindowCapture.h"

using namespace std::chrono_literals;

namespace e2e {

using namespace places;

bool AppWindow::Start(std::vector<std::string> arguments, std::vector<std::string> environment) {
    std::error_code ignored;  // a test may have put a plain file there: a data folder that cannot be made
    std::filesystem::create_directories(_data, ignored);
    arguments.insert(arguments.begin(), TavolinBinary());
    arguments.insert(arguments.end(), {"--data-dir", _data.string()});
    // The first of two entries of one name wins: the caller's go before the display's.
    std::vector<std::string> fullEnvironment = std::move(environment);
    const std::vector<std::string> display = _display.Environment();
    fullEnvironment.insert(fullEnvironment.end(), display.begin(), display.end());
    _app = std::make_unique<ChildProcess>(std::move(arguments), std::move(fullEnvironment), _log.string());
    if (!_app->started()) return false;
    _window = _display.WaitForWindow("Tavolin", 20s);
    return !_window.empty();
}

int AppWindow::Stop() {
    if (!_app) return -1;
    _app->Signal(SIGTERM);  // the app ends its loop as a close does
    return WaitForExit(30s);
}

int AppWindow::WaitForExit(std::chrono::milliseconds timeout) {
    if (!_app) return -1;
    const int code = _app->WaitForExit(timeout);
    if (code != -1) _app.reset();
    return code;
}

std::string AppWindow::Log() const { return ReadFile(_log); }

bool AppWindow::WaitForLog(const std::string& text, std::chrono::milliseconds timeout) const {
    return WaitUntil([&] { return LogHas(text); }, timeout);
}

void AppWindow::Click(Point at) const { _display.Click(_window, at.x, at.y); }

void AppWindow::PointerAt(Point at, const std::vector<std::string>& then) const {
    _display.PointerAt(_window, at.x, at.y, then);
}

void AppWindow::Keys(const std::vector<std::string>& keys) const {
    std::vector<std::string> command = {"key", "--delay", "120"};
    command.insert(command.end(), keys.begin(), keys.end());
    PointerAt(WINDOW_BOTTOM_LEFT, command);
}

void AppWindow::Type(Point at, const std::string& text) const {
    PointerAt(at, {"type", "--delay", "30", text});
}

bool AppWindow::Capture() {
    // The newest window of the app: a full-screen one is made again once its renderer starts.
    const std::string newest = _display.WaitForWindow("Tavolin", 2s);
    if (!newest.empty()) _window = newest;
    return CaptureWindow(_display, _window, _screen);
}

bool AppWindow::CaptureWholeScreen(eng::Texture2D& image) const {
    // "xwininfo: Window id: 0x3ff (the root window) …"
    const std::string info = OutputOf({"xwininfo", "-root"}, _display.Environment());
    const size_t at = info.find("Window id: ");
    if (at == std::string::npos) return false;
    const std::string id = info.substr(at + 11, info.find(' ', at + 11) - (at + 11));
    return CaptureWindow(_display, id, image);
}

// Takes a new picture on each try and keeps the last one in _screen, where ReadLine, ReadScreen
// and Keep find it. A failed capture counts as not shown yet.
bool AppWindow::WaitForScreen(const ScreenCheck& shown, std::chrono::milliseconds timeout) {
    return WaitUntil([&] { return Capture() && shown(_screen); }, timeout);
}

// A click counts as lost only once a check begun a second after it still fails: on a loaded machine
// one capture can take longer than the app takes to answer, and a click sent again too early lands
// on the screen the first one opened.
bool AppWindow::ClickUntil(Point at, const std::function<bool()>& happened,
                           std::chrono::milliseconds timeout) {
    return WaitUntil(
        [&] {
            Click(at);
            const auto clicked = std::chrono::steady_clock::now();
            bool seen = false;
            WaitUntil(
                [&] {
                    const bool late = std::chrono::steady_clock::now() - clicked >= 1s;
                    seen = happened();
                    return seen || late;
                },
                timeout);
            return seen;
        },
        timeout);
}

bool AppWindow::ClickUntilShown(Point at, const ScreenCheck& shown, std::chrono::milliseconds timeout) {
    return ClickUntil(
        at, [&] { return Capture() && shown(_screen); }, timeout);
}

std::string AppWindow::ReadLine(ScreenRect area) const { return e2e::ReadLine(_screen, area, Folder()); }

bool AppWindow::Reads(ScreenRect area, const std::string& text) const {
    return ReadLine(area).find(text) != std::string::npos;
}

bool AppWindow::WaitUntilReads(ScreenRect area, const std::string& text, std::chrono::milliseconds timeout) {
    return WaitForScreen([&](const eng::Texture2D&) { return Reads(area, text); }, timeout);
}

bool AppWindow::ClickUntilReads(Point at, ScreenRect area, const std::string& text,
                                std::chrono::milliseconds timeout) {
    return ClickUntilShown(
        at, [&](const eng::Texture2D&) { return Reads(area, text); }, timeout);
}

bool AppWindow::FormShown() const { return Reads(FORM_NAME_CAPTION, "Nom de la cha"); }

// Reads the last capture and does not take a new one; a picture that cannot be saved gives an
// empty text.
std::string AppWindow::ReadScreen() const {
    const std::filesystem::path png = Folder() / "ocr-screen.png";
    return SavePng(_screen, png) ? ReadText(png) : std::string();
}

bool AppWindow::ShowsAll(const std::vector<std::string>& words, std::chrono::milliseconds timeout) {
    return WaitForScreen(
        [&](const eng::Texture2D&) {
            // The text is read once per capture, so the words must be on the screen together and
            // not one after another.
            const std::string text = ReadScreen();
            return std::all_of(words.begin(), words.end(),
                               [&](const std::string& word) { return text.find(word) != std::string::npos; });
        },
        timeout);
}

std::filesystem::path AppWindow::Keep(const std::string& name) const {
    const std::filesystem::path path = ShotFolder() / name;
    SavePng(_screen, path);
    return path;
}

// The add tile reads through the veil of a late offer to choose one's own code: done once the tile
// reads and no offer covers it (a loaded machine can show the offer after PassPinDoor stopped waiting).
bool AppWindow::EnterParentMode() {
    return PassPinDoor() && WaitForScreen([&](const eng::Texture2D&) {
               if (Reads(OWN_CODE_OFFER, "Choisis")) {
                   Click(LATER);
                   return false;
               }
               return Reads(ADD_TILE_TEXT, "Ajouter");
           });
}

bool AppWindow::PassPinDoor() { return PassPinDoorFrom(PARENT_ENTRY); }

bool AppWindow::PassPinDoorFrom(Point entry, bool offersOwnCode) {
    if (!ClickUntilReads(entry, DOOR_TITLE, "parents")) return false;
    for (Point key : PinKeys(BUILT_IN_PIN)) Click(key);
    if (!offersOwnCode) return WaitForScreen([&](const eng::Texture2D&) { return !Reads(DOOR_TITLE, "parents"); });
    auto offer = [&](const eng::Texture2D&) { return Reads(OWN_CODE_OFFER, "Choisis"); };
    return !WaitForScreen(offer) || ClickUntilShown(LATER, [&](const eng::Texture2D& shot) { return !offer(shot); });
}

std::filesystem::path OfflineBrowser(const std::filesystem::path& folder) {
    const std::filesystem::path wrapper = folder / "offline-browser";
    std::ofstream(wrapper)
        << "#!/bin/sh\nexec chromium --host-resolver-rules='MAP * ~NOTFOUND, EXCLUDE 127.0.0.1' "
           "\"$@\"\n";
    // The owner's execute permission is needed to start the script as a program.
    std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
    return wrapper;
}

std::filesystem::path ShotFolder() {
    const auto folder = std::filesystem::path(TAVOLIN_BINARY_DIR) / "e2e-shots";
    std::filesystem::create_directories(folder);
    return folder;
}

// The which command prints the path of what it finds and nothing otherwise.
bool BrowserInstalled() { return !OutputOf({"which", "chromium"}).empty(); }

// A missing tool skips the test, while an installed Xvfb that does not start fails it.
void AppWindowTest::SetUp() {
    if (!XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    if (NeedsOcr() && !OcrInstalled()) GTEST_SKIP() << "tesseract is not installed";
    if (NeedsBrowser() && !BrowserInstalled()) GTEST_SKIP() << "chromium is not installed";
    ASSERT_TRUE(app.DisplayReady()) << "Xvfb did not start";
}

void AppWindowTest::TearDown() {
    // Skipped tests and those that stopped the app themselves have nothing left to check here.
    if (!app.Running()) return;
    if (HasFailure()) {
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        // Captured before Stop, while the window still exists.
        if (app.Capture()) std::cerr << "Last screen: " << app.Keep(name + "-failed.png") << "\n";
    }
    // An exit code other than 0 fails the test even when its own checks passed, and the log is
    // shown with it.
    EXPECT_EQ(app.Stop(), 0) << app.Log();
}

void MainAppWindowTest::SetUp() {
    AppWindowTest::SetUp();
    // Skips and fatal failures leave the base SetUp alone, not this one, so without this check the
    // app would be started without its display.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(app.Start(MAIN_APP)) << app.Log();
}

void StoredPrefsWindowTest::SetUp() {
    AppWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    {
        auto prefs = OpenAppPrefs(app.Data());
        ASSERT_TRUE(prefs) << "the preferences file could not be made";
        StorePrefs(*prefs);
    }
    ASSERT_TRUE(app.Start(MAIN_APP)) << app.Log();
}

}  // namespace e2e
