// Texture2D: pixel storage and change counting.
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <utility>

namespace eng {
namespace {

// Keeps the pixels in one row-by-row vector whose length stays equal to width times height.
// SetPixels and Resize go through Assign, which goes through Exchange, so the size check sits in
// one place. Exchange and SetPixel raise the version; refused or out-of-range edits leave it
// alone.
size_t PixelCount(int width, int height) {
    return static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
}

}  // namespace

Texture2D::Texture2D(int width, int height)
    : _width(std::max(width, 0)), _height(std::max(height, 0)), _pixels(PixelCount(width, height)) {}

bool Texture2D::SetPixels(std::vector<Rgba8> pixels) { return Assign(_width, _height, std::move(pixels)); }

Rgba8 Texture2D::GetPixel(int x, int y) const {
    if (!Contains(x, y)) return Rgba8{};
    // The cast comes before the multiplication so a large index cannot overflow int. In a texture
    // 4 wide, (1, 2) is index 9.
    return _pixels[static_cast<size_t>(y) * _width + x];
}

void Texture2D::SetPixel(int x, int y, Rgba8 color) {
    if (!Contains(x, y)) return;
    _pixels[static_cast<size_t>(y) * _width + x] = color;
    ++_version;
}

void Texture2D::Resize(int width, int height) {
    Assign(width, height, std::vector<Rgba8>(PixelCount(width, height)));
}

bool Texture2D::Assign(int width, int height, std::vector<Rgba8> pixels) {
    // The swap puts the old pixels into this by-value parameter, so they are freed on return.
    return Exchange(width, height, pixels);
}

bool Texture2D::Exchange(int width, int height, std::vector<Rgba8>& pixels) {
    // Checked before anything changes, so a mismatch also leaves the caller's vector as it was. A
    // negative side counts as 0 and matches only an empty vector.
    if (pixels.size() != PixelCount(width, height)) return false;
    _width = std::max(width, 0);
    _height = std::max(height, 0);
    _pixels.swap(pixels);
    ++_version;
    return true;
}

bool Texture2D::Contains(int x, int y) const { return x >= 0 && y >= 0 && x < _width && y < _height; }

}  // namespace eng
