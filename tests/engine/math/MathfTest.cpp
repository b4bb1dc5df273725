// Mathf: interpolation, wrapping of negative values, damping and noise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

using eng::Mathf;

// Checks scalar helpers against hand-worked values, mostly at the limits where clamping, wrapping
// or a zero range decides the result. Damping is tested by repeated calls that pass value and
// velocity on from frame to frame, and noise by sampling along a line.
TEST(Mathf, InterpolationClampsWhereItShould) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(10, 20, 1.5f), 20);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(10, 20, 1.5f), 25);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 12.5f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 30), 1);
    // An empty range gives 0 instead of dividing by zero.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(5, 5, 7), 0);
    // The curve is t * t * (3 - 2t): 0.0625 * 2.5 = 0.15625, scaled by 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, -1), 0);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(1.2f), 1);
    EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
    EXPECT_FLOAT_EQ(Mathf::Clamp(-0.5f, 0, 1), 0);
}

// Repeat stays in [0, length), so -0.5 becomes 1.5 and 2 becomes 0. PingPong has a period of twice
// the length: -0.5 mirrors to 0.5, and 2 is the peak.
TEST(Mathf, RepeatAndPingPongWrapNegativeValues) {
    struct Case {
        float t, length, repeat, pingPong;
    } cases[] = {
        {0, 2, 0, 0},          {0.5f, 2, 0.5f, 0.5f},  {2, 2, 0, 2},  {3, 2, 1, 1},
        {5.5f, 2, 1.5f, 1.5f}, {-0.5f, 2, 1.5f, 0.5f}, {-3, 2, 1, 1}, {-4.5f, 2, 1.5f, 0.5f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::Repeat(c.t, c.length), c.repeat) << "t " << c.t;
        EXPECT_FLOAT_EQ(Mathf::PingPong(c.t, c.length), c.pingPong) << "t " << c.t;
    }
}

TEST(Mathf, DeltaAngleTakesTheShortWay) {
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    // 540 reduces to 180, and the half turn is reported as positive.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 540), 180);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(-720, 90), 90);
}

TEST(Mathf, MoveTowardsNeverOvershoots) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
    for (float target : {1.0f, -3.0f}) {
        float value = 0;
        // Passed by reference and updated by each call, so it must persist across frames; each
        // target starts from rest.
        float velocity = 0;
        for (int frame = 0; frame < 120; ++frame) {
            value = Mathf::SmoothDamp(value, target, velocity, 0.18f, Mathf::Infinity, 1 / 60.0f);
            // Comparing magnitudes covers both the positive and the negative target.
            EXPECT_LE(std::fabs(value), std::fabs(target) + 1e-6f);
        }
        EXPECT_NEAR(value, target, 1e-3f);
        EXPECT_NEAR(velocity, 0, 1e-2f);
    }
}

TEST(Mathf, SmoothDampHonoursTheSpeedLimit) {
    float velocity = 0;
    float value = 0;
    for (int frame = 0; frame < 60; ++frame)
        value = Mathf::SmoothDamp(value, 100, velocity, 0.1f, 10, 1 / 60.0f);
    EXPECT_LE(value, 10.5f);  // one second at no more than 10 units per second
    // The lower bound rules out a limiter that barely moves the value.
    EXPECT_GT(value, 5);
}

TEST(Mathf, ApproximatelyAndSign) {
    // The two floats are neighbours, one rounding step apart.
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0000001f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    // Zero counts as positive.
    EXPECT_EQ(Mathf::Sign(0), 1);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1);
}

TEST(Mathf, PerlinNoiseIsDeterministicSmoothAndInRange) {
    // Starting at the opposite ends of the range lets the first sample replace both.
    float lowest = 1, highest = 0;
    for (int i = 0; i < 400; ++i) {
        // x runs from -30 to about 39, so negative coordinates are covered too.
        float x = i * 0.173f - 30, y = i * 0.071f + 5;
        float n = Mathf::PerlinNoise(x, y);
        EXPECT_EQ(n, Mathf::PerlinNoise(x, y));
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 1);
        EXPECT_NEAR(Mathf::PerlinNoise(x + 0.001f, y), n, 0.01f);
        lowest = std::min(lowest, n);
        highest = std::max(highest, n);
    }
    EXPECT_GT(highest - lowest, 0.3f);                // it really varies
    EXPECT_FLOAT_EQ(Mathf::PerlinNoise(3, 7), 0.5f);  // zero on the lattice
}
