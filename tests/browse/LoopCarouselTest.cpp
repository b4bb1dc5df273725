// LoopCarousel: the ring layout with wrap-around, scale and fade by distance, drags with inertia
// and the settle on a whole panel, the wheel, the selection event and panel activation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "browse/LoopCarousel.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "support/EngineHarness.h"
#include "support/UiInput.h"

using namespace eng;

namespace {

// Builds a canvas with a carousel of numbered panels, feeds it touch, mouse and wheel input, and
// checks where the panels end up and which selection is announced. Build loads the scene, runs one
// frame and clears the recorded events, so a test has to call it before it reads a panel or sends
// input. Tests then let frames pass and read the positions back from the panels. The ring's offset
// counts panels, not pixels: an offset of 1 shifts the ring by one spacing, which is 420 unless a
// test changes it.
class CarouselFixture : public ::testing::Test {
protected:
    // A carousel of `count` panels; `configure` sets it before it wakes.
    LoopCarousel& Build(int count, const std::function<void(LoopCarousel&)>& configure = {}) {
        engine.LoadScene("Carousel", [&](Scene&) {
            auto* canvas = SceneObject::CreateWith<RectTransform>("Canvas");
            canvas->AddComponent<Canvas>();
            auto* object = SceneObject::CreateWith<RectTransform>("Carousel", canvas->GetTransform());
            // The panels are appended without clearing the vector, so a test that builds twice has
            // to empty it first, or its indexes would still mean the panels of the first scene.
            for (int i = 0; i < count; ++i)
                panels.push_back(SceneObject::CreateWith<RectTransform>("Panel" + std::to_string(i),
                                                                        object->GetTransform()));
            carousel = object->AddComponent<LoopCarousel>();
            // The event hands over a RectTransform, but its SceneObject is recorded so that tests
            // can compare it with the entries of panels. A null panel is recorded as null.
            carousel->OnSelectionChanged.AddListener([this](int index, RectTransform* panel) {
                announced.emplace_back(index, panel ? panel->GameObject() : nullptr);
            });
            if (configure) configure(*carousel);
        });
        engine.RunFrames(1);
        // Enabling the carousel announces the current panel, so whatever was recorded during
        // loading is dropped and tests see only what they cause themselves.
        announced.clear();
        return *carousel;
    }

    float X(int panel) const { return panels[panel]->GetComponent<RectTransform>()->AnchoredPosition().x; }
    float Y(int panel) const { return panels[panel]->GetComponent<RectTransform>()->AnchoredPosition().y; }
    // Panels are created with a RectTransform only, so the group read here is one the carousel has
    // added.
    CanvasGroup* Group(int panel) const { return panels[panel]->GetComponent<CanvasGroup>(); }

    // A finger dragged by `pixels` along x in `frames` steps and lifted; then the ring settles.
    void DragAndSettle(float pixels, int frames = 5) {
        // Negative pixels drag to the left. Fewer frames make the same distance a quicker drag,
        // which matters where inertia is tested.
        input.Drag({400, 300}, {400 + pixels, 300}, frames);
        engine.Advance(3);
    }

    testing_support::EngineHarness engine;
    // Needs the engine at construction, so it has to stay declared after it.
    testing_support::UiInput input{engine};
    std::vector<SceneObject*> panels;
    LoopCarousel* carousel = nullptr;
    std::vector<std::pair<int, SceneObject*>> announced;
};

// Panel 2 is two steps ahead in a ring of three, which equals one step behind: (2 - 3) * 420 =
// -420.
TEST_F(CarouselFixture, ThreePanelsFormARingWithoutEnd) {
    Build(3);
    EXPECT_FLOAT_EQ(X(0), 0);
    EXPECT_FLOAT_EQ(X(1), 420);
    EXPECT_FLOAT_EQ(X(2), -420);
}

struct PanelLook {
    int panel;
    float x;
    float scale;
    float alpha;
    bool catchesTouches;
};

// Seven panels 100 apart: distances 0, 100, 200 and 300 on both sides of the centre.
TEST_F(CarouselFixture, ScaleAndFadeFollowTheDistanceFromTheCentre) {
    Build(7, [](LoopCarousel& c) { c.itemSpacing = 100; });
    // Panels past the middle wrap to the other side: panel 4 lands at (4 - 7) * 100 = -300. Alpha
    // drops by 0.25 per 100 pixels, while the scale has already reached its floor of 0.8 at 200.
    // Only the centre panel takes touches.
    const std::vector<PanelLook> expected{{0, 0, 1.15f, 1, true},
                                          {1, 100, 0.958333f, 0.75f, false},
                                          {2, 200, 0.8f, 0.5f, false},
                                          {3, 300, 0.8f, 0.25f, false},
                                          {4, -300, 0.8f, 0.25f, false},
                                          {5, -200, 0.8f, 0.5f, false},
                                          {6, -100, 0.958333f, 0.75f, false}};
    for (const PanelLook& look : expected) {
        SCOPED_TRACE(look.panel);
        EXPECT_NEAR(X(look.panel), look.x, 1e-3);
        EXPECT_NEAR(panels[look.panel]->GetTransform()->LocalScale().x, look.scale, 1e-4);
        EXPECT_NEAR(Group(look.panel)->alpha, look.alpha, 1e-4);
        EXPECT_EQ(Group(look.panel)->interactable, look.catchesTouches);
        EXPECT_EQ(Group(look.panel)->blocksRaycasts, look.catchesTouches);
    }
}

// At the default spacing the neighbour is 420 pixels away and still has alpha 0.25, the value
// reached at 300 in the test above, so the fade stops there instead of going on to zero.
TEST_F(CarouselFixture, DefaultLookAtTheCentreAndOneSpacingAway) {
    Build(3);
    EXPECT_NEAR(panels[0]->GetTransform()->LocalScale().x, 1.15f, 1e-5);
    EXPECT_NEAR(Group(0)->alpha, 1, 1e-5);
    EXPECT_NEAR(panels[1]->GetTransform()->LocalScale().x, 0.95f, 1e-5);
    EXPECT_NEAR(Group(1)->alpha, 0.25f, 1e-5);
    EXPECT_FALSE(Group(1)->blocksRaycasts);
}

TEST_F(CarouselFixture, VerticalRingRunsDownwards) {
    Build(3, [](LoopCarousel& c) { c.horizontal = false; });
    // The next panel lies below the centre, hence the negative y; the other axis stays at 0.
    EXPECT_FLOAT_EQ(Y(1), -420);
    EXPECT_FLOAT_EQ(Y(2), 420);
    EXPECT_FLOAT_EQ(X(1), 0);
}

TEST_F(CarouselFixture, HeldDragFollowsTheFingerWithoutSettling) {
    Build(4, [](LoopCarousel& c) { c.dragSensitivity = 2; });
    // Press and move are fed in separate frames so that the drag has a starting point to measure
    // from.
    Input::FeedTouch(3, TouchPhase::Began, {400, 300});
    engine.RunFrames(1);
    Input::FeedTouch(3, TouchPhase::Moved, {295, 300});
    engine.RunFrames(1);
    engine.Advance(1);  // finger held still
    // The finger moved 105 pixels left; doubled by the sensitivity that is 210, and 210 / 420
    // gives half a panel. A ring that settled during the hold would show a whole number here.
    EXPECT_FLOAT_EQ(carousel->Offset(), 0.5f);
    EXPECT_FLOAT_EQ(X(0), -210);
    EXPECT_FLOAT_EQ(X(1), 210);
    EXPECT_FLOAT_EQ(X(3), -630);  // 2.5 panels ahead wraps to 1.5 behind
}

struct DragCase {
    const char* name;
    int count;
    float pixels;
    int expectedSelection;
};

class CarouselDrag : public CarouselFixture, public ::testing::WithParamInterface<DragCase> {};

// Left drags move the ring forwards, right drags backwards; past either end the ring wraps.
TEST_P(CarouselDrag, SettlesOnTheNearestPanelAndSelectsIt) {
    const DragCase& c = GetParam();
    Build(c.count);
    DragAndSettle(c.pixels);
    // Only shows that the ring rests on a whole panel. The offset itself may lie outside the range
    // of indexes, so the selection is checked separately.
    EXPECT_NEAR(carousel->Offset(), std::round(carousel->Offset()), 1e-4);
    EXPECT_EQ(carousel->selectedIndex, c.expectedSelection);
    if (c.expectedSelection == 0) {
        EXPECT_TRUE(announced.empty());  // announced only when the selection changes
    } else {
        ASSERT_FALSE(announced.empty());
        EXPECT_EQ(announced.back(),
                  (std::pair<int, SceneObject*>{c.expectedSelection, panels[c.expectedSelection]}));
    }
    EXPECT_NEAR(X(c.expectedSelection), 0, 1e-2);
}

// The selection is the drag in panels, rounded and wrapped into 0 to 4. Dragging 2.6 forward
// rounds to 3, 7 back gives -7 + 10 = 3, and 100 pixels are about 0.24 of a panel, which rounds
// back to 0.
INSTANTIATE_TEST_SUITE_P(Drags, CarouselDrag,
                         ::testing::Values(DragCase{"TwoPointSixForward", 5, -2.6f * 420, 3},
                                           DragCase{"OneBackWrapsToTheLast", 5, 420, 4},
                                           DragCase{"SixForwardWrapsToOne", 5, -6 * 420, 1},
                                           DragCase{"SevenBackWrapsToThree", 5, 7 * 420, 3},
                                           DragCase{"SmallDragReturns", 5, -100, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarouselFixture, InertiaCarriesAQuickDragOnToTheNextPanel) {
    for (float inertia : {0.0f, 1.0f}) {
        SCOPED_TRACE(inertia);
        panels.clear();
        Build(5, [inertia](LoopCarousel& c) { c.releaseInertia = inertia; });
        // Without inertia 0.4 of a panel rounds back to 0. With inertia the speed of this
        // two-frame drag carries the ring past the halfway point to panel 1.
        DragAndSettle(-0.4f * 420, 2);
        EXPECT_EQ(carousel->selectedIndex, inertia > 0 ? 1 : 0);
    }
}

TEST_F(CarouselFixture, MouseDragMovesTheRingToo) {
    Build(5);
    Input::FeedMousePosition({600, 300});
    Input::FeedMouseButton(0, true);
    engine.RunFrames(1);
    for (float x : {500.0f, 400.0f, 300.0f, 180.0f}) {
        Input::FeedMousePosition({x, 300});
        engine.RunFrames(1);
    }
    // The pointer went from 600 to 180, which is 420 pixels or one panel. This is read while the
    // button is still down, so neither inertia nor settling has a part in it.
    EXPECT_NEAR(carousel->Offset(), 1, 1e-4);
    Input::FeedMouseButton(0, false);
    engine.Advance(3);
    EXPECT_EQ(carousel->selectedIndex, 1);
}

struct WheelCase {
    float wheelStep;
    float wheel;
    int expectedSelection;
};

class CarouselWheel : public CarouselFixture, public ::testing::WithParamInterface<WheelCase> {};

// A frame runs after each tick so that the four ticks are handled one by one and have to add up.
TEST_P(CarouselWheel, FourTicksStepOnePanel) {
    const WheelCase& c = GetParam();
    Build(5, [&](LoopCarousel& carousel) { carousel.wheelStep = c.wheelStep; });
    for (int tick = 0; tick < 4; ++tick) {
        Input::FeedScroll({0, c.wheel});
        engine.RunFrames(1);
    }
    engine.Advance(3);
    EXPECT_EQ(carousel->selectedIndex, c.expectedSelection);
}

// Four ticks of 0.25 make one panel. A positive wheel turns the ring back, from 0 to the last
// panel, 4; a negative one turns it forward to 1; a step of 0 leaves it still.
INSTANTIATE_TEST_SUITE_P(Ticks, CarouselWheel,
                         ::testing::Values(WheelCase{0.25f, 1, 4}, WheelCase{0.25f, -1, 1},
                                           WheelCase{0, 1, 0}));

// With no panels there is no ring length to wrap by, yet layout and drag must still run. The
// selected index stays 0 although no panel has it.
TEST_F(CarouselFixture, EmptyCarouselLaysOutAndAnnouncesNothing) {
    Build(0);
    input.Drag({400, 300}, {100, 300});
    engine.Advance(1);
    EXPECT_TRUE(carousel->Items().empty());
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(carousel->selectedIndex, 0);
}

TEST_F(CarouselFixture, EnablingActivatesPanelsUnlessTurnedOff) {
    for (bool force : {true, false}) {
        SCOPED_TRACE(force);
        panels.clear();
        Build(3, [this, force](LoopCarousel& c) {
            c.forceActivateItemsOnEnable = force;
            panels[1]->SetActive(false);
        });
        // No frame runs between these calls and the checks, so activation and announcement have to
        // happen during enabling itself.
        carousel->SetEnabled(false);
        carousel->SetEnabled(true);
        EXPECT_EQ(panels[1]->ActiveSelf(), force);
        // Enabling announces the current panel once, even though the selection has not changed.
        EXPECT_EQ(announced, (std::vector<std::pair<int, SceneObject*>>{{0, panels[0]}}));
        announced.clear();
    }
}

TEST_F(CarouselFixture, EnablingTurnsOnMultiTouchTracking) {
    // The flag is shared by the whole program, so it is switched off before the carousel wakes to
    // show that waking switches it on.
    Input::multiTouchEnabled = false;
    Build(2);
    EXPECT_TRUE(Input::multiTouchEnabled);
}

TEST_F(CarouselFixture, RefreshCollectsNewChildrenAndActivatesThem) {
    Build(2);
    auto* added = SceneObject::CreateWith<RectTransform>("Added", carousel->GetTransform());
    added->SetActive(false);
    carousel->RefreshItemsFromChildrenAndActivate();
    ASSERT_EQ(carousel->Items().size(), 3u);
    EXPECT_TRUE(added->ActiveSelf());
    EXPECT_NE(added->GetComponent<CanvasGroup>(), nullptr);
    // The third panel wraps to one step behind the centre. No frame has run since the refresh, so
    // the refresh itself must lay out the ring.
    EXPECT_FLOAT_EQ(added->GetComponent<RectTransform>()->AnchoredPosition().x, -420);
}

}  // namespace
