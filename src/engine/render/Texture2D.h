// Texture2D: an 8-bit-per-channel image in memory (top row first, RGBA or the X server's BGRX order)
// with a version that changes with every pixel edit.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace eng {

struct Rgba8 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    bool operator==(const Rgba8&) const = default;
};
static_assert(sizeof(Rgba8) == 4, "pixels are handed to the renderer as packed 4-byte pixels");

// How the four bytes of each stored pixel are laid out.
enum class PixelOrder : uint8_t {
    Rgba,  // red, green, blue, alpha
    // Blue, green, red, one unused byte: a 24-bit X server's 32-bit pixels as they come (a captured
    // window), kept in that order so they reach an X window without being rearranged. Always opaque.
    Bgrx,
};

// Textures handed between components are shared: std::shared_ptr<eng::Texture2D>.
// Pixel (0, 0) is the top-left corner; rows are stored top to bottom.
class Texture2D {
public:
    Texture2D() = default;
    // A texture of the given size, every pixel transparent black. Negative sizes count as 0.
    Texture2D(int width, int height);

    int Width() const { return _width; }
    int Height() const { return _height; }
    // Goes up by one on every change of the pixels or the size; the renderer re-uploads when it moved.
    uint64_t Version() const { return _version; }

    PixelOrder Order() const { return _order; }
    // Whether every pixel is opaque by the layout alone (no need to look at them).
    bool KnownOpaque() const { return _order == PixelOrder::Bgrx; }
    // The pixels in Order(): the fields of an Rgba8 hold B, G, R, X for PixelOrder::Bgrx. Valid
    // until the pixels next change.
    std::span<const Rgba8> GetPixels() const;
    // The pixels as RGBA whatever the order (a copy only when they are stored otherwise).
    std::vector<Rgba8> RgbaPixels() const;
    // Replaces all pixels; false (and nothing changes) unless there are exactly Width() * Height() of them.
    bool SetPixels(std::vector<Rgba8> pixels);
    // As RGBA whatever the order; transparent black outside the texture.
    Rgba8 GetPixel(int x, int y) const;
    // Given as RGBA; ignored outside the texture.
    void SetPixel(int x, int y, Rgba8 color);
    // New size with every pixel transparent black (the old content is not kept).
    void Resize(int width, int height);
    // Resizes and takes the pixels in one change; false (and nothing changes) when the count does not match.
    bool Assign(int width, int height, std::vector<Rgba8> pixels);
    // Like Assign, but hands the previous pixels back through `pixels`, so a producer of frames
    // can fill that memory with the next one instead of allocating it again.
    // `order` is how the new pixels are laid out.
    bool Exchange(int width, int height, std::vector<Rgba8>& pixels, PixelOrder order = PixelOrder::Rgba);
    // Trades size, pixels and order with `other` (a frame decoded elsewhere); both count as changed.
    void SwapContents(Texture2D& other);
    // Shows width x height pixels kept elsewhere (a captured frame in shared memory) without copying
    // them: the texture holds `pixels` until its pixels next change, and their owner leaves them
    // unchanged meanwhile. An edit (SetPixel) copies them first. False (nothing changes) when null.
    bool Share(int width, int height, std::shared_ptr<const Rgba8[]> pixels, PixelOrder order);

private:
    bool Contains(int x, int y) const;

    int _width = 0;
    int _height = 0;
    uint64_t _version = 0;
    PixelOrder _order = PixelOrder::Rgba;
    std::vector<Rgba8> _pixels;
    std::shared_ptr<const Rgba8[]> _shared;  // shown instead of _pixels when set
};

}  // namespace eng
