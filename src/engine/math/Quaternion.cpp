// Quaternion: rotations from angles and axes, composition, interpolation, Euler angles.
#include "engine/math/Quaternion.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace eng {

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
    Vector3 unit = axis.Normalized();
    if (unit == Vector3::zero) return identity;
    float half = angle * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    return AngleAxis(y, Vector3::up) * AngleAxis(x, Vector3::right) * AngleAxis(z, Vector3::forward);
}

Quaternion Quaternion::Inverse(Quaternion q) {
    float norm = Dot(q, q);
    if (norm == 0) return identity;
    return {-q.x / norm, -q.y / norm, -q.z / norm, q.w / norm};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float dot = std::fabs(Dot(a.Normalized(), b.Normalized()));
    return dot > 1 - 1e-6f ? 0 : 2 * std::acos(std::fmin(dot, 1.0f)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float cosine = Dot(a, b);
    if (cosine < 0) {  // q and -q are the same rotation: take the shorter arc
        b = {-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }
    float weightA = 1 - t;
    float weightB = t;
    if (cosine < 0.9995f) {  // nearly equal rotations fall back to linear blending
        float theta = std::acos(cosine);
        float sine = std::sin(theta);
        weightA = std::sin((1 - t) * theta) / sine;
        weightB = std::sin(t * theta) / sine;
    }
    Quaternion blend{a.x * weightA + b.x * weightB, a.y * weightA + b.y * weightB,
                     a.z * weightA + b.z * weightB, a.w * weightA + b.w * weightB};
    return blend.Normalized();
}

Quaternion Quaternion::Normalized() const {
    float length = std::sqrt(Dot(*this, *this));
    if (length < Mathf::VectorEpsilon) return identity;
    return {x / length, y / length, z / length, w / length};
}

namespace {

float WrapDegrees(float radians) {
    float degrees = Mathf::Repeat(radians * Mathf::Rad2Deg, 360);
    return degrees >= 360 ? 0 : degrees;
}

}  // namespace

Vector3 Quaternion::EulerAngles() const {
    // The rotation matrix R = Ry * Rx * Rz has R12 = -sin(x), R02 / R22 = tan(y), R10 / R11 = tan(z).
    Quaternion q = Normalized();
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float sinX = Mathf::Clamp(-m12, -1, 1);
    if (std::fabs(sinX) > 0.99999f) {
        // Looking straight up or down: y and z turn about the same axis; put it all into y.
        float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
        float m20 = 2 * (q.x * q.z - q.w * q.y);
        return {WrapDegrees(std::asin(sinX)), WrapDegrees(std::atan2(-m20, m00)), 0};
    }
    return {WrapDegrees(std::asin(sinX)), WrapDegrees(std::atan2(m02, m22)),
            WrapDegrees(std::atan2(m10, m11))};
}

Vector3 operator*(Quaternion rotation, Vector3 point) {
    // v' = v + 2w(u × v) + 2u × (u × v), with u the vector part.
    Vector3 u{rotation.x, rotation.y, rotation.z};
    Vector3 uv = Vector3::Cross(u, point);
    Vector3 uuv = Vector3::Cross(u, uv);
    return point + (uv * rotation.w + uuv) * 2;
}

bool operator==(Quaternion a, Quaternion b) { return std::fabs(Quaternion::Dot(a, b)) > 1 - 1e-6f; }

}  // namespace eng
