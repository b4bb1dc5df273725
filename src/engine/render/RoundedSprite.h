// RoundedSprite: a white sprite with anti-aliased rounded corners, nine-sliced so the corners keep
// their radius at any size; tinted by the image's colour. One shared sprite per radius.
#pragma once

#include <memory>

#include "engine/render/Sprite.h"

namespace eng {

std::shared_ptr<Sprite> RoundedSprite(float cornerRadius);

}  // namespace eng
