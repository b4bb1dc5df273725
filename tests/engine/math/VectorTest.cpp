// Vector2 and Vector3: arithmetic, lengths, angles, stepping and tolerant equality.
#include <gtest/gtest.h>

#include "engine/math/Vector3.h"

using eng::Vector2;
using eng::Vector3;

// Checks vector arithmetic on values that work out by hand, such as 3-4-5 triangles and unit axes.
// Equality has a small tolerance, which the later tests use to compare computed vectors directly.
TEST(Vector, EqualityToleratesRoundingOnly) {
    EXPECT_TRUE(Vector2(0.1f + 0.2f, 1) == Vector2(0.3f, 1));
    EXPECT_FALSE(Vector2(0, 0) == Vector2(0, 1e-4f));
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000001f));
    EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.001f));
}

TEST(Vector, LengthsAndNormalising) {
    EXPECT_FLOAT_EQ(Vector2(3, 4).Magnitude(), 5);
    EXPECT_EQ(Vector2(3, 4).Normalized(), Vector2(0.6f, 0.8f));
    // A length this small is treated as zero, so the result is the zero vector and not a unit one.
    EXPECT_EQ(Vector2(1e-6f, 0).Normalized(), Vector2::zero);
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 2, 3}, {1, 2, -1}), 4);
    EXPECT_EQ(Vector3(0, 0, 7).Normalized(), Vector3::forward);
}

TEST(Vector, CrossFollowsAxisOrder) {
    EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
    EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
    // 4 - 10 + 18 = 12.
    EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, -5, 6}), 12);
}

TEST(Vector, Angles) {
    EXPECT_NEAR(Vector2::Angle(Vector2::right, Vector2::up), 90, 1e-4f);
    // Counter-clockwise is positive, so right to down is -90.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::down), -90, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, {-1, 1}), 135, 1e-3f);
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {-2, 0, 0}), 180, 1e-3f);
    // A zero vector has no direction; the angle is defined as 0 instead of NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0);
}

TEST(Vector, LerpClampsAndMoveTowardsStopsAtTarget) {
    EXPECT_EQ(Vector2::Lerp({0, 0}, {10, 20}, 0.25f), Vector2(2.5f, 5));
    EXPECT_EQ(Vector2::Lerp({0, 0}, {10, 20}, 3), Vector2(10, 20));
    // A negative factor extrapolates backwards past the start.
    EXPECT_EQ(Vector2::LerpUnclamped({0, 0}, {10, 20}, -1), Vector2(-10, -20));
    // The distance is 5, so a step of 1 covers a fifth of (3, 4); the step of 10 below stops at
    // the target.
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {3, 4}, 1), Vector2(0.6f, 0.8f));
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {3, 4}, 10), Vector2(3, 4));
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 0, 4}, 1.5f), Vector3(0, 0, 1.5f));
}

TEST(Vector, Vector2WidensToVector3WithZeroDepth) {
    // The conversion is implicit, so a Vector2 can be passed where a Vector3 is expected; XY drops
    // z again.
    Vector3 widened = Vector2(1, 2);
    EXPECT_EQ(widened, Vector3(1, 2, 0));
    EXPECT_EQ(Vector3(5, 6, 7).XY(), Vector2(5, 6));
}
