// Camera: projection, view matrix, viewport and screen conversions, and the main-camera lookup.
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/math/Mathf.h"

namespace eng {

namespace {

const char* const MAIN_CAMERA_TAG = "MainCamera";

// Half the view's width and height at `distance` in front of the camera, in world units.
Vector2 HalfExtentsAt(const Camera& camera, float distance) {
    float halfHeight = camera.orthographic ? camera.orthographicSize
                                           : distance * std::tan(camera.fieldOfView * Mathf::Deg2Rad / 2);
    return {halfHeight * camera.aspect(), halfHeight};
}

}  // namespace

float Camera::aspect() const {
    if (_aspect > 0) return _aspect;
    return Screen::height() > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(Screen::height())
                                : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
    if (!orthographic) return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
    float halfWidth = orthographicSize * aspect();
    return Matrix4x4::Ortho(-halfWidth, halfWidth, -orthographicSize, orthographicSize, nearClipPlane,
                            farClipPlane);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::one).Inverse();
}

Vector3 Camera::forward() const { return transform()->rotation() * Vector3::forward; }

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    Vector2 half = HalfExtentsAt(*this, viewport.z);
    Vector3 local{(viewport.x * 2 - 1) * half.x, (viewport.y * 2 - 1) * half.y, viewport.z};
    return transform()->position() + transform()->rotation() * local;
}

Ray Camera::ScreenPointToRay(Vector2 screenPoint) const {
    float width = static_cast<float>(Screen::width() > 0 ? Screen::width() : 1);
    float height = static_cast<float>(Screen::height() > 0 ? Screen::height() : 1);
    Vector3 viewport{screenPoint.x / width, screenPoint.y / height, nearClipPlane};
    Vector3 onNearPlane = ViewportToWorldPoint(viewport);
    if (orthographic) return {onNearPlane, forward()};
    return {transform()->position(), (onNearPlane - transform()->position()).Normalized()};
}

Camera* Camera::main() {
    for (Camera* camera : FindObjectsOfType<Camera>())
        if (camera->isActiveAndEnabled() && camera->gameObject()->CompareTag(MAIN_CAMERA_TAG)) return camera;
    return nullptr;
}

}  // namespace eng
