// Format: composite formatting, .NET-style number formats and invariant number texts.
#include "engine/core/Format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/core/Text.h"

namespace eng {

namespace {

// A number as decimal digits: value = ±0.d1d2d3… × 10^pointPosition, i.e. pointPosition digits stand
// before the decimal point (a negative count means leading zeros after it).
struct DecimalNumber {
    // Set for negative zero as well, since FromFloating reads the sign bit; each writer decides
    // whether a zero shows its sign.
    bool negative = false;
    // May carry trailing zeros, and is empty once rounding has dropped every digit.
    std::string digits;
    // 123.45 is "12345" with 3; 0.00123 is "123" with -2.
    int pointPosition = 0;

    // Empty digits count as zero too, which RoundToDecimals relies on when nothing is left.
    bool IsZero() const { return digits.find_first_not_of('0') == std::string::npos; }
};

DecimalNumber FromMagnitude(bool negative, unsigned long long magnitude) {
    std::string digits = std::to_string(magnitude);
    // Every digit of a whole number stands before the point, so the point position is the digit
    // count.
    return {negative, digits, static_cast<int>(digits.size())};
}

DecimalNumber FromInteger(long long value) {
    // The conversion wraps modulo 2^64 and 0 - magnitude then gives the absolute value in unsigned
    // arithmetic. The lowest long long, -2^63, comes out as 2^63, where negating it as a signed
    // value would overflow.
    auto magnitude = static_cast<unsigned long long>(value);
    return FromMagnitude(value < 0, value < 0 ? 0 - magnitude : magnitude);
}

// Decimal digits of a finite value: the shortest that reads back, or `significant` digits.
template <typename Number>
DecimalNumber FromFloating(Number value, std::optional<int> significant) {
    char buffer[64];
    Number magnitude = std::fabs(value);
    // The precision of scientific notation counts the digits after the point only, hence one less
    // than the significant digits wanted: 15 significant digits are 1 before the point and 14
    // after.
    auto written =
        significant ? std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                                    *significant - 1)
                    : std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));  // "d.ddde±xx"
    std::size_t exponentAt = text.find('e');
    DecimalNumber number{std::signbit(value), "", 0};
    for (char c : text.substr(0, exponentAt))
        if (c != '.') number.digits.push_back(c);
    std::string_view exponentText = text.substr(exponentAt + 1);
    // from_chars accepts a leading '-' but no '+', so "+02" has to lose its sign first.
    if (exponentText.front() == '+') exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    // Scientific notation has one digit before the point: 123.45 is written "1.2345e+02", so
    // exponent 2 becomes point position 3.
    number.pointPosition = exponent + 1;
    return number;
}

// Keeps `decimals` digits after the point, rounding half away from zero.
void RoundToDecimals(DecimalNumber& number, int decimals) {
    // How many leading digits survive. For 123.45 to one decimal this is 3 + 1 = 4; the fifth
    // digit, '5', rounds "1234" up to "1235", which reads 123.5.
    int keep = number.pointPosition + decimals;
    // Nothing to cut; missing decimals are read as zeros by DigitAt later.
    if (keep >= static_cast<int>(number.digits.size())) return;
    // The first digit lies beyond the place that decides the rounding, so the value is below half
    // a unit and becomes zero: 0.004 to one decimal has keep = -2 + 1 = -1.
    if (keep < 0) {
        number.digits.clear();
        return;
    }
    bool roundUp = number.digits[static_cast<std::size_t>(keep)] >= '5';
    number.digits.resize(static_cast<std::size_t>(keep));
    // Carries leftwards: each '9' turns into '0' and passes the carry on, and the first other
    // digit absorbs it and ends the loop.
    for (int i = keep - 1; roundUp && i >= 0; --i) {
        char& digit = number.digits[static_cast<std::size_t>(i)];
        roundUp = digit == '9';
        digit = roundUp ? '0' : static_cast<char>(digit + 1);
    }
    // The carry ran past the first digit, so the number grows by one place: 9.99 to one decimal
    // goes "99", "00", "100" with the point moving from 1 to 2, which reads 10.0. It also covers
    // keep == 0, where 0.5 to no decimals becomes 1.
    if (roundUp) {
        number.digits.insert(number.digits.begin(), '1');
        ++number.pointPosition;
    }
}

// Positions on either side of the stored digits read as '0'. That supplies the zeros after the
// point in 0.05 (digit "5", point position -1) and the trailing ones of 1200 held as "12" with 4.
char DigitAt(const DecimalNumber& number, int position) {
    bool inside = position >= 0 && position < static_cast<int>(number.digits.size());
    return inside ? number.digits[static_cast<std::size_t>(position)] : '0';
}

// The digits before the point without leading zeros ("" for zero), padded to minDigits.
std::string IntegerDigits(const DecimalNumber& number, int minDigits) {
    std::string digits;
    for (int i = 0; i < number.pointPosition; ++i) {
        char digit = DigitAt(number, i);
        if (digit != '0' || !digits.empty()) digits.push_back(digit);
    }
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
    return digits;
}

std::string GroupThousands(const std::string& digits) {
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes wherever the digits still to come are a multiple of three: "1234567" has 6
        // left at index 1 and 3 left at index 4, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
        grouped.push_back(digits[i]);
    }
    return grouped;
}

// How a number is laid out: digit counts on both sides of the point and grouping.
struct FixedLayout {
    // With 0 here a value below one shows no integer digit: 0.5 under "#.##" is ".5".
    int minIntegerDigits = 1;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouped = false;
};

std::string WriteFixed(DecimalNumber number, const FixedLayout& layout) {
    // Rounding has to come before the integer part is read, since a carry can change it: 9.99
    // without decimals is "10".
    RoundToDecimals(number, layout.maxDecimals);
    std::string integer = IntegerDigits(number, layout.minIntegerDigits);
    if (layout.grouped) integer = GroupThousands(integer);
    std::string fraction;
    for (int i = 0; i < layout.maxDecimals; ++i)
        fraction.push_back(DigitAt(number, number.pointPosition + i));
    // Drops optional zeros only: under "0.0#" 1.5 first gets the fraction "50" and keeps "5",
    // while 2 keeps the one required zero and reads "2.0".
    while (static_cast<int>(fraction.size()) > layout.minDecimals && fraction.back() == '0')
        fraction.pop_back();
    // Tested after rounding, so -0.004 with two decimals is "0.00" without a minus sign.
    std::string text = number.negative && !number.IsZero() ? "-" : "";
    text += integer;
    if (!fraction.empty()) text += "." + fraction;
    return text;
}

// The default form of a floating value: fixed notation, or "d.dddE±xx" below 1e-4 and from 10^maxExponent.
std::string WriteShortest(const DecimalNumber& number, int maxExponent) {
    int exponent = number.pointPosition - 1;
    std::string sign = number.negative ? "-" : "";
    // For a double (maxExponent 15) 0.0001 stays fixed and 0.00001 becomes "1E-05"; 1e14 stays
    // fixed and 1e15 becomes "1E+15".
    if (number.IsZero() || (exponent >= -4 && exponent < maxExponent)) {
        // Exactly the digits stored after the point, so WriteFixed has nothing to round. The sign
        // is added here instead of there, which is why negative zero reads "-0" in the default
        // form.
        int decimals = std::max(0, static_cast<int>(number.digits.size()) - number.pointPosition);
        return sign + WriteFixed({false, number.digits, number.pointPosition}, {1, 0, decimals, false});
    }
    std::string mantissa = number.digits.substr(0, 1);
    if (number.digits.size() > 1) mantissa += "." + number.digits.substr(1);
    std::string exponentDigits = std::to_string(std::abs(exponent));
    if (exponentDigits.size() < 2) exponentDigits.insert(0, "0");
    return sign + mantissa + (exponent < 0 ? "E-" : "E+") + exponentDigits;
}

template <typename Number>
std::optional<std::string> NonFiniteText(Number value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return std::nullopt;
}

// A custom pattern such as "00", "0.0#" or "#,##0"; nullopt when it has other characters.
std::optional<FixedLayout> ParseCustomPattern(std::string_view pattern) {
    // An empty pattern would pass this test; AppendTo and WriteFloating deal with an empty format
    // before they get here.
    if (pattern.find_first_not_of("0#.,") != std::string_view::npos) return std::nullopt;
    std::size_t point = pattern.find('.');
    std::string_view integer = pattern.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? "" : pattern.substr(point + 1);
    // A second point, or a comma after the point, makes the pattern invalid.
    if (fraction.find_first_of(".,") != std::string_view::npos) return std::nullopt;
    FixedLayout layout;
    std::size_t firstZero = integer.find('0');
    // Every place from the first '0' on is required, even a '#', and commas are not places:
    // "#,##0" needs 1 digit, "0#" needs 2 and "#" none.
    layout.minIntegerDigits =
        firstZero == std::string_view::npos
            ? 0
            : static_cast<int>(std::count_if(integer.begin() + static_cast<std::ptrdiff_t>(firstZero),
                                             integer.end(), [](char c) { return c != ','; }));
    std::size_t lastZero = fraction.rfind('0');
    // Decimals are required up to the last '0': "0.0#" gives a minimum of 1 and a maximum of 2,
    // "0.#0" gives 2 and 2.
    layout.minDecimals = lastZero == std::string_view::npos ? 0 : static_cast<int>(lastZero) + 1;
    layout.maxDecimals = static_cast<int>(fraction.size());
    // One comma anywhere in the integer part turns on grouping by threes; its position does not
    // matter.
    layout.grouped = integer.find(',') != std::string_view::npos;
    return layout;
}

// A standard format: a letter and an optional precision of up to two digits.
struct StandardFormat {
    char letter;
    std::optional<int> precision;
};

std::optional<StandardFormat> ParseStandardFormat(std::string_view format) {
    if (format.empty() || format.size() > 3 || !std::isalpha(static_cast<unsigned char>(format[0])))
        return std::nullopt;
    StandardFormat standard{static_cast<char>(std::toupper(static_cast<unsigned char>(format[0]))),
                            std::nullopt};
    if (format.size() > 1) {
        // Digits only: from_chars would also take a sign, and a negative precision means nothing.
        if (!std::isdigit(static_cast<unsigned char>(format[1]))) return std::nullopt;
        int precision = 0;
        auto parsed = std::from_chars(format.data() + 1, format.data() + format.size(), precision);
        // The digits must reach the end of the format, so "F2x" is refused.
        if (parsed.ec != std::errc() || parsed.ptr != format.data() + format.size()) return std::nullopt;
        standard.precision = precision;
    }
    return standard;
}

// A number in an explicit format; nullopt for a format that does not apply.
std::optional<std::string> WriteFormatted(const DecimalNumber& number, std::string_view format,
                                          bool isInteger) {
    // The two kinds cannot be confused: a custom pattern holds no letters and a standard format
    // starts with one.
    if (auto layout = ParseCustomPattern(format)) return WriteFixed(number, *layout);
    auto standard = ParseStandardFormat(format);
    if (!standard) return std::nullopt;
    // The default of 2 serves F and N; D has its own default of 1, because its precision is a
    // minimum of integer digits: -42 under "D5" is "-00042".
    int precision = standard->precision.value_or(2);
    switch (standard->letter) {
        case 'D':
            if (!isInteger) return std::nullopt;
            return WriteFixed(number, {standard->precision.value_or(1), 0, 0, false});
        case 'F':
            return WriteFixed(number, {1, precision, precision, false});
        case 'N':
            return WriteFixed(number, {1, precision, precision, true});
        default:
            return std::nullopt;
    }
}

template <typename Number>
std::optional<std::string> WriteFloating(Number value, std::string_view format) {
    constexpr bool isDouble = std::is_same_v<Number, double>;
    // Comes first because the text to_chars writes for these values has no exponent for
    // FromFloating to split at. It also means that NaN and the infinities ignore the format.
    if (auto text = NonFiniteText(value)) return text;
    if (format.empty()) return WriteShortest(FromFloating(value, std::nullopt), isDouble ? 15 : 7);
    // Rounding to 15 or 7 significant digits first hides binary noise: the double 2.675 is really
    // slightly less, but its 15 digits are 2.67500000000000, so "F2" gives 2.68.
    return WriteFormatted(FromFloating(value, isDouble ? 15 : 7), format, false);
}

}  // namespace

// An empty format gives a text for every value, from NonFiniteText or WriteShortest, so the
// optional can be dereferenced unchecked.
std::string ToStringInvariant(double value) { return *WriteFloating(value, ""); }

// Kept apart from the double overload so that the shortest digits are those of a float: 0.1f reads
// "0.1", where widening it first would give 0.10000000149011612.
std::string ToStringInvariant(float value) { return *WriteFloating(value, ""); }

// A null pointer counts as empty text. Only a view is kept, so the characters must outlive the
// argument.
FormatArg::FormatArg(const char* value) : _value(std::string_view(value ? value : "")) {}

bool FormatArg::AppendTo(std::string& out, std::string_view format) const {
    std::optional<std::string> text = std::visit(
        [&](auto value) -> std::optional<std::string> {
            using Type = decltype(value);
            // bool and char are integral types, so they have to be caught before the final branch
            // or they would print as numbers. These two and text ignore the format.
            if constexpr (std::is_same_v<Type, bool>)
                return value ? "True" : "False";
            else if constexpr (std::is_same_v<Type, char>)
                return std::string(1, value);
            else if constexpr (std::is_same_v<Type, std::string_view>)
                return std::string(value);
            else if constexpr (std::is_floating_point_v<Type>)
                return WriteFloating(value, format);
            else {
                // Unsigned values bypass long long, so those above its maximum keep their value.
                DecimalNumber number = std::is_signed_v<Type> ? FromInteger(static_cast<long long>(value))
                                                              : FromMagnitude(false, value);
                if (format.empty()) return WriteFixed(number, {1, 0, 0, false});
                return WriteFormatted(number, format, true);
            }
        },
        _value);
    // `out` is touched only on success.
    if (!text) return false;
    out += *text;
    return true;
}

namespace {

// One "{index[,alignment][:format]}" item, read from just after its '{'.
struct FormatItem {
    std::size_t index = 0;
    // Negative pads on the right, positive on the left, 0 not at all.
    int alignment = 0;
    // A view into the pattern, valid only as long as the pattern is.
    std::string_view format;
    std::size_t end = 0;  // position just after the closing '}'
};

// A larger index or width makes the item malformed, unlike MaxAlignment, which only clamps.
constexpr int MaxFieldNumber = 1'000'000;
// Wider alignments pad to this width: one short item cannot ask for megabytes of spaces.
constexpr int MaxAlignment = 1'000;

void SkipSpaces(std::string_view pattern, std::size_t& position) {
    while (position < pattern.size() && pattern[position] == ' ') ++position;
}

// Moves `position` only on success. from_chars would accept a minus sign, so callers check for a
// digit first.
std::optional<int> ReadNumber(std::string_view pattern, std::size_t& position) {
    int value = 0;
    auto parsed = std::from_chars(pattern.data() + position, pattern.data() + pattern.size(), value);
    if (parsed.ec != std::errc() || value > MaxFieldNumber) return std::nullopt;
    position = static_cast<std::size_t>(parsed.ptr - pattern.data());
    return value;
}

// For "{0,-8:F2}" this yields index 0, alignment -8, format "F2" and the position after the brace.
// Spaces may follow the index and surround the width, but none may precede the index.
std::optional<FormatItem> ReadItem(std::string_view pattern, std::size_t position) {
    FormatItem item;
    if (position >= pattern.size() || !std::isdigit(static_cast<unsigned char>(pattern[position])))
        return std::nullopt;
    auto index = ReadNumber(pattern, position);
    if (!index) return std::nullopt;
    item.index = static_cast<std::size_t>(*index);
    SkipSpaces(pattern, position);
    if (position < pattern.size() && pattern[position] == ',') {
        ++position;
        SkipSpaces(pattern, position);
        bool leftAligned = position < pattern.size() && pattern[position] == '-';
        if (leftAligned) ++position;
        if (position >= pattern.size() || !std::isdigit(static_cast<unsigned char>(pattern[position])))
            return std::nullopt;
        auto width = ReadNumber(pattern, position);
        if (!width) return std::nullopt;
        const int clamped = std::min(*width, MaxAlignment);
        item.alignment = leftAligned ? -clamped : clamped;
        SkipSpaces(pattern, position);
    }
    if (position < pattern.size() && pattern[position] == ':') {
        // The format runs to the first '}', so a doubled brace is no escape inside it; an opening
        // brace there is refused below.
        std::size_t close = pattern.find('}', position);
        if (close == std::string_view::npos) return std::nullopt;
        item.format = pattern.substr(position + 1, close - position - 1);
        if (item.format.find('{') != std::string_view::npos) return std::nullopt;
        position = close;
    }
    // Catches whatever the optional parts left over: an item that is never closed, or stray
    // characters as in "{0 x}".
    if (position >= pattern.size() || pattern[position] != '}') return std::nullopt;
    item.end = position + 1;
    return item;
}

void AppendAligned(std::string& out, const std::string& text, int alignment) {
    auto width = static_cast<std::size_t>(std::abs(alignment));
    std::size_t length = text::Utf8Length(text);
    // The comparison keeps the unsigned subtraction from wrapping when the text is wider than the
    // field; such text is appended whole, never cut.
    std::string padding(length < width ? width - length : 0, ' ');
    out += alignment < 0 ? text + padding : padding + text;
}

bool AppendItem(std::string& out, const FormatItem& item, std::span<const FormatArg> args) {
    if (item.index >= args.size()) return false;
    // Built apart from `out`, because right alignment needs the length before the first character
    // is appended.
    std::string text;
    if (!args[item.index].AppendTo(text, item.format)) return false;
    AppendAligned(out, text, item.alignment);
    return true;
}

bool FillPattern(std::string_view pattern, std::span<const FormatArg> args, std::string& out) {
    for (std::size_t position = 0; position < pattern.size();) {
        char c = pattern[position];
        // Doubled braces are tested before items, so "{{0}}" gives the literal "{0}". In "{0}}}"
        // the item takes the first closing brace and the remaining pair gives one "}".
        bool doubled = position + 1 < pattern.size() && pattern[position + 1] == c;
        if ((c == '{' || c == '}') && doubled) {
            out.push_back(c);
            position += 2;
        } else if (c == '{') {
            auto item = ReadItem(pattern, position + 1);
            // A malformed item, an index without an argument or a format that does not apply fails
            // the whole pattern, leaving `out` partly filled for the caller to discard.
            if (!item || !AppendItem(out, *item, args)) return false;
            position = item->end;
        } else if (c == '}') {
            return false;
        } else {
            out.push_back(c);
            ++position;
        }
    }
    return true;
}

}  // namespace

bool TryFormat(std::string_view pattern, std::span<const FormatArg> args, std::string& result) {
    // Filling a separate string keeps half-finished output from the caller, who gets the pattern
    // unchanged on failure, and lets `pattern` or an argument view the old contents of `result`.
    std::string filled;
    bool ok = FillPattern(pattern, args, filled);
    result = ok ? std::move(filled) : std::string(pattern);
    return ok;
}

std::string Format(std::string_view pattern, std::span<const FormatArg> args) {
    std::string result;
    // The success flag is dropped: a pattern that cannot be filled comes back as it was written.
    TryFormat(pattern, args, result);
    return result;
}

}  // namespace eng
