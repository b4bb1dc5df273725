// Sprite: texture-coordinate helpers.
#include "engine/render/Sprite.h"

namespace eng {

// Builds sprites and converts their pixel rectangles to texture coordinates. Create fills in the
// defaults once, while UvRect divides by the texture's current size on each call, so the
// coordinates change after a resize but the stored rect does not. InnerUvRect starts from UvRect
// and moves each edge inwards by its border.
std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, SpriteBorder border,
                                       float pixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
    if (rect.width <= 0 || rect.height <= 0)
        rect = texture
                   ? Rect(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()))
                   : Rect{};
    // Moved only after the default rect has read the size, because the parameter is empty from
    // here on.
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    sprite->border = border;
    sprite->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    return sprite;
}

Rect Sprite::UvRect() const {
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return {0, 0, 1, 1};
    float w = static_cast<float>(texture->Width());
    float h = static_cast<float>(texture->Height());
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

Rect Sprite::InnerUvRect() const {
    Rect uv = UvRect();
    if (rect.width <= 0 || rect.height <= 0) return uv;
    // Texture units per sprite pixel. For a full 32-pixel rect with 8-pixel borders this is 1/32,
    // and the inner x range runs from 0.25 to 0.75.
    float sx = uv.width / rect.width;
    float sy = uv.height / rect.height;
    return Rect::MinMaxRect(uv.x + border.left * sx, uv.y + border.bottom * sy, uv.XMax() - border.right * sx,
                            uv.YMax() - border.top * sy);
}

}  // namespace eng
