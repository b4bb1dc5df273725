// Mathf: float helpers for animation and layout.
#include "engine/math/Mathf.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace eng {

double RoundHalfToEven(double value) {
    double below = std::floor(value);
    double fraction = value - below;
    if (fraction < 0.5) return below;
    if (fraction > 0.5) return below + 1;
    return std::fmod(below, 2) == 0 ? below : below + 1;
}

// Provides scalar helpers for clamping, interpolation, damped motion, angle wrapping and 2D
// gradient noise. They keep no state of their own; SmoothDamp carries its motion in the velocity
// that the caller passes back on each step. The larger helpers rest on the small ones: eased
// values on Clamp01 and LerpUnclamped, angles on Repeat.
float Mathf::Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
}

float Mathf::Clamp01(float value) { return Clamp(value, 0, 1); }

float Mathf::Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

float Mathf::LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float Mathf::InverseLerp(float a, float b, float value) {
    // Equal ends return 0 instead of dividing by zero. Reversed ends work: from 10 to 0, the value
    // 4 gives 0.6.
    return a != b ? Clamp01((value - a) / (b - a)) : 0;
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // This cubic has zero slope at 0 and 1, so motion starts and stops gently; 0.25 becomes
    // 0.15625.
    t = t * t * (3 - 2 * t);
    return LerpUnclamped(from, to, t);
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    // Landing on the target when it is within reach prevents overshoot. A negative maxDelta moves
    // away from the target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// Steps a critically damped spring towards the target. The caller keeps velocity between calls and
// passes the same variable each time.
float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // The lower bound keeps omega finite when smoothTime is 0 or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * deltaTime;
    // Padé approximation of exp(-x), exact enough for the frame steps a spring sees.
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float maxChange = maxSpeed * smoothTime;
    // Limits the speed by pulling towards a nearer point: from 0 to 100 with maxSpeed 10 and
    // smoothTime 1, the step aims at 10.
    float change = Clamp(current - target, -maxChange, maxChange);
    float limitedTarget = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = limitedTarget + (change + temp) * decay;
    // Tested against the real target, not the limited one. Rising, the output has passed it when
    // above; otherwise when at or below. Stopping there with zero velocity prevents a bounce.
    bool overshot = (target - current > 0) == (output > target);
    if (overshot) {
        output = target;
        velocity = 0;
    }
    return output;
}

// floor makes negative values wrap upwards: -30 with length 360 gives 330. The clamp catches
// rounding at the ends.
float Mathf::Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0, length); }

float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2);
    // Folds the second half back: with length 3, a t of 4 gives 2.
    return length - std::fabs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360);
    // Picks the shorter way round: 350 to 10 gives 20, and 10 to 350 gives -20.
    return delta > 180 ? delta - 360 : delta;
}

bool Mathf::Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude. Near 0 that part vanishes, and without the
    // Epsilon floor the strict comparison would reject even 0 against 0.
    float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8);
    return std::fabs(b - a) < tolerance;
}

// Zero counts as positive, so the result is never 0.
float Mathf::Sign(float value) { return value >= 0 ? 1.0f : -1.0f; }

namespace {

// Ken Perlin's reference permutation, so the noise is the same on every run and platform.
constexpr std::array<int, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
    69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
    94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
    171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
    1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
    255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
    238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// Masking wraps both lookups, so a neighbour at 256 reads entry 0 and the noise repeats every 256
// units.
int Hash(int xi, int yi) { return kPermutation[(kPermutation[xi & 255] + yi) & 255]; }

// Quintic fade 6t⁵ - 15t⁴ + 10t³: zero first and second derivatives at the lattice points.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// Dot product of one of eight unit-ish lattice gradients with the offset (dx, dy).
float Gradient(int hash, float dx, float dy) {
    // Only the low three bits of the hash choose the direction.
    switch (hash & 7) {
        case 0:
            return dx + dy;
        case 1:
            return -dx + dy;
        case 2:
            return dx - dy;
        case 3:
            return -dx - dy;
        case 4:
            return dx;
        case 5:
            return -dx;
        case 6:
            return dy;
        default:
            return -dy;
    }
}

}  // namespace

float Mathf::PerlinNoise(float x, float y) {
    float floorX = std::floor(x);
    float floorY = std::floor(y);
    // The mask also maps negative cells into range: -1 becomes 255, next to cell 0.
    int xi = static_cast<int>(floorX) & 255;
    int yi = static_cast<int>(floorY) & 255;
    float dx = x - floorX;
    float dy = y - floorY;
    float u = Fade(dx);
    float v = Fade(dy);
    // Each corner's gradient takes the offset from that corner, hence dx - 1 on the right and dy -
    // 1 on top.
    float bottom = LerpUnclamped(Gradient(Hash(xi, yi), dx, dy), Gradient(Hash(xi + 1, yi), dx - 1, dy), u);
    float top = LerpUnclamped(Gradient(Hash(xi, yi + 1), dx, dy - 1),
                              Gradient(Hash(xi + 1, yi + 1), dx - 1, dy - 1), u);
    float noise = LerpUnclamped(bottom, top, v);  // within -1..1
    // Maps to 0..1. At whole-number coordinates the noise is 0, so the result is 0.5.
    return Clamp01((noise + 1) * 0.5f);
}

}  // namespace eng
