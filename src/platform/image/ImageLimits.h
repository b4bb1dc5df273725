// ImageLimits: the largest image the codecs accept, so a hostile header cannot demand gigabytes.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// The largest encoded image decoded (one thumbnail or downloaded picture), in bytes.
inline constexpr uint64_t MAX_IMAGE_BYTES = 16ull * 1024 * 1024;
inline constexpr uint64_t MAX_IMAGE_PIXELS = 64ull * 1024 * 1024;
inline constexpr uint32_t MAX_IMAGE_SIDE = 32768;

inline bool IsAcceptableImageSize(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= MAX_IMAGE_SIDE && height <= MAX_IMAGE_SIDE &&
           width * height <= MAX_IMAGE_PIXELS;
}

// The error of an encoded image over MAX_IMAGE_BYTES.
inline std::string ImageTooBigText(uint64_t bytes) {
    return "image too big (" + std::to_string(bytes) + " bytes, limit " + std::to_string(MAX_IMAGE_BYTES) + ")";
}

}  // namespace plat
