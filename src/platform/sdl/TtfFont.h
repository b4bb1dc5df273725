// TtfFont: the engine's font interface over an SDL_ttf font file — metrics for layout, and per pixel
// size a glyph atlas for drawing text quads. A glyph quad covers the glyph's cell: its advance wide,
// one line height tall, with the baseline Baseline() above the cell's bottom. A character the file
// lacks comes from a fallback font fontconfig names for it (CJK, emoji, other scripts), scaled so
// that its line height is this font's; each fallback file is opened once.
// Runs with characters of other scripts, marks, joiners or characters from a fallback (and every
// right-to-left run) are shaped by HarfBuzz, split where the font that has the characters changes;
// their glyphs are drawn by index and named, in the glyph quads, by a key that also says which font
// they come from. Shaped runs are remembered by their text, so laying a screen of names out again
// costs a lookup. Other runs (Latin, Greek, Cyrillic, symbols of this font) keep SDL_ttf's metrics and
// glyphs.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Font.h"
#include "platform/sdl/GlyphAtlas.h"

namespace plat {

class TtfFont : public eng::Font {
public:
    // Null with `error` set when the file cannot be opened as a font.
    static std::shared_ptr<TtfFont> Load(const std::string& path, std::string* error = nullptr);
    // The system's sans-serif font (see FontLocator).
    static std::shared_ptr<TtfFont> LoadSansSerif(std::string* error = nullptr);
    ~TtfFont() override;
    TtfFont(const TtfFont&) = delete;
    TtfFont& operator=(const TtfFont&) = delete;

    float LineHeight(float size) const override;
    float Advance(char32_t codePoint, float size) const override;
    float Kerning(char32_t left, char32_t right, float size) const override;
    std::vector<eng::ShapedGlyph> Shape(std::u32string_view run, bool rightToLeft, float size) const override;
    // Height of the baseline above the bottom of a line's cell.
    float Baseline(float size) const;

    // Where to draw a glyph whose cell (from a text mesh, in pixels, y up) is `cell`: the bitmap's
    // rectangle in the same space, its texture coordinates and the atlas holding it. The pixel size
    // is read back from the cell's height (its width includes kerning, so it would mislead).
    struct PlacedGlyph {
        eng::Rect position;
        eng::Rect uv;
        const std::shared_ptr<eng::Texture2D>* atlas = nullptr;
    };
    // `glyph` is a code point or the key of a shaped glyph.
    PlacedGlyph Place(char32_t glyph, const eng::Rect& cell) const;

    // The whole pixel size whose line height is closest to the cell's height.
    int PixelSizeForCell(const eng::Rect& cell) const;
    // The glyph (a code point, or the key of one of this font's shaped glyphs) rasterised at
    // `pixelSize` (added to that size's atlas on first use).
    const AtlasGlyph& Glyph(char32_t glyph, int pixelSize) const;
    const std::shared_ptr<eng::Texture2D>& AtlasTexture(int pixelSize) const;
    const std::string& Path() const;
    // The font that draws `codePoint`: this one, or a fallback that has it (this one when none has).
    const TtfFont& ProviderOf(char32_t codePoint) const;

private:
    std::vector<eng::ShapedGlyph> ShapeAtReferenceSize(std::u32string_view run, bool rightToLeft) const;

    struct Impl;
    explicit TtfFont(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace plat
