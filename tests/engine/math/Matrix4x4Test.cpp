// Matrix4x4: transform composition, inversion and projections.
#include <gtest/gtest.h>

#include "engine/math/Matrix4x4.h"

using eng::Matrix4x4;
using eng::Quaternion;
using eng::Vector3;

namespace {

// Compares components within a small tolerance, which the transform tests need because rotations
// and projections round. They build matrices from known parts and follow single points or
// directions through them, so a wrong multiplication order, handedness or depth range shows up as
// a wrong coordinate.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

}  // namespace

// Both orders are checked, for affine transforms as well as projections.
TEST(Matrix4x4, InverseTimesMatrixIsIdentity) {
    const Matrix4x4 matrices[] = {
        Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 2, 2}),
        Matrix4x4::TRS({-5, 0, 8}, Quaternion::Euler(0, 90, 0), {1, 0.5f, 3}),
        Matrix4x4::Perspective(60, 16.0f / 9, 0.3f, 1000),
        Matrix4x4::Ortho(-4, 4, -3, 3, 0.1f, 10),
        Matrix4x4::LookAt({1, 2, -3}, {0, 0, 0}, Vector3::up),
    };
    for (const Matrix4x4& m : matrices) {
        EXPECT_TRUE(m.Inverse() * m == Matrix4x4::identity);
        EXPECT_TRUE(m * m.Inverse() == Matrix4x4::identity);
    }
}

// Flattening y makes the determinant 0, and the inverse is then the zero matrix instead of a
// division by zero.
TEST(Matrix4x4, SingularMatrixHasZeroInverse) {
    Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1});
    EXPECT_EQ(flat.Determinant(), 0);
    EXPECT_TRUE(flat.Inverse() == Matrix4x4::zero);
}

TEST(Matrix4x4, TrsScalesThenRotatesThenTranslates) {
    Matrix4x4 m = Matrix4x4::TRS({10, 0, 0}, Quaternion::Euler(0, 0, 90), {2, 3, 1});
    // (1,0,0) is scaled to (2,0,0), turned to (0,2,0) and moved to (10,2,0).
    ExpectNear(m.MultiplyPoint({1, 0, 0}), {10, 2, 0});
    // (0,1,0) is scaled to (0,3,0), turned to (-3,0,0) and moved to (7,0,0).
    ExpectNear(m.MultiplyPoint({0, 1, 0}), {7, 0, 0});
    ExpectNear(m.MultiplyPoint3x4({0, 1, 0}), {7, 0, 0});
    ExpectNear(m.MultiplyVector({1, 0, 0}), {0, 2, 0});  // directions ignore the translation
    // Rotation and translation leave the volume alone, so the determinant is 2 * 3 * 1.
    EXPECT_NEAR(m.Determinant(), 6, 1e-4f);
}

TEST(Matrix4x4, ProductAppliesTheRightHandMatrixFirst) {
    Matrix4x4 translate = Matrix4x4::Translate({1, 0, 0});
    Matrix4x4 scale = Matrix4x4::Scale({2, 2, 2});
    // Scaling first gives 2 + 1 = 3 in x; moving first gives (1 + 1) * 2 = 4.
    ExpectNear((translate * scale).MultiplyPoint({1, 1, 1}), {3, 2, 2});
    ExpectNear((scale * translate).MultiplyPoint({1, 1, 1}), {4, 2, 2});
}

TEST(Matrix4x4, PerspectiveProjectsToClipSpace) {
    Matrix4x4 projection = Matrix4x4::Perspective(90, 2, 1, 11);
    // The near plane maps to depth -1 and the far plane to 1.
    ExpectNear(projection.MultiplyPoint({0, 0, 1}), {0, 0, -1});
    ExpectNear(projection.MultiplyPoint({0, 0, 11}), {0, 0, 1});
    // With a 90 degree view and aspect 2, the half height at depth 4 is 4 and the half width 8, so
    // (4, 2) lands at (0.5, 0.5). Depth depends on z alone, so the expected z comes from a point
    // on the axis.
    ExpectNear(projection.MultiplyPoint({4, 2, 4}), {0.5f, 0.5f, projection.MultiplyPoint({0, 0, 4}).z});
    // Twice as far away: half as far from the centre of the view.
    ExpectNear(projection.MultiplyPoint({4, 2, 8}), {0.25f, 0.25f, projection.MultiplyPoint({0, 0, 8}).z});
}

TEST(Matrix4x4, OrthoMapsTheBoxToClipSpace) {
    Matrix4x4 projection = Matrix4x4::Ortho(0, 800, 0, 600, 0, 10);
    ExpectNear(projection.MultiplyPoint({0, 0, 0}), {-1, -1, -1});
    ExpectNear(projection.MultiplyPoint({800, 600, 10}), {1, 1, 1});
    ExpectNear(projection.MultiplyPoint({400, 300, 5}), {0, 0, 0});
}

TEST(Matrix4x4, LookAtFacesTheTargetAndItsInverseIsTheView) {
    Vector3 eye{0, 0, -10};
    // The target lies along +x from the eye, so local forward must become world right.
    Matrix4x4 cameraToWorld = Matrix4x4::LookAt(eye, {10, 0, -10}, Vector3::up);
    ExpectNear(cameraToWorld.MultiplyVector(Vector3::forward), Vector3::right);
    ExpectNear(cameraToWorld.MultiplyVector(Vector3::up), Vector3::up);
    // Relative to the eye the point is (10, 1, 0): 10 ahead and 1 up, hence z 10 and y 1 in view
    // space.
    ExpectNear(cameraToWorld.Inverse().MultiplyPoint({10, 1, -10}), {0, 1, 10});
}
