// UtcTimestamp: reads the ISO 8601 date-and-time stamps of translation tables.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace Velmora::I18n {

using UtcTime = std::chrono::sys_time<std::chrono::nanoseconds>;

// "YYYY-MM-DDTHH:MM:SS" (a space may replace the 'T'), optional fractions of a second (up to nine
// digits) and an optional zone: 'Z' or an offset "+HH:MM", "+HHMM", "+HH". Without a zone the time
// is taken as UTC. None for anything else, including impossible dates and times and instants outside
// 1678-01-01T00:00:00Z .. 2261-12-31T23:59:59.999999999Z (what a UtcTime can hold).
std::optional<UtcTime> ParseUtcTimestamp(std::string_view text);

}  // namespace Velmora::I18n
