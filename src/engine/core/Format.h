// Format: composite formatting ("{0}", "{0:00}", "{1,-5}"); brings the app's one rounding rule
// (RoundHalfToEven, in engine/math/Mathf.h) with it.
//
// Composite format items are {index[,alignment][:format]}; "{{" and "}}" stand for braces. Numbers
// take .NET-style invariant formats: custom patterns of '0' (a digit always shown), '#' (a digit shown
// when significant), one '.' and ',' (thousands groups), e.g. "00", "0", "0.0", "#,##0.##"; and the
// standard "D<n>" (integers, zero-padded), "F<n>" (fixed decimals) and "N<n>" (fixed, grouped).
// Custom and fixed formats round halves away from zero, as .NET does, working from 15 significant
// digits for a double and 7 for a float. Strings and booleans ("True"/"False") ignore the format.
// A positive alignment pads on the left to that many code points, a negative one on the right; an
// alignment beyond 1000 pads to 1000.
#pragma once

#include <array>
#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "engine/math/Mathf.h"

namespace eng {

// The shortest text that reads back as the same number, with '.' as the decimal separator:
// 0.5 -> "0.5", 1 -> "1", -2.25 -> "-2.25"; very large or small values in the "1E+20" / "1E-05" form
// (from 1e15 for a double, 1e7 for a float, and below 1e-4); "NaN", "Infinity", "-Infinity".
std::string ToStringInvariant(double value);
std::string ToStringInvariant(float value);

// One argument of a composite format. String arguments are referred to, not copied: a FormatArg
// must not outlive the string it was made from.
class FormatArg {
public:
    // Only a real bool: pointers and arrays must not turn into "True".
    template <std::same_as<bool> Bool>
    FormatArg(Bool value) : _value(value) {}
    FormatArg(char value) : _value(value) {}
    template <std::signed_integral Integer>
    FormatArg(Integer value) : _value(static_cast<long long>(value)) {}
    template <std::unsigned_integral Integer>
    requires(!std::same_as<Integer, bool>) FormatArg(Integer value)
        : _value(static_cast<unsigned long long>(value)) {}
    FormatArg(double value) : _value(value) {}
    FormatArg(float value) : _value(value) {}
    FormatArg(const char* value);  // null reads as ""
    FormatArg(std::string_view value) : _value(value) {}
    FormatArg(const std::string& value) : _value(std::string_view(value)) {}

    // Appends the value written with `format` (empty for the default form); false when the format
    // does not apply to this kind of value or is not understood.
    bool AppendTo(std::string& out, std::string_view format) const;

private:
    std::variant<bool, char, long long, unsigned long long, double, float, std::string_view> _value;
};

// Fills the pattern's items from args. Returns false, with `result` set to the pattern unfilled,
// when an item is malformed, refers to a missing argument, or has a format its argument cannot take.
bool TryFormat(std::string_view pattern, std::span<const FormatArg> args, std::string& result);

// The filled pattern, or the pattern unfilled when TryFormat fails.
std::string Format(std::string_view pattern, std::span<const FormatArg> args);

template <typename... Args>
requires(std::constructible_from<FormatArg, const Args&>&&...) std::string
    Format(std::string_view pattern, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return Format(pattern, std::span<const FormatArg>(list));
}

}  // namespace eng
