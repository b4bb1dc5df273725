// Redraws: an idle scene draws nothing; each kind of change draws exactly one frame, within a
// damage rectangle that covers the change and little else.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "UiTestScene.h"
#include "engine/core/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RedrawTracker.h"
#include "engine/ui/Text.h"
#include "support/EngineHarness.h"

using namespace eng;
using testing_support::EngineHarness;

namespace {

// Counts how often the redraw tracker really draws, and with which damage rectangle, when a known
// scene changes or stays still. The fixture hooks the tracker into the Draw stage with a counting
// renderer, builds the scene and runs it until it is quiet. A test then notes the draw count,
// makes one change, runs several frames and compares. A damage rectangle means a partial redraw,
// and an empty optional means the whole frame was drawn.
class CountingRenderer : public FrameRenderer {
public:
    // Tells the tracker whether the target still holds the last picture. A partial redraw depends
    // on that, because the pixels outside the damage are left as they were.
    bool keepsFrame = true;
    int draws = 0;
    int presents = 0;
    // Describes the latest draw and is not reset in between, so it says something about a change
    // only once the draw count has gone up.
    std::optional<Rect> damage;
    size_t commandCount = 0;

    void DrawFrame(const std::vector<DrawCommand>& commands, const std::optional<Rect>& area) override {
        ++draws;
        damage = area;
        commandCount = commands.size();
    }
    void Present() override { ++presents; }
    bool KeepsPresentedFrame() const override { return keepsFrame; }
};

// A 1280 x 720 screen: a full-screen backdrop, a small panel, a label, a picture, a faded group
// holding a badge, a clipped strip and a hidden tile.
struct Scene {
    // The raw pointers are borrowed from the built scene and are not deleted through this struct.
    Canvas* canvas = nullptr;
    Image* backdrop = nullptr;
    Image* panel = nullptr;
    Text* label = nullptr;
    RawImage* picture = nullptr;
    // Shared with the picture, so that a test can write into the texture while it is on display.
    std::shared_ptr<Texture2D> pixels;
    CanvasGroup* group = nullptr;
    Image* badge = nullptr;
    RectMask* mask = nullptr;
    SceneObject* hidden = nullptr;
};

Scene BuildScene() {
    Scene s;
    s.canvas = ui_test::MakeCanvas();
    Transform* root = s.canvas->GetTransform();
    s.backdrop = ui_test::MakeImage("Backdrop", root, {0, 0, 1280, 720});
    s.panel = ui_test::MakeImage("Panel", root, {100, 100, 40, 20});
    s.label = ui_test::MakeRect("Label", root, {300, 100, 200, 30})->AddComponent<Text>();
    s.label->SetText("Bonjour");
    s.picture = ui_test::MakeRect("Picture", root, {600, 100, 64, 64})->AddComponent<RawImage>();
    s.pixels = std::make_shared<Texture2D>(4, 4);
    s.picture->SetTexture(s.pixels);
    SceneObject* groupObject = ui_test::MakeRect("Group", root, {800, 100, 100, 100});
    s.group = groupObject->AddComponent<CanvasGroup>();
    // Child rectangles are relative to their parent: 10 inside a group at 800 puts the badge at
    // 810, 110 on screen.
    s.badge = ui_test::MakeImage("Badge", groupObject->GetTransform(), {10, 10, 30, 30});
    SceneObject* strip = ui_test::MakeRect("Strip", root, {100, 400, 200, 50});
    s.mask = strip->AddComponent<RectMask>();
    // Twice as wide as its mask, so the part from x 300 to 500 is clipped and appears when the
    // mask is turned off.
    ui_test::MakeImage("StripContent", strip->GetTransform(), {0, 0, 400, 50});
    s.hidden = ui_test::MakeImage("Hidden", root, {1000, 500, 50, 50})->GameObject();
    // Built first and then switched off, so that activating it later tests an existing object and
    // not an added one.
    s.hidden->SetActive(false);
    return s;
}

RectTransform* RectOf(Component* component) { return static_cast<RectTransform*>(component->GetTransform()); }

// Edges may coincide, so a rectangle covers itself. There is no tolerance.
bool Covers(const Rect& outer, const Rect& inner) {
    return outer.XMin() <= inner.XMin() && outer.YMin() <= inner.YMin() && outer.XMax() >= inner.XMax() &&
           outer.YMax() >= inner.YMax();
}

class UiRedrawTest : public ::testing::Test {
protected:
    // Declared first, so the harness is constructed before the renderer and the scene and
    // destroyed after them.
    EngineHarness harness;
    CountingRenderer renderer;
    Scene scene;

    void SetUp() override {
        // Added before any frame runs, so the very first draw is counted too. The tracker decides
        // in each Draw stage whether the renderer is called.
        Engine::AddHook(FrameStage::Draw, [this] { RedrawTracker::DrawIfDirty(renderer); });
        scene = BuildScene();
        // Lets the first draw and its follow-up work pass, so that a test starts from a scene with
        // nothing left to redraw.
        harness.RunFrames(3);
    }
};

TEST_F(UiRedrawTest, AnIdleSceneDrawsAndPresentsNothing) {
    int drawn = renderer.draws;
    ASSERT_GE(drawn, 1);
    harness.RunFrames(120);
    harness.Advance(10);
    EXPECT_EQ(renderer.draws, drawn);
    // Presents are compared with draws, which also shows that the draws made during set-up were
    // presented once each.
    EXPECT_EQ(renderer.presents, drawn);
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct ChangeCase {
    std::string name;
    std::function<void(Scene&)> change;
    Rect changedArea;  // screen pixels the change touches (old and new place)
};

class UiRedrawChangeTest : public UiRedrawTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(UiRedrawChangeTest, DrawsExactlyOneFrameCoveringTheChange) {
    const ChangeCase& c = GetParam();
    int before = renderer.draws;
    c.change(scene);
    // Ten frames are far more than one redraw needs, so a change that kept redrawing would push
    // the count past one.
    harness.RunFrames(10);
    EXPECT_EQ(renderer.draws, before + 1);
    EXPECT_EQ(renderer.presents, before + 1);
    ASSERT_TRUE(renderer.damage.has_value()) << "a small change is drawn in its damage rectangle";
    EXPECT_TRUE(Covers(*renderer.damage, c.changedArea));
    // The bound is 250,000 pixels against 921,600 for the whole screen, so damage that grew to
    // nearly everything would fail.
    EXPECT_LT(renderer.damage->width * renderer.damage->height, 4 * 250 * 250);
}

// Areas are in screen coordinates, also for nested objects: the faded group is checked by its
// badge at 810, 110, and the mask by the strip it uncovers from x 300 to 500.
INSTANTIATE_TEST_SUITE_P(
    Changes, UiRedrawChangeTest,
    ::testing::Values(
        ChangeCase{"Colour", [](Scene& s) { s.panel->SetColor(Color::red); }, {100, 100, 40, 20}},
        ChangeCase{"Tint",
                   [](Scene& s) {
                       s.panel->SetTint({1, 1, 1, 0.5f});
                   },
                   {100, 100, 40, 20}},
        ChangeCase{"Move",
                   [](Scene& s) {
                       // The panel leaves 100..140 by 100..120 and lands on 150..190 by 120..140.
                       // Both places must be redrawn, so the area runs from 100, 100 and measures
                       // 90 by 40.
                       RectOf(s.panel)->SetAnchoredPosition({150, 120});
                   },
                   {100, 100, 90, 40}},
        ChangeCase{"Resize",
                   [](Scene& s) {
                       RectOf(s.panel)->SetSizeDelta({80, 20});
                   },
                   {100, 100, 80, 20}},
        ChangeCase{"Text", [](Scene& s) { s.label->SetText("Au revoir"); }, {300, 120, 60, 10}},
        ChangeCase{"TexturePixels",
                   [](Scene& s) {
                       // Writes to the texture without touching the picture that shows it, so the
                       // tracker has to notice the new pixels through the texture.
                       s.pixels->SetPixel(1, 1, {255, 0, 0, 255});
                   },
                   {600, 100, 64, 64}},
        ChangeCase{"TextureReplaced",
                   [](Scene& s) { s.picture->SetTexture(std::make_shared<Texture2D>(8, 8)); },
                   {600, 100, 64, 64}},
        ChangeCase{"GroupAlpha", [](Scene& s) { s.group->alpha = 0.5f; }, {810, 110, 30, 30}},
        ChangeCase{
            "Deactivated", [](Scene& s) { s.panel->GameObject()->SetActive(false); }, {100, 100, 40, 20}},
        ChangeCase{"Activated", [](Scene& s) { s.hidden->SetActive(true); }, {1000, 500, 50, 50}},
        ChangeCase{"GraphicDisabled", [](Scene& s) { s.panel->SetEnabled(false); }, {100, 100, 40, 20}},
        ChangeCase{"MaskOff", [](Scene& s) { s.mask->SetEnabled(false); }, {300, 400, 200, 50}},
        ChangeCase{"Added",
                   [](Scene& s) {
                       ui_test::MakeImage("New", s.canvas->GetTransform(), {700, 300, 20, 20});
                   },
                   {700, 300, 20, 20}},
        ChangeCase{"Destroyed", [](Scene& s) { Destroy(s.panel->GameObject()); }, {100, 100, 40, 20}},
        ChangeCase{"Material",
                   [](Scene& s) {
                       // A material mark alone draws nothing, as a later test shows; the colour is
                       // what makes the difference visible.
                       s.panel->SetMaterialDirty();
                       s.panel->SetColor(Color::blue);
                   },
                   {100, 100, 40, 20}}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

TEST_F(UiRedrawTest, AMarkWithoutAVisibleDifferenceDrawsNothing) {
    int before = renderer.draws;
    scene.panel->SetMaterialDirty();
    scene.panel->SetVerticesDirty();
    // Sets the position it already has. Like the two marks above, it leaves the picture as it was,
    // so a mark must lead to a comparison and not straight to a draw.
    RectOf(scene.panel)->SetAnchoredPosition(RectOf(scene.panel)->AnchoredPosition());
    harness.RunFrames(5);
    EXPECT_EQ(renderer.draws, before);
}

TEST_F(UiRedrawTest, WholeFramesWhenTheChangeIsLargeTheOrderChangesOrTheTargetForgets) {
    struct Case {
        const char* name;
        // The cases share one scene and their changes add up. The one that clears `keepsFrame`
        // stands last, since it would force whole frames on any case after it.
        std::function<void(Scene&, CountingRenderer&)> change;
    } cases[] = {
        {"backdrop colour", [](Scene& s, CountingRenderer&) { s.backdrop->SetColor(Color::gray); }},
        {"order", [](Scene& s, CountingRenderer&) { s.panel->GetTransform()->SetAsFirstSibling(); }},
        {"target forgets its pixels",
         [](Scene& s, CountingRenderer& r) {
             r.keepsFrame = false;
             // Losing the old pixels is not itself a change here, so a small recolouring triggers
             // the draw. With the pixels kept, that would have been a partial redraw.
             s.panel->SetColor(Color::green);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int before = renderer.draws;
        c.change(scene, renderer);
        harness.RunFrames(5);
        EXPECT_EQ(renderer.draws, before + 1);
        EXPECT_FALSE(renderer.damage.has_value());
    }
}

// A web page or a video covering most of the screen: a new frame of it redraws its rectangle only,
// while the same picture moved, or a new picture in its place, is still drawn whole.
TEST_F(UiRedrawTest, ANewFrameOfALargePictureRedrawsOnlyItsRectangle) {
    // Covers 640 of the 720 rows, about 89 percent of the screen, so an ordinary change of this
    // size would be drawn whole.
    RawImage* page =
        ui_test::MakeRect("Page", scene.canvas->GetTransform(), {0, 0, 1280, 640})->AddComponent<RawImage>();
    auto frame = std::make_shared<Texture2D>(16, 8);
    page->SetTexture(frame);
    harness.RunFrames(3);
    int before = renderer.draws;
    // A single pixel is enough to count as a new frame, and the damage is the picture's full
    // rectangle, not that pixel's share of it.
    frame->SetPixel(3, 3, {10, 20, 30, 255});
    harness.RunFrames(5);
    EXPECT_EQ(renderer.draws, before + 1);
    ASSERT_TRUE(renderer.damage.has_value()) << "a new page frame redrew the whole screen";
    EXPECT_TRUE(Covers(*renderer.damage, {0, 0, 1280, 640}));
    EXPECT_LT(renderer.damage->YMax(), 650) << "the damage reaches into the bar above the page";
    // No margin: the frame alone covers what is redrawn, so nothing under it needs drawing.
    EXPECT_EQ(*renderer.damage, Rect(0, 0, 1280, 640));

    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"moved",
         [&] {
             RectOf(page)->SetAnchoredPosition({0, -40});
         }},
        {"another picture", [&] { page->SetTexture(std::make_shared<Texture2D>(16, 8)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        before = renderer.draws;
        // Neither change is new content in the same texture at the same place, so the exception
        // for a new picture frame does not apply.
        c.change();
        harness.RunFrames(5);
        EXPECT_EQ(renderer.draws, before + 1);
        EXPECT_FALSE(renderer.damage.has_value());
    }
}

TEST_F(UiRedrawTest, SortingOrderAndMarkAllRedraw) {
    Canvas* top = ui_test::MakeCanvas("Top", 5);
    ui_test::MakeImage("TopImage", top->GetTransform(), {100, 100, 40, 20});
    harness.RunFrames(3);
    int before = renderer.draws;
    // The image sits exactly over the panel, so dropping its canvas below the full-screen backdrop
    // hides it.
    top->sortingOrder = -1;  // now under the backdrop: the picture changes
    harness.RunFrames(3);
    EXPECT_EQ(renderer.draws, before + 1);
    // Asks for a redraw although nothing changed, and gets a whole frame. The count is still
    // measured from the first baseline, hence 2.
    RedrawTracker::MarkAll();
    harness.RunFrames(3);
    EXPECT_EQ(renderer.draws, before + 2);
    EXPECT_FALSE(renderer.damage.has_value());
}

TEST_F(UiRedrawTest, ADrawnFrameAsksForTheNextFrameAndAnIdleOneDoesNot) {
    scene.panel->SetColor(Color::red);
    harness.RunFrames(1);
    // Zero asks the main loop to run again at once after a draw. The following frame finds nothing
    // to draw and returns a positive wait, so an idle program can sleep.
    EXPECT_EQ(Engine::SecondsUntilNextWork(), 0);
    harness.RunFrames(1);
    EXPECT_GT(Engine::SecondsUntilNextWork(), 0);
}

}  // namespace
