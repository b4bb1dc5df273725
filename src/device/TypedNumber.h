// TypedNumber: a whole number as a parent types it in a field of times or minutes — digits only, spaces
// around allowed, no sign — read strictly, so that "-0", "+5", "1e3" or an endless row of digits is refused
// rather than guessed at.
#pragma once

#include <string_view>

// The number `text` holds in 1 to `maxDigits` (at most 9) digits; false for anything else.
bool ParseTypedNumber(std::string_view text, int maxDigits, int& value);
