// Camera: projection and view agree with the viewport conversion, rays, aspect and the main camera.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "support/EngineHarness.h"

using namespace eng;
using testing_support::EngineHarness;

namespace {

// Builds cameras in a fresh engine and checks that their points, rays, aspect and main-camera
// lookup agree. MakeCamera tags and places the object before adding the component, and each test
// then sets what it needs on the camera itself. The parameterised test goes from viewport to world
// and back through the matrices; the others compare with values worked out by hand. The screen
// size is global, so tests that set it call Screen::Reset at their end.
Camera* MakeCamera(Vector3 position, Quaternion rotation, const char* tag = "Untagged") {
    auto* object = SceneObject::Create("Camera");
    object->SetTag(tag);
    object->GetTransform()->SetPosition(position);
    object->GetTransform()->SetRotation(rotation);
    return object->AddComponent<Camera>();
}

// One camera setup. Angles are in degrees, and distance is the depth in front of the camera at
// which the viewport points are taken.
struct ViewCase {
    bool orthographic;
    float fieldOfView;
    float aspect;
    Vector3 position;
    Vector3 euler;
    float distance;
};

class CameraViewport : public ::testing::TestWithParam<ViewCase> {};

// A viewport point turned into a world point comes back to the same spot in clip space.
TEST_P(CameraViewport, ViewportPointsProjectBackThroughTheMatrices) {
    EngineHarness engine;
    const ViewCase& view = GetParam();
    Camera* camera = MakeCamera(view.position, Quaternion::Euler(view.euler));
    camera->orthographic = view.orthographic;
    camera->fieldOfView = view.fieldOfView;
    camera->orthographicSize = 2.5f;
    camera->SetAspect(view.aspect);
    // Read only after the fields and aspect are set, since both matrices must describe the
    // finished setup. The product applies the view first, then the projection.
    Matrix4x4 viewProjection = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
    for (Vector2 corner : {Vector2{0, 0}, Vector2{1, 1}, Vector2{0.25f, 0.75f}}) {
        Vector3 world = camera->ViewportToWorldPoint({corner.x, corner.y, view.distance});
        Vector3 clip = viewProjection.MultiplyPoint(world);
        // Viewport coordinates run from 0 to 1 and clip coordinates from -1 to 1, so 0.25 becomes
        // -0.5 and 0.75 becomes 0.5.
        EXPECT_NEAR(clip.x, corner.x * 2 - 1, 1e-4) << corner.x << "," << corner.y;
        EXPECT_NEAR(clip.y, corner.y * 2 - 1, 1e-4) << corner.x << "," << corner.y;
        // The matrices' x and y do not prove the depth, so it is checked apart: in camera space,
        // distance is the positive z.
        Vector3 local = camera->WorldToCameraMatrix().MultiplyPoint3x4(world);
        EXPECT_NEAR(local.z, view.distance, 1e-4);
    }
}

INSTANTIATE_TEST_SUITE_P(Views, CameraViewport,
                         ::testing::Values(ViewCase{false, 60, 16.0f / 9.0f, {0, 0, 0}, {0, 0, 0}, 1},
                                           ViewCase{false, 90, 1, {3, -2, 5}, {10, 45, 0}, 7.5f},
                                           ViewCase{true, 60, 4.0f / 3.0f, {1, 1, 1}, {0, 180, 0}, 2},
                                           ViewCase{true, 60, 0.5f, {0, 0, -10}, {-30, 20, 5}, 12}));

TEST(Camera, PerspectiveViewHeightFollowsTheFieldOfView) {
    EngineHarness engine;
    Camera* camera = MakeCamera({0, 0, 0}, Quaternion::identity);
    camera->SetAspect(2);
    Vector3 top = camera->ViewportToWorldPoint({1, 1, 1});
    // Half the height at distance 1 is the tangent of half the angle: about 0.577 for 30 degrees,
    // so the camera must start with a 60 degree view. The aspect of 2 doubles that for x.
    EXPECT_NEAR(top.y, std::tan(30 * 3.14159265f / 180), 1e-5);
    EXPECT_NEAR(top.x, 2 * top.y, 1e-5);
}

TEST(Camera, ScreenCentreRayRunsAlongTheViewAxis) {
    EngineHarness engine;
    Screen::SetSize(800, 600);
    Camera* camera = MakeCamera({1, 2, 3}, Quaternion::Euler(0, 90, 0));
    Ray ray = camera->ScreenPointToRay({400, 300});
    EXPECT_EQ(ray.origin, (Vector3{1, 2, 3}));
    // A quarter turn about y carries the forward axis from +z to +x.
    EXPECT_EQ(ray.direction, (Vector3{1, 0, 0}));
    Screen::Reset();
}

TEST(Camera, AspectFollowsTheScreenUntilSet) {
    EngineHarness engine;
    Screen::SetSize(1000, 500);
    Camera* camera = MakeCamera({0, 0, 0}, Quaternion::identity);
    EXPECT_FLOAT_EQ(camera->Aspect(), 2);
    camera->SetAspect(0.75f);
    EXPECT_FLOAT_EQ(camera->Aspect(), 0.75f);
    camera->ResetAspect();
    Screen::SetSize(600, 800);
    EXPECT_FLOAT_EQ(camera->Aspect(), 0.75f);
    Screen::Reset();
}

TEST(Camera, MainIsTheFirstEnabledTaggedCamera) {
    EngineHarness engine;
    // Enabled but left "Untagged", so it must not be picked.
    MakeCamera({0, 0, 0}, Quaternion::identity);
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* disabled = MakeCamera({0, 0, 0}, Quaternion::identity, "MainCamera");
    disabled->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    // Third to be created, yet the first that is both tagged and enabled.
    Camera* tagged = MakeCamera({0, 0, 0}, Quaternion::identity, "MainCamera");
    EXPECT_EQ(Camera::Main(), tagged);
}

}  // namespace
