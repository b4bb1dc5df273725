// GlyphFace: a font file opened by HarfBuzz, to shape runs of text into the file's glyphs, and by
// FreeType, to draw a glyph by its index — what SDL_ttf, which draws by code point, cannot do for
// joined letters, ligatures and marks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class GlyphFace {
public:
    // Null when the file cannot be read as a font.
    static std::unique_ptr<GlyphFace> Open(const std::string& path, int pixelsPerEm);
    ~GlyphFace();
    GlyphFace(const GlyphFace&) = delete;
    GlyphFace& operator=(const GlyphFace&) = delete;

    struct Glyph {
        uint32_t index = 0;  // in the file
        int cluster = 0;     // index in `text` of the first character it draws
        float advance = 0;   // pixels at the face's size
        float xOffset = 0;
        float yOffset = 0;  // up
    };
    // Shapes text[begin, end) in one direction, with the rest of `text` as context (letters join
    // across the ends); the glyphs in visual order, left to right.
    std::vector<Glyph> Shape(std::u32string_view text, int begin, int end, bool rightToLeft) const;

    // Whether a character is drawn by the font of the character before it: marks, joiners,
    // variation selectors and emoji modifiers belong to their base.
    static bool StaysWithBase(char32_t c);
    // Whether a character looks the same whatever stands beside it, so that it needs no shaping: no
    // mark or joiner, and of the Latin, Greek or Cyrillic scripts or the common symbols.
    static bool StandsAlone(char32_t c);

    // A glyph drawn at a pixel size: coverage per pixel, top row first, and where the bitmap's
    // top-left corner lies from the pen on the baseline (y up).
    struct Bitmap {
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
        std::vector<uint8_t> coverage;
    };
    Bitmap Render(uint32_t glyphIndex, int pixelSize) const;

private:
    struct Impl;
    explicit GlyphFace(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace plat
