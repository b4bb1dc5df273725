// PngFormat: libpng's png_image API reads any PNG as 8-bit RGBA and writes RGBA PNGs to memory.
#include "platform/image/PngFormat.h"

#include <png.h>

#include <algorithm>

#include "platform/image/ImageLimits.h"

namespace plat::png {

// Reads and writes PNG through libpng's simplified interface, where one png_image carries the
// size, the format and the error text through a job. Reading takes two steps: the begin call
// parses the header, and the finish call converts the pixels. ReadSize() stops after the first
// step, while Decode() checks the size limits between the two. On failure, Decode() and Encode()
// set only the error text and leave the caller's other outputs as they were.
bool HasSignature(std::span<const uint8_t> bytes) {
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

bool ReadSize(std::span<const uint8_t> bytes, uint32_t& width, uint32_t& height, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("PNG: ") + image.message;
        return false;
    }
    width = image.width;
    height = image.height;
    // Without a finish call, which would release it, the read state that libpng holds has to be
    // freed here.
    png_image_free(&image);
    return true;
}

bool Decode(std::span<const uint8_t> bytes, int& width, int& height, std::vector<eng::Rgba8>& pixels,
            std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("PNG: ") + image.message;
        return false;
    }
    // Checked before the pixel buffer is allocated: 32768 x 2048 is exactly the pixel limit and
    // passes, 32768 x 2049 does not.
    if (!IsAcceptableImageSize(image.width, image.height)) {
        png_image_free(&image);
        error = "PNG: image too large";
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<eng::Rgba8> decoded(static_cast<size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr)) {
        error = std::string("PNG: ") + image.message;
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    pixels = std::move(decoded);
    return true;
}

bool Encode(const eng::Texture2D& texture, std::vector<uint8_t>& bytes, std::string& error) {
    if (texture.Width() <= 0 || texture.Height() <= 0) {
        error = "PNG: empty texture";
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(texture.Width());
    image.height = static_cast<png_uint_32>(texture.Height());
    image.format = PNG_FORMAT_RGBA;
    // PNG keeps red first: pixels stored in another order are rearranged into a copy.
    const std::vector<eng::Rgba8> rearranged =
        texture.Order() == eng::PixelOrder::Rgba ? std::vector<eng::Rgba8>{} : texture.RgbaPixels();
    // An empty copy means the texture is already in RGBA order, so its own pixels are used in
    // place.
    const void* pixels = rearranged.empty() ? texture.GetPixels().data() : rearranged.data();
    png_alloc_size_t size = 0;
    // With a null buffer libpng only works out the encoded size; the second call, into a buffer of
    // that size, writes the data.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr)) {
        error = std::string("PNG: ") + image.message;
        return false;
    }
    std::vector<uint8_t> encoded(size);
    if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, pixels, 0, nullptr)) {
        error = std::string("PNG: ") + image.message;
        return false;
    }
    encoded.resize(size);
    bytes = std::move(encoded);
    return true;
}

}  // namespace plat::png
