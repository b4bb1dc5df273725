// Quaternion: Euler angles in both directions, rotating vectors, inverse and interpolation.
#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"

using eng::Quaternion;
using eng::Vector3;

namespace {

// Compares vectors within a tolerance for the rotation tests. Those check rotations mostly by
// their effect on a vector, or by quaternion equality, which treats q and -q as the same rotation;
// Euler angles are compared directly only where they have one expected form.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

}  // namespace

// Single-axis turns fix the sign convention on which the combined rotations depend.
TEST(Quaternion, NinetyDegreesAboutEachAxisTurnsTheLeftHandedWay) {
    struct Case {
        Vector3 euler, input, expected;
    } cases[] = {
        {{90, 0, 0}, Vector3::up, Vector3::forward},
        {{90, 0, 0}, Vector3::forward, Vector3::down},
        {{0, 90, 0}, Vector3::forward, Vector3::right},
        {{0, 90, 0}, Vector3::right, Vector3::back},
        {{0, 0, 90}, Vector3::right, Vector3::up},
        {{0, 0, 90}, Vector3::up, Vector3::left},
        {{0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected);
    }
}

// A product applies its right-hand factor first, so this turns 50 about z, then 30 about x, then
// 40 about y.
TEST(Quaternion, EulerAppliesZThenXThenY) {
    Quaternion combined = Quaternion::Euler(30, 40, 50);
    Quaternion stepwise = Quaternion::AngleAxis(40, Vector3::up) * Quaternion::AngleAxis(30, Vector3::right) *
                          Quaternion::AngleAxis(50, Vector3::forward);
    EXPECT_TRUE(combined == stepwise);
    ExpectNear(combined * Vector3{1, 2, 3}, stepwise * Vector3{1, 2, 3});
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    // Angles stay in [0, 360) and x avoids the range between 90 and 270, since the same rotation
    // can also be written with x beyond the pole. At x 90 and 270, z is 0 because y and z cannot
    // be told apart there.
    const Vector3 angles[] = {{0, 0, 0},    {10, 20, 30}, {45, 0, 0},    {0, 270, 0}, {80, 170, 350},
                              {300, 45, 5}, {0, 0, 180},  {359, 1, 359}, {90, 30, 0}, {270, 120, 0}};
    for (Vector3 euler : angles) {
        SCOPED_TRACE(testing::Message() << euler.x << "," << euler.y << "," << euler.z);
        Vector3 back = Quaternion::Euler(euler).EulerAngles();
        ExpectNear(back, euler);
        EXPECT_TRUE(Quaternion::Euler(back) == Quaternion::Euler(euler));
    }
}

TEST(Quaternion, EulerAnglesOfAStraightUpLookKeepTheSameRotation) {
    // Only x and the resulting rotation are checked, since many y and z pairs fit: here only y - z
    // = -15 matters, so (90, 345, 0) is the same rotation.
    Quaternion q = Quaternion::Euler(90, 20, 35);  // z and y turn about the same axis here
    Vector3 back = q.EulerAngles();
    EXPECT_NEAR(back.x, 90, 0.01f);
    EXPECT_TRUE(Quaternion::Euler(back) == q);
}

TEST(Quaternion, InverseUndoesTheRotation) {
    Quaternion q = Quaternion::Euler(25, -70, 110);
    Vector3 v{3, -1, 2};
    // Rotating v and then applying the inverse must return v; the brackets keep the two steps
    // separate.
    ExpectNear(Quaternion::Inverse(q) * (q * v), v);
    EXPECT_TRUE(q * Quaternion::Inverse(q) == Quaternion::identity);
}

TEST(Quaternion, SameRotationWhicheverSign) {
    Quaternion q = Quaternion::Euler(10, 20, 30);
    // Negating all four components leaves the rotation unchanged, so equality must accept it while
    // still telling one degree apart.
    EXPECT_TRUE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));
    EXPECT_FALSE(q == Quaternion::Euler(10, 20, 31));
}

TEST(Quaternion, SlerpFollowsTheShorterArcAtConstantSpeed) {
    Quaternion from = Quaternion::Euler(0, 10, 0);
    Quaternion to = Quaternion::Euler(0, 350, 0);  // 20 degrees away, across 0
    // Halfway from 10 to 350 across 0 is no rotation at all; the long way round would give 180.
    EXPECT_TRUE(Quaternion::Slerp(from, to, 0.5f) == Quaternion::identity);
    // A quarter of the 20 degree arc is 5 degrees.
    EXPECT_NEAR(Quaternion::Angle(from, Quaternion::Slerp(from, to, 0.25f)), 5, 1e-2f);
    // The factor is clamped to 1.
    EXPECT_TRUE(Quaternion::Slerp(from, to, 2) == to);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 0, 90)), 90, 1e-2f);
}

TEST(Quaternion, AngleAxisNormalisesTheAxisAndIgnoresAZeroOne) {
    ExpectNear(Quaternion::AngleAxis(90, {0, 5, 0}) * Vector3::forward, Vector3::right);
    // A zero axis has no direction to normalise, so the result is the identity.
    EXPECT_TRUE(Quaternion::AngleAxis(90, Vector3::zero) == Quaternion::identity);
}
