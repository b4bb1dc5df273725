// Vector2: a 2D float vector (positions and directions in UI and screen space, y up).
#pragma once

namespace eng {

struct Vector2 {
    float x = 0;
    float y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}

    static const Vector2 zero;
    static const Vector2 one;
    static const Vector2 up;
    static const Vector2 down;
    static const Vector2 left;
    static const Vector2 right;

    float Magnitude() const;
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    // The unit vector in the same direction; zero for vectors of length 1e-5 or less.
    Vector2 Normalized() const;
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b);
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2 Min(Vector2 a, Vector2 b);
    static Vector2 Max(Vector2 a, Vector2 b);
    // Unsigned angle between the two directions, in degrees (0..180); 0 when either is zero.
    static float Angle(Vector2 from, Vector2 to);
    // Angle from `from` to `to` in degrees, positive counter-clockwise (-180..180).
    static float SignedAngle(Vector2 from, Vector2 to);
    // Moves `current` towards `target` by at most maxDistanceDelta, without overshooting.
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
    // The vector turned 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
};

inline constexpr Vector2 Vector2::zero{0, 0};
inline constexpr Vector2 Vector2::one{1, 1};
inline constexpr Vector2 Vector2::up{0, 1};
inline constexpr Vector2 Vector2::down{0, -1};
inline constexpr Vector2 Vector2::left{-1, 0};
inline constexpr Vector2 Vector2::right{1, 0};

constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(Vector2 v) { return {-v.x, -v.y}; }
constexpr Vector2 operator*(Vector2 v, float s) { return {v.x * s, v.y * s}; }
constexpr Vector2 operator*(float s, Vector2 v) { return {v.x * s, v.y * s}; }
constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
constexpr Vector2 operator/(Vector2 v, float s) { return {v.x / s, v.y / s}; }
constexpr Vector2& operator+=(Vector2& a, Vector2 b) { return a = a + b; }
constexpr Vector2& operator-=(Vector2& a, Vector2 b) { return a = a - b; }
constexpr Vector2& operator*=(Vector2& v, float s) { return v = v * s; }
constexpr Vector2& operator/=(Vector2& v, float s) { return v = v / s; }

// Equal when closer than 1e-5, so results of float arithmetic compare as expected.
constexpr bool operator==(Vector2 a, Vector2 b) { return (a - b).SqrMagnitude() < 1e-10f; }

}  // namespace eng
