// ScrollView: taps and drags on buttons inside, inertia that ends, elastic return, clamped
// bounds and the wheel.
#include <algorithm>

#include "UiControlsFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

using namespace eng;

namespace {

// The view: 300 x 200 at (100, 100) on screen; the content: 300 x 800, its top at the view's top.
constexpr float ContentTop = -600;  // content y when its top is at the view's top
// The view is 200 high and the content 800, so y can travel 600: at -600 the content spans -600 to
// 200 in view units, and at 0 it spans 0 to 800. Scrolling down the list raises y.
constexpr float ContentBottom = 0;  // content y when its bottom is at the view's bottom

// Holds one vertical ScrollView with a button near the top of its content. A listener keeps the
// extremes of the content's y, because a drag that overshoots may have sprung back by the time a
// test looks at the position.
class UiControlsScrollView : public UiControlsFixture {
protected:
    UiControlsScrollView() {
        SceneObject* view = ui_test::MakeImage("Scroll View", root(), {100, 100, 300, 200})->GameObject();
        scroll = view->AddComponent<ScrollView>();
        scroll->horizontal = false;
        SceneObject* content = ui_test::MakeRect("Content", view->GetTransform(), {0, ContentTop, 300, 800});
        scroll->content = static_cast<RectTransform*>(content->GetTransform());
        // In content units the button starts at y 700, so with the content at -600 and the view at
        // 100 it begins at screen y 200, inside the view's 100 to 300.
        button = ui_test::MakeImage("Button", content->GetTransform(), {50, 700, 200, 60})
                     ->GameObject()
                     ->AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
        scroll->onValueChanged.AddListener([this](Vector2) {
            float y = scroll->content->AnchoredPosition().y;
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
        });
        // One frame runs before a test sends input, after the content and the listeners are in
        // place.
        engine.RunFrames(1);
    }
    float ContentY() const { return scroll->content->AnchoredPosition().y; }
    static Vector2 ViewCenter() { return {250, 200}; }

    ScrollView* scroll = nullptr;
    Button* button = nullptr;
    int clicks = 0;
    // Both extremes start at the initial position, so a direction the content did not move in
    // stays at -600.
    float lowest = ContentTop;
    float highest = ContentTop;
};

TEST_F(UiControlsScrollView, ATapOnAButtonClicksAndADragFromItScrollsInstead) {
    Vector2 onButton = testing_support::UiInput::CenterOf(button->GameObject());
    input.Tap(onButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(ContentY(), ContentTop);

    input.Drag(onButton, onButton + Vector2(0, 100));
    EXPECT_EQ(clicks, 1) << "a drag does not click";
    EXPECT_GT(ContentY(), ContentTop + 50);
}

// The velocity must reach exactly zero, not just become small; the ten further frames then show
// that nothing still creeps.
TEST_F(UiControlsScrollView, InertiaGlidesOnAndSlowsToAStop) {
    input.Drag(ViewCenter(), ViewCenter() + Vector2(0, 90), 3);
    float released = ContentY();
    EXPECT_GT(scroll->Velocity().y, 0);
    engine.Advance(10);
    EXPECT_EQ(scroll->Velocity(), Vector2::zero);
    EXPECT_GT(ContentY(), released) << "glided on after the release";
    float stopped = ContentY();
    engine.RunFrames(10);
    EXPECT_FLOAT_EQ(ContentY(), stopped);
    EXPECT_LE(ContentY(), ContentBottom + 0.5f);
}

TEST_F(UiControlsScrollView, ElasticContentStretchesPastTheEdgeAndSpringsBack) {
    // Dragging down from the top edge pulls the content away from it. Moving one to one would
    // bring y to -750, so a lowest value strictly between -750 and -600 shows both stretch and
    // resistance.
    input.Drag(ViewCenter(), ViewCenter() - Vector2(0, 150), 5);
    EXPECT_LT(lowest, ContentTop) << "pulled past the top";
    EXPECT_GT(lowest, ContentTop - 150) << "against resistance";
    engine.Advance(2);
    EXPECT_NEAR(ContentY(), ContentTop, 0.5f);
    EXPECT_EQ(scroll->Velocity(), Vector2::zero);
}

TEST_F(UiControlsScrollView, ClampedContentNeverLeavesItsBounds) {
    scroll->movementType = ScrollView::MovementType::Clamped;
    input.Drag(ViewCenter(), ViewCenter() - Vector2(0, 150), 5);
    // Two drags of 199 move the content by at most 398 of the 600 available, so the glide has to
    // cover the rest to reach the bottom.
    input.Drag(ViewCenter(), ViewCenter() + Vector2(0, 199), 2);
    engine.Advance(3);
    input.Drag(ViewCenter(), ViewCenter() + Vector2(0, 199), 2);
    engine.Advance(3);
    EXPECT_GE(lowest, ContentTop);
    EXPECT_LE(highest, ContentBottom);
    EXPECT_FLOAT_EQ(highest, ContentBottom) << "the glide ran into the bottom edge";
}

TEST_F(UiControlsScrollView, TheWheelScrollsAndTheNormalisedPositionFollows) {
    scroll->scrollSensitivity = 20;
    // Starts outside the 0 to 1 range, so a missing notification cannot pass for a real position.
    Vector2 reported{-1, -1};
    scroll->onValueChanged.AddListener([&reported](Vector2 position) { reported = position; });
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1) << "at the top";

    // The pointer is put over the view first, and the scroll is handled in the frame that follows.
    // Three steps at sensitivity 20 move y by 60 to -540, which is 60 / 600 = 0.1 down from the
    // top, hence 0.9.
    Input::FeedMousePosition(ViewCenter());
    Input::FeedScroll({0, -3});
    engine.RunFrames(1);
    EXPECT_FLOAT_EQ(ContentY(), ContentTop + 60) << "the wheel towards the user shows what is below";
    EXPECT_NEAR(reported.y, 0.9f, 1e-4f);

    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(ContentY(), -300);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(ContentY(), ContentBottom);
}

}  // namespace

namespace {

using namespace eng;

// The wheel with the scroll view's default step: a third of its 200-unit view per notch.
TEST_F(UiControlsScrollView, ANotchScrollsAThirdOfTheViewFractionsScrollTheirShareAndTheEdgeStops) {
    scroll->movementType = ScrollView::MovementType::Elastic;
    Input::FeedMousePosition(ViewCenter());
    struct Step {
        float wheel;
        float expectedY;
    };
    // Down a notch, a quarter notch (a touchpad's precise value), then far past the bottom.
    const float notch = 200.0f / 3;
    for (Step step : {Step{-1, ContentTop + notch}, Step{-0.25f, ContentTop + notch * 1.25f},
                      Step{-40, ContentBottom}, Step{40, ContentTop}}) {
        Input::FeedScroll({0, step.wheel});
        engine.RunFrames(1);
        EXPECT_NEAR(ContentY(), step.expectedY, 1e-3f) << "wheel " << step.wheel;
    }
}

TEST_F(UiControlsScrollView, ASidewaysRowLeavesTheVerticalWheelToItsListAndFocusScrollsIntoView) {
    SceneObject* row = ui_test::MakeImage("Row", scroll->content.Get(), {0, 620, 300, 60})->GameObject();
    auto* sideways = row->AddComponent<ScrollView>();
    sideways->vertical = false;
    sideways->content = static_cast<RectTransform*>(
        ui_test::MakeRect("RowContent", row->GetTransform(), {0, 0, 900, 100})->GetTransform());
    engine.RunFrames(1);
    Input::FeedMousePosition({250, 150});  // on the row
    Input::FeedScroll({0, -1});
    engine.RunFrames(1);
    EXPECT_NEAR(ContentY(), ContentTop + 200.0f / 3, 1e-3f) << "the list scrolled";
    EXPECT_FLOAT_EQ(sideways->content->AnchoredPosition().x, 0) << "the row did not";

    // The button near the content's top sticks out above the view now; brought into view, its top
    // edge meets the view's (300 on screen: content y + 760 + 100).
    scroll->ScrollIntoView(*static_cast<RectTransform*>(button->GetTransform()));
    EXPECT_NEAR(ContentY(), -560, 1e-3f);
}

}  // namespace
