// Sprite: a rectangle of a texture with a nine-slice border, both in pixels, and its pixel density.
// Rectangles count from the texture's bottom-left corner; uv (0, 0) is the bottom-left too.
#pragma once

#include <memory>

#include "engine/math/Rect.h"
#include "engine/render/Texture2D.h"

namespace eng {

struct SpriteBorder {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
    bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

class Sprite {
public:
    std::shared_ptr<Texture2D> texture;
    Rect rect;  // pixels of the texture the sprite covers
    SpriteBorder border;
    float pixelsPerUnit = 100;

    // A sprite over the whole texture when `rect` is empty.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect = {},
                                          SpriteBorder border = {}, float pixelsPerUnit = 100);

    // The rect as texture coordinates 0..1 (the whole 0..1 square without a texture).
    Rect UvRect() const;
    // Texture coordinates of the inner corners of the border: x, y = left/bottom; xMax, yMax = right/top.
    Rect InnerUvRect() const;
};

}  // namespace eng
