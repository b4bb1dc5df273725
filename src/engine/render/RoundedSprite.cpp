// RoundedSprite: the corner texture, drawn once per radius.
#include "engine/render/RoundedSprite.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/render/Texture2D.h"

namespace eng {
namespace {

// Draws a white square texture whose alpha fades at the corners and wraps it in a sprite with a
// border of one radius on each side. RoundedSprite keeps the results in a map keyed by the exact
// float radius, so repeated calls share one sprite and an edit to it shows wherever it is used.
std::shared_ptr<Sprite> MakeRoundedSprite(float radius) {
    const int size = std::max(4, static_cast<int>(std::ceil(radius)) * 2 + 16);
    auto texture = std::make_shared<Texture2D>(size, size);
    const float extent = static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float px = x + 0.5f;
            float py = y + 0.5f;
            // Distance past the corner circle's centre, zero along the straight stretches. With
            // radius 8 the size is 32: the pixel at px 0.5 has dx 7.5, and one at px 16.5 has dx
            // 0.
            float dx = std::max(0.0f, std::max(radius - px, px - (extent - radius)));
            float dy = std::max(0.0f, std::max(radius - py, py - (extent - radius)));
            // The half pixel added to the radius centres the one-pixel fade on the circle. At
            // radius 8 a distance of 7.5 gives 1, 8 gives 0.5 and 8.5 gives 0.
            float coverage = std::clamp(radius + 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            texture->SetPixel(x, y, {255, 255, 255, static_cast<uint8_t>(std::lround(coverage * 255))});
        }
    return Sprite::Create(texture, {}, {radius, radius, radius, radius});
}

}  // namespace

std::shared_ptr<Sprite> RoundedSprite(float cornerRadius) {
    static std::map<float, std::shared_ptr<Sprite>> sprites;
    auto& sprite = sprites[cornerRadius];
    if (!sprite) sprite = MakeRoundedSprite(cornerRadius);
    return sprite;
}

}  // namespace eng
