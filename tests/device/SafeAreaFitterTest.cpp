// SafeAreaFitter: the rectangle's placement for a table of safe areas, screen sizes and switches, and its
// following of screen changes.
#include <gtest/gtest.h>

#include "DeviceFixture.h"
#include "device/SafeAreaFitter.h"
#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"

using eng::Rect;
using eng::RectTransform;
using eng::Screen;
using eng::Vector2;

namespace {

// Builds a parent rectangle as large as the simulated screen with a fitted panel inside, then
// compares the panel's offsets with the expected insets. The panel stretches from corner to corner
// of its parent, so the left and bottom insets appear as positive minimum offsets and the right
// and top insets as negative maximum offsets. Screen size and safe area are static, so they are
// set before the panel is built and reset around each test.
class SafeAreaFitterTest : public DeviceFixture {
protected:
    SafeAreaFitterTest() { Screen::Reset(); }
    ~SafeAreaFitterTest() override { Screen::Reset(); }

    // A screen-sized parent rectangle holding a rectangle fitted with the given switches.
    SafeAreaFitter* FitterOnScreen(bool useSafeArea, bool horizontal, bool vertical, bool round = true) {
        eng::SceneObject* parent = eng::SceneObject::CreateWith<RectTransform>("Canvas");
        auto* parentRect = static_cast<RectTransform*>(parent->GetTransform());
        // Anchors in one point make the last argument the plain size, so the parent is as large as
        // the screen at this moment. It does not follow later calls to SetSize.
        parentRect->SetPlacement({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {},
                                 {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())});
        eng::SceneObject* panel = eng::SceneObject::CreateWith<RectTransform>("Panel", parentRect);
        // Kept inactive while the switches are set, so that the component wakes with the final
        // values.
        panel->SetActive(false);
        auto* fitter = panel->AddComponent<SafeAreaFitter>();
        fitter->useSafeArea = useSafeArea;
        fitter->useHorizontalSafeArea = horizontal;
        fitter->useVerticalSafeArea = vertical;
        fitter->roundToPixels = round;
        panel->SetActive(true);
        return fitter;
    }
    static RectTransform& RectOf(SafeAreaFitter* fitter) {
        return *static_cast<RectTransform*>(fitter->GetTransform());
    }
};

// One screen, the four switches and the offsets they must lead to. The safe area is given as x, y,
// width and height from the bottom left.
struct FitCase {
    const char* name;
    int width, height;
    Rect safeArea;
    bool useSafeArea, horizontal, vertical, round;
    Vector2 offsetMin, offsetMax;
};

class SafeAreaFitTest : public SafeAreaFitterTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(SafeAreaFitTest, StretchesOverTheParentInsetByTheSafeArea) {
    const FitCase& c = GetParam();
    Screen::SetSize(c.width, c.height);
    Screen::SetSafeArea(c.safeArea);
    RectTransform& rect = RectOf(FitterOnScreen(c.useSafeArea, c.horizontal, c.vertical, c.round));

    // The anchors stay at the parent's corners in every case, even with the safe area off; the
    // insets go into the offsets alone.
    EXPECT_EQ(rect.AnchorMin(), Vector2(0, 0));
    EXPECT_EQ(rect.AnchorMax(), Vector2(1, 1));
    EXPECT_EQ(rect.GetPivot(), Vector2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(rect.OffsetMin().x, c.offsetMin.x);
    EXPECT_FLOAT_EQ(rect.OffsetMin().y, c.offsetMin.y);
    EXPECT_FLOAT_EQ(rect.OffsetMax().x, c.offsetMax.x);
    EXPECT_FLOAT_EQ(rect.OffsetMax().y, c.offsetMax.y);
    // Maximum offsets are negative, so adding one takes the right inset away: 2400 - 80 - 120 =
    // 2200 for AllSides.
    EXPECT_FLOAT_EQ(rect.GetRect().width, c.width - c.offsetMin.x + c.offsetMax.x);
    EXPECT_FLOAT_EQ(rect.GetRect().height, c.height - c.offsetMin.y + c.offsetMax.y);
}

// In AllSides the right inset is 2400 - 80 - 2200 = 120 and the top one 1080 - 30 - 1000 = 50.
// HalvesToEven has insets of 10.5 on the left and 11.5 on the other sides: halves go to the even
// neighbour, so they become 10 and 12. Rounding halves up would give 11 on the left.
INSTANTIATE_TEST_SUITE_P(
    SafeAreas, SafeAreaFitTest,
    ::testing::Values(
        FitCase{"WholeScreen", 1280, 720, {0, 0, 1280, 720}, true, true, true, true, {0, 0}, {0, 0}},
        FitCase{"SideNotches", 2400, 1080, {80, 0, 2240, 1080}, true, true, false, true, {80, 0}, {-80, 0}},
        FitCase{"AllSides", 2400, 1080, {80, 30, 2200, 1000}, true, true, true, true, {80, 30}, {-120, -50}},
        FitCase{"VerticalOnly", 2400, 1080, {80, 30, 2200, 1000}, true, false, true, true, {0, 30}, {0, -50}},
        FitCase{"NoDirection", 2400, 1080, {80, 30, 2200, 1000}, true, false, false, true, {0, 0}, {0, 0}},
        FitCase{"SafeAreaOff", 2400, 1080, {80, 30, 2200, 1000}, false, true, true, true, {0, 0}, {0, 0}},
        FitCase{"HalvesToEven",
                1280,
                720,
                {10.5f, 11.5f, 1258, 697},
                true,
                true,
                true,
                true,
                {10, 12},
                {-12, -12}},
        FitCase{"Unrounded",
                1280,
                720,
                {10.5f, 11.5f, 1258, 697},
                true,
                true,
                true,
                false,
                {10.5f, 11.5f},
                {-11.5f, -11.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SafeAreaFitterTest, RotatingMovesTheNotchInsetToTheOtherSideOnTheNextFrame) {
    Screen::SetSize(2400, 1080);
    Screen::SetSafeArea({90, 0, 2310, 1080});
    SafeAreaFitter* fitter = FitterOnScreen(true, true, false);
    ASSERT_EQ(RectOf(fitter).OffsetMin(), Vector2(90, 0));

    // The width stays 2310, but starting at 0 it leaves the 90 pixels free on the right.
    Screen::SetSafeArea({0, 0, 2310, 1080});
    EXPECT_EQ(RectOf(fitter).OffsetMin(), Vector2(90, 0)) << "not before the next frame";
    engine.RunFrames(1);
    EXPECT_EQ(RectOf(fitter).OffsetMin(), Vector2(0, 0));
    EXPECT_EQ(RectOf(fitter).OffsetMax(), Vector2(-90, 0));

    Screen::SetSize(2500, 1080);  // a new size with the same safe area is refitted too
    engine.RunFrames(1);
    // 2500 - 2310 leaves 190 on the right.
    EXPECT_EQ(RectOf(fitter).OffsetMax(), Vector2(-190, 0));
}

}  // namespace
