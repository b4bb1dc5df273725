// GlyphAtlas: glyph bitmaps of one font at one pixel size packed into a single RGBA texture
// (white with coverage in alpha), in shelves of rows that grow the texture downwards as needed.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/render/Texture2D.h"

namespace plat {

struct AtlasGlyph {
    // Where the bitmap lies in the atlas, as engine texture coordinates (0, 0 at the bottom-left).
    eng::Rect uv;
    // Where the bitmap lies in the glyph's cell, in pixels from the cell's bottom-left corner (y up).
    eng::Rect placement;
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(int width = 512);

    const AtlasGlyph* Find(char32_t codePoint) const;
    // Copies a bitmap (top row first) into the atlas and remembers it for `codePoint`.
    const AtlasGlyph& Add(char32_t codePoint, int width, int height, const std::vector<eng::Rgba8>& pixels,
                          eng::Vector2 offsetInCell);

    const std::shared_ptr<eng::Texture2D>& GetTexture() const { return _texture; }
    int GlyphCount() const { return static_cast<int>(_glyphs.size()); }

private:
    struct Slot {
        int x = 0;
        int y = 0;  // top row, counted from the top of the texture
    };
    Slot Reserve(int width, int height);
    void GrowTo(int height);
    eng::Rect UvOf(const eng::Rect& pixels) const;

    std::shared_ptr<eng::Texture2D> _texture;
    std::unordered_map<char32_t, AtlasGlyph> _glyphs;
    std::unordered_map<char32_t, eng::Rect> _pixelRects;  // top-left origin, for re-deriving uvs on growth
    int _shelfX = 0;
    int _shelfY = 0;
    int _shelfHeight = 0;
};

}  // namespace plat
