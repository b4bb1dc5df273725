// Matrix4x4: affine and projective transforms of the left-handed, y-up world.
//
// Conventions: x right, y up, z forward (away from the viewer); positive rotations follow the
// left-hand rule (Quaternion). Matrices multiply column vectors, p' = M * p, so in A * B the
// transform B applies first. Cameras look along their +z axis; projections map the view volume to
// clip space with x, y and z in -1..1 after the perspective divide (z = -1 on the near plane).
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng {

struct Matrix4x4 {
    // values[row][column]; the default is the identity.
    float values[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static const Matrix4x4 identity;
    static const Matrix4x4 zero;

    float& operator()(int row, int column) { return values[row][column]; }
    float operator()(int row, int column) const { return values[row][column]; }

    // Scales, then rotates, then translates.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    static Matrix4x4 Translate(Vector3 offset);
    static Matrix4x4 Rotate(Quaternion rotation);
    static Matrix4x4 Scale(Vector3 scale);
    // Perspective projection with a vertical field of view in degrees; aspect = width / height.
    static Matrix4x4 Perspective(float fieldOfView, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // The object-to-world transform of an object at `from` whose +z faces `to` and whose +y leans
    // towards `up`. Its Inverse() is the view matrix of a camera placed that way.
    static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up);

    // The inverse; the zero matrix when this one is singular.
    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const;
    float Determinant() const;

    // Transforms a position, dividing by w (so projections work too).
    Vector3 MultiplyPoint(Vector3 point) const;
    // Transforms a position by the affine part only (faster; no divide).
    Vector3 MultiplyPoint3x4(Vector3 point) const;
    // Transforms a direction: no translation.
    Vector3 MultiplyVector(Vector3 vector) const;
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);

// Equal when every element differs by less than 1e-5.
bool operator==(const Matrix4x4& a, const Matrix4x4& b);

}  // namespace eng
