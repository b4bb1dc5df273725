// The admin outline frame: its overlay canvas and touch-transparent bars, bar placement inside the
// safe-area insets with half-to-even rounding, relayout on screen changes, and idempotent set-up.
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "parent/AdminOutlineFrameGenerator.h"
#include "parent/ParentTestSupport.h"

using namespace eng;

namespace {

// Checks the outline frame through the object tree it builds: a canvas container under the
// generator with one child per screen edge. Tests set the screen first, create the frame, then
// compare anchors, pivots and offsets with a table of Placement rows. Bar finds a bar by its path,
// and ExpectPlacements compares each row with it. The screen is static, so a change to it reaches
// an existing frame only when a frame of the engine runs, while the generator's own setters act at
// once.
struct Placement {
    const char* bar;
    // Offsets are measured from the anchors, so a bar anchored to the top or right edge has
    // negative ones: a top bar from -16 to -4 is 12 thick and starts 4 below the edge.
    Vector2 anchorMin, anchorMax, pivot, offsetMin, offsetMax;
};

// Gives null both when the path leads nowhere and when the object found has no RectTransform, so
// callers that can't be sure of the bar assert on the result first.
RectTransform* Bar(AdminOutlineFrameGenerator& frame, const char* name) {
    Transform* found = frame.GetTransform()->Find(std::string("AdminOutlineCanvas/") + name);
    return found ? dynamic_cast<RectTransform*>(found) : nullptr;
}

// The ASSERT leaves only this helper, not the calling test: a missing bar ends the comparison of
// the remaining rows, but the test goes on after the call.
void ExpectPlacements(AdminOutlineFrameGenerator& frame, const std::vector<Placement>& expected) {
    for (const Placement& p : expected) {
        RectTransform* rect = Bar(frame, p.bar);
        ASSERT_NE(rect, nullptr) << p.bar;
        EXPECT_EQ(rect->AnchorMin(), p.anchorMin) << p.bar;
        EXPECT_EQ(rect->AnchorMax(), p.anchorMax) << p.bar;
        EXPECT_EQ(rect->GetPivot(), p.pivot) << p.bar;
        EXPECT_EQ(rect->OffsetMin(), p.offsetMin) << p.bar;
        EXPECT_EQ(rect->OffsetMax(), p.offsetMax) << p.bar;
    }
}

}  // namespace

class AdminOutlineFrameGeneratorTest : public ParentTest {
protected:
    // The object is active from the start, so the bars are already built and laid out when
    // AddComponent returns. Screen values meant for the first layout must be set before this call.
    static AdminOutlineFrameGenerator* CreateFrame() {
        return SceneObject::Create("AdminOutlineFrame")->AddComponent<AdminOutlineFrameGenerator>();
    }
};

TEST_F(AdminOutlineFrameGeneratorTest, BuildsATopmostOverlayCanvasWithFourBarsThatTakeNoTouches) {
    AdminOutlineFrameGenerator* frame = CreateFrame();
    Transform* container = frame->GetTransform()->Find("AdminOutlineCanvas");
    ASSERT_NE(container, nullptr);
    auto* canvas = container->GameObject()->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode, RenderMode::ScreenOverlay);
    EXPECT_TRUE(canvas->overrideSorting);
    EXPECT_EQ(canvas->sortingOrder, 50000);
    auto* group = container->GameObject()->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_FALSE(group->interactable);
    EXPECT_TRUE(group->ignoreParentGroups);
    for (const char* name : {"Top", "Bottom", "Left", "Right"}) {
        RectTransform* bar = Bar(*frame, name);
        ASSERT_NE(bar, nullptr) << name;
        auto* image = bar->GameObject()->GetComponent<Image>();
        ASSERT_NE(image, nullptr) << name;
        EXPECT_FALSE(image->raycastTarget) << name;
        EXPECT_EQ(image->GetColor(), Color(1, 0.6f, 0, 0.9f)) << name;
    }
    // No frame runs before the check, so SetColor has to repaint the existing bars itself.
    frame->SetColor(Color(0, 0, 1, 1));
    EXPECT_EQ(Bar(*frame, "Left")->GameObject()->GetComponent<Image>()->GetColor(), Color(0, 0, 1, 1));
}

TEST_F(AdminOutlineFrameGeneratorTest, DefaultsKeepToTheVerticalSafeAreaWithInsetsRoundedHalfToEven) {
    // A landscape phone with a notch at the left; bottom inset 2.5 rounds to 2, top inset 3.5 to 4.
    Screen::SetSize(2400, 1080);
    Screen::SetSafeArea(Rect(90, 2.5f, 2220, 1074));
    AdminOutlineFrameGenerator* frame = CreateFrame();
    // The side bars fit between the horizontal ones: with a thickness of 12 the left bar starts at
    // 2 + 12 = 14 and ends at -(4 + 12) = -16. The inset of 90 at the left is ignored by default,
    // so that bar spans 0 to 12.
    ExpectPlacements(*frame, {
                                 {"Top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -16}, {0, -4}},
                                 {"Bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 2}, {0, 14}},
                                 {"Left", {0, 0}, {0, 1}, {0, 0.5f}, {0, 14}, {12, -16}},
                                 {"Right", {1, 0}, {1, 1}, {1, 0.5f}, {-12, 14}, {0, -16}},
                             });
}

TEST_F(AdminOutlineFrameGeneratorTest, HorizontalInsetsAndThicknessChangesApplyAtOnce) {
    Screen::SetSize(2400, 1080);
    Screen::SetSafeArea(Rect(90, 0, 2220, 1080));
    AdminOutlineFrameGenerator* frame = CreateFrame();
    // This is a plain field; the layout picks it up when SetThickness below relays the bars. Both
    // side insets are 90, as 2400 - 90 - 2220 = 90.
    frame->useHorizontalSafeArea = true;
    frame->SetThickness(10);
    ExpectPlacements(*frame, {
                                 {"Top", {0, 1}, {1, 1}, {0.5f, 1}, {90, -10}, {-90, 0}},
                                 {"Left", {0, 0}, {0, 1}, {0, 0.5f}, {90, 10}, {100, -10}},
                                 {"Right", {1, 0}, {1, 1}, {1, 0.5f}, {-100, 10}, {-90, -10}},
                             });
    // A negative thickness is clamped to 0, which leaves the bottom bar with no height: its upper
    // offset is inset 0 plus thickness 0.
    frame->SetThickness(-5);
    EXPECT_EQ(frame->thickness, 0);
    EXPECT_EQ(Bar(*frame, "Bottom")->OffsetMax(), Vector2(-90, 0));
}

TEST_F(AdminOutlineFrameGeneratorTest, AScreenOrSafeAreaChangeRelaysTheFrameOnTheNextFrame) {
    AdminOutlineFrameGenerator* frame = CreateFrame();
    EXPECT_EQ(Bar(*frame, "Top")->OffsetMax(), Vector2(0, 0));

    Screen::SetSize(720, 1280);
    Screen::SetSafeArea(Rect(0, 0, 720, 1200));
    EXPECT_EQ(Bar(*frame, "Top")->OffsetMax(), Vector2(0, 0)) << "nothing moves before the frame runs";
    engine.RunFrames(1);
    // The top inset is 1280 - 1200 = 80, and the left bar ends below the top bar at -(80 + 12) =
    // -92.
    EXPECT_EQ(Bar(*frame, "Top")->OffsetMax(), Vector2(0, -80));
    EXPECT_EQ(Bar(*frame, "Left")->OffsetMax(), Vector2(12, -92));
}

TEST_F(AdminOutlineFrameGeneratorTest, EnablingAgainCreatesNoSecondContainerOrBar) {
    AdminOutlineFrameGenerator* frame = CreateFrame();
    // Both ways of enabling are tried, through the object and through the component, since either
    // one may run the set-up again.
    frame->GameObject()->SetActive(false);
    frame->GameObject()->SetActive(true);
    frame->SetEnabled(false);
    frame->SetEnabled(true);
    EXPECT_EQ(frame->GetTransform()->ChildCount(), 1);
    Transform* container = frame->GetTransform()->Find("AdminOutlineCanvas");
    EXPECT_EQ(container->ChildCount(), 4);
    EXPECT_EQ(container->GameObject()->GetComponents<Canvas>().size(), 1u);
    EXPECT_EQ(container->GameObject()->GetComponents<CanvasGroup>().size(), 1u);
}

TEST_F(AdminOutlineFrameGeneratorTest, ReusesBarsTheSceneAlreadyProvides) {
    SceneObject* object = SceneObject::Create("AdminOutlineFrame");
    // The object stays inactive until the container and its bar exist, so the generator finds them
    // when it first wakes.
    object->SetActive(false);
    SceneObject* container =
        SceneObject::CreateWith<RectTransform>("AdminOutlineCanvas", object->GetTransform());
    SceneObject* top = SceneObject::CreateWith<RectTransform>("Top", container->GetTransform());
    auto* frame = object->AddComponent<AdminOutlineFrameGenerator>();
    object->SetActive(true);
    // One bar is reused and three are added; a second bar for the top edge would make five.
    EXPECT_EQ(container->GetTransform()->ChildCount(), 4);
    EXPECT_NE(top->GetComponent<Image>(), nullptr) << "an image is added to a bar that has none";
    EXPECT_EQ(Bar(*frame, "Top"), top->GetTransform());
}
