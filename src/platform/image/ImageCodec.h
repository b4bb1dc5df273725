// ImageCodec: PNG and JPEG bytes to and from textures.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"

namespace plat {

enum class ImageFormat { Unknown, Png, Jpeg };

class ImageCodec {
public:
    // The format announced by the first bytes (the PNG signature or the JPEG start-of-image marker).
    static ImageFormat DetectFormat(std::span<const uint8_t> bytes);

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
