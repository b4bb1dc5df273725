// Format: composite formatting and invariant number texts.
#include "engine/core/Format.h"

#include <charconv>
#include <cmath>

namespace eng {

double RoundHalfToEven(double value) {
    double below = std::floor(value);
    double fraction = value - below;
    if (fraction < 0.5) return below;
    if (fraction > 0.5) return below + 1;
    return std::fmod(below, 2) == 0 ? below : below + 1;
}

namespace {

template <typename Number>
std::string ShortestText(Number value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string ToStringInvariant(double value) { return ShortestText(value); }

std::string ToStringInvariant(float value) { return ShortestText(value); }

}  // namespace eng
