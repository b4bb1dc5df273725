// Format: composite formatting ("{0}", "{0:00}", "{1,-5}") and the app's one rounding rule.
#pragma once

#include <string>

namespace eng {

// The nearest integer; a value exactly halfway goes to the even neighbour (0.5 -> 0, 1.5 -> 2).
double RoundHalfToEven(double value);

// The shortest text that reads back as the same number, with '.' as the decimal separator:
// 0.5 -> "0.5", 1 -> "1", -2.25 -> "-2.25"; "NaN", "Infinity", "-Infinity".
std::string ToStringInvariant(double value);
std::string ToStringInvariant(float value);

}  // namespace eng
