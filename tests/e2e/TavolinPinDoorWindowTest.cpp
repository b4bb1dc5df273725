// The PIN door in a real window: the dots fill as digits are typed, a wrong PIN answers "Code incorrect"
// and clears the entry, and the fifth wrong PIN in a row turns the keys off with the wait shown.
#include <gtest/gtest.h>

#include <signal.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppFiles.h"
#include "ChildProcess.h"
#include "WindowCapture.h"
#include "XvfbDisplay.h"
#include "support/TempDir.h"

using namespace std::chrono_literals;
using e2e::ReadFile;

namespace {

// Where the door's parts lie in the 1280x720 window (the canvas scales 1920x1080 by two thirds).
struct Point {
    int x, y;
};
constexpr Point PARENT_ENTRY{1196, 43};
constexpr Point KEYS[10] = {{640, 549}, {543, 250}, {644, 250}, {746, 250}, {543, 350},
                            {640, 350}, {741, 350}, {538, 448}, {640, 448}, {741, 448}};
// A corner of key 5's face, away from its digit: the light key colour while usable.
constexpr Point KEY_FACE{604, 312};
// From the window's top-left corner, in pixels.
struct Rect {
    int x, y, width, height;
};
constexpr Rect FEEDBACK{440, 166, 400, 36};
Rect Dot(int index) { return {531 + 60 * index, 111, 36, 36}; }

constexpr eng::Rgba8 DOT_FACE{237, 232, 222, 255};
constexpr eng::Rgba8 CARD{253, 245, 230, 255};

using Screen = eng::Texture2D;  // rows from the top

// The door's veil darkens the screen around the keypad's card.
constexpr Point BESIDE_THE_CARD{60, 400};

bool DoorShown(const Screen& screen) { return screen.GetPixel(BESIDE_THE_CARD.x, BESIDE_THE_CARD.y).r < 150; }

bool KeyUsable(const Screen& screen) {
    eng::Rgba8 p = screen.GetPixel(KEY_FACE.x, KEY_FACE.y);
    return DoorShown(screen) && p.r > 225 && p.g > 230 && p.b > 245;
}

// Pixels in the rectangle clearly unlike `background`.
int InkIn(const Screen& screen, Rect rect, eng::Rgba8 background) {
    int ink = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            eng::Rgba8 p = screen.GetPixel(x, y);
            if (std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b) >=
                150)
                ++ink;
        }
    return ink;
}

// The rectangle enlarged three times, which the OCR reads better.
Screen Crop(const Screen& screen, Rect rect) {
    constexpr int scale = 3;
    Screen crop;
    crop.Assign(rect.width * scale, rect.height * scale,
                std::vector<eng::Rgba8>(size_t(rect.width) * rect.height * scale * scale));
    for (int y = 0; y < crop.Height(); ++y)
        for (int x = 0; x < crop.Width(); ++x)
            crop.SetPixel(x, y, screen.GetPixel(rect.x + x / scale, rect.y + y / scale));
    return crop;
}

class PinDoorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!e2e::XvfbInstalled() || !e2e::OcrInstalled()) GTEST_SKIP() << "Xvfb, xwd or tesseract missing";
        ASSERT_TRUE(display.ready());
        app = std::make_unique<e2e::ChildProcess>(
            std::vector<std::string>{e2e::TavolinBinary(), "--scene", "MainApp", "--data-dir",
                                     (folder / "data").string(), "--content-server",
                                     e2e::OFFLINE_CONTENT_SERVER},
            display.Environment(), (folder / "stderr.txt").string());
        window = display.WaitForWindow("Tavolin", 20s);
        ASSERT_FALSE(window.empty()) << ReadFile(folder / "stderr.txt");
    }
    void TearDown() override {
        if (!app) return;
        app->Signal(SIGTERM);
        EXPECT_EQ(app->WaitForExit(30s), 0) << ReadFile(folder / "stderr.txt");
    }
    // Waits until the window shows what `check` looks for; the last capture in `screen`.
    bool WaitForScreen(const std::function<bool(const Screen&)>& check, std::chrono::milliseconds timeout,
                       Screen& screen) {
        bool shown = e2e::WaitUntil(
            [&] { return e2e::CaptureWindow(display, window, screen) && check(screen); }, timeout);
        if (!shown) Keep(screen, "window_pin_unexpected.png");
        return shown;
    }
    void Press(int digit) { display.Click(window, KEYS[digit].x, KEYS[digit].y); }
    static int FilledDots(const Screen& screen) {
        int filled = 0;
        for (int i = 0; i < 4; ++i) filled += InkIn(screen, Dot(i), DOT_FACE) > 20 ? 1 : 0;
        return filled;
    }
    // Types a whole PIN once the keys are usable, then waits for its check to turn them off.
    bool TypePinWhenUsable(const std::string& digits, Screen& screen) {
        if (!WaitForScreen(KeyUsable, 10s, screen)) return false;
        for (char digit : digits) Press(digit - '0');
        return WaitForScreen([](const Screen& s) { return DoorShown(s) && !KeyUsable(s); }, 10s, screen);
    }
    // What the message under the dots reads, trimmed.
    std::string Feedback(const Screen& screen) {
        auto png = folder / "feedback.png";
        if (!e2e::SavePng(Crop(screen, FEEDBACK), png)) return "";
        std::string text = e2e::ReadText(png);
        size_t end = text.find_last_not_of(" \n\r\t\f");
        return end == std::string::npos ? "" : text.substr(0, end + 1);
    }
    static void Keep(const Screen& screen, const std::string& name) {
        e2e::SavePng(screen, std::string(TAVOLIN_BINARY_DIR) + "/" + name);
    }

    e2e::XvfbDisplay display;
    testing_support::TempDir folder;
    std::unique_ptr<e2e::ChildProcess> app;
    std::string window;
};

TEST_F(PinDoorWindowTest, DotsFillAWrongPinSaysSoAndFiveLockTheKeys) {
    Screen screen;
    // Clicks sent before the main screen is up are lost: click until the keypad shows.
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            display.Click(window, PARENT_ENTRY.x, PARENT_ENTRY.y);
            return WaitForScreen(KeyUsable, 1s, screen);
        },
        40s))
        << ReadFile(folder / "stderr.txt");

    Press(1);
    Press(2);
    ASSERT_TRUE(WaitForScreen([&](const auto& s) { return FilledDots(s) == 2; }, 10s, screen));
    EXPECT_EQ(InkIn(screen, Dot(3), DOT_FACE), 0) << "the untyped dots stay empty";
    Keep(screen, "window_pin_two_dots.png");

    Press(3);
    Press(4);
    ASSERT_TRUE(WaitForScreen(
        [&](const auto& s) { return FilledDots(s) == 0 && InkIn(s, FEEDBACK, CARD) > 50; }, 10s, screen));
    EXPECT_EQ(Feedback(screen), "Code incorrect");
    Keep(screen, "window_pin_wrong.png");

    for (int attempt = 2; attempt <= 5; ++attempt) ASSERT_TRUE(TypePinWhenUsable("1111", screen)) << attempt;
    ASSERT_TRUE(WaitForScreen([&](const auto& s) { return Feedback(s).starts_with("Réessaie dans 0:"); }, 15s,
                              screen))
        << Feedback(screen);
    EXPECT_FALSE(KeyUsable(screen)) << "the keys look off";
    Keep(screen, "window_pin_locked.png");
    Press(5);
    Screen after;
    ASSERT_FALSE(WaitForScreen([&](const auto& s) { return FilledDots(s) > 0; }, 2s, after))
        << "no digit while locked";
}

}  // namespace
