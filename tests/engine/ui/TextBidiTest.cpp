// Text in both directions: the display order of mixed lines, clusters a font shapes, and the caret
// positions of a mixed line both ways (position to x, point to position) with its selection spans.
// The fixed font gives every character 6 units at size 10, so x values are whole multiples.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Text.h"
#include "engine/ui/CaretMap.h"
#include "engine/ui/TextLayout.h"

using namespace eng;

namespace {

std::vector<StyledChar> Styled(std::string_view utf8) {
    std::vector<StyledChar> chars;
    for (char32_t c : text::ToCodePoints(utf8)) {
        StyledChar& styled = chars.emplace_back();
        styled.codePoint = c;
        styled.size = 10;
    }
    return chars;
}

TextLayoutResult Lay(const Font& font, std::string_view utf8, float width = 1000) {
    TextSettings settings;
    settings.font = &font;
    return LayoutText(Styled(utf8), settings, Rect(0, 0, width, 100));
}

// The drawn glyphs line by line, each from left to right, as UTF-8 (spaces are not drawn).
std::string LeftToRight(const TextLayoutResult& layout) {
    std::vector<PlacedGlyph> glyphs = layout.glyphs;
    std::ranges::sort(glyphs, [](const auto& a, const auto& b) {
        return a.box.y != b.box.y ? a.box.y > b.box.y : a.box.x < b.box.x;
    });
    std::u32string shown;
    for (const PlacedGlyph& g : glyphs) shown.push_back(g.glyph);
    return text::FromCodePoints(shown);
}

TEST(TextBidiTest, MixedLinesShowInDisplayOrder) {
    const FixedMetricsFont font;
    struct Case {
        const char* text;
        const char* shown;  // left to right
    } cases[] = {
        {"abc", "abc"},
        {"abc אבג", "abcגבא"},     // a Hebrew word after Latin: its letters right to left
        {"אבג abc", "abcגבא"},     // a right-to-left paragraph puts the Latin word at the left
        {"אבג 123", "123גבא"},     // numbers keep their order inside right-to-left text
        {"אב (גד) ה", "ה)דג(בא"},  // brackets inside stay in the run (a shaping font mirrors them)
        {"a אב b", "aבאb"},
        {"?אב", "בא?"},            // the first strong letter decides: right to left
        {"שלום\nabc", "םולשabc"},  // each paragraph decides for itself
    };
    for (const Case& c : cases) EXPECT_EQ(LeftToRight(Lay(font, c.text)), c.shown) << c.text;
}

TEST(TextBidiTest, TrailingSpacesOfARightToLeftLineStandAtItsLeftOutsideTheAlignment) {
    const FixedMetricsFont font;
    const TextLayoutResult layout = Lay(font, "אב  ");
    ASSERT_EQ(layout.glyphs.size(), 2u);
    for (const PlacedGlyph& g : layout.glyphs) EXPECT_FLOAT_EQ(g.box.x, g.glyph == U'א' ? 6 : 0);
    EXPECT_FLOAT_EQ(layout.width, 12);
}

// Joins "fi" into one glyph 8 units wide, as a font with a ligature does; the rest one per code point.
class LigatureFont : public FixedMetricsFont {
public:
    std::vector<ShapedGlyph> Shape(std::u32string_view run, bool rightToLeft, float size) const override {
        if (run.find(U"fi") == std::u32string_view::npos) return {};
        std::vector<ShapedGlyph> glyphs;
        for (int i = 0; i < static_cast<int>(run.size()); ++i) {
            const bool ligature = run.substr(static_cast<size_t>(i), 2) == U"fi";
            glyphs.push_back({ligature ? char32_t{0xFB01} : run[static_cast<size_t>(i)], i,
                              ligature ? 0.8f * size : Advance(run[static_cast<size_t>(i)], size), 0, 0});
            if (ligature) ++i;
        }
        if (rightToLeft) std::ranges::reverse(glyphs);
        return glyphs;
    }
};

TEST(TextBidiTest, AShapedClusterIsOneGlyphWhoseCharactersShareItsBox) {
    const LigatureFont font;
    const TextLayoutResult layout = Lay(font, "afib");
    EXPECT_EQ(LeftToRight(layout), "a\uFB01b");
    EXPECT_FLOAT_EQ(layout.width, 6 + 8 + 6);
    ASSERT_EQ(layout.characterBoxes.size(), 4u);
    EXPECT_FLOAT_EQ(layout.characterBoxes[1].box.x, 6);   // f: the ligature's first half
    EXPECT_FLOAT_EQ(layout.characterBoxes[2].box.x, 10);  // i: its second half
    EXPECT_FLOAT_EQ(layout.characterBoxes[3].box.x, 14);
    // Wrapping never splits the cluster: a line 10 wide takes "a" and then "fi".
    const TextLayoutResult wrapped = Lay(font, "afib", 10);
    EXPECT_EQ(wrapped.lineCount, 3);
}

struct CaretCase {
    const char* text;
    std::vector<float> xOfPosition;             // every position, 0 to the length
    std::vector<std::pair<float, int>> clicks;  // a point's x and the position it lands on
};

TEST(TextBidiTest, CaretPositionsAndClicksInMixedLines) {
    const FixedMetricsFont font;
    const CaretCase cases[] = {
        // a b c _ at 0..24; the Hebrew word shown ג ב א at 24..42.
        {"abc אבג",
         {0, 6, 12, 18, 42, 36, 30, 24},
         {{-5, 0}, {2, 0}, {4, 1}, {20, 3}, {40, 4}, {37, 5}, {31, 6}, {25, 7}, {100, 4}}},
        // Right to left: "abc" at 0..18 at the left, the space 18..24, ג ב א to its right.
        {"אבג abc",
         {42, 36, 30, 24, 0, 6, 12, 18},
         {{45, 0}, {40, 0}, {37, 1}, {20, 4}, {22, 3}, {1, 4}, {5, 5}, {17, 7}, {-5, 4}}},
        {"אבג", {18, 12, 6, 0}, {{17, 0}, {13, 1}, {1, 3}, {-5, 3}}},
        {"", {0}, {{50, 0}}},
    };
    for (const CaretCase& c : cases) {
        const TextLayoutResult layout = Lay(font, c.text);
        const CaretMap carets(layout.characterBoxes, 0, 0, 12);
        ASSERT_EQ(carets.CharacterCount() + 1, static_cast<int>(c.xOfPosition.size())) << c.text;
        for (int p = 0; p <= carets.CharacterCount(); ++p)
            EXPECT_FLOAT_EQ(carets.XOf(p), c.xOfPosition[static_cast<size_t>(p)])
                << c.text << " position " << p;
        for (const auto& [x, position] : c.clicks)
            EXPECT_EQ(carets.PositionAt(x), position) << c.text << " at x " << x;
    }
}

TEST(TextBidiTest, ASelectionAcrossADirectionChangeCoversItsCharactersOnly) {
    const FixedMetricsFont font;
    const CaretMap carets(Lay(font, "abc אבג").characterBoxes, 0, 0, 12);
    using Spans = std::vector<std::pair<float, float>>;
    EXPECT_EQ(carets.SelectionSpans(3, 5), (Spans{{18, 24}, {36, 42}}));  // the space and א
    EXPECT_EQ(carets.SelectionSpans(5, 3), (Spans{{18, 24}, {36, 42}}));
    EXPECT_EQ(carets.SelectionSpans(2, 7), (Spans{{12, 42}}));
    EXPECT_TRUE(carets.SelectionSpans(4, 4).empty());
}

}  // namespace
