// ImageCodec: PNG and JPEG bytes to and from textures.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"

namespace plat {

enum class ImageFormat { Unknown, Png, Jpeg };

struct ImageHeader {
    ImageFormat format = ImageFormat::Unknown;
    uint32_t width = 0;
    uint32_t height = 0;
};

class ImageCodec {
public:
    // The format announced by the first bytes (the PNG signature or the JPEG start-of-image marker).
    static ImageFormat DetectFormat(std::span<const uint8_t> bytes);

    // Reads only the header: true for PNG or JPEG bytes within MAX_IMAGE_BYTES whose announced size is
    // within the pixel limits (ImageLimits.h); else false with the reason in *error. Cheap: no pixel
    // is decoded, so a picture can be vetted before it is kept.
    static bool CheckHeader(std::span<const uint8_t> bytes, ImageHeader& header, std::string* error = nullptr);

    // Decodes PNG or JPEG bytes into the texture (resized to the image). On failure returns false,
    // sets the error text and leaves the texture as it was.
    static bool Decode(std::span<const uint8_t> bytes, eng::Texture2D& texture, std::string* error = nullptr);
    // The same for a stream of frames: the image is decoded into `spare`'s memory, which then takes
    // the texture's previous pixels, so frames of one size are decoded without allocating or copying.
    static bool Decode(std::span<const uint8_t> bytes, eng::Texture2D& texture,
                       std::vector<eng::Rgba8>& spare, std::string* error = nullptr);

    // Lossless PNG with alpha. Fails only for an empty texture.
    static bool EncodePng(const eng::Texture2D& texture, std::vector<uint8_t>& bytes,
                          std::string* error = nullptr);
    // JPEG without alpha; quality is clamped to 1..100.
    static bool EncodeJpeg(const eng::Texture2D& texture, int quality, std::vector<uint8_t>& bytes,
                           std::string* error = nullptr);
};

}  // namespace plat
