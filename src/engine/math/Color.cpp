// Color: conversions between float and 8-bit channels, interpolation.
#include "engine/math/Color.h"

#include "engine/math/Mathf.h"

namespace eng {

namespace {

std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(RoundHalfToEven(Mathf::Clamp01(channel) * 255.0));
}

}  // namespace

Color::Color(Color32 c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

Color32::Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color Color::Lerp(Color from, Color to, float t) { return LerpUnclamped(from, to, Mathf::Clamp01(t)); }

}  // namespace eng
