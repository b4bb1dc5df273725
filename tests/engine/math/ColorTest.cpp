// Color: 8-bit conversion with clamping and rounding, interpolation.
#include <gtest/gtest.h>

#include "engine/math/Color.h"

using eng::Color;
using eng::Color32;

// Checks that channels are clamped, scaled by 255 and rounded, so 0.5 gives 127.5 and then 128,
// and that blending treats alpha like the other channels.
TEST(Color, ConvertsToAndFromEightBits) {
    EXPECT_EQ(Color32(Color(1, 0, 0.5f, 1)), Color32(255, 0, 128, 255));
    EXPECT_EQ(Color32(Color(2, -1, 0.2f, 0)), Color32(255, 0, 51, 0));
    EXPECT_EQ(Color(Color32(255, 0, 51, 255)), Color(1, 0, 0.2f, 1));
}

TEST(Color, LerpBlendsEveryChannel) {
    EXPECT_EQ(Color::Lerp(Color::black, Color::white.WithAlpha(0), 0.5f), Color(0.5f, 0.5f, 0.5f, 0.5f));
    // A factor of 4 is clamped to 1.
    EXPECT_EQ(Color::Lerp(Color::red, Color::blue, 4), Color::blue);
    EXPECT_EQ(Color::white * Color(1, 0.5f, 0.25f, 0.5f), Color(1, 0.5f, 0.25f, 0.5f));
}
