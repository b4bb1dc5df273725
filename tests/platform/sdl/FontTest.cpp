// The system font: lookup, metrics that scale with the size, glyph placement in a text cell, and
// an atlas that keeps every glyph's pixels where its texture coordinates say while it grows.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sdl/FontLocator.h"
#include "platform/sdl/GlyphAtlas.h"
#include "platform/sdl/TtfFont.h"

using namespace plat;

namespace {

class TtfFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        font = TtfFont::LoadSansSerif(&error);
        ASSERT_TRUE(font) << error;
    }
    std::shared_ptr<TtfFont> font;
};

TEST(FontLocatorTest, FindsAnExistingFontFile) {
    std::string error;
    std::string path = FontLocator::FindSansSerif(&error);
    ASSERT_FALSE(path.empty()) << error;
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

TEST(FontLocatorTest, UnreadableFileIsAnError) {
    std::string error;
    EXPECT_FALSE(TtfFont::Load("/nonexistent/font.ttf", &error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
}

TEST_F(TtfFontTest, MetricsScaleWithTheSize) {
    EXPECT_GT(font->LineHeight(20), 20);  // a line is taller than the em
    EXPECT_NEAR(font->LineHeight(40), 2 * font->LineHeight(20), 1e-3);
    EXPECT_NEAR(font->Advance(U'W', 30), 3 * font->Advance(U'W', 10), 1e-3);
    EXPECT_GT(font->Advance(U'W', 20), font->Advance(U'i', 20));
    EXPECT_GT(font->Advance(U'é', 20), 0);
    EXPECT_GT(font->Baseline(20), 0);
    EXPECT_LT(font->Baseline(20), font->LineHeight(20) / 2);
}

TEST_F(TtfFontTest, GlyphSitsOnTheBaselineOfItsCell) {
    // A cell as a text layout makes it for 'H' at 32 px: its advance wide, one line tall.
    eng::Rect cell(100, 50, font->Advance(U'H', 32), font->LineHeight(32));
    EXPECT_EQ(font->PixelSizeForCell(cell), 32);
    TtfFont::PlacedGlyph placed = font->Place(U'H', cell);
    ASSERT_TRUE(placed.atlas && *placed.atlas);
    // The bitmap spans the line from the descent to the ascent; the capital's ink starts at the baseline.
    float baseline = cell.y + font->Baseline(32);
    EXPECT_LE(placed.position.YMin(), baseline);
    EXPECT_GE(placed.position.YMax(), baseline + 20);
    EXPECT_NEAR(placed.position.XMin(), cell.x, 1);
    EXPECT_GT(placed.uv.width, 0);
}

// Japanese is not in the main font: fontconfig's fallback (fonts-droid-fallback) draws it, scaled to
// the main font's line, in its own atlas; Latin text stays with the main font.
TEST_F(TtfFontTest, ACharacterTheFontLacksComesFromAFallbackScaledToTheLine) {
    const char32_t hiragana = U'\u3042';  // あ
    const TtfFont& provider = font->ProviderOf(hiragana);
    if (&provider == font.get())
        GTEST_SKIP() << "no installed font has "
                     << "U+3042 (fonts-droid-fallback)";
    EXPECT_NE(provider.Path(), font->Path());
    EXPECT_EQ(&font->ProviderOf(U'A'), font.get());
    EXPECT_EQ(&font->ProviderOf(U'\u3044'), &provider) << "the opened fallback serves its script";

    eng::Rect cell(10, 10, font->Advance(hiragana, 32), font->LineHeight(32));
    EXPECT_GT(cell.width, font->Advance(U'i', 32)) << "a full-width advance";
    TtfFont::PlacedGlyph placed = font->Place(hiragana, cell);
    ASSERT_TRUE(placed.atlas && *placed.atlas);
    EXPECT_NE(placed.atlas, font->Place(U'A', cell).atlas) << "drawn from the fallback's atlas";
    EXPECT_GT(placed.position.height, cell.height / 3);
    EXPECT_LE(placed.position.height, cell.height * 1.2f) << "scaled to the main font's line";
}

// Shaping: Latin runs (and symbols and scripts of the main font whose letters stand alone) are left
// to SDL_ttf's code points; an Arabic word comes back as the joined
// forms of its letters in visual order (its last letter leftmost); Japanese shapes in the fallback
// font; every shaped glyph draws from an atlas.
TEST_F(TtfFontTest, RunsBeyondLatinAreShapedIntoTheGlyphsOfTheFontThatHasThem) {
    EXPECT_TRUE(font->Shape(U"Licorne", false, 20).empty());
    EXPECT_TRUE(font->Shape(U"L’école… • Ωμέγα", false, 20).empty()) << "symbols and Greek of the main font";
    EXPECT_FALSE(font->Shape(U"Licorne 🦄", false, 20).empty()) << "an emoji from a fallback";
    EXPECT_FALSE(font->Shape(U"e\u0301", false, 20).empty()) << "a combining accent";
    const std::vector<eng::ShapedGlyph> word = font->Shape(U"امن", true, 20);
    ASSERT_EQ(word.size(), 3u);
    EXPECT_EQ(word[0].cluster, 2);
    EXPECT_EQ(word[1].cluster, 1);
    EXPECT_EQ(word[2].cluster, 0);
    const std::vector<eng::ShapedGlyph> meem = font->Shape(U"م", true, 20);
    ASSERT_EQ(meem.size(), 1u);
    EXPECT_NE(word[1].glyph, meem[0].glyph) << "meem between two letters takes its joined form";
    for (const eng::ShapedGlyph& g : word) {
        EXPECT_GT(g.advance, 0);
        TtfFont::PlacedGlyph placed = font->Place(g.glyph, {0, 0, g.advance, font->LineHeight(20)});
        ASSERT_TRUE(placed.atlas && *placed.atlas);
        EXPECT_GT(placed.position.width * placed.position.height, 0);
    }
    EXPECT_EQ(font->Shape(U"امن", true, 40)[0].advance, 2 * word[0].advance) << "remembered, scaled";
    const std::u32string hostile(3000, U'م');
    EXPECT_EQ(font->Shape(hostile, true, 20).size(), hostile.size()) << "too long to remember, shaped anyway";

    if (&font->ProviderOf(U'\u306D') == font.get()) GTEST_SKIP() << "no font has Japanese";
    const std::vector<eng::ShapedGlyph> cat = font->Shape(U"ねこ", false, 32);
    ASSERT_EQ(cat.size(), 2u);
    const eng::Rect cell(0, 0, cat[0].advance, font->LineHeight(32));
    EXPECT_NE(font->Place(cat[0].glyph, cell).atlas, font->Place(U'A', cell).atlas) << "from the fallback";
    EXPECT_NEAR(cat[0].advance, font->Advance(U'\u306D', 32), 0.5f) << "the fallback's advance, scaled";
}

TEST(GlyphAtlasTest, GlyphsKeepTheirPixelsWhenTheAtlasGrows) {
    GlyphAtlas atlas(32);
    std::vector<eng::Rgba8> first(10 * 10, eng::Rgba8{255, 255, 255, 7});
    atlas.Add(U'a', 10, 10, first, {1, 2});
    int startHeight = atlas.GetTexture()->Height();
    for (char32_t c = U'b'; c < U'b' + 40; ++c)
        atlas.Add(c, 10, 10, std::vector<eng::Rgba8>(100, eng::Rgba8{255, 255, 255, static_cast<uint8_t>(c)}),
                  {});
    ASSERT_GT(atlas.GetTexture()->Height(), startHeight);

    const eng::Texture2D& texture = *atlas.GetTexture();
    for (char32_t c : {U'a', U'b', U'z', static_cast<char32_t>(U'b' + 39)}) {
        const AtlasGlyph* glyph = atlas.Find(c);
        ASSERT_TRUE(glyph);
        // The centre of the glyph's uv rectangle, back to a pixel (uv y counts from the bottom).
        int x = static_cast<int>(glyph->uv.Center().x * texture.Width());
        int y = static_cast<int>((1 - glyph->uv.Center().y) * texture.Height());
        uint8_t expected = c == U'a' ? 7 : static_cast<uint8_t>(c);
        EXPECT_EQ(texture.GetPixel(x, y).a, expected) << static_cast<int>(c);
        EXPECT_NEAR(glyph->uv.width * texture.Width(), 10, 1e-3);
    }
    EXPECT_EQ(atlas.Find(U'a')->placement, eng::Rect(1, 2, 10, 10));
    EXPECT_EQ(atlas.Find(U'!'), nullptr);
}

}  // namespace
