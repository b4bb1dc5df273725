// Mathf: float helpers for animation and layout (clamping, interpolation, damping, wrapping, noise).
#pragma once

#include <concepts>
#include <limits>

namespace eng {

// The nearest integer, the app's one rounding rule; a value exactly halfway goes to the even neighbour (0.5
// -> 0, 1.5 -> 2).
double RoundHalfToEven(double value);

class Mathf {
public:
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    // The smallest positive float.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    // Vectors shorter than this count as zero (normalising, equality).
    static constexpr float VectorEpsilon = 1e-5f;
    // Products of squared lengths below this make an angle undefined (taken as 0).
    static constexpr float NormalSqrtEpsilon = 1e-15f;

    static float Clamp(float value, float min, float max);
    // Integers clamp as integers; mixed arguments such as Clamp(x, 0, 1) with a float x use the
    // float version.
    template <std::integral Integer>
    static constexpr Integer Clamp(Integer value, Integer min, Integer max) {
        return value < min ? min : (value > max ? max : value);
    }
    static float Clamp01(float value);

    // a + (b - a) * t with t clamped to 0..1.
    static float Lerp(float a, float b, float t);
    static float LerpUnclamped(float a, float b, float t);
    // Where value lies between a and b, clamped to 0..1; 0 when a == b.
    static float InverseLerp(float a, float b, float value);
    // Hermite ease (3t² - 2t³) from `from` to `to`, t clamped to 0..1.
    static float SmoothStep(float from, float to, float t);
    // Moves current towards target by at most maxDelta, without overshooting.
    static float MoveTowards(float current, float target, float maxDelta);
    // Critically damped spring towards target: reaches it in about smoothTime seconds, never
    // overshoots, keeps its state in `velocity` between calls. maxSpeed may be Infinity.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                            float deltaTime);

    // t wrapped into 0..length (also for negative t): Repeat(-0.5, 2) == 1.5.
    static float Repeat(float t, float length);
    // t bounced back and forth between 0 and length: PingPong(3, 2) == 1, PingPong(-1, 2) == 1.
    static float PingPong(float t, float length);
    // Shortest signed difference target - current in degrees (-180..180].
    static float DeltaAngle(float current, float target);

    // Equal up to a relative tolerance of one millionth (or a few denormals near zero).
    static bool Approximately(float a, float b);
    // 1 for zero and positive values, -1 for negative ones.
    static float Sign(float value);

    // Smooth deterministic 2D gradient noise in 0..1; repeats every 256 units on each axis.
    static float PerlinNoise(float x, float y);
};

}  // namespace eng
