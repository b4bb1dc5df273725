// Font: the metrics the UI needs to measure and lay out text (line height, advance per code point,
// optional kerning, and shaping for runs that need more than one glyph per code point). The renderer
// supplies a real font later; FixedMetricsFont is the default and the one headless tests use.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace eng {

// One glyph of a shaped run. `glyph` is what the renderer's font draws in the glyph's quad: the font
// names it (a code point, or a glyph of its own or of a fallback font). `cluster` is the index in
// the run of the first character the glyph belongs to; the glyph's pen advances by `advance`, its
// drawing is moved by the offsets (y up).
struct ShapedGlyph {
    char32_t glyph = 0;
    int cluster = 0;
    float advance = 0;
    float xOffset = 0;
    float yOffset = 0;
};

class Font {
public:
    virtual ~Font() = default;
    // Distance between two baselines at the given size, in canvas units.
    virtual float LineHeight(float size) const = 0;
    // Horizontal advance of one code point at the given size.
    virtual float Advance(char32_t codePoint, float size) const = 0;
    // Adjustment added between two consecutive code points.
    virtual float Kerning(char32_t /*left*/, char32_t /*right*/, float /*size*/) const { return 0; }
    // The glyphs of a run of one direction at the given size, in visual order (left to right), when
    // the run needs shaping (joined letters, marks, ligatures, glyphs from another font). Empty when
    // the run is drawn one code point per glyph by Advance and Kerning, as it is by default.
    virtual std::vector<ShapedGlyph> Shape(std::u32string_view /*run*/, bool /*rightToLeft*/,
                                           float /*size*/) const {
        return {};
    }

    // The font texts use when none is given; the platform may replace it.
    static std::shared_ptr<const Font> Default();
    static void SetDefault(std::shared_ptr<const Font> font);

private:
    static std::shared_ptr<const Font>& DefaultSlot();
};

// Every glyph advances advanceRatio × size; lines are lineHeightRatio × size apart.
class FixedMetricsFont : public Font {
public:
    float advanceRatio = 0.6f;
    float lineHeightRatio = 1.2f;

    float LineHeight(float size) const override { return lineHeightRatio * size; }
    float Advance(char32_t /*codePoint*/, float size) const override { return advanceRatio * size; }
};

inline std::shared_ptr<const Font>& Font::DefaultSlot() {
    static std::shared_ptr<const Font> slot = std::make_shared<FixedMetricsFont>();
    return slot;
}

inline std::shared_ptr<const Font> Font::Default() { return DefaultSlot(); }

inline void Font::SetDefault(std::shared_ptr<const Font> font) {
    DefaultSlot() = font ? std::move(font) : std::make_shared<FixedMetricsFont>();
}

}  // namespace eng
