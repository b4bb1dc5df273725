// RectTransform: rectangles from anchors, pivot and offsets; edge insets; change notifications.
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/core/Behaviour.h"
#include "support/EngineHarness.h"
#include "support/UiInput.h"

using namespace eng;
using testing_support::EngineHarness;
using testing_support::UiInput;

namespace {

// Places child rectangles inside one parent of known position and size, then compares their world
// rectangles, offsets and anchored positions with values worked out by hand. Expected rectangles
// are in world units, so they include the parent's corner at (100, 50). A small counting component
// shows which children are told of a size change when the parent is resized.
struct PlacementCase {
    const char* label;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expectedWorld;  // inside a 400 x 200 parent whose bottom-left is at (100, 50)
};

// Starts at zero when added, so placement done before adding it isn't counted.
class DimensionCounter : public Behaviour {
public:
    int changes = 0;
    void OnRectTransformDimensionsChange() override { ++changes; }
};

class UiRectTransformTest : public ::testing::Test {
protected:
    UiRectTransformTest() : input(engine) {
        Canvas* canvas = ui_test::MakeCanvas();
        parent = static_cast<RectTransform*>(
            ui_test::MakeRect("Parent", canvas->GetTransform(), {100, 50, 400, 200})->GetTransform());
    }
    RectTransform* MakeChild() {
        return static_cast<RectTransform*>(
            SceneObject::CreateWith<RectTransform>("Child", parent)->GetTransform());
    }
    // Has to be declared before `input`, which is constructed from it; the canvas and the parent
    // are then made in the constructor's body, once both exist.
    EngineHarness engine;
    UiInput input;
    RectTransform* parent = nullptr;
};

TEST_F(UiRectTransformTest, WorldRectangleFollowsAnchorsPivotAndOffsets) {
    // Size is the anchor span plus sizeDelta: with the inset, 400 - 20 by 200 - 10 gives 380 x
    // 190, and the central pivot splits the loss evenly, so the corner moves to (110, 55). For the
    // top-right case the anchor is at (500, 250), the offset puts the pivot at (495, 245), and
    // subtracting the size gives (445, 225).
    const PlacementCase cases[] = {
        {"centred fixed size",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 40},
         {250, 130, 100, 40}},
        {"stretched fills parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50, 400, 200}},
        {"stretched with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {110, 55, 380, 190}},
        {"top-right corner, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 20}, {445, 225, 50, 20}},
        {"bottom-left, pivot centre moved",
         {0, 0},
         {0, 0},
         {0.5f, 0.5f},
         {30, 20},
         {20, 10},
         {120, 65, 20, 10}},
        {"horizontal band at top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {100, 220, 400, 30}},
        {"left half", {0, 0}, {0.5f, 1}, {0, 0}, {10, 0}, {0, 0}, {110, 50, 200, 200}},
    };
    for (const PlacementCase& c : cases) {
        RectTransform* child = MakeChild();
        child->SetPlacement(c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.sizeDelta);
        Rect world = child->WorldRect();
        EXPECT_NEAR(world.x, c.expectedWorld.x, 1e-3f) << c.label;
        EXPECT_NEAR(world.y, c.expectedWorld.y, 1e-3f) << c.label;
        EXPECT_NEAR(world.width, c.expectedWorld.width, 1e-3f) << c.label;
        EXPECT_NEAR(world.height, c.expectedWorld.height, 1e-3f) << c.label;
        // The local rectangle is measured from the pivot: a centred 100 x 40 child starts at (-50,
        // -20).
        EXPECT_EQ(child->GetRect().Position(), -Vector2::Scale(c.pivot, child->GetRect().Size())) << c.label;
    }
}

TEST_F(UiRectTransformTest, OffsetsEditTheEdgesAndKeepTheOthers) {
    RectTransform* child = MakeChild();
    child->SetPlacement({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Setting one corner must leave the other alone: the width becomes 400 - 10 - 30 = 360 and the
    // height 200 - 20 - 40 = 140.
    child->SetOffsetMin({10, 20});
    child->SetOffsetMax({-30, -40});
    EXPECT_EQ(child->WorldRect(), Rect(110, 70, 360, 140));
    EXPECT_EQ(child->OffsetMin(), Vector2(10, 20));
    EXPECT_EQ(child->OffsetMax(), Vector2(-30, -40));
}

TEST_F(UiRectTransformTest, InsetFromEdgeAndSizeWithCurrentAnchors) {
    RectTransform* child = MakeChild();
    child->SetPivot({0.5f, 0.5f});
    // The parent's top is at 250, so an inset of 15 and a height of 40 put the bottom at 195. The
    // second call handles the horizontal axis and must keep that result.
    child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 15, 40);
    child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 25, 60);
    EXPECT_EQ(child->WorldRect(), Rect(125, 195, 60, 40));

    child->SetPlacement({0, 0}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {0, 10});
    // The anchors already span 400 units, so a width of 100 needs a sizeDelta of 100 - 400 = -300.
    child->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_FLOAT_EQ(child->GetRect().width, 100);
    EXPECT_FLOAT_EQ(child->SizeDelta().x, -300);
}

TEST_F(UiRectTransformTest, ParentResizeMovesStretchedChildrenAndNotifiesOnlyWhenTheirRectChanges) {
    RectTransform* stretched = MakeChild();
    stretched->Stretch();
    auto* stretchedCounter = stretched->GameObject()->AddComponent<DimensionCounter>();
    RectTransform* fixed = MakeChild();
    fixed->SetPlacement({0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});
    auto* fixedCounter = fixed->GameObject()->AddComponent<DimensionCounter>();

    // The stretched child follows both edges and is told once; the fixed one hangs on the
    // bottom-left corner, which stays put, so it hears nothing.
    parent->SetSizeDelta({500, 300});

    EXPECT_EQ(stretched->WorldRect(), Rect(100, 50, 500, 300));
    EXPECT_EQ(stretchedCounter->changes, 1);
    EXPECT_EQ(fixedCounter->changes, 0);
    EXPECT_EQ(fixed->WorldRect(), Rect(100, 50, 10, 10));
}

TEST_F(UiRectTransformTest, MovingTheTransformUpdatesTheAnchoredPosition) {
    RectTransform* child = MakeChild();
    child->SetPlacement({0, 0}, {0, 0}, {0, 0}, {10, 10}, {20, 20});
    // The anchors and the pivot are at the parent's corner, so the anchored position is (300 -
    // 100, 100 - 50).
    child->SetPosition({300, 100, 0});
    EXPECT_EQ(child->AnchoredPosition(), Vector2(200, 50));
    EXPECT_EQ(child->WorldRect(), Rect(300, 100, 20, 20));
}

}  // namespace
