// Vector3: the operations that need the math library.
#include "engine/math/Vector3.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace eng {

// Supplies the 3D lengths, clamped interpolation, componentwise bounds, angles and stepping, with
// Magnitude as the shared base for distance and direction.
float Vector3::Magnitude() const { return std::sqrt(SqrMagnitude()); }

Vector3 Vector3::Normalized() const {
    float length = Magnitude();
    return length > Mathf::VectorEpsilon ? *this / length : zero;
}

float Vector3::Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::Min(Vector3 a, Vector3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vector3 Vector3::Max(Vector3 a, Vector3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    // The denominator is the product of the two lengths, so this cutoff is far looser than that of
    // Normalized(): two vectors of length 1e-6 give 1e-12 and still get an angle.
    if (denominator < Mathf::NormalSqrtEpsilon) return 0;
    float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1, 1);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 toTarget = target - current;
    float distance = toTarget.Magnitude();
    if (distance <= maxDistanceDelta || distance == 0) return target;
    // From the origin towards (3, 4, 0) with a step of 2, the distance is 5 and the result (1.2,
    // 1.6, 0).
    return current + toTarget / distance * maxDistanceDelta;
}

}  // namespace eng
