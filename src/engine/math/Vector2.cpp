// Vector2: the operations that need the math library.
#include "engine/math/Vector2.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace eng {

// Supplies lengths, clamped interpolation, angles and stepping for 2D vectors. Distance,
// Normalized and MoveTowards all go through Magnitude, and SignedAngle adds a sign to Angle.
float Vector2::Magnitude() const { return std::sqrt(SqrMagnitude()); }

Vector2 Vector2::Normalized() const {
    float length = Magnitude();
    return length > Mathf::VectorEpsilon ? *this / length : zero;
}

float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector2 Vector2::Min(Vector2 a, Vector2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }

Vector2 Vector2::Max(Vector2 a, Vector2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }

float Vector2::Angle(Vector2 from, Vector2 to) {
    float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denominator < Mathf::NormalSqrtEpsilon) return 0;
    // Rounding can push the quotient just past 1, where acos returns NaN.
    float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1, 1);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    // Positive when `to` lies counter-clockwise: from (1, 0) to (0, 1) it is 1, giving +90.
    // Opposite vectors give 0, which Sign treats as positive, hence +180.
    float cross = from.x * to.y - from.y * to.x;
    return Angle(from, to) * Mathf::Sign(cross);
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    Vector2 toTarget = target - current;
    float distance = toTarget.Magnitude();
    // The zero test still matters when maxDistanceDelta is negative, as it prevents a division by
    // zero.
    if (distance <= maxDistanceDelta || distance == 0) return target;
    return current + toTarget / distance * maxDistanceDelta;
}

}  // namespace eng
