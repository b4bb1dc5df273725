// Camera: a view into the scene — perspective or orthographic projection, the view matrix from its
// transform, and conversions from viewport and screen points to world points and rays.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {

// A half-line from `origin` along the unit vector `direction`.
struct Ray {
    Vector3 origin;
    Vector3 direction;
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Behaviour {
public:
    // Vertical field of view in degrees (perspective only).
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    // Half the view's height in world units (orthographic only).
    float orthographicSize = 5;

    // Width / height: the screen's unless set.
    float Aspect() const;
    void SetAspect(float value) { _aspect = value; }
    // Back to following the screen.
    void ResetAspect() { _aspect = 0; }

    Matrix4x4 ProjectionMatrix() const;
    // World to camera space (camera at the origin looking along +z); scale is ignored.
    Matrix4x4 WorldToCameraMatrix() const;
    Vector3 Forward() const;

    // A viewport point (x, y in 0..1 from the bottom-left; z the distance along the view axis) in
    // world space.
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    // The ray from the camera through a screen point (pixels, origin bottom-left).
    Ray ScreenPointToRay(Vector2 screenPoint) const;

    // The first enabled camera tagged "MainCamera" in the loaded scenes, or null.
    static Camera* Main();

private:
    float _aspect = 0;
};

}  // namespace eng
