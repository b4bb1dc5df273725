// TypedNumber: the strict reading of typed digits.
#include "device/TypedNumber.h"

#include <algorithm>

bool ParseTypedNumber(std::string_view text, int maxDigits, int& value) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    // " 42 " has first = 1 and last = 2, so the length is 2 + 1 - 1 = 2.
    const std::string_view digits = text.substr(first, text.find_last_not_of(' ') + 1 - first);
    // Nine digits at most keep the sum within int.
    if (digits.size() > size_t(std::clamp(maxDigits, 0, 9))) return false;
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    int number = 0;
    for (char c : digits) number = number * 10 + (c - '0');
    // Written only on success; a refused text leaves `value` untouched.
    value = number;
    return true;
}
