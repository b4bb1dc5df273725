// UtcTimestamp: a small strict ISO 8601 reader for table time stamps.
#include "i18n/UtcTimestamp.h"

#include "engine/core/Text.h"

namespace Velmora::I18n {

namespace {

// Reads exactly `count` decimal digits at `pos`.
bool ReadDigits(std::string_view text, std::size_t& pos, int count, int& value) {
    // Checked before any indexing, so the loop cannot read past the end. On failure pos has not
    // moved, though value may hold a partial number: "2a" leaves 2.
    if (pos + count > text.size()) return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
        char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += count;
    return true;
}

bool Expect(std::string_view text, std::size_t& pos, char wanted) {
    if (pos >= text.size() || text[pos] != wanted) return false;
    ++pos;
    return true;
}

// Fractions of a second after a '.', as nanoseconds.
bool ReadFraction(std::string_view text, std::size_t& pos, std::chrono::nanoseconds& fraction) {
    // No '.' counts as success and leaves the caller's zero fraction as it is.
    if (pos >= text.size() || text[pos] != '.') return true;
    ++pos;
    long long nanos = 0;
    int digits = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos, ++digits) {
        // A tenth digit is refused, not rounded, which also keeps nanos below one full second.
        if (digits >= 9) return false;
        nanos = nanos * 10 + (text[pos] - '0');
    }
    // A '.' must be followed by at least one digit, so "12:00:00." is refused.
    if (digits == 0) return false;
    // Scales to nine digits: ".25" reads 25 with two digits, and seven multiplications by ten make
    // it 250000000.
    for (int i = digits; i < 9; ++i) nanos *= 10;
    fraction = std::chrono::nanoseconds(nanos);
    return true;
}

// The zone's offset from UTC: none (UTC), 'Z', or a sign, hours and optional minutes.
bool ReadZone(std::string_view text, std::size_t& pos, std::chrono::minutes& offset) {
    if (pos == text.size()) return true;
    if (text[pos] == 'Z' || text[pos] == 'z') {
        ++pos;
        return true;
    }
    if (text[pos] != '+' && text[pos] != '-') return false;
    int sign = text[pos++] == '-' ? -1 : 1;
    int hours = 0, minutes = 0;
    if (!ReadDigits(text, pos, 2, hours)) return false;
    // "+02" ends here with zero minutes, whereas "+02:" goes on and fails because no digits follow
    // the colon.
    if (pos < text.size()) {
        if (text[pos] == ':') ++pos;
        if (!ReadDigits(text, pos, 2, minutes)) return false;
    }
    if (hours > 23 || minutes > 59) return false;
    // "-05:30" becomes -(5 * 60 + 30) = -330 minutes.
    offset = std::chrono::minutes(sign * (hours * 60 + minutes));
    return true;
}

// The span a UtcTime can hold (64-bit nanoseconds around 1970), in whole days so the bounds read plainly.
constexpr std::chrono::sys_days EARLIEST_DAY = std::chrono::year(1678) / 1 / 1;
// The first day that is refused. 64-bit nanoseconds run out during April 2262, so stopping at the
// start of that year leaves a margin.
constexpr std::chrono::sys_days END_DAY = std::chrono::year(2262) / 1 / 1;

}  // namespace

// Each reader moves the shared pos forward and the && chain stops at the first one that fails, so
// the order of the calls is the grammar itself. The view points into trimmed, which has to live as
// long as the parsing does.
std::optional<UtcTime> ParseUtcTimestamp(std::string_view input) {
    std::string trimmed = eng::text::Trim(input);
    std::string_view text = trimmed;
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool ok = ReadDigits(text, pos, 4, year) && Expect(text, pos, '-') && ReadDigits(text, pos, 2, month) &&
              Expect(text, pos, '-') && ReadDigits(text, pos, 2, day);
    // The closing ++pos steps over the separator; pos is 11 afterwards, never zero, so it also
    // counts as true in the chain.
    ok = ok && pos < text.size() && (text[pos] == 'T' || text[pos] == 't' || text[pos] == ' ') && ++pos;
    ok = ok && ReadDigits(text, pos, 2, hour) && Expect(text, pos, ':') && ReadDigits(text, pos, 2, minute) &&
         Expect(text, pos, ':') && ReadDigits(text, pos, 2, second);
    std::chrono::nanoseconds fraction{0};
    std::chrono::minutes offset{0};
    ok = ok && ReadFraction(text, pos, fraction) && ReadZone(text, pos, offset) && pos == text.size();
    // Seconds stop at 59, so a leap second written as 60 is refused.
    if (!ok || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    std::chrono::year_month_day date{std::chrono::year(year),
                                     std::chrono::month(static_cast<unsigned>(month)),
                                     std::chrono::day(static_cast<unsigned>(day))};
    // Catches what the digit count lets through, such as month 13 or 30 February.
    if (!date.ok()) return std::nullopt;
    // Local time minus its offset gives UTC: 12:00:00 at +02:00 becomes 10:00:00.
    const std::chrono::sys_seconds whole = std::chrono::sys_days(date) + std::chrono::hours(hour) +
                                           std::chrono::minutes(minute) + std::chrono::seconds(second) -
                                           offset;
    // Compared in whole seconds before the step to nanoseconds, where a year such as 9999 would
    // overflow. The fraction added next is under a second, so it cannot carry the result to
    // END_DAY.
    if (whole < EARLIEST_DAY || whole >= END_DAY) return std::nullopt;
    return UtcTime(whole) + fraction;
}

}  // namespace Velmora::I18n
