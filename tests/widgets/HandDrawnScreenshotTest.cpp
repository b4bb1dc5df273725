// A small scene of hand-drawn widgets — an arrow, a filled square showing a picture and a stroke
// around it — drawn headless and written as a PNG to look at; the test checks that ink landed where
// each widget stands.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/input/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "platform/sdl/SdlDisplay.h"
#include "support/EngineHarness.h"
#include "widgets/CornerArrowUI.h"
#include "widgets/IrregularSquareUI.h"
#include "widgets/IrregularSquareUIStroke.h"

using namespace eng;

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 300;
const Color kPaper{0.97f, 0.95f, 0.9f, 1};

// A 64 × 64 picture: a sky-to-grass gradient crossed by diagonal stripes.
std::shared_ptr<Sprite> StripedPicture() {
    auto texture = std::make_shared<Texture2D>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool stripe = ((x + y) / 8) % 2 == 0;
            const auto sky = static_cast<uint8_t>(255 - y * 2);
            texture->SetPixel(x, y, stripe ? Rgba8{250, 200, 60, 255} : Rgba8{60, sky, 120, 255});
        }
    return Sprite::Create(texture);
}

class HandDrawnScreenshotTest : public ::testing::Test {
protected:
    HandDrawnScreenshotTest() {
        Screen::Reset();
        plat::DisplayOptions options;
        options.headless = true;
        options.window.width = kWidth;
        options.window.height = kHeight;
        options.background = kPaper;
        std::string error;
        display = plat::SdlDisplay::Create(options, &error);
        EXPECT_TRUE(display) << error;
        if (display) display->InstallHooks();
        SceneObject* root = SceneObject::CreateWith<RectTransform>("Canvas");
        canvas = root->AddComponent<Canvas>();
        canvas->FitToScreen();
    }
    ~HandDrawnScreenshotTest() override { Screen::Reset(); }

    // A widget placed by its bottom-left corner in screen pixels, configured before it wakes.
    template <class T>
    T* Place(Rect area, Color colour, const std::function<void(T&)>& configure) {
        SceneObject* object =
            SceneObject::CreateWith<RectTransform>(typeid(T).name(), canvas->GetTransform());
        auto* rect = static_cast<RectTransform*>(object->GetTransform());
        rect->SetPlacement(Vector2::zero, Vector2::zero, {0.5f, 0.5f}, area.Center(), area.Size());
        object->SetActive(false);
        T* widget = object->AddComponent<T>();
        widget->SetColor(colour);
        configure(*widget);
        object->SetActive(true);
        return widget;
    }
    // Pixels in `area` (screen pixels, y up) that pass `test`.
    static int CountIn(const Texture2D& frame, Rect area, const std::function<bool(Rgba8)>& test) {
        int count = 0;
        for (int y = static_cast<int>(area.y); y < static_cast<int>(area.YMax()); ++y)
            for (int x = static_cast<int>(area.x); x < static_cast<int>(area.XMax()); ++x)
                if (test(frame.GetPixel(x, frame.Height() - 1 - y))) ++count;
        return count;
    }
    // Pixels that are clearly not paper.
    static int InkIn(const Texture2D& frame, Rect area) {
        return CountIn(frame, area, [](Rgba8 p) {
            return std::abs(p.r - 247) + std::abs(p.g - 242) + std::abs(p.b - 230) > 60;
        });
    }

    testing_support::EngineHarness engine;
    std::unique_ptr<plat::SdlDisplay> display;
    Canvas* canvas = nullptr;
};

TEST_F(HandDrawnScreenshotTest, DrawsAnArrowAPictureSquareAndAStroke) {
    ASSERT_TRUE(display);
    Place<CornerArrowUI>({40, 50, 150, 200}, {0.13f, 0.18f, 0.42f, 1}, [](CornerArrowUI& a) {
        a.autoReseedOnEnable = false;
        a.strokeWidth = 4;
        a.headLength = 22;
        a.endCorner = CornerArrowUI::Corner::BottomRight;
        a.handleAnchor = CornerArrowUI::HandleAnchorMode::SpecificCorner;
        a.specificHandleCorner = CornerArrowUI::Corner::BottomLeft;
        a.handleJitterMax = {40, 40};
    });
    // Fixed tilts instead of random ones, so the picture is the same at every run.
    auto* fill = Place<IrregularSquareUI>({250, 60, 180, 180}, Color::white, [](IrregularSquareUI& s) {
        s.autoReseedOnEnable = false;
        s.randomRotateOnEnable = false;
        s.jitterMax = {14, 14};
        s.SetSprite(StripedPicture());
    });
    auto* stroke = Place<IrregularSquareUIStroke>(
        {238, 48, 204, 204}, {0.9f, 0.35f, 0.1f, 1}, [](IrregularSquareUIStroke& s) {
            s.autoReseedOnEnable = false;
            s.randomRotateOnEnable = false;
            s.seed = 99;
            s.jitterMax = {12, 12};
            s.strokeWidth = 5;
            s.curvedSide = IrregularSquareUIStroke::CurvedSide::Right;
        });
    fill->GetTransform()->SetLocalEulerAngles({0, 0, -5});
    stroke->GetTransform()->SetLocalEulerAngles({0, 0, 3});
    engine.RunFrames(1);

    const std::string path = std::string(TAVOLIN_BINARY_DIR) + "/hand_drawn_widgets.png";
    std::string error;
    ASSERT_TRUE(display->SaveScreenshot(path, &error)) << error;
    const auto frame = display->GetRenderer().Capture();
    ASSERT_TRUE(frame);
    // A thin arrow: some ink, far from filling its box.
    const int arrowInk = InkIn(*frame, {30, 40, 170, 220});
    EXPECT_GT(arrowInk, 600);
    EXPECT_LT(arrowInk, 170 * 220 / 4);
    // The picture fills most of the diamond around the square's centre.
    EXPECT_GT(InkIn(*frame, {310, 120, 60, 60}), 60 * 60 * 9 / 10);
    // The orange stroke runs all around: about its perimeter times its width.
    const int strokeInk =
        CountIn(*frame, {0, 0, kWidth, kHeight}, [](Rgba8 p) { return p.r > 180 && p.g < 140 && p.b < 80; });
    EXPECT_GT(strokeInk, 4 * 140 * 4);
    EXPECT_LT(strokeInk, 4 * 150 * 7);
}

}  // namespace
