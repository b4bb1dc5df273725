// GlyphAtlas: shelf packing of glyph bitmaps into one texture.
#include "platform/sdl/GlyphAtlas.h"

#include <algorithm>

namespace plat {
namespace {
// Packs glyph bitmaps left to right on shelves of one texture, starting a new shelf below when a
// row is full and doubling the height when the shelves reach the bottom. Add reserves a slot,
// copies the pixels and stores the pixel rectangle along with the texture coordinates derived from
// it. Growth changes those coordinates, so GrowTo derives them again for the glyphs already
// stored, and a copy of an AtlasGlyph kept across an Add can be out of date.
constexpr int kPadding = 1;  // transparent gap so bilinear sampling never bleeds a neighbour in
constexpr int kInitialHeight = 64;
}  // namespace

GlyphAtlas::GlyphAtlas(int width)
    : _texture(std::make_shared<eng::Texture2D>(std::max(width, 16), kInitialHeight)) {}

const AtlasGlyph* GlyphAtlas::Find(char32_t codePoint) const {
    auto found = _glyphs.find(codePoint);
    return found == _glyphs.end() ? nullptr : &found->second;
}

const AtlasGlyph& GlyphAtlas::Add(char32_t codePoint, int width, int height,
                                  const std::vector<eng::Rgba8>& pixels, eng::Vector2 offsetInCell) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Must precede the read of the pixels: it may grow the texture, and a copy taken earlier would
    // lack the slot's rows.
    Slot slot = Reserve(width, height);
    std::vector<eng::Rgba8> atlasPixels = _texture->RgbaPixels();
    for (int row = 0; row < height; ++row) {
        std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(row) * width, width,
                    atlasPixels.begin() + static_cast<ptrdiff_t>(slot.y + row) * _texture->Width() + slot.x);
    }
    _texture->SetPixels(std::move(atlasPixels));
    _pixelRects[codePoint] = eng::Rect(static_cast<float>(slot.x), static_cast<float>(slot.y),
                                       static_cast<float>(width), static_cast<float>(height));
    AtlasGlyph& glyph = _glyphs[codePoint];
    glyph.placement = eng::Rect(offsetInCell, {static_cast<float>(width), static_cast<float>(height)});
    glyph.uv = UvOf(_pixelRects[codePoint]);
    return glyph;
}

GlyphAtlas::Slot GlyphAtlas::Reserve(int width, int height) {
    // In a texture 512 wide with the shelf filled to 500, a glyph 12 wide needs 500 + 12 + 1 = 513
    // and opens a new shelf.
    if (_shelfX + width + kPadding > _texture->Width()) {
        _shelfY += _shelfHeight + kPadding;
        _shelfX = 0;
        _shelfHeight = 0;
    }
    Slot slot{_shelfX, _shelfY};
    _shelfX += width + kPadding;
    _shelfHeight = std::max(_shelfHeight, height);
    if (_shelfY + _shelfHeight > _texture->Height()) GrowTo(_shelfY + _shelfHeight);
    return slot;
}

void GlyphAtlas::GrowTo(int height) {
    int newHeight = _texture->Height();
    while (newHeight < height) newHeight *= 2;
    std::vector<eng::Rgba8> pixels = _texture->RgbaPixels();
    // The width stays the same and rows run from the top, so the added rows land at the bottom and
    // the old pixels keep their places.
    pixels.resize(static_cast<size_t>(_texture->Width()) * newHeight);
    _texture->Assign(_texture->Width(), newHeight, std::move(pixels));
    for (auto& [codePoint, glyph] : _glyphs) glyph.uv = UvOf(_pixelRects[codePoint]);
}

eng::Rect GlyphAtlas::UvOf(const eng::Rect& pixels) const {
    float width = static_cast<float>(_texture->Width());
    float height = static_cast<float>(_texture->Height());
    // Flips y: a glyph 16 high at the top of a 64-high texture gets a bottom edge of 1 - 16/64 =
    // 0.75.
    return eng::Rect(pixels.x / width, 1 - pixels.YMax() / height, pixels.width / width,
                     pixels.height / height);
}

}  // namespace plat
