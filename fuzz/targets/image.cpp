// Fuzz target: picture bytes (PNG or JPEG) as the thumbnails and downloaded images are decoded.
#include "FuzzInput.h"
#include "engine/render/Texture2D.h"
#include "platform/image/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::span<const std::uint8_t> bytes(data, size);
    plat::ImageCodec::DetectFormat(bytes);
    eng::Texture2D texture;
    std::string error;
    plat::ImageCodec::Decode(bytes, texture, &error);
    return 0;
}
