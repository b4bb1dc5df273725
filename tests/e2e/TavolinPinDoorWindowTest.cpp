// The PIN door in a real window: the dots fill as digits are typed, a wrong PIN answers "Code incorrect"
// and clears the entry, and the fifth wrong PIN in a row turns the keys off with the wait shown.
#include <gtest/gtest.h>

#include <string>

#include "AppFiles.h"
#include "AppWindow.h"
#include "ScreenPlaces.h"
#include "parent/PinGuessGuard.h"

using namespace std::chrono_literals;
using e2e::Point;
using e2e::ScreenRect;

namespace {

using namespace e2e::places;

ScreenRect Dot(int index) { return {531 + 60 * index, 111, 36, 36}; }

constexpr eng::Rgba8 DOT_FACE{237, 232, 222, 255};
constexpr eng::Rgba8 CARD{253, 245, 230, 255};

using Screen = eng::Texture2D;  // rows from the top

bool DoorShown(const Screen& screen) { return e2e::PixelAt(screen, BESIDE_THE_CARD).r < 150; }

bool KeyUsable(const Screen& screen) {
    eng::Rgba8 p = e2e::PixelAt(screen, KEY_FACE);
    return DoorShown(screen) && p.r > 225 && p.g > 230 && p.b > 245;
}

// Pixels in the rectangle clearly unlike `background`.
int InkIn(const Screen& screen, ScreenRect rect, eng::Rgba8 background) {
    return e2e::CountPixels(screen, rect, [&](eng::Rgba8 p) {
        return std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b) >=
               150;
    });
}

class PinDoorWindowTest : public e2e::MainAppWindowTest {
protected:
    // Waits until the window shows what `check` looks for; the last capture kept when it did not.
    bool WaitForScreen(const e2e::ScreenCheck& check, std::chrono::milliseconds timeout) {
        bool shown = app.WaitForScreen(check, timeout);
        if (!shown) app.Keep("window_pin_unexpected.png");
        return shown;
    }
    void Press(int digit) { app.Click(PIN_KEYS[digit]); }
    static int FilledDots(const Screen& screen) {
        int filled = 0;
        for (int i = 0; i < 4; ++i) filled += InkIn(screen, Dot(i), DOT_FACE) > 20 ? 1 : 0;
        return filled;
    }
    // The wrong PINs in a row the app has counted (it stores each at once).
    int FailedTries() const {
        auto prefs = e2e::OpenAppPrefs(app.Data());
        return prefs ? prefs->GetInt(PinGuessGuard::PP_FAILED_TRIES) : -1;
    }
    // Types a whole PIN once the keys are usable, then waits for the app to count it wrong: the keys'
    // moment off while it is checked can fall between two captures of a loaded machine.
    bool TypeWrongPinWhenUsable(const std::string& digits, int triesAfter) {
        if (!WaitForScreen(KeyUsable, 20s)) return false;
        for (char digit : digits) Press(digit - '0');
        return e2e::WaitUntil([&] { return FailedTries() == triesAfter; }, 20s);
    }
    // What the message under the dots reads.
    std::string Feedback() const { return app.ReadLine(DOOR_MESSAGE); }
};

TEST_F(PinDoorWindowTest, DotsFillAWrongPinSaysSoAndFiveLockTheKeys) {
    // Clicks sent before the main screen is up are lost: click until the keypad shows.
    ASSERT_TRUE(app.ClickUntilShown(PARENT_ENTRY, KeyUsable, 40s)) << app.Log();

    Press(1);
    Press(2);
    ASSERT_TRUE(WaitForScreen([&](const auto& s) { return FilledDots(s) == 2; }, 10s));
    EXPECT_EQ(InkIn(app.Screen(), Dot(3), DOT_FACE), 0) << "the untyped dots stay empty";
    app.Keep("window_pin_two_dots.png");

    Press(3);
    Press(4);
    ASSERT_TRUE(WaitForScreen(
        [&](const auto& s) { return FilledDots(s) == 0 && InkIn(s, DOOR_MESSAGE, CARD) > 50; }, 10s));
    EXPECT_EQ(Feedback(), "Code incorrect");
    app.Keep("window_pin_wrong.png");

    for (int attempt = 2; attempt <= 5; ++attempt)
        ASSERT_TRUE(TypeWrongPinWhenUsable("1111", attempt)) << attempt << ": " << FailedTries() << " counted";
    ASSERT_TRUE(WaitForScreen([&](const auto&) { return Feedback().starts_with("Réessaie dans 0:"); }, 20s))
        << Feedback();
    EXPECT_FALSE(KeyUsable(app.Screen())) << "the keys look off";
    app.Keep("window_pin_locked.png");
    Press(5);
    ASSERT_FALSE(app.WaitForScreen([&](const auto& s) { return FilledDots(s) > 0; }, 2s))
        << "no digit while locked";
}

}  // namespace
