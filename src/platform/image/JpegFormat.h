// JpegFormat: JPEG decoding and encoding with libjpeg(-turbo) (used by ImageCodec only).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"

namespace plat::jpeg {

bool HasSignature(std::span<const uint8_t> bytes);
// The size announced by the header, without decoding pixels; false with the library's reason when the
// header cannot be read.
bool ReadSize(std::span<const uint8_t> bytes, uint32_t& width, uint32_t& height, std::string& error);
bool Decode(std::span<const uint8_t> bytes, int& width, int& height, std::vector<eng::Rgba8>& pixels,
            std::string& error);
bool Encode(const eng::Texture2D& texture, int quality, std::vector<uint8_t>& bytes, std::string& error);

}  // namespace plat::jpeg
