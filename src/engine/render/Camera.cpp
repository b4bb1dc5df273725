// Camera: projection, view matrix, viewport and screen conversions, and the main-camera lookup.
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/math/Mathf.h"

namespace eng {

namespace {

// Turns a camera's settings and transform into matrices, world points and picking rays. Aspect
// feeds both the projection and HalfExtentsAt, which ViewportToWorldPoint uses to rebuild a point
// without inverting a matrix. ScreenPointToRay goes through that same path, so a change to the
// view size must be made in both the projection and the helper.
const char* const MAIN_CAMERA_TAG = "MainCamera";

// Half the view's width and height at `distance` in front of the camera, in world units.
Vector2 HalfExtentsAt(const Camera& camera, float distance) {
    // An orthographic view has the same size at every distance. In perspective, 90 degrees at
    // distance 10 gives a half height of 10.
    float halfHeight = camera.orthographic ? camera.orthographicSize
                                           : distance * std::tan(camera.fieldOfView * Mathf::Deg2Rad / 2);
    return {halfHeight * camera.Aspect(), halfHeight};
}

}  // namespace

float Camera::Aspect() const {
    // A positive _aspect overrides the screen's ratio.
    if (_aspect > 0) return _aspect;
    return Screen::Height() > 0 ? static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height())
                                : 1.0f;
}

Matrix4x4 Camera::ProjectionMatrix() const {
    if (!orthographic) return Matrix4x4::Perspective(fieldOfView, Aspect(), nearClipPlane, farClipPlane);
    float halfWidth = orthographicSize * Aspect();
    return Matrix4x4::Ortho(-halfWidth, halfWidth, -orthographicSize, orthographicSize, nearClipPlane,
                            farClipPlane);
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    // The scale is fixed at one so that a scaled object does not distort the view.
    return Matrix4x4::TRS(GetTransform()->Position(), GetTransform()->Rotation(), Vector3::one).Inverse();
}

Vector3 Camera::Forward() const { return GetTransform()->Rotation() * Vector3::forward; }

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    Vector2 half = HalfExtentsAt(*this, viewport.z);
    // viewport.z is a distance along the camera's forward axis, not a clip-space depth; x and y of
    // 0.5 mean the centre.
    Vector3 local{(viewport.x * 2 - 1) * half.x, (viewport.y * 2 - 1) * half.y, viewport.z};
    return GetTransform()->Position() + GetTransform()->Rotation() * local;
}

Ray Camera::ScreenPointToRay(Vector2 screenPoint) const {
    float width = static_cast<float>(Screen::Width() > 0 ? Screen::Width() : 1);
    float height = static_cast<float>(Screen::Height() > 0 ? Screen::Height() : 1);
    Vector3 viewport{screenPoint.x / width, screenPoint.y / height, nearClipPlane};
    Vector3 onNearPlane = ViewportToWorldPoint(viewport);
    if (orthographic) return {onNearPlane, Forward()};
    // Perspective rays start at the camera, not on the near plane, and need a nonzero
    // nearClipPlane to have a direction.
    return {GetTransform()->Position(), (onNearPlane - GetTransform()->Position()).Normalized()};
}

Camera* Camera::Main() {
    // Searches afresh on each call and returns the first match.
    for (Camera* camera : FindObjectsOfType<Camera>())
        if (camera->IsActiveAndEnabled() && camera->GameObject()->CompareTag(MAIN_CAMERA_TAG)) return camera;
    return nullptr;
}

}  // namespace eng
