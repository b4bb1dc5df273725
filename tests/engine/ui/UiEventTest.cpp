// Event system: raycast order across canvases and groups, clicks, drags that cancel clicks,
// mask clipping of touches, click counts of double clicks and double taps.
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectMask.h"
#include "support/EngineHarness.h"
#include "support/UiInput.h"

using namespace eng;
using testing_support::EngineHarness;
using testing_support::UiInput;

namespace {

// Sends simulated touches and mouse presses through the event system and checks which object
// receives them. Small handler components count the drags and presses that reach them, and buttons
// count their clicks through a listener. Some tests ask the event system directly what lies under
// a point, while others go through the input helper, so that press, movement and release pass
// through real frames. A scene gets one frame to settle before the first touch.
class DragCatcher : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    int begins = 0, drags = 0, ends = 0;
    void OnBeginDrag(PointerEventData&) override { ++begins; }
    void OnDrag(PointerEventData&) override { ++drags; }
    void OnEndDrag(PointerEventData&) override { ++ends; }
};

// The click count of each press it gets.
class PressCounter : public Behaviour, public IPointerDownHandler {
public:
    std::vector<int> counts;
    // Stored at the press and not at the release, so even the first press of a series already
    // carries the count 1.
    void OnPointerDown(PointerEventData& data) override { counts.push_back(data.clickCount); }
};

class UiEventTest : public ::testing::Test {
protected:
    // As the input helper is built from the engine, engine must stay declared before input.
    UiEventTest() : input(engine) {
        canvas = ui_test::MakeCanvas();
        ui_test::MakeEventSystem();
    }
    // The hits come sorted with the topmost first, so the first name is the object a touch would
    // reach. An empty string means that nothing was hit.
    std::string TopmostAt(Vector2 point) {
        auto hits = EventSystem::Current()->RaycastAll(point);
        return hits.empty() ? "" : hits.front().gameObject->Name();
    }
    Button* MakeButton(const char* name, Transform* parent, Rect area, int& clicks) {
        auto* button = ui_test::MakeImage(name, parent, area)->GameObject()->AddComponent<Button>();
        // The counter is captured by reference and belongs to the calling test, so the test can
        // read it directly after each tap.
        button->onClick.AddListener([&clicks] { ++clicks; });
        return button;
    }
    EngineHarness engine;
    UiInput input;
    Canvas* canvas = nullptr;
};

TEST_F(UiEventTest, RaycastPrefersHigherCanvasThenLaterSiblings) {
    Canvas* top = ui_test::MakeCanvas("Top", 5);
    ui_test::MakeImage("LowCanvasImage", canvas->GetTransform(), {0, 0, 200, 200});
    ui_test::MakeImage("TopCanvasImage", top->GetTransform(), {100, 100, 200, 200});
    ui_test::MakeImage("Earlier", canvas->GetTransform(), {400, 0, 100, 100});
    ui_test::MakeImage("Later", canvas->GetTransform(), {450, 0, 100, 100});
    // Created last and laid over both images beside it, this one would win at (475, 50) and (425,
    // 50) if it took part in raycasts.
    auto* hidden = ui_test::MakeImage("NotATarget", canvas->GetTransform(), {400, 0, 200, 200});
    hidden->raycastTarget = false;
    engine.RunFrames(1);

    // The point lies in both canvases' images, and the canvas with sorting order 5 wins over the
    // fixture's own.
    EXPECT_EQ(TopmostAt({150, 150}), "TopCanvasImage");
    EXPECT_EQ(TopmostAt({50, 50}), "LowCanvasImage");
    // "Earlier" covers x from 400 to 500 and "Later" from 450 to 550, so both lie under 475 and
    // the later sibling wins. At 425 only the earlier one is left.
    EXPECT_EQ(TopmostAt({475, 50}), "Later");
    EXPECT_EQ(TopmostAt({425, 50}), "Earlier");
    EXPECT_EQ(TopmostAt({700, 500}), "");

    // No frame runs before the next check, so the raycast has to read the current order and not a
    // stored one.
    top->sortingOrder = -1;
    EXPECT_EQ(TopmostAt({150, 150}), "LowCanvasImage");
}

TEST_F(UiEventTest, CanvasGroupThatDoesNotBlockRaycastsLetsTouchesThrough) {
    ui_test::MakeImage("Below", canvas->GetTransform(), {0, 0, 300, 300});
    SceneObject* panel = ui_test::MakeRect("Panel", canvas->GetTransform(), {0, 0, 300, 300});
    ui_test::MakeImage("Overlay", panel->GetTransform(), {0, 0, 300, 300});
    auto* group = panel->AddComponent<CanvasGroup>();
    engine.RunFrames(1);
    EXPECT_EQ(TopmostAt({10, 10}), "Overlay");

    // The flag on the panel applies to the images below it, so the overlay lets the touch through
    // although it is still a raycast target.
    group->blocksRaycasts = false;
    EXPECT_EQ(TopmostAt({10, 10}), "Below");

    // A child group that ignores its parents blocks again.
    auto* inner = ui_test::MakeRect("Inner", panel->GetTransform(), {0, 0, 50, 50});
    // By ignoring its parents this group goes by its own setting, and its image can be hit inside
    // a panel that lets touches through.
    inner->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    ui_test::MakeImage("InnerImage", inner->GetTransform(), {0, 0, 50, 50});
    EXPECT_EQ(TopmostAt({10, 10}), "InnerImage");
}

TEST_F(UiEventTest, TapClicksAButtonOnceAndNotWhenNotInteractable) {
    int clicks = 0;
    Button* button = MakeButton("Button", canvas->GetTransform(), {100, 100, 200, 80}, clicks);
    engine.RunFrames(1);

    input.TapObject(button->GameObject());
    EXPECT_EQ(clicks, 1);

    // A point outside the button, which starts at (100, 100), must leave the count as it was.
    input.Tap({10, 10});
    EXPECT_EQ(clicks, 1);

    // The group sits on the button's own object; that is enough to stop its clicks.
    button->GameObject()->AddComponent<CanvasGroup>()->interactable = false;
    input.TapObject(button->GameObject());
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventTest, DragOverAButtonGoesToTheParentDragHandlerAndDoesNotClick) {
    int clicks = 0;
    SceneObject* list = ui_test::MakeImage("List", canvas->GetTransform(), {0, 0, 400, 400})->GameObject();
    auto* catcher = list->AddComponent<DragCatcher>();
    // The button is a child of the list and handles no drags itself, so a drag that starts on it
    // has to pass up to the catcher.
    Button* button = MakeButton("Button", list->GetTransform(), {100, 100, 200, 80}, clicks);
    engine.RunFrames(1);

    Vector2 centre = UiInput::CenterOf(button->GameObject());
    // Thirty units in six steps go past the drag threshold. From then on the gesture belongs to
    // the list, and the release over the button is no click.
    input.Drag(centre, centre + Vector2{0, 30}, 6);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(catcher->begins, 1);
    // How many drag events arrive depends on the steps and the threshold, so only a minimum is
    // checked, while begin and end must each come exactly once.
    EXPECT_GE(catcher->drags, 1);
    EXPECT_EQ(catcher->ends, 1);

    // Movement under the drag threshold is still a tap.
    input.Drag(centre, centre + Vector2{0, 5}, 2);
    EXPECT_EQ(clicks, 1);
    // Still 1 from the first drag, so the short movement never began another.
    EXPECT_EQ(catcher->begins, 1);
}

TEST_F(UiEventTest, MaskClipsTouchesToItsRectangleAndNestedMasksIntersect) {
    int clicks = 0;
    SceneObject* viewport = ui_test::MakeRect("Viewport", canvas->GetTransform(), {100, 100, 200, 200});
    viewport->AddComponent<RectMask>();
    // The position is relative to the viewport, so the button covers x from 0 to 400 on the
    // screen, while the mask leaves only 100 to 300 open to touches.
    MakeButton("Wide", viewport->GetTransform(), {-100, 50, 400, 100}, clicks);
    engine.RunFrames(1);

    input.Tap({50, 200});  // on the button, outside the mask
    EXPECT_EQ(clicks, 0);
    input.Tap({150, 200});
    EXPECT_EQ(clicks, 1);

    // The inner mask covers x from 100 to 160 on the screen, and its button again reaches well
    // past both masks.
    SceneObject* inner = ui_test::MakeRect("InnerMask", viewport->GetTransform(), {0, 0, 60, 200});
    inner->AddComponent<RectMask>();
    int innerClicks = 0;
    MakeButton("InnerButton", inner->GetTransform(), {-100, 0, 400, 200}, innerClicks);
    engine.RunFrames(1);
    // The only one of the three taps that lies inside both masks, so it alone may count.
    input.Tap({140, 150});
    input.Tap({180, 150});  // inside the outer mask, outside the inner one
    input.Tap({40, 150});   // outside both
    EXPECT_EQ(innerClicks, 1);
}

TEST_F(UiEventTest, QuickPressesNearbyOnOneObjectCountUpAsADoubleClick) {
    auto* target = ui_test::MakeImage("Target", canvas->GetTransform(), {100, 100, 200, 200})
                       ->GameObject()
                       ->AddComponent<PressCounter>();
    auto* other = ui_test::MakeImage("Other", canvas->GetTransform(), {400, 100, 200, 200})
                      ->GameObject()
                      ->AddComponent<PressCounter>();
    // Press and release are fed in separate frames, so the event system sees the button go down
    // before it comes up.
    auto click = [&](Vector2 at) {
        Input::FeedMousePosition(at);
        Input::FeedMouseButton(0, true);
        engine.RunFrames(1);
        Input::FeedMouseButton(0, false);
        engine.RunFrames(1);
    };
    // Taps: each finger is a new pointer, the count still goes up.
    input.Tap({150, 150});
    // Two units across and one down from the last tap is close enough, so the count goes on to 2.
    input.Tap({152, 149});
    EXPECT_EQ(target->counts, (std::vector<int>{1, 2}));
    // After half a second the series is over and the next press counts as 1 again.
    engine.Advance(0.5);
    input.Tap({150, 150});
    // This tap comes soon enough but lies 100 units away on both axes, so it starts a new series
    // too.
    input.Tap({250, 250});  // too far from the last
    EXPECT_EQ(target->counts, (std::vector<int>{1, 2, 1, 1}));

    // The mouse: a double click, a triple click, then a click on another object starts again.
    engine.Advance(0.5);
    target->counts.clear();
    click({200, 200});
    click({200, 200});
    click({201, 200});
    // The press comes right after the third click, but on another object, so it counts as 1 there
    // and adds nothing to the first target.
    click({450, 150});
    EXPECT_EQ(target->counts, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(other->counts, (std::vector<int>{1}));
}

}  // namespace
