// JpegFormat: JPEG decoding and encoding with libjpeg(-turbo) (used by ImageCodec only).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"

namespace plat::jpeg {

bool HasSignature(std::span<const uint8_t> bytes);
bool Decode(std::span<const uint8_t> bytes, int& width, int& height, std::vector<eng::Rgba8>& pixels,
            std::string& error);
bool Encode(const eng::Texture2D& texture, int quality, std::vector<uint8_t>& bytes, std::string& error);

}  // namespace plat::jpeg
