// Slider: clamping and whole numbers, fill and handle anchors, press and drag along the track.
#include <vector>

#include "UiControlsFixture.h"
#include "engine/ui/Slider.h"

using namespace eng;

namespace {

// Builds sliders on a fixed 400-wide track and checks that values set by code, pointer or keys end
// up in range and move the fill and handle anchors. MakeSlider wires the parts and logs the change
// events in a list shared by all sliders of a test. Pointer tests turn a fraction of the track
// into a screen point and compare the resulting value. Tests that build several sliders destroy
// one before making the next, since they all occupy the same place.
class UiControlsSlider : public UiControlsFixture {
protected:
    // A 400 x 20 slider at (100, 100) with a fill and a handle spanning the whole track.
    Slider* MakeSlider() {
        auto* slider =
            ui_test::MakeImage("Slider", root(), {100, 100, 400, 20})->GameObject()->AddComponent<Slider>();
        SceneObject* fillArea = ui_test::MakeRect("Fill Area", slider->GetTransform(), {0, 0, 400, 20});
        slider->fillRect = RectOf(ui_test::MakeRect("Fill", fillArea->GetTransform(), {}));
        // Both x anchors start at 0, so the fill has no width until the slider moves the right
        // one: at 0.25 it covers 100 of the 400 units. The y anchors stretch it over the height.
        slider->fillRect->SetPlacement({0, 0}, {0, 1}, {0.5f, 0.5f}, {}, {});
        SceneObject* handleArea = ui_test::MakeRect("Handle Area", slider->GetTransform(), {0, 0, 400, 20});
        slider->handleRect =
            RectOf(ui_test::MakeImage("Handle", handleArea->GetTransform(), {})->GameObject());
        // The two x anchors stay together, so the handle keeps its own width of 20 and only its
        // position changes.
        slider->handleRect->SetPlacement({0, 0}, {0, 1}, {0.5f, 0.5f}, {}, {20, 0});
        slider->onValueChanged.AddListener([this](float v) { values.push_back(v); });
        return slider;
    }
    static RectTransform* RectOf(SceneObject* object) {
        return static_cast<RectTransform*>(object->GetTransform());
    }
    // Fraction 0.75 gives x = 100 + 300 = 400; y 110 is the middle of the 20-high track.
    static Vector2 TrackPoint(float fraction) { return {100 + 400 * fraction, 110}; }

    std::vector<float> values;
};

struct RangeCase {
    float min, max;
    bool whole;
    float set;
    float expected;
    float normalized;
};

// Values are clamped and, where asked, rounded: 6.6 becomes 7 and 42 becomes 10. The normalized
// value is the share of the range, so 2.5 in -5 to 5 gives 7.5 / 10 = 0.75.
TEST_F(UiControlsSlider, ValueStaysInRangeAndWholeAndDrivesTheAnchors) {
    const RangeCase cases[] = {
        {0, 1, false, 0.25f, 0.25f, 0.25f}, {0, 1, false, 7, 1, 1},       {0, 1, false, -3, 0, 0},
        {0, 10, true, 3.4f, 3, 0.3f},       {0, 10, true, 6.6f, 7, 0.7f}, {-5, 5, false, 2.5f, 2.5f, 0.75f},
        {0, 10, true, 42, 10, 1},
    };
    for (const RangeCase& c : cases) {
        Slider* slider = MakeSlider();
        // The range is set before the value because SetValue clamps to the range in force at that
        // moment.
        slider->SetMinValue(c.min);
        slider->SetMaxValue(c.max);
        slider->SetWholeNumbers(c.whole);
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->GetValue(), c.expected) << c.set;
        EXPECT_FLOAT_EQ(slider->NormalizedValue(), c.normalized) << c.set;
        EXPECT_FLOAT_EQ(slider->fillRect->AnchorMax().x, c.normalized);
        EXPECT_FLOAT_EQ(slider->handleRect->AnchorMin().x, c.normalized);
        EXPECT_FLOAT_EQ(slider->handleRect->AnchorMax().x, c.normalized);
        DestroyImmediate(slider->GameObject());
    }
}

TEST_F(UiControlsSlider, NarrowingTheRangeClampsTheValueAndNotifies) {
    Slider* slider = MakeSlider();
    slider->SetMaxValue(10);
    slider->SetValue(8);
    // Lowering the maximum pulls 8 down to 5 and raises an event. The silent set to 2 raises none,
    // and setting 2 again changes nothing, so only 8 and 5 are logged.
    slider->SetMaxValue(5);
    EXPECT_FLOAT_EQ(slider->GetValue(), 5);
    slider->SetValueWithoutNotify(2);
    slider->SetValue(2);
    EXPECT_EQ(values, (std::vector<float>{8, 5}));
}

TEST_F(UiControlsSlider, PressAndDragSetTheValueAlongTheDirection) {
    struct Case {
        Slider::Direction direction;
        float from, to;
        float expected;
    };
    // Right to left mirrors the track: a press at 0.1 gives 90, and a drag to 0.75 gives 25.
    for (Case c : {Case{Slider::Direction::LeftToRight, 0.1f, 0.75f, 75},
                   Case{Slider::Direction::RightToLeft, 0.1f, 0.75f, 25}}) {
        Slider* slider = MakeSlider();
        slider->SetMaxValue(100);
        slider->SetWholeNumbers(true);
        slider->SetDirection(c.direction);
        engine.RunFrames(1);
        input.Tap(TrackPoint(c.from));
        EXPECT_FLOAT_EQ(slider->GetValue(), c.direction == Slider::Direction::LeftToRight ? 10 : 90);
        input.Drag(TrackPoint(c.from), TrackPoint(c.to));
        EXPECT_FLOAT_EQ(slider->GetValue(), c.expected);
        // The track ends at x 500 and y 120, so the pointer leaves it both ways; the drag still
        // holds the slider and its value stops at the end.
        input.Drag(TrackPoint(c.to), {700, 300});
        EXPECT_FLOAT_EQ(slider->GetValue(), c.direction == Slider::Direction::LeftToRight ? 100 : 0)
            << "clamped past the end";
        DestroyImmediate(slider->GameObject());
    }
}

TEST_F(UiControlsSlider, ArrowKeysStepTheSelectedSlider) {
    Slider* slider = MakeSlider();
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    // Keys go to the selected control, so selection comes first. With whole numbers a press moves
    // by one: 0, 1, 2, then back to 1.
    slider->Select();
    input.PressKey(KeyCode::RightArrow);
    input.PressKey(KeyCode::RightArrow);
    input.PressKey(KeyCode::LeftArrow);
    EXPECT_FLOAT_EQ(slider->GetValue(), 1);
}

}  // namespace
