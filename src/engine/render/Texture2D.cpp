// Texture2D: pixel storage and change counting.
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <utility>

namespace eng {
namespace {

// Holds an image either in its own vector or in a shared buffer kept elsewhere, and counts its
// changes. Readers go through GetPixels, which prefers the shared buffer; SetPixels, Resize and
// Assign all end in Exchange, which lets go of it. Single-pixel access converts between RGBA and
// the stored order.
size_t PixelCount(int width, int height) {
    return static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
}

// Rgba8 to and from the X server's order: red and blue change places (the same swap both ways).
Rgba8 SwappedRedBlue(Rgba8 pixel) { return {pixel.b, pixel.g, pixel.r, 255}; }

}  // namespace

Texture2D::Texture2D(int width, int height)
    : _width(std::max(width, 0)), _height(std::max(height, 0)), _pixels(PixelCount(width, height)) {}

bool Texture2D::SetPixels(std::vector<Rgba8> pixels) { return Assign(_width, _height, std::move(pixels)); }

std::span<const Rgba8> Texture2D::GetPixels() const {
    // Share empties _pixels, so the length comes from the size, not the vector.
    if (_shared) return {_shared.get(), PixelCount(_width, _height)};
    return _pixels;
}

Rgba8 Texture2D::GetPixel(int x, int y) const {
    if (!Contains(x, y)) return Rgba8{};
    // Row-major index: at width 4, pixel (1, 2) is 2 * 4 + 1 = 9.
    const Rgba8 stored = GetPixels()[static_cast<size_t>(y) * _width + x];
    return _order == PixelOrder::Bgrx ? SwappedRedBlue(stored) : stored;
}

std::vector<Rgba8> Texture2D::RgbaPixels() const {
    const std::span<const Rgba8> stored = GetPixels();
    if (_order == PixelOrder::Rgba) return {stored.begin(), stored.end()};
    std::vector<Rgba8> rgba(stored.size());
    std::transform(stored.begin(), stored.end(), rgba.begin(), SwappedRedBlue);
    return rgba;
}

void Texture2D::SetPixel(int x, int y, Rgba8 color) {
    if (!Contains(x, y)) return;
    // Copy before the reset, which may free the shared buffer if this was its last holder.
    if (_shared) {
        _pixels.assign(_shared.get(), _shared.get() + PixelCount(_width, _height));
        _shared.reset();
    }
    // In Bgrx order the swap writes 255 as the fourth byte, so the given alpha is dropped.
    _pixels[static_cast<size_t>(y) * _width + x] = _order == PixelOrder::Bgrx ? SwappedRedBlue(color) : color;
    ++_version;
}

void Texture2D::Resize(int width, int height) {
    Assign(width, height, std::vector<Rgba8>(PixelCount(width, height)));
}

bool Texture2D::Assign(int width, int height, std::vector<Rgba8> pixels) {
    return Exchange(width, height, pixels);
}

bool Texture2D::Exchange(int width, int height, std::vector<Rgba8>& pixels, PixelOrder order) {
    // Checked before any member changes; a size of -1 x 5 counts as 0 pixels and matches only an
    // empty vector.
    if (pixels.size() != PixelCount(width, height)) return false;
    _order = order;
    _width = std::max(width, 0);
    _height = std::max(height, 0);
    // After a Share the caller gets an empty vector back.
    _pixels.swap(pixels);
    _shared.reset();
    ++_version;
    return true;
}

bool Texture2D::Share(int width, int height, std::shared_ptr<const Rgba8[]> pixels, PixelOrder order) {
    // The pointer carries no length, so the caller must guarantee width * height pixels.
    if (!pixels) return false;
    _order = order;
    _width = std::max(width, 0);
    _height = std::max(height, 0);
    _shared = std::move(pixels);
    _pixels = {};  // the texture's own memory is not needed while it shows someone else's
    ++_version;
    return true;
}

void Texture2D::SwapContents(Texture2D& other) {
    std::swap(_width, other._width);
    std::swap(_height, other._height);
    std::swap(_order, other._order);
    _pixels.swap(other._pixels);
    _shared.swap(other._shared);
    // Versions are raised, not swapped, so neither texture's count goes backwards.
    ++_version;
    ++other._version;
}

bool Texture2D::Contains(int x, int y) const { return x >= 0 && y >= 0 && x < _width && y < _height; }

}  // namespace eng
