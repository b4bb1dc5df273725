// WidgetRandom: the small deterministic random generator of the decorative widgets, so that one seed
// always draws the same hand-made shape on every platform and compiler.
//
// Algorithm: SplitMix64 (Steele, Lea and Flood). The state starts at the seed widened to 64 bits; each
// draw adds 0x9E3779B97F4A7C15 to the state and mixes it with two xor-shift-multiply rounds
// (multipliers 0xBF58476D1CE4E5B9 and 0x94D049BB133111EB, shifts 30, 27, 31). A float in [0, 1) takes
// the top 24 bits of a draw divided by 2^24, so every value is exact and 1 is never reached.
#pragma once

#include <cstdint>

class WidgetRandom {
public:
    explicit WidgetRandom(int seed = 0);

    // The next 64 random bits.
    std::uint64_t NextBits();
    // Uniform in [0, 1).
    float Value();
    // Uniform in [min, max); min when the two are equal.
    float Range(float min, float max);

    // A seed taken from the hash of a freshly generated random 128-bit identifier.
    static int FreshSeed();
    // A process-wide generator seeded with FreshSeed, for draws that need no reproducibility
    // (tilt angles, sway phases, tap placement).
    static WidgetRandom& Shared();

private:
    std::uint64_t _state;
};
