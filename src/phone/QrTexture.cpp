// QrTexture: one square of `scale` pixels per module.
#include "phone/QrTexture.h"

#include <vector>

namespace {
// Starts from an all-white square and paints a black block of scale by scale pixels for each dark
// module, so light modules and the margin need no drawing.
constexpr int QUIET_ZONE = 4;
}

std::shared_ptr<eng::Texture2D> QrTexture(const plat::QrModules& modules, int scale) {
    // The margin counts on both sides: 21 modules at scale 4 give (21 + 8) * 4 = 116 pixels.
    const int side = (modules.size + 2 * QUIET_ZONE) * scale;
    std::vector<eng::Rgba8> pixels(static_cast<size_t>(side) * side, eng::Rgba8{255, 255, 255, 255});
    for (int y = 0; y < modules.size; ++y)
        for (int x = 0; x < modules.size; ++x) {
            if (!modules.IsDark(x, y)) continue;
            for (int py = 0; py < scale; ++py)
                for (int px = 0; px < scale; ++px) {
                    const int row = (y + QUIET_ZONE) * scale + py;
                    const int column = (x + QUIET_ZONE) * scale + px;
                    pixels[static_cast<size_t>(row) * side + column] = eng::Rgba8{0, 0, 0, 255};
                }
        }
    auto texture = std::make_shared<eng::Texture2D>(side, side);
    texture->SetPixels(std::move(pixels));
    return texture;
}
