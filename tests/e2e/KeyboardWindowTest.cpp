// Keyboard and wheel use of the real window: the PIN door opens by typed digits; Tab walks the parent
// settings in reading order with the focus ring drawn around each control, Return presses the focused
// one and Escape closes the settings and the channel form; arrows and Return open a channel and Escape
// comes back; a wheel notch scrolls the list by a third of its view.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "AppFiles.h"
#include "AppWindow.h"
#include "ScreenPlaces.h"

using namespace std::chrono_literals;
using e2e::Point;
using e2e::ScreenRect;

namespace {

using namespace e2e::places;

using Screen = eng::Texture2D;

// The focus ring's blue.
bool IsRingBlue(eng::Rgba8 p) {
    return std::abs(p.r - 28) < 24 && std::abs(p.g - 107) < 24 && std::abs(p.b - 242) < 24;
}

// The rectangle the focus ring's blue spans, if drawn.
std::optional<ScreenRect> RingBounds(const Screen& screen) {
    int left = screen.Width(), top = screen.Height(), right = -1, bottom = -1;
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            if (IsRingBlue(screen.GetPixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return std::nullopt;
    return ScreenRect{left, top, right - left + 1, bottom - top + 1};
}

bool SameRect(const ScreenRect& a, const ScreenRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

class KeyboardWindowTest : public e2e::MainAppWindowTest {
protected:
    bool DoorShown() { return app.ReadLine(DOOR_TITLE).find("parents") != std::string::npos; }

    // The door opened by a click; the built-in code typed on the keyboard; past the offer of one's own.
    void EnterParentModeByKeyboard() {
        ASSERT_TRUE(app.ClickUntilShown(
            PARENT_ENTRY, [&](const Screen&) { return DoorShown(); }, 40s))
            << app.Keep("keyboard_no_door.png") << "\n"
            << app.Log();
        app.Type(WINDOW_BOTTOM_LEFT, std::string(e2e::BUILT_IN_PIN));
        auto offersOwnCode = [&](const Screen&) {
            return app.ReadLine(OWN_CODE_OFFER).find("Choisis") != std::string::npos;
        };
        ASSERT_TRUE(app.WaitForScreen(offersOwnCode, 15s))
            << "the typed code did not open the door; see " << app.Keep("keyboard_door_typed.png");
        ASSERT_TRUE(app.ClickUntilShown(LATER, [&](const Screen& s) { return !offersOwnCode(s); }));
    }

    void OpenSettings() {
        app.Click(SETTINGS);
        ASSERT_TRUE(app.ShowsAll({"Réglages parents"})) << app.Keep("keyboard_no_settings.png");
    }

    // Presses `key` and waits for the ring to be drawn somewhere other than `previous`.
    std::optional<ScreenRect> RingAfter(const std::string& key, std::optional<ScreenRect> previous) {
        app.Keys({key});
        std::optional<ScreenRect> ring;
        app.WaitForScreen(
            [&](const Screen& s) {
                ring = RingBounds(s);
                return ring && (!previous || !SameRect(*ring, *previous));
            },
            5s);
        return ring;
    }
};

TEST_F(KeyboardWindowTest, TheDoorOpensByTypedDigitsTabWalksTheSettingsInReadingOrderAndEscapeClosesThem) {
    EnterParentModeByKeyboard();
    OpenSettings();

    // Tab until the ring comes back to the first control: every stop in reading order.
    std::vector<ScreenRect> stops;
    std::optional<ScreenRect> ring;
    for (int step = 0; step < 60; ++step) {
        ring = RingAfter("Tab", ring);
        ASSERT_TRUE(ring) << "no focus ring after Tab " << step << "; see "
                          << app.Keep("keyboard_no_ring.png");
        if (step == 1) app.Keep("keyboard_settings_second_focus.png");
        if (!stops.empty() && SameRect(*ring, stops.front())) break;
        stops.push_back(*ring);
    }
    ASSERT_GE(stops.size(), 8u) << "the settings have more controls than that";
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const ScreenRect& a = stops[i - 1];
        const ScreenRect& b = stops[i];
        const bool sameRow = b.y + b.height / 2 <= a.y + a.height;
        const bool readOn = sameRow ? b.x > a.x : b.y + b.height / 2 > a.y + a.height / 2;
        EXPECT_TRUE(readOn) << "stop " << i << " at " << b.x << "," << b.y << " after " << a.x << "," << a.y;
    }
    // Shift+Tab goes back from the first to the last.
    ring = RingAfter("shift+Tab", ring);
    ASSERT_TRUE(ring);
    EXPECT_TRUE(SameRect(*ring, stops.back()));

    // The title row holds the history button, the phone button, then the closing cross at the top right;
    // Return on the cross closes the settings.
    ring = RingAfter("Tab", ring);
    ASSERT_TRUE(ring && SameRect(*ring, stops.front()));
    ring = RingAfter("Tab", ring);
    ASSERT_TRUE(ring && SameRect(*ring, stops[1]));
    ring = RingAfter("Tab", ring);
    ASSERT_TRUE(ring && SameRect(*ring, stops[2]));
    EXPECT_GT(ring->x, 1000);
    EXPECT_LT(ring->y, 100);
    app.Keys({"Return"});
    ASSERT_TRUE(
        app.WaitForScreen([&](const Screen&) { return !app.ShowsAll({"Réglages parents"}, 1s); }, 10s))
        << "Return on the cross did not close the settings; see " << app.Keep("keyboard_return_close.png");

    OpenSettings();
    app.Keys({"Escape"});
    ASSERT_TRUE(
        app.WaitForScreen([&](const Screen&) { return !app.ShowsAll({"Réglages parents"}, 1s); }, 10s))
        << "Escape did not close the settings; see " << app.Keep("keyboard_escape.png");

    // Escape from the form's name field, focused by a click, closes the form without saving.
    ASSERT_TRUE(app.ClickUntilShown(ADD_TILE, [&](const Screen&) { return app.FormShown(); }));
    app.Click(FORM_NAME_FIELD);
    app.Type(FORM_NAME_FIELD, "Lapins");
    app.Keys({"Escape"});
    ASSERT_TRUE(app.WaitForScreen([&](const Screen&) { return !app.FormShown(); }, 10s))
        << "Escape did not close the form; see " << app.Keep("keyboard_form_escape.png");
    app.Keep("keyboard_form_closed.png");
}

// How far up (pixels) the picture inside `area` moved from `before` to `after`: the shift under which
// the part both show matches pixel for pixel (a small mean difference allows for a hover tint), or
// -1 when no shift does.
int UpwardShift(const Screen& before, const Screen& after, ScreenRect area, int maxShift) {
    int best = -1;
    double bestCost = 6;
    for (int dy = 0; dy <= maxShift; ++dy) {
        double cost = 0;
        int count = 0;
        for (int y = area.y; y + dy < area.y + area.height; y += 2)
            for (int x = area.x; x < area.x + area.width; x += 5) {
                const eng::Rgba8 a = before.GetPixel(x, y + dy);
                const eng::Rgba8 b = after.GetPixel(x, y);
                cost += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
                ++count;
            }
        if (count > 0 && cost / count < bestCost) {
            bestCost = cost / count;
            best = dy;
        }
    }
    return best;
}

bool Contains(const ScreenRect& r, Point p) {
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

TEST_F(KeyboardWindowTest, ArrowsAndReturnOpenAChannel) {
    ASSERT_TRUE(app.ShowsAll({"Alphablocks", "Numberblocks"}, 30s)) << app.Keep("keyboard_child_start.png");
    // The first arrow focuses the list's first category header, not the title bar's parent entry;
    // the next ones go down its channels.
    std::optional<ScreenRect> ring = RingAfter("Down", std::nullopt);
    ASSERT_TRUE(ring && Contains(*ring, FIRST_HEADER)) << app.Keep("keyboard_child_first_focus.png");
    ring = RingAfter("Down", ring);
    ASSERT_TRUE(ring && Contains(*ring, FIRST_ROW)) << app.Keep("keyboard_child_first_focus.png");
    ring = RingAfter("Down", ring);
    ASSERT_TRUE(ring && Contains(*ring, SECOND_ROW)) << app.Keep("keyboard_child_second_focus.png");
    app.Keep("keyboard_child_second_focus.png");
    app.Keys({"Return"});
    ASSERT_TRUE(app.WaitForScreen(
        [&](const Screen&) { return app.ReadLine(CLOSE_PAGE_BUTTON).find("Mes cha") != std::string::npos; },
        15s))
        << "no channel opened; see " << app.Keep("keyboard_child_opened.png");
    app.Keep("keyboard_child_opened.png");

    // Escape goes back to the channels (the page has not been given the keys).
    app.Keys({"Escape"});
    ASSERT_TRUE(app.ShowsAll({"Alphablocks", "Numberblocks"}, 15s)) << app.Keep("keyboard_child_back.png");
}

// The app on a list of twelve channels, longer than the window.
class WheelWindowTest : public e2e::AppWindowTest {
protected:
    void SetUp() override {
        AppWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::vector<std::pair<std::string, std::string>> channels;
        for (int i = 1; i <= 12; ++i)
            channels.emplace_back("Chaîne " + std::to_string(i), "http://127.0.0.1:9/");
        const auto assets = app.Folder() / "assets";
        e2e::WriteChannelAssets(assets, channels);
        ASSERT_TRUE(app.Start({"--scene", "MainApp", "--assets", assets.string()})) << app.Log();
    }
};

TEST_F(WheelWindowTest, AWheelNotchScrollsTheListByAThirdOfItsView) {
    ASSERT_TRUE(app.ShowsAll({"Chaîne 1", "Chaîne 2"}, 30s)) << app.Keep("wheel_start.png");
    app.WaitForScreen([](const Screen&) { return false; }, 1s);
    ASSERT_TRUE(app.Capture());
    Screen before = app.Screen();
    app.Keep("wheel_before.png");
    // The list's view runs from under the title bar to the window's foot: 720 - 93 pixels.
    constexpr int VIEW_HEIGHT = 627;
    for (int notches = 1; notches <= 2; ++notches) {
        app.PointerAt(SECOND_ROW, {"click", "5"});
        int shift = -1;
        ASSERT_TRUE(app.WaitForScreen(
            [&](const Screen& s) { return (shift = UpwardShift(before, s, BELOW_STICKY_HEADER, 300)) > 0; },
            10s))
            << "the list did not scroll; see " << app.Keep("wheel_after.png");
        EXPECT_NEAR(shift, VIEW_HEIGHT / 3, 12) << "after " << notches << " notch(es)";
        before = app.Screen();
    }
    app.Keep("wheel_two_notches.png");
}

}  // namespace
