// Text: UTF-8 string helpers built on utf8proc.
#include "engine/core/Text.h"

#include <utf8proc.h>
#include <cstdlib>
#include <memory>

namespace eng::text {

namespace {

// Decodes UTF-8 into code points, transforms or compares them, and encodes the result again, with
// utf8proc supplying decoding, categories, case mapping and normalisation. Code that works by code
// point goes through DecodeNext, which moves a position forward, and text is written back through
// AppendUtf8. Ignore-case comparison and search upper-case both sides into UTF-32 first.
// Case-sensitive searching, splitting and replacing work on the raw bytes instead, without
// decoding. The functions share no mutable state and need no order of calls.
const utf8proc_uint8_t* Bytes(std::string_view text) {
    return reinterpret_cast<const utf8proc_uint8_t*>(text.data());
}

utf8proc_category_t Category(char32_t codePoint) {
    return utf8proc_category(static_cast<utf8proc_int32_t>(codePoint));
}

// The loop has no increment because DecodeNext advances position through its reference. The
// reservation is only a first estimate: an invalid byte grows from one byte to the three bytes of
// U+FFFD.
template <typename Map>
std::string MapCodePoints(std::string_view text, Map map) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) AppendUtf8(out, map(DecodeNext(text, position)));
    return out;
}

std::u32string UpperCodePoints(std::string_view text) {
    std::u32string upper;
    upper.reserve(text.size());
    for (std::size_t position = 0; position < text.size();)
        upper.push_back(ToUpperInvariant(DecodeNext(text, position)));
    return upper;
}

int CompareCodePoints(std::u32string_view a, std::u32string_view b) {
    // Code points compare as unsigned values from the left, and when one text is a prefix of the
    // other, the shorter sorts first. The result is narrowed to -1, 0 or 1.
    int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// The text upper-cased code point by code point, with the byte offset where each code point starts
// (plus the end), so a match found in the upper-cased form maps back to the original bytes.
struct UpperCasedText {
    std::u32string codePoints;
    std::vector<std::size_t> byteOffsets;

    explicit UpperCasedText(std::string_view text) {
        for (std::size_t position = 0; position < text.size();) {
            byteOffsets.push_back(position);
            codePoints.push_back(ToUpperInvariant(DecodeNext(text, position)));
        }
        // With this end entry byteOffsets is never empty: an empty part found at index 0 of an
        // empty text still has an offset to read.
        byteOffsets.push_back(text.size());
    }
};

// Runs one of utf8proc's normalisations over valid UTF-8 (embedded NULs included).
std::string Normalize(std::string_view text, int options) {
    // utf8proc_map reports an error on malformed input, so invalid bytes become U+FFFD first.
    std::string valid = ToValidUtf8(text);
    if (valid.empty()) return valid;
    utf8proc_uint8_t* mapped = nullptr;
    utf8proc_ssize_t length = utf8proc_map(Bytes(valid), static_cast<utf8proc_ssize_t>(valid.size()), &mapped,
                                           static_cast<utf8proc_option_t>(options | UTF8PROC_STABLE));
    // utf8proc allocates the result with malloc, so it must be released with free. Taking
    // ownership before the length check covers both returns, and a null pointer is not passed to
    // the deleter.
    std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owner(mapped, &std::free);
    if (length < 0) return valid;  // cannot happen for valid input; keep the text rather than lose it
    return std::string(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(length));
}

bool NeedsTerminalEscape(char32_t codePoint) {
    if (codePoint < 0x20) return codePoint != '\t';
    if (codePoint >= 0x7F && codePoint <= 0x9F) return true;
    return codePoint == 0x061C || codePoint == 0x200E || codePoint == 0x200F ||
           (codePoint >= 0x2028 && codePoint <= 0x202E) || (codePoint >= 0x2066 && codePoint <= 0x2069);
}

bool IsPlainPrintableAscii(std::string_view text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t') || byte >= 0x7F) return false;
    }
    return true;
}

}  // namespace

char32_t DecodeNext(std::string_view text, std::size_t& position) {
    utf8proc_int32_t codePoint = 0;
    utf8proc_ssize_t length = utf8proc_iterate(
        Bytes(text) + position, static_cast<utf8proc_ssize_t>(text.size() - position), &codePoint);
    if (length <= 0) {
        // Moving on by one byte even on failure is what ends every decoding loop. For the bytes C3
        // 41, C3 reads as U+FFFD and the next call reads 41 as "A".
        ++position;
        return ReplacementCharacter;
    }
    position += static_cast<std::size_t>(length);
    return static_cast<char32_t>(codePoint);
}

void AppendUtf8(std::string& out, char32_t codePoint) {
    auto value = static_cast<utf8proc_int32_t>(codePoint);
    if (!utf8proc_codepoint_valid(value)) value = static_cast<utf8proc_int32_t>(ReplacementCharacter);
    // Four bytes is the longest UTF-8 form of a code point, and the check above leaves only
    // encodable values.
    utf8proc_uint8_t buffer[4];
    utf8proc_ssize_t length = utf8proc_encode_char(value, buffer);
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

std::string EncodeUtf8(char32_t codePoint) {
    std::string out;
    AppendUtf8(out, codePoint);
    return out;
}

std::u32string ToCodePoints(std::string_view text) {
    std::u32string codePoints;
    codePoints.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) codePoints.push_back(DecodeNext(text, position));
    return codePoints;
}

std::string FromCodePoints(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t codePoint : codePoints) AppendUtf8(out, codePoint);
    return out;
}

std::size_t Utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t position = 0; position < text.size(); ++count) DecodeNext(text, position);
    return count;
}

std::string ToValidUtf8(std::string_view text) {
    // The mapping changes nothing; the repair comes from decoding each invalid byte as U+FFFD and
    // encoding that.
    return MapCodePoints(text, [](char32_t codePoint) { return codePoint; });
}

bool IsWhiteSpace(char32_t codePoint) {
    // Tab to carriage return and U+0085 have the control category in Unicode, so the separator
    // categories below would miss them.
    if ((codePoint >= U'\t' && codePoint <= U'\r') || codePoint == U' ' || codePoint == U'\u0085')
        return true;
    utf8proc_category_t category = Category(codePoint);
    return category == UTF8PROC_CATEGORY_ZS || category == UTF8PROC_CATEGORY_ZL ||
           category == UTF8PROC_CATEGORY_ZP;
}

bool IsDigit(char32_t codePoint) { return Category(codePoint) == UTF8PROC_CATEGORY_ND; }

bool IsLetter(char32_t codePoint) {
    switch (Category(codePoint)) {
        case UTF8PROC_CATEGORY_LU:
        case UTF8PROC_CATEGORY_LL:
        case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_LO:
            return true;
        default:
            return false;
    }
}

bool IsLetterOrDigit(char32_t codePoint) { return IsLetter(codePoint) || IsDigit(codePoint); }

char32_t ToLowerInvariant(char32_t codePoint) {
    return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(codePoint)));
}

char32_t ToUpperInvariant(char32_t codePoint) {
    // Unicode gives ß no simple upper case; utf8proc alone maps it to ẞ. Keep the standard mapping.
    constexpr char32_t SharpS = U'\u00DF';
    if (codePoint == SharpS) return codePoint;
    return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(codePoint)));
}

std::string ToLowerInvariant(std::string_view text) {
    return MapCodePoints(text, [](char32_t codePoint) { return ToLowerInvariant(codePoint); });
}

std::string ToUpperInvariant(std::string_view text) {
    return MapCodePoints(text, [](char32_t codePoint) { return ToUpperInvariant(codePoint); });
}

int CompareOrdinal(std::string_view a, std::string_view b) {
    // Both sides are decoded first, so two different invalid bytes compare as equal, both being
    // U+FFFD.
    return CompareCodePoints(ToCodePoints(a), ToCodePoints(b));
}

int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b) {
    // Upper-casing decides where symbols between the two ASCII letter ranges sort: "a" becomes
    // 0x41 and comes before "_" (0x5F), while CompareOrdinal puts "a" (0x61) after it.
    return CompareCodePoints(UpperCodePoints(a), UpperCodePoints(b));
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) { return CompareOrdinalIgnoreCase(a, b) == 0; }

std::string TrimStart(std::string_view text) {
    std::size_t position = 0;
    while (position < text.size()) {
        // Decoding advances a copy, so position stays at the start of the first character that is
        // not white space.
        std::size_t next = position;
        if (!IsWhiteSpace(DecodeNext(text, next))) break;
        position = next;
    }
    return std::string(text.substr(position));
}

std::string TrimEnd(std::string_view text) {
    std::size_t contentEnd = 0;
    for (std::size_t position = 0; position < text.size();) {
        // Scans forward, remembering the end of the last character that is not white space. For "a
        // b  " contentEnd goes to 1, then 3, and the last two spaces are cut; a blank text leaves
        // it at 0.
        if (!IsWhiteSpace(DecodeNext(text, position))) contentEnd = position;
    }
    return std::string(text.substr(0, contentEnd));
}

std::string Trim(std::string_view text) { return TrimEnd(TrimStart(text)); }

bool IsBlank(std::string_view text) { return TrimStart(text).empty(); }

bool StartsWith(std::string_view text, std::string_view prefix, bool ignoreCase) {
    if (!ignoreCase) return text.starts_with(prefix);
    // The view refers to a temporary string that lives until the end of this full expression, so
    // it must not be stored in a variable.
    return std::u32string_view(UpperCodePoints(text)).starts_with(UpperCodePoints(prefix));
}

bool EndsWith(std::string_view text, std::string_view suffix, bool ignoreCase) {
    if (!ignoreCase) return text.ends_with(suffix);
    return std::u32string_view(UpperCodePoints(text)).ends_with(UpperCodePoints(suffix));
}

bool Contains(std::string_view text, std::string_view part, bool ignoreCase) {
    return IndexOf(text, part, ignoreCase) != std::string::npos;
}

std::size_t IndexOf(std::string_view text, std::string_view part, bool ignoreCase) {
    if (!ignoreCase) return text.find(part);
    UpperCasedText upper(text);
    std::size_t index = upper.codePoints.find(UpperCodePoints(part));
    return index == std::u32string::npos ? std::string::npos : upper.byteOffsets[index];
}

std::vector<std::string> Split(std::string_view text, char32_t separator) {
    // The encoded separator is never empty, so each match moves start forward. For "a,,b" start
    // goes 0, 2, 3, and the remainder "b" is added after the loop; an empty text gives one empty
    // part.
    std::string encoded = EncodeUtf8(separator);
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t found; (found = text.find(encoded, start)) != std::string_view::npos;
         start = found + encoded.size())
        parts.emplace_back(text.substr(start, found - start));
    parts.emplace_back(text.substr(start));
    return parts;
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) joined.append(separator);
        joined.append(parts[i]);
    }
    return joined;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty pattern would match at start every time without moving it, and the loop would never
    // end.
    if (from.empty()) return std::string(text);
    std::string replaced;
    std::size_t start = 0;
    for (std::size_t found; (found = text.find(from, start)) != std::string_view::npos;
         start = found + from.size()) {
        replaced.append(text.substr(start, found - start));
        // The search goes on in the original text, so inserted text is not searched again:
        // replacing "aa" with "a" in "aaaa" gives "aa".
        replaced.append(to);
    }
    replaced.append(text.substr(start));
    return replaced;
}

std::string NormalizeNfc(std::string_view text) { return Normalize(text, UTF8PROC_COMPOSE); }

std::string RemoveDiacritics(std::string_view text) {
    std::string decomposed = Normalize(text, UTF8PROC_DECOMPOSE);
    std::string stripped;
    stripped.reserve(decomposed.size());
    for (std::size_t position = 0; position < decomposed.size();) {
        char32_t codePoint = DecodeNext(decomposed, position);
        // Decomposition turns É into E followed by U+0301, a nonspacing mark (MN), which is
        // dropped here. Marks of other categories stay.
        if (Category(codePoint) != UTF8PROC_CATEGORY_MN) AppendUtf8(stripped, codePoint);
    }
    // Composes again what decomposition split without involving a dropped mark, such as Hangul
    // syllables.
    return NormalizeNfc(stripped);
}

std::string EscapeForTerminal(std::string_view text) {
    if (IsPlainPrintableAscii(text)) return std::string(text);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t position = 0; position < text.size();) {
        const char32_t codePoint = DecodeNext(text, position);
        if (!NeedsTerminalEscape(codePoint)) {
            AppendUtf8(out, codePoint);
            continue;
        }
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(codePoint >> shift) & 0xF];
    }
    return out;
}

}  // namespace eng::text
