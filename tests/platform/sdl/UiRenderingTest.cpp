// Drawing a UI scene headless: probe pixels for a button's colour, a label's glyphs, a masked row
// and a half-transparent group; the screenshot file; textures uploaded once per version and freed.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "SdlTestScene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "platform/image/ImageCodec.h"
#include "support/TempDir.h"

using namespace eng;
using sdl_test::HeadlessScene;

namespace {

// Builds small UI scenes on a headless display, renders them and compares single pixels of the
// frame read back with the colours expected there. Screen points count y from the bottom while
// texture rows count from the top, so tests that fill a texture by hand have to convert between
// the two. Graphics made later are drawn over earlier ones, which is how the tests tell what
// covers what. Upload and cache checks compare the renderer's counters before and after a frame
// rather than fixed totals. Tests that loop over cases make a new scene per case, so graphics of
// one case cannot cover those of the next.
constexpr float kWidthF = sdl_test::kWidth, kHeightF = sdl_test::kHeight;

// Both ranges leave out their upper end: {10, 60, 120, 40} is read as x 10 to 129 and y 60 to 99.
// Brightness is judged by red alone, which suits white ink on the black background; green or blue
// would count as dark. The area is not clipped here, so callers pass one that lies on the screen.
int BrightPixelsIn(const Texture2D& frame, Rect area) {
    int count = 0;
    for (int y = static_cast<int>(area.YMin()); y < static_cast<int>(area.YMax()); ++y)
        for (int x = static_cast<int>(area.XMin()); x < static_cast<int>(area.XMax()); ++x)
            if (HeadlessScene::At(frame, x, y).r > 128) ++count;
    return count;
}

class UiRenderingTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so graphics and renderer state do not
    // carry over from one test to another.
    HeadlessScene scene;
};

TEST_F(UiRenderingTest, ButtonColourFillsItsRectangleOnly) {
    scene.MakeGraphic<Image>("Button", nullptr, {20, 10, 60, 30}, Color(1, 0, 0, 1));
    auto frame = scene.RenderFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Width(), sdl_test::kWidth);
    EXPECT_EQ(frame->Height(), sdl_test::kHeight);
    // The button spans x 20 to 80 and y 10 to 40. The two red probes lie inside it; (50, 45) is 5
    // pixels above its top edge and (85, 25) is 5 pixels right of its right edge.
    EXPECT_EQ(HeadlessScene::At(*frame, 50, 25), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(HeadlessScene::At(*frame, 21, 11), (Rgba8{255, 0, 0, 255}));  // near the bottom-left corner
    EXPECT_EQ(HeadlessScene::At(*frame, 50, 45), (Rgba8{0, 0, 0, 255}));    // above it: y grows upwards
    EXPECT_EQ(HeadlessScene::At(*frame, 85, 25), (Rgba8{0, 0, 0, 255}));
}

TEST_F(UiRenderingTest, LabelGlyphsAreDrawnInsideTheLabel) {
    Rect labelArea{10, 60, 120, 40};
    auto* label = scene.MakeGraphic<Text>("Label", nullptr, labelArea, Color::white);
    label->SetFontSize(24);
    label->SetText("HELLO");
    auto frame = scene.RenderFrame();
    ASSERT_TRUE(frame);
    int inside = BrightPixelsIn(*frame, labelArea);
    EXPECT_GT(inside, 100) << "the glyphs' ink";
    // Counting the whole screen and getting the same number proves that no bright pixel lies
    // outside the label, without having to probe around it.
    EXPECT_EQ(BrightPixelsIn(*frame, {0, 0, sdl_test::kWidth, sdl_test::kHeight}), inside)
        << "ink outside the label";

    // The label object stays and its text alone is emptied, so this second frame also shows that
    // ink of the previous frame is not left on the surface.
    label->SetText("");
    frame = scene.RenderFrame();
    EXPECT_EQ(BrightPixelsIn(*frame, labelArea), 0);
}

TEST_F(UiRenderingTest, RowOutsideItsMaskIsNotDrawn) {
    SceneObject* viewport = scene.MakeRect("Viewport", nullptr, {20, 20, 100, 40});  // y 20..60
    viewport->AddComponent<RectMask>();
    scene.MakeGraphic<Image>("Row", viewport->GetTransform(), {0, 30, 100, 30}, Color::green);  // y 50..80
    auto frame = scene.RenderFrame();
    ASSERT_TRUE(frame);
    // The row's y of 30 is relative to the viewport, which starts at 20, so it covers screen y 50
    // to 80 and the mask leaves 50 to 60 of it. Rows 59 and 61 probe either side of the cut; 75 is
    // well inside the row but beyond the mask.
    EXPECT_EQ(HeadlessScene::At(*frame, 60, 55), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(HeadlessScene::At(*frame, 60, 59), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(HeadlessScene::At(*frame, 60, 61), (Rgba8{0, 0, 0, 255}));
    EXPECT_EQ(HeadlessScene::At(*frame, 60, 75), (Rgba8{0, 0, 0, 255}));
}

TEST_F(UiRenderingTest, HalfTransparentGroupBlendsOverWhatIsBelow) {
    scene.MakeGraphic<Image>("Under", nullptr, {0, 0, 100, 100}, Color::blue);
    SceneObject* panel = scene.MakeRect("Panel", nullptr, {50, 0, 100, 100});
    // The alpha is set on the parent, not on the white image, so the blend below appears only if a
    // graphic takes over the alpha of its group.
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    scene.MakeGraphic<Image>("Over", panel->GetTransform(), {0, 0, 100, 100}, Color::white);
    auto frame = scene.RenderFrame();
    ASSERT_TRUE(frame);
    Rgba8 overBlue = HeadlessScene::At(*frame, 75, 50);
    Rgba8 overBlack = HeadlessScene::At(*frame, 125, 50);
    // White at half alpha gives 127.5 in each channel, plus half of what lies below. Over blue
    // that makes red about 128 and blue 127.5 + 127.5 = 255; over the black background all come to
    // about 128. The tolerance leaves room for rounding.
    EXPECT_NEAR(overBlue.r, 128, 2);
    EXPECT_NEAR(overBlue.b, 255, 3);
    EXPECT_NEAR(overBlack.r, 128, 2);
    EXPECT_NEAR(overBlack.b, 128, 2);
    EXPECT_EQ(HeadlessScene::At(*frame, 25, 50), (Rgba8{0, 0, 255, 255}));
}

// A picture over the whole screen hides what is under it only where it is opaque: a see-through
// pixel, a faded tint or a picture short of the edge lets the red panel under it show.
TEST_F(UiRenderingTest, WhatAPictureHidesIsLeftOutOnlyWhereItIsOpaque) {
    struct Case {
        const char* name;
        uint8_t hole;  // alpha of the picture's bottom-left pixel
        float tint;    // the picture's alpha
        float width;
        Rgba8 atHole, atMiddle, atRightEdge;
    } cases[] = {
        {"opaque", 255, 1.0f, kWidthF, {0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}},
        {"see-through pixel", 0, 1.0f, kWidthF, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}},
        {"faded", 255, 0.0f, kWidthF, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}},
        {"short of the edge", 255, 1.0f, kWidthF - 10, {0, 0, 255, 255}, {0, 0, 255, 255}, {255, 0, 0, 255}},
    };
    // The red panel is fully hidden in the opaque case and must be visible in the others, so a
    // renderer that skips covered graphics is tested on both sides of that decision.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessScene fresh;
        fresh.MakeGraphic<Image>("Under", nullptr, {0, 0, kWidthF, kHeightF}, Color::red);
        auto pixels = std::make_shared<Texture2D>(sdl_test::kWidth, sdl_test::kHeight);
        for (int y = 0; y < sdl_test::kHeight; ++y)
            for (int x = 0; x < sdl_test::kWidth; ++x) pixels->SetPixel(x, y, {0, 0, 255, 255});
        // Texture row kHeight - 1 is the bottom one, so this pixel lands on screen point (0, 0).
        // It keeps its blue colour and changes just its alpha: with a hole of 0, blue at that
        // point would mean the alpha had been ignored.
        pixels->SetPixel(0, sdl_test::kHeight - 1, {0, 0, 255, c.hole});
        auto* picture = fresh.MakeGraphic<RawImage>("Picture", nullptr, {0, 0, c.width, kHeightF},
                                                    Color(1, 1, 1, c.tint));
        picture->SetTexture(pixels);
        auto frame = fresh.RenderFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(HeadlessScene::At(*frame, 0, 0), c.atHole);
        EXPECT_EQ(HeadlessScene::At(*frame, 100, 60), c.atMiddle);
        // This probe is at x 198. A picture of full width covers it, while the one that is 10
        // short ends at x 190 and leaves the red panel visible there.
        EXPECT_EQ(HeadlessScene::At(*frame, sdl_test::kWidth - 2, 60), c.atRightEdge);
    }
}

// A captured frame in the X server's order (its unused byte 0, which must not read as alpha) shows
// its colours over what is under it, fades with its tint, leaves the rest of the screen drawn, and
// the same texture given RGBA pixels afterwards shows those.
TEST_F(UiRenderingTest, ACapturedFrameInTheXServersOrderShowsItsOwnColours) {
    struct Case {
        const char* name;
        float tint;
        float width;
        Rgba8 atMiddle, atRightEdge;
    } cases[] = {
        {"covering", 1.0f, kWidthF, {250, 120, 10, 255}, {250, 120, 10, 255}},
        {"short of the edge", 1.0f, kWidthF - 10, {250, 120, 10, 255}, {0, 0, 255, 255}},
        {"faded to nothing", 0.0f, kWidthF, {0, 0, 255, 255}, {0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessScene fresh;
        fresh.MakeGraphic<Image>("Under", nullptr, {0, 0, kWidthF, kHeightF}, Color::blue);
        auto frame = std::make_shared<Texture2D>();
        // The fields of Rgba8 are filled in byte order, so r holds the blue 10 and b holds the red
        // 250. Read in the right order this is {250, 120, 10}; read as plain RGBA it would have
        // red and blue swapped and, with its fourth byte 0, be invisible.
        std::vector<Rgba8> captured(static_cast<size_t>(sdl_test::kWidth) * sdl_test::kHeight,
                                    Rgba8{10, 120, 250, 0});  // B G R X
        ASSERT_TRUE(frame->Exchange(sdl_test::kWidth, sdl_test::kHeight, captured, PixelOrder::Bgrx));
        auto* picture = fresh.MakeGraphic<RawImage>("Frame", nullptr, {0, 0, c.width, kHeightF},
                                                    Color(1, 1, 1, c.tint));
        picture->SetTexture(frame);
        auto shown = fresh.RenderFrame();
        ASSERT_TRUE(shown);
        EXPECT_EQ(HeadlessScene::At(*shown, 100, 60), c.atMiddle);
        EXPECT_EQ(HeadlessScene::At(*shown, sdl_test::kWidth - 2, 60), c.atRightEdge);
    }
    // The second part keeps one scene and one texture through two frames, so whatever the renderer
    // remembers about the texture's pixel order has to follow the change.
    HeadlessScene again;
    auto frame = std::make_shared<Texture2D>();
    std::vector<Rgba8> captured(16, Rgba8{10, 120, 250, 0});
    ASSERT_TRUE(frame->Exchange(4, 4, captured, PixelOrder::Bgrx));
    again.MakeGraphic<RawImage>("Frame", nullptr, {0, 0, 40, 40}, Color::white)->SetTexture(frame);
    EXPECT_EQ(HeadlessScene::At(*again.RenderFrame(), 20, 20), (Rgba8{250, 120, 10, 255}));
    // The colour bytes are the same as before, now with alpha 255 and the default order. They must
    // show as they stand, {10, 120, 250}; a renderer still treating the texture as Bgrx would show
    // {250, 120, 10} again.
    std::vector<Rgba8> rgba(16, Rgba8{10, 120, 250, 255});
    ASSERT_TRUE(frame->Exchange(4, 4, rgba));
    EXPECT_EQ(HeadlessScene::At(*again.RenderFrame(), 20, 20), (Rgba8{10, 120, 250, 255}));
}

// A captured frame shown one to one on a software target is copied straight from the memory it was
// captured into: no upload, each pixel its own, cut by its mask, under what is drawn after it (an
// invisible touch-stopping panel changes nothing, a bar covers it).
TEST_F(UiRenderingTest, AFrameShownOneToOneIsCopiedFromItsOwnMemoryUnderWhatIsDrawnOverIt) {
    constexpr int w = 100, h = 60;
    auto memory = std::shared_ptr<Rgba8[]>(new Rgba8[w * h]);
    // Each pixel stores its own column as blue and its own row as green, so a copy that is
    // shifted, flipped or scaled gives a wrong colour at the probes. Both sizes are below 256, so
    // the coordinates fit in a byte.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            memory[y * w + x] = Rgba8{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 200, 0};  // B G R X
    auto frame = std::make_shared<Texture2D>();
    ASSERT_TRUE(frame->Share(w, h, memory, PixelOrder::Bgrx));
    scene.MakeGraphic<Image>("Under", nullptr, {0, 0, kWidthF, kHeightF}, Color::blue);
    SceneObject* view = scene.MakeRect("View", nullptr, {20, 10, 80, 60});  // x 20..100, y 10..70
    view->AddComponent<RectMask>();
    // The image is given the texture's own size, 100 by 60, which makes it one to one. It reaches
    // from x 20 to 120, and the mask cuts it at 100.
    scene.MakeGraphic<RawImage>("Frame", view->GetTransform(), {0, 0, w, h}, Color::white)->SetTexture(frame);
    scene.MakeGraphic<Image>("Panel", nullptr, {20, 10, 80, 20}, Color(1, 1, 1, 0));
    scene.MakeGraphic<Image>("Bar", nullptr, {20, 60, 80, 10}, Color::red);
    plat::SdlRenderer& renderer = scene.display->GetRenderer();
    // Taken before the first frame, so an upload for any graphic of this scene would make the
    // comparison below fail.
    const int uploads = renderer.UploadCount();
    auto shown = scene.RenderFrame();
    ASSERT_TRUE(shown);
    EXPECT_EQ(renderer.UploadCount(), uploads) << "the frame was uploaded instead of copied from its memory";
    // The frame's top row is the screen's row 69; frame pixel (fx, fy) is at screen (20 + fx, 69 - fy).
    auto frameColour = [](int fx, int fy) {
        return Rgba8{200, static_cast<uint8_t>(fy), static_cast<uint8_t>(fx), 255};
    };
    // Screen (30, 40) is frame pixel (30 - 20, 69 - 40) = (10, 29), and (99, 11) is (79, 58), the
    // last column the mask lets through.
    EXPECT_EQ(HeadlessScene::At(*shown, 30, 40), frameColour(10, 29));
    EXPECT_EQ(HeadlessScene::At(*shown, 99, 11), frameColour(79, 58)) << "under the invisible panel";
    EXPECT_EQ(HeadlessScene::At(*shown, 50, 65), (Rgba8{255, 0, 0, 255})) << "the bar drawn over the frame";
    // x 110 lies within the frame's own width but past the mask's edge at 100, so the blue panel
    // shows.
    EXPECT_EQ(HeadlessScene::At(*shown, 110, 40), (Rgba8{0, 0, 255, 255})) << "the frame outside its mask";
    EXPECT_EQ(HeadlessScene::At(*shown, 50, 80), (Rgba8{0, 0, 255, 255}));
    // The fourth byte is still 0, so the opaque alpha seen on screen was not written back into the
    // shared memory.
    EXPECT_EQ(memory[0], (Rgba8{0, 0, 200, 0})) << "the captured memory is only read";
}

TEST_F(UiRenderingTest, TextureTopRowIsDrawnAtTheTop) {
    // Top half red, bottom half blue (SDL's software sampler is coarse on tiny textures).
    auto texture = std::make_shared<Texture2D>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            texture->SetPixel(x, y, y < 4 ? Rgba8{255, 0, 0, 255} : Rgba8{0, 0, 255, 255});
    auto* image = scene.MakeGraphic<RawImage>("Picture", nullptr, {0, 0, 40, 80}, Color::white);
    image->SetTexture(texture);
    auto frame = scene.RenderFrame();
    ASSERT_TRUE(frame);
    // Eight texture rows over 80 pixels make each row 10 pixels tall: y 75 falls in row 0, which
    // is red, and y 5 in row 7, which is blue.
    EXPECT_EQ(HeadlessScene::At(*frame, 20, 75), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(HeadlessScene::At(*frame, 20, 5), (Rgba8{0, 0, 255, 255}));
}

TEST_F(UiRenderingTest, TextureIsUploadedOncePerVersionAndFreedWhenReleased) {
    auto texture = std::make_shared<Texture2D>(4, 4);
    auto* image = scene.MakeGraphic<RawImage>("Picture", nullptr, {0, 0, 40, 40}, Color::white);
    image->SetTexture(texture);
    plat::SdlRenderer& renderer = scene.display->GetRenderer();
    int before = renderer.UploadCount();
    scene.RenderFrame();
    scene.RenderFrame();
    // Two frames with an unchanged texture add a single upload; the second frame has to reuse the
    // first one's.
    EXPECT_EQ(renderer.UploadCount(), before + 1);

    texture->SetPixel(1, 1, {255, 255, 255, 255});
    auto frame = scene.RenderFrame();
    EXPECT_EQ(renderer.UploadCount(), before + 2);
    // Each texel covers 10 by 10 pixels. Texel (1, 1), counted from the top, spans x 10 to 20 and
    // y 20 to 30 from the bottom, so its centre is (15, 25).
    EXPECT_EQ(HeadlessScene::At(*frame, 15, 25), (Rgba8{255, 255, 255, 255}));  // the new pixel shows

    int cached = renderer.CachedTextureCount();
    // The image and the test both hold the texture, so both must let go before it can be freed.
    // The cache is read after one more frame, by which time the entry has to be gone.
    image->SetTexture(nullptr);
    texture.reset();
    scene.RenderFrame();
    EXPECT_EQ(renderer.CachedTextureCount(), cached - 1);
}

TEST_F(UiRenderingTest, ScreenshotIsAPngOfTheFrame) {
    scene.MakeGraphic<Image>("Button", nullptr, {0, 0, 100, 60}, Color(0, 1, 0, 1));
    scene.RenderFrame();
    testing_support::TempDir folder;
    std::string path = (folder / "shot.png").string();
    std::string error;
    ASSERT_TRUE(scene.display->SaveScreenshot(path, &error)) << error;
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Texture2D decoded;
    ASSERT_TRUE(plat::ImageCodec::Decode(bytes, decoded, &error)) << error;
    EXPECT_EQ(decoded.Width(), sdl_test::kWidth);
    EXPECT_EQ(decoded.Height(), sdl_test::kHeight);
    // Decoding the file also checks which way up it was written: in an upside-down picture the
    // green area would fill y 60 to 120 and (50, 30) would be black.
    EXPECT_EQ(HeadlessScene::At(decoded, 50, 30), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(HeadlessScene::At(decoded, 150, 100), (Rgba8{0, 0, 0, 255}));

    // The folder "missing" was never created, so the path cannot be opened; the save must return
    // false and say why.
    EXPECT_FALSE(scene.display->SaveScreenshot((folder / "missing" / "shot.png").string(), &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
