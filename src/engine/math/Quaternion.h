// Quaternion: a rotation. Euler angles are in degrees and apply about z, then x, then y.
#pragma once

#include "engine/math/Vector3.h"

namespace eng {

struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static const Quaternion identity;

    // Rotation by z degrees about the z axis, then x about x, then y about y.
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // Rotation by angle degrees about axis (need not be unit length); identity for a zero axis.
    static Quaternion AngleAxis(float angle, Vector3 axis);
    static Quaternion Inverse(Quaternion q);
    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees between two rotations (0..180).
    static float Angle(Quaternion a, Quaternion b);
    // Spherical interpolation along the shorter arc, t clamped to 0..1.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);

    // The Euler angles (each in 0..360) that Euler() turns back into this rotation.
    Vector3 EulerAngles() const;
    Quaternion Normalized() const;
};

inline constexpr Quaternion Quaternion::identity{0, 0, 0, 1};

// Composition: (a * b) rotates by b first, then by a.
constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates the vector by the (unit) quaternion.
Vector3 operator*(Quaternion rotation, Vector3 point);

// The same rotation, whichever sign the quaternion has: |dot| > 1 - 1e-6.
bool operator==(Quaternion a, Quaternion b);

}  // namespace eng
