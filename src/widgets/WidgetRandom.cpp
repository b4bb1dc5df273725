// WidgetRandom: SplitMix64 draws, fresh seeds from the system's entropy source.
#include "widgets/WidgetRandom.h"

#include <random>

WidgetRandom::WidgetRandom(int seed) : _state(static_cast<std::uint64_t>(static_cast<std::int64_t>(seed))) {}

std::uint64_t WidgetRandom::NextBits() {
    _state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = _state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float WidgetRandom::Value() { return static_cast<float>(NextBits() >> 40) / 16777216.0f; }

float WidgetRandom::Range(float min, float max) { return min + (max - min) * Value(); }

int WidgetRandom::FreshSeed() {
    // A random identifier of four 32-bit words, folded by FNV-1a into one integer.
    std::random_device entropy;
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (int word = 0; word < 4; ++word) {
        hash ^= entropy();
        hash *= 0x100000001B3ull;
    }
    return static_cast<int>(static_cast<std::uint32_t>(hash ^ (hash >> 32)));
}

WidgetRandom& WidgetRandom::Shared() {
    static WidgetRandom shared(FreshSeed());
    return shared;
}
