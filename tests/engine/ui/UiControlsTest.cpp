// Toggles and toggle groups; canvas scaling; layout with a content size fitter; nine-slice and
// text meshes.
#include <gtest/gtest.h>

#include <set>

#include "UiTestScene.h"
#include "engine/input/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "support/EngineHarness.h"
#include "support/UiInput.h"

using namespace eng;
using testing_support::EngineHarness;
using testing_support::UiInput;

namespace {

// The canvas and event system are made in the constructor's body because they need the running
// engine. The engine is declared before the input, which is built from it, so it is also destroyed
// after it.
class UiControlsTest : public ::testing::Test {
protected:
    UiControlsTest() : input(engine) {
        canvas = ui_test::MakeCanvas();
        ui_test::MakeEventSystem();
    }
    // Builds a toggle that starts off and writes each change into the journal, as "A+" for on and
    // "A-" for off. The name is kept as a pointer, so it must outlive the toggle; the tests pass
    // literals.
    Toggle* MakeToggle(const char* name, Rect area, ToggleGroup* group, std::vector<std::string>& journal) {
        auto* toggle =
            ui_test::MakeImage(name, canvas->GetTransform(), area)->GameObject()->AddComponent<Toggle>();
        toggle->SetIsOn(false);
        toggle->SetGroup(group);
        // The listener is added last, so the settings made above leave no entry in the journal.
        toggle->onValueChanged.AddListener(
            [&journal, name](bool on) { journal.push_back(std::string(name) + (on ? "+" : "-")); });
        return toggle;
    }
    EngineHarness engine;
    UiInput input;
    Canvas* canvas = nullptr;
};

// Follows a group through its three cases: choosing the first toggle itself, passing the choice on
// at a tap, and letting go of the last one only when allowed.
TEST_F(UiControlsTest, ToggleGroupKeepsExactlyOneOn) {
    auto* group = SceneObject::Create("Group")->AddComponent<ToggleGroup>();
    std::vector<std::string> journal;
    Toggle* a = MakeToggle("A", {0, 0, 100, 50}, group, journal);
    Toggle* b = MakeToggle("B", {0, 100, 100, 50}, group, journal);
    // Both toggles were made off; the group makes its choice by the end of this frame, so the
    // checks must come after it.
    engine.RunFrames(1);
    EXPECT_TRUE(a->IsOn());  // the group switched its first toggle on
    EXPECT_FALSE(b->IsOn());
    // Drops what the group's own choice recorded, leaving only the effects of the tap.
    journal.clear();

    input.TapObject(b->GameObject());
    EXPECT_TRUE(b->IsOn());
    EXPECT_FALSE(a->IsOn());
    // The order is part of the rule: the old toggle reports off before the new one reports on.
    EXPECT_EQ(journal, (std::vector<std::string>{"A-", "B+"}));

    input.TapObject(b->GameObject());  // the last one on stays on
    EXPECT_TRUE(b->IsOn());

    // The same tap on the same toggle now switches it off, and the group may be left with none on.
    group->allowSwitchOff = true;
    input.TapObject(b->GameObject());
    EXPECT_FALSE(b->IsOn());
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(UiControlsTest, SetIsOnWithoutNotifyRaisesNothingButShowsTheCheckMark) {
    std::vector<std::string> journal;
    Toggle* toggle = MakeToggle("T", {0, 0, 100, 50}, nullptr, journal);
    // The check mark is shown and hidden through its alpha, which the test reads straight after
    // each call, with no frame in between.
    toggle->graphic = ui_test::MakeImage("Check", toggle->GetTransform(), {0, 0, 20, 20});
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_FLOAT_EQ(toggle->graphic->Tint().a, 1);
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FLOAT_EQ(toggle->graphic->Tint().a, 0);
    EXPECT_TRUE(journal.empty());
    // The silent calls left the toggle off, so this is a real change and gives the journal's only
    // entry.
    toggle->SetIsOn(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"T+"}));
}

// The factor blends the two ratios by their logarithms. At 1600x600 they are 2 for width and 1 for
// height, so a match of 0.5 gives 2 to the power 0.5, about 1.414, where a plain average would
// give 1.5. At 3200x600 the ratios 4 and 1 give 2.
TEST_F(UiControlsTest, CanvasScalerBlendsWidthAndHeightLogarithmically) {
    struct Case {
        int width, height;
        float match;
        float expected;
    } cases[] = {
        {800, 600, 0, 1},     {1600, 1200, 0.5f, 2},          {1600, 600, 0, 2},
        {1600, 600, 1, 1},    {1600, 600, 0.5f, 1.41421356f}, {400, 600, 0, 0.5f},
        {3200, 600, 0.5f, 2},
    };
    auto* scaler = canvas->GameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {800, 600};
    for (const Case& c : cases) {
        Screen::SetSize(c.width, c.height);
        scaler->matchWidthOrHeight = c.match;
        // The scaler applies a new screen size or match during the frame, so the factor is read
        // only afterwards.
        engine.RunFrames(1);
        EXPECT_NEAR(canvas->ScaleFactor(), c.expected, 1e-4f)
            << c.width << "x" << c.height << " match " << c.match;
        auto* rect = canvas->GetRectTransform();
        // The canvas's own rectangle is in scaled units: a screen 3200 wide at factor 2 is 1600
        // units wide. The world rectangle below stays in pixels.
        EXPECT_NEAR(rect->GetRect().width * c.expected, static_cast<float>(c.width), 1e-2f);
        EXPECT_NEAR(rect->WorldRect().YMax(), static_cast<float>(c.height), 1e-2f);
    }
    // Expand: the largest factor at which all of the reference fits, so the canvas holds it both ways.
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    // Expand takes the smaller ratio: 1600x600 gives min(2, 1) = 1. The match is still 0.5 from
    // the last row above and would give 1.414 there, so it must be ignored. At 400x600 the factor
    // 0.5 makes the canvas 800 by 1200 units.
    for (const Case& c : {Case{1024, 768, 0, 1.28f}, Case{1600, 600, 0, 1}, Case{400, 600, 0, 0.5f}}) {
        Screen::SetSize(c.width, c.height);
        engine.RunFrames(1);
        EXPECT_NEAR(canvas->ScaleFactor(), c.expected, 1e-4f) << c.width << "x" << c.height << " expanded";
        const Rect area = canvas->GetRectTransform()->GetRect();
        // The small tolerance absorbs the rounding of dividing the screen size by the factor.
        EXPECT_GE(area.width, 800 - 1e-2f);
        EXPECT_GE(area.height, 600 - 1e-2f);
    }
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    // In this mode the factor is used as given; the screen is still 400x600 and no longer counts.
    scaler->scaleFactor = 1.5f;
    engine.RunFrames(1);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.5f);
}

TEST_F(UiControlsTest, VerticalLayoutWithContentSizeFitterStacksItemsAndGrows) {
    SceneObject* list = ui_test::MakeRect("List", canvas->GetTransform(), {0, 0, 300, 10});
    auto* group = list->AddComponent<VerticalLayoutGroup>();
    // The checks below fix the order as left, right, top, bottom: items start at x 10, 5 below the
    // top, with 15 left under the last one.
    group->padding = {10, 10, 5, 15};
    group->spacing = 4;
    // Otherwise spare height would be shared out among the items, and they would not keep their
    // preferred heights.
    group->childForceExpandHeight = false;
    // The fitter replaces the list's own height of 10 with the height its content asks for.
    list->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    const float heights[] = {30, 50, 20};
    std::vector<RectTransform*> items;
    for (float h : heights) {
        SceneObject* item = ui_test::MakeRect("Item", list->GetTransform(), {0, 0, 10, 10});
        item->AddComponent<LayoutElement>()->preferredHeight = h;
        items.push_back(static_cast<RectTransform*>(item->GetTransform()));
    }
    // This child must add neither its height nor another gap to the list.
    SceneObject* ignored = ui_test::MakeRect("Ignored", list->GetTransform(), {0, 0, 10, 10});
    ignored->AddComponent<LayoutElement>()->ignoreLayout = true;
    engine.RunFrames(1);

    auto* listRect = static_cast<RectTransform*>(list->GetTransform());
    // Padding, three items and two gaps come to 128.
    EXPECT_FLOAT_EQ(listRect->GetRect().height, 5 + 30 + 4 + 50 + 4 + 20 + 15);
    // Positions grow upwards, so the walk starts below the top padding and goes down by one item
    // and one gap each time.
    float top = listRect->WorldRect().YMax() - 5;
    for (size_t i = 0; i < items.size(); ++i) {
        Rect r = items[i]->WorldRect();
        EXPECT_FLOAT_EQ(r.YMax(), top) << i;
        EXPECT_FLOAT_EQ(r.height, heights[i]) << i;
        EXPECT_FLOAT_EQ(r.x, 10) << i;
        // The items were made 10 wide; the group stretches them to the list's 300 less 10 of
        // padding on each side.
        EXPECT_FLOAT_EQ(r.width, 280) << i;
        top -= heights[i] + 4;
    }

    // An inactive item takes its gap with it: 128 - 50 - 4 = 74.
    items[1]->GameObject()->SetActive(false);
    engine.RunFrames(1);
    EXPECT_FLOAT_EQ(listRect->GetRect().height, 5 + 30 + 4 + 20 + 15);
}

TEST_F(UiControlsTest, NineSliceBuildsNineQuadsOnTheBorders) {
    auto texture = std::make_shared<Texture2D>(64, 64);
    Image* image = ui_test::MakeImage("Panel", canvas->GetTransform(), {0, 0, 200, 100});
    // The border order is left, bottom, right, top, as the edges checked below show.
    image->SetSprite(Sprite::Create(texture, {}, {10, 8, 12, 6}));
    image->SetType(Image::Type::Sliced);
    engine.RunFrames(1);

    const MeshBuilder& mesh = image->GetMesh();
    // Nine quads of four vertices each: neighbouring quads do not share vertices, or a grid of 16
    // would do.
    ASSERT_EQ(mesh.VertexCount(), 36);
    EXPECT_EQ(mesh.TriangleCount(), 18);
    // The sets drop repeated coordinates, leaving the four grid lines of each axis. The borders
    // keep their size while the centre takes the rest: 200 - 10 - 12 = 178 wide and 100 - 8 - 6 =
    // 86 high.
    std::set<float> xs, ys;
    for (const UIVertex& v : mesh.Vertices()) {
        xs.insert(v.position.x);
        ys.insert(v.position.y);
    }
    Rect r = static_cast<RectTransform*>(image->GetTransform())->GetRect();
    EXPECT_EQ(xs, (std::set<float>{r.XMin(), r.XMin() + 10, r.XMax() - 12, r.XMax()}));
    EXPECT_EQ(ys, (std::set<float>{r.YMin(), r.YMin() + 8, r.YMax() - 6, r.YMax()}));

    image->SetFillCenter(false);
    engine.RunFrames(1);
    // Without the centre, eight quads of four vertices remain.
    EXPECT_EQ(image->GetMesh().VertexCount(), 32);
    // The sprite and type were set in separate calls before the first frame, yet they cost a
    // single rebuild together.
    EXPECT_EQ(image->RebuildCount(), 2);  // once per frame that changed it
}

// A space at the end of a wrapped line does not count towards its width: "aa bb" is 5 x 6 = 30 and
// fits a width of 30, though the space after it would make 36.
TEST_F(UiControlsTest, TextWrapsByWordsWithTheFixedFont) {
    // Size 10: 6 px advances, 12 px lines.
    struct Case {
        const char* text;
        float width;
        int lines;
    } cases[] = {
        {"hello world", 66, 1},                             // 11 glyphs of 6 px fit exactly
        {"hello world", 65, 2},                             // breaks at the space
        {"hello world", 200, 1},    {"abcdefghij", 30, 2},  // a long word breaks anywhere: 5 + 5
        {"one\ntwo three", 200, 2},                         // explicit break
        {"aa bb cc dd", 30, 2},                             // "aa bb " + "cc dd"
    };
    auto* label = ui_test::MakeRect("Label", canvas->GetTransform(), {0, 0, 100, 500})->AddComponent<Text>();
    label->SetFontSize(10);
    for (const Case& c : cases) {
        // A height of 500 leaves room for all the lines, so only the width decides the count. No
        // frame runs here: the line count must follow the new size and text by itself.
        static_cast<RectTransform*>(label->GetTransform())->SetSizeDelta({c.width, 500});
        label->SetText(c.text);
        EXPECT_EQ(label->LineCount(), c.lines) << c.text << " in " << c.width;
    }
    label->SetText("aa bb cc dd");
    // 13 units hold one line of 12, but not two, which need 24.
    static_cast<RectTransform*>(label->GetTransform())->SetSizeDelta({30, 13});
    EXPECT_EQ(label->LineCount(), 1);  // the second line is truncated
    engine.RunFrames(1);
    // Spaces advance the line but get no quad, so five characters give four quads.
    EXPECT_EQ(label->GetMesh().VertexCount(), 4 * 4);  // "aa bb": four visible glyphs
    EXPECT_EQ(label->GetMesh().Glyphs(), (std::vector<char32_t>{U'a', U'a', U'b', U'b'}));
}

TEST_F(UiControlsTest, ALabelLowerThanItsLineStillDrawsItCentred) {
    // A 12-unit line in rectangles 8 and 0 units high: the line overflows, it never vanishes.
    for (float height : {8.0f, 0.0f}) {
        auto* label =
            ui_test::MakeRect("Low", canvas->GetTransform(), {0, 100, 200, height})->AddComponent<Text>();
        label->SetFontSize(10);
        label->SetAlignment(TextAnchor::MiddleLeft);
        label->SetText("abc\ndef");
        engine.RunFrames(1);
        // The exception holds for the first line alone: "def" is still cut off.
        EXPECT_EQ(label->LineCount(), 1) << "only the first line, in " << height;
        EXPECT_EQ(label->GetMesh().Glyphs(), (std::vector<char32_t>{U'a', U'b', U'c'}));
        Rect r = label->GetRectTransform()->GetRect();
        const auto& vertices = label->GetMesh().Vertices();
        ASSERT_FALSE(vertices.empty());
        // The first two vertices are at the glyph's lower and upper edges, so their sum is twice
        // its middle and can be compared with twice the rectangle's centre.
        EXPECT_FLOAT_EQ(vertices[0].position.y + vertices[1].position.y, 2 * r.Center().y) << "centred";
        // Removes the label at once, so that the next height starts with a clean scene.
        DestroyImmediate(label->GameObject());
    }
}

TEST_F(UiControlsTest, RichTextTagsTakeNoRoomAndColourTheirGlyphs) {
    auto* label =
        ui_test::MakeRect("Rich", canvas->GetTransform(), {0, 0, 500, 100})->AddComponent<RichText>();
    label->SetFontSize(10);
    // An unknown tag such as "<oops>" is not dropped but shown as ordinary text, and so it does
    // take room.
    label->SetText("a<b>b</b><color=#FF0000>c</color><size=20>d</size><oops>");
    EXPECT_EQ(label->VisibleText(), "abcd<oops>");
    // a, b and c take 6 each, d at size 20 takes 12 and the six characters of "<oops>" 36: 66 in
    // all.
    EXPECT_FLOAT_EQ(label->GetPreferredSize(Axis::Horizontal), 3 * 6 + 12 + 6 * 6);
    engine.RunFrames(1);
    const auto& vertices = label->GetMesh().Vertices();
    ASSERT_GE(vertices.size(), 12u);
    // Each glyph has four vertices, so vertex 8 is the first of c, the third glyph. Vertex 0
    // belongs to a, which the colour tag must not touch.
    EXPECT_EQ(vertices[8].color, Color32(255, 0, 0, 255));
    EXPECT_EQ(vertices[0].color, Color32(255, 255, 255, 255));
}

TEST_F(UiControlsTest, AnOversizedSizeTagIsClampedAndTheLabelBesideItStillDraws) {
    auto* normal =
        ui_test::MakeRect("Normal", canvas->GetTransform(), {0, 0, 500, 100})->AddComponent<RichText>();
    normal->SetText("ok");
    auto* huge =
        ui_test::MakeRect("Huge", canvas->GetTransform(), {0, 100, 1500, 1200})->AddComponent<RichText>();
    huge->SetFontSize(10);
    // Forty nines are beyond the range of a float and of a 64-bit integer, so reading the number
    // must cope with overflow before any limit is applied.
    huge->SetText("<size=" + std::string(40, '9') + ">x</size><size=>y</size>");
    engine.RunFrames(2);
    EXPECT_EQ(normal->GetMesh().Glyphs(), (std::vector<char32_t>{U'o', U'k'}));
    EXPECT_EQ(huge->VisibleText(), "x<size=>y</size>") << "a tag without a number is drawn as text";
    // The size is held at 1000, so x is 600 wide. The 15 characters of "<size=>y</size>" are drawn
    // at the label's size 10 and add 90.
    EXPECT_FLOAT_EQ(huge->GetPreferredSize(Axis::Horizontal), 1000 * 0.6f + 15 * 6);
    EXPECT_FALSE(huge->GetMesh().Glyphs().empty());
    EXPECT_EQ(engine.log().Count(LogLevel::Error), 0u);
}

// A size tag from outside cannot make glyphs taller than their label, and what a label draws stays within
// its rectangle (with half a line for accents), so it never covers its neighbours.
TEST_F(UiControlsTest, ALabelsGlyphsStayWithinItsRectangle) {
    auto* label =
        ui_test::MakeRect("Boxed", canvas->GetTransform(), {100, 100, 300, 40})->AddComponent<RichText>();
    label->SetFontSize(20);
    label->SetText("<size=9999999>W</size>");
    engine.RunFrames(1);
    const auto& vertices = label->GetMesh().Vertices();
    ASSERT_EQ(vertices.size(), 4u);
    // The highest and lowest points are searched for, so the check does not depend on the order of
    // the quad's corners.
    float top = vertices[0].position.y, bottom = top;
    for (const auto& v : vertices) {
        top = std::max(top, v.position.y);
        bottom = std::min(bottom, v.position.y);
    }
    EXPECT_LE(top - bottom, 40 * 1.5f) << "at most the label's height";
    bool found = false;
    for (const DrawCommand& command : BuildDrawList()) {
        // The list covers the whole scene, so commands that come from other objects are passed
        // over.
        if (command.source != label) continue;
        found = true;
        ASSERT_TRUE(command.clipped);
        const Rect area = label->GetRectTransform()->WorldRect();
        // The margin on each side is half the font size of 20, plus 0.5 of slack.
        EXPECT_GE(command.clipRect.XMin(), area.XMin() - 10.5f);
        EXPECT_LE(command.clipRect.XMax(), area.XMax() + 10.5f);
        EXPECT_GE(command.clipRect.YMin(), area.YMin() - 10.5f);
        EXPECT_LE(command.clipRect.YMax(), area.YMax() + 10.5f);
    }
    // Without this the test would pass unchecked if the label had drawn nothing at all.
    EXPECT_TRUE(found);
}

TEST_F(UiControlsTest, GlyphsOfALineThatMixesSizesKeepTheirOwnSizeOnTheLinesBottom) {
    auto* label =
        ui_test::MakeRect("Mixed", canvas->GetTransform(), {0, 0, 500, 100})->AddComponent<RichText>();
    label->SetFontSize(10);
    label->SetText("a<size=30>b</size>c");
    engine.RunFrames(1);
    const auto& vertices = label->GetMesh().Vertices();
    ASSERT_EQ(vertices.size(), 12u);
    // Gives the highest or lowest y of one glyph's quad; the quads follow the text, so 0 is a, 1
    // is b and 2 is c.
    auto span = [&](size_t quad, bool top) {
        float value = vertices[quad * 4].position.y;
        for (size_t i = quad * 4; i < quad * 4 + 4; ++i)
            value = top ? std::max(value, vertices[i].position.y) : std::min(value, vertices[i].position.y);
        return value;
    };
    auto height = [&](size_t quad) { return span(quad, true) - span(quad, false); };
    // Size 30 against 10 gives three times the height.
    EXPECT_FLOAT_EQ(height(1), 3 * height(0)) << "the large glyph";
    EXPECT_FLOAT_EQ(height(2), height(0)) << "the glyph after the tag is back to the label's size";
    // The glyphs share their lower edge, so the large one grows upwards only and neither neighbour
    // is centred beside it.
    EXPECT_FLOAT_EQ(span(0, false), span(1, false));
    EXPECT_FLOAT_EQ(span(2, false), span(1, false));
}

}  // namespace
