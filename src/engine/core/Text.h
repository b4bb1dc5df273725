// Text: UTF-8 string helpers with culture-independent rules (case, comparison, trimming, code points).
//
// Every function takes and returns UTF-8. Bytes that are not valid UTF-8 are read as U+FFFD, one
// per byte, so malformed input never throws or crashes. Case mapping is the simple (one code point
// to one code point) Unicode mapping, the same on every machine; ordinal comparison is code-point
// order ("Zoo" < "Éveil").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng::text {

inline constexpr char32_t ReplacementCharacter = U'\uFFFD';

// Code points.
// Reads the code point at `position` and moves `position` past it (by one byte for an invalid byte,
// which reads as U+FFFD). `position` must be below text.size().
char32_t DecodeNext(std::string_view text, std::size_t& position);
// Appends the UTF-8 form of the code point; surrogates and values above U+10FFFF append U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);
std::string EncodeUtf8(char32_t codePoint);
std::u32string ToCodePoints(std::string_view text);
std::string FromCodePoints(std::u32string_view codePoints);
// The number of code points (each invalid byte counts as one).
std::size_t Utf8Length(std::string_view text);
// The text with every invalid byte replaced by U+FFFD.
std::string ToValidUtf8(std::string_view text);

// The text as it may be printed to a terminal or a log: every control character (C0 but tab, DEL,
// C1), every bidirectional control (U+061C, U+200E, U+200F, U+202A..U+202E, U+2066..U+2069) and the
// line and paragraph separators shown as "\uXXXX", so that a text read from a file can neither move
// the cursor, change colours, begin a line of its own nor reorder what follows it. Invalid bytes show
// as U+FFFD.
std::string EscapeForTerminal(std::string_view text);

// Character classes, as .NET's Char.IsWhiteSpace, IsDigit (decimal digits of any script),
// IsLetter and IsLetterOrDigit.
bool IsWhiteSpace(char32_t codePoint);
bool IsDigit(char32_t codePoint);
bool IsLetter(char32_t codePoint);
bool IsLetterOrDigit(char32_t codePoint);

// Case.
char32_t ToLowerInvariant(char32_t codePoint);
char32_t ToUpperInvariant(char32_t codePoint);
std::string ToLowerInvariant(std::string_view text);
std::string ToUpperInvariant(std::string_view text);  // "Éveil" -> "ÉVEIL"

// Comparison: negative, zero or positive as a sorts before, with or after b.
int CompareOrdinal(std::string_view a, std::string_view b);
// Ordinal after upper-casing both sides: "apple" == "APPLE", "a" < "B".
int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// White space (IsWhiteSpace: ASCII spaces and controls, NBSP, ideographic space, line separators…).
std::string Trim(std::string_view text);
std::string TrimStart(std::string_view text);
std::string TrimEnd(std::string_view text);
// True for an empty text or one made only of white space.
bool IsBlank(std::string_view text);

// Searching; with ignoreCase, both sides are compared upper-cased code point by code point.
bool StartsWith(std::string_view text, std::string_view prefix, bool ignoreCase = false);
bool EndsWith(std::string_view text, std::string_view suffix, bool ignoreCase = false);
bool Contains(std::string_view text, std::string_view part, bool ignoreCase = false);
// Byte offset in `text` of the first occurrence of `part` (0 for an empty part), or npos.
std::size_t IndexOf(std::string_view text, std::string_view part, bool ignoreCase = false);

// Splitting and joining. Split keeps empty parts: Split("a,,b", ',') -> {"a", "", "b"}.
std::vector<std::string> Split(std::string_view text, char32_t separator);
std::string Join(const std::vector<std::string>& parts, std::string_view separator);
// Every non-overlapping occurrence of `from` (searched left to right) replaced by `to`; an empty
// `from` leaves the text unchanged.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// Unicode normalisation.
std::string NormalizeNfc(std::string_view text);
// Accents and other combining marks removed: "Éveil Énergie" -> "Eveil Energie".
std::string RemoveDiacritics(std::string_view text);

}  // namespace eng::text
