// TtfFont: the engine's font interface over an SDL_ttf font file — metrics for layout, and per pixel
// size a glyph atlas for drawing text quads. A glyph quad covers the glyph's cell: its advance wide,
// one line height tall, with the baseline Baseline() above the cell's bottom. A character the file
// lacks comes from a fallback font fontconfig names for it (CJK, emoji, other scripts), scaled so
// that its line height is this font's; each fallback file is opened once.
#pragma once

#include <memory>
#include <string>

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
    PlacedGlyph Place(char32_t codePoint, const eng::Rect& cell) const;

    // The whole pixel size whose line height is closest to the cell's height.
    int PixelSizeForCell(const eng::Rect& cell) const;
    // The glyph rasterised at `pixelSize` (added to that size's atlas on first use).
    const AtlasGlyph& Glyph(char32_t codePoint, int pixelSize) const;
    const std::shared_ptr<eng::Texture2D>& AtlasTexture(int pixelSize) const;
    const std::string& Path() const;
    // The font that draws `codePoint`: this one, or a fallback that has it (this one when none has).
    const TtfFont& ProviderOf(char32_t codePoint) const;

private:
    struct Impl;
    explicit TtfFont(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace plat
