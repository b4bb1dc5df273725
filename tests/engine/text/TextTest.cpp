// Text helpers: case mapping and comparison beyond ASCII, Unicode trimming, searching, code points.
#include <gtest/gtest.h>

#include "engine/core/Text.h"

namespace text = eng::text;

// Each row maps one input both ways, and the two results need not undo each other: 'ı' upper-cases
// to 'I' but stays 'ı' when lower-cased.
TEST(Text, CaseMappingCoversNonAsciiLetters) {
    struct Case {
        const char* input;
        const char* upper;
        const char* lower;
    } cases[] = {
        {"Éveil", "ÉVEIL", "éveil"},
        {"çà et là", "ÇÀ ET LÀ", "çà et là"},
        {"Straße", "STRAßE", "straße"},  // one code point to one code point: ß stays
        {"ÆØÅ ĳ Ωμέγα", "ÆØÅ Ĳ ΩΜΈΓΑ", "æøå ĳ ωμέγα"},
        {"İstanbul ıi", "İSTANBUL II", "istanbul ıi"},  // no Turkish culture rules
        {"abc123-_!", "ABC123-_!", "abc123-_!"},
        {"", "", ""},
    };
    // The input is streamed after each check because a failure inside the loop would otherwise not
    // tell which row broke.
    for (const auto& c : cases) {
        EXPECT_EQ(text::ToUpperInvariant(c.input), c.upper) << c.input;
        EXPECT_EQ(text::ToLowerInvariant(c.input), c.lower) << c.input;
    }
}

// The expected values are compared exactly, so the functions must return -1, 0 or 1 and not an
// arbitrary signed difference. A text that is a prefix of another sorts first: "abc" before
// "abcd".
TEST(Text, OrdinalComparisonIsCodePointOrder) {
    struct Case {
        const char* a;
        const char* b;
        int ordinal;
        int ignoringCase;
    } cases[] = {
        {"Zoo", "Éveil", -1, -1},  // 'Z' (U+005A) before 'É' (U+00C9)
        {"éveil", "Éveil", 1, 0},         {"apple", "APPLE", 1, 0}, {"a", "B", 1, -1},
        {"abc", "abcd", -1, -1},          {"a", "_", 1, -1},  // ignoring case compares upper-cased: 'A' < '_'
        {"\u00FF", "\U0001F600", -1, -1}, {"same", "same", 0, 0},   {"", "", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::CompareOrdinal(c.a, c.b), c.ordinal) << c.a << " vs " << c.b;
        // Swapping the operands must flip the sign, which also covers the opposite order of every
        // row without listing it.
        EXPECT_EQ(text::CompareOrdinal(c.b, c.a), -c.ordinal) << c.b << " vs " << c.a;
        // The direction of case folding matters for the characters between the two cases: '_'
        // (U+005F) lies after 'A' (U+0041) and before 'a' (U+0061), so folding to lower case would
        // turn the expected -1 for "a" and "_" into 1.
        EXPECT_EQ(text::CompareOrdinalIgnoreCase(c.a, c.b), c.ignoringCase) << c.a << " vs " << c.b;
        // Equality must agree with the comparison: it holds exactly where the comparison ignoring
        // case gives 0.
        EXPECT_EQ(text::EqualsIgnoreCase(c.a, c.b), c.ignoringCase == 0) << c.a << " vs " << c.b;
    }
}

TEST(Text, TrimsUnicodeWhiteSpace) {
    // White space of one, two and three UTF-8 bytes stands at both ends, so trimming has to step
    // by code points. The two spaces inside "Zoo  d'été" must survive.
    const std::string padded = "\u00A0\u3000\t\r\n \u2028Zoo  d'été\u2003\u0085\u00A0";
    EXPECT_EQ(text::Trim(padded), "Zoo  d'été");
    // The one-sided trims leave the white space at the other end in place.
    EXPECT_EQ(text::TrimStart(" \u3000a b "), "a b ");
    EXPECT_EQ(text::TrimEnd(" a b\u00A0"), " a b");
    EXPECT_EQ(text::Trim("\u200Bx\u200B"), "\u200Bx\u200B");  // zero-width space is not white space
    // With nothing but white space, the trims from both ends meet and the result is empty.
    EXPECT_EQ(text::Trim(" \u3000 "), "");
    EXPECT_TRUE(text::IsBlank("\u00A0 \t"));
    // Empty text counts as blank, so callers need no separate check for it.
    EXPECT_TRUE(text::IsBlank(""));
    EXPECT_FALSE(text::IsBlank(" . "));
}

TEST(Text, CharacterClasses) {
    EXPECT_TRUE(text::IsWhiteSpace(U'\u00A0'));
    EXPECT_TRUE(text::IsWhiteSpace(U'\u3000'));
    EXPECT_TRUE(text::IsWhiteSpace(U'\u2029'));
    EXPECT_FALSE(text::IsWhiteSpace(U'\u200B'));
    EXPECT_FALSE(text::IsWhiteSpace(U'x'));
    EXPECT_TRUE(text::IsDigit(U'7'));
    EXPECT_TRUE(text::IsDigit(U'\u0663'));  // Arabic-Indic three
    // '½' has a numeric value but is not a decimal digit, and only decimal digits count here.
    EXPECT_FALSE(text::IsDigit(U'½'));
    EXPECT_TRUE(text::IsLetterOrDigit(U'é'));
    // Letters without case, such as ideographs, are letters too, so the test cannot rest on having
    // an upper or lower form.
    EXPECT_TRUE(text::IsLetterOrDigit(U'語'));
    EXPECT_FALSE(text::IsLetterOrDigit(U'-'));
    EXPECT_FALSE(text::IsLetter(U'\u0301'));  // combining accent
}

TEST(Text, SearchingWithAndWithoutCase) {
    EXPECT_TRUE(text::StartsWith("LOCAL://x", "local://", true));
    // Case matters unless the last argument is true.
    EXPECT_FALSE(text::StartsWith("LOCAL://x", "local://"));
    EXPECT_TRUE(text::EndsWith("photo.PNG", ".png", true));
    // A suffix longer than the text is simply no match; the lengths must be compared before the
    // start of the tail is computed.
    EXPECT_FALSE(text::EndsWith("png", "x.png", true));
    EXPECT_TRUE(text::Contains("Les Amis du ZOO", "zoo", true));
    EXPECT_FALSE(text::Contains("Les Amis du ZOO", "zoo"));
    // Offsets count bytes: "été" takes 2 + 1 + 2 = 5 and the space 1, so the match starts at 6,
    // not at character 4.
    EXPECT_EQ(text::IndexOf("été ÉTÉ", "ÉTÉ"), 6u);
    EXPECT_EQ(text::IndexOf("x été ÉTÉ", "ÉtÉ", true), 2u);  // byte offset into the original
    // 'ı' takes two bytes and 'I' one, so an offset found in an upper-cased copy cannot be
    // returned as it is.
    EXPECT_EQ(text::IndexOf("ııI", "I", true), 0u);          // 'ı' upper-cases to 'I', offsets stay right
    EXPECT_EQ(text::IndexOf("abc", "d", true), std::string::npos);
    // An empty needle is found at the very start.
    EXPECT_EQ(text::IndexOf("abc", ""), 0u);
}

TEST(Text, SplitJoinReplace) {
    using Parts = std::vector<std::string>;
    // Empty pieces are kept, so the number of parts is always one more than the number of
    // separators: three commas give four parts.
    EXPECT_EQ(text::Split("a,,b,", ','), (Parts{"a", "", "b", ""}));
    // By the same count, empty text gives one empty part and not an empty list.
    EXPECT_EQ(text::Split("", ','), (Parts{""}));
    // The separator is a code point; '·' takes two bytes in UTF-8, and both must go.
    EXPECT_EQ(text::Split("un·deux·trois", U'·'), (Parts{"un", "deux", "trois"}));
    EXPECT_EQ(text::Join({"a", "b", "c"}, " / "), "a / b / c");
    EXPECT_EQ(text::Join({}, ","), "");
    EXPECT_EQ(text::ReplaceAll("\r\nA\r\n\r\n", "\r\n", "\n"), "\nA\n\n");
    // Matches are taken from the left and do not overlap: the first two letters become "b" and the
    // single "a" left over stays.
    EXPECT_EQ(text::ReplaceAll("aaa", "aa", "b"), "ba");
    // An empty pattern would match everywhere without moving forward, so it changes nothing.
    EXPECT_EQ(text::ReplaceAll("abc", "", "x"), "abc");
}

TEST(Text, NormalisationAndDiacritics) {
    EXPECT_EQ(text::RemoveDiacritics("Éveil Énergie"), "Eveil Energie");
    EXPECT_EQ(text::RemoveDiacritics("Ça, c'est l'été à Noël: Ångström"), "Ca, c'est l'ete a Noel: Angstrom");
    // A letter followed by a separate combining accent must give the same result as the single
    // accented code point.
    EXPECT_EQ(text::RemoveDiacritics("E\u0301"), "E");
    EXPECT_EQ(text::RemoveDiacritics("Æ ø 語"), "Æ ø 語");  // no mark to drop: kept as is
    EXPECT_EQ(text::NormalizeNfc("e\u0301te\u0301"), "été");
    EXPECT_EQ(text::NormalizeNfc("\u212B"), "\u00C5");  // Angstrom sign to its canonical letter
}

TEST(Text, CodePointsRoundTripAndCount) {
    // One character for each UTF-8 length, from one to four bytes: ten bytes in all for four code
    // points.
    const std::string mixed = "aé€\U0001F600";
    EXPECT_EQ(text::ToCodePoints(mixed), (std::u32string{U'a', U'é', U'€', U'\U0001F600'}));
    EXPECT_EQ(text::FromCodePoints(text::ToCodePoints(mixed)), mixed);
    EXPECT_EQ(text::Utf8Length(mixed), 4u);
    EXPECT_EQ(text::EncodeUtf8(U'€'), "\xE2\x82\xAC");
    // A surrogate and the first value past U+10FFFF have no UTF-8 form, so both are encoded as the
    // replacement character.
    EXPECT_EQ(text::EncodeUtf8(static_cast<char32_t>(0xD800)), "\uFFFD");
    EXPECT_EQ(text::EncodeUtf8(static_cast<char32_t>(0x110000)), "\uFFFD");
}

// In these rows each undecodable byte gives one replacement character: "\xE2\x82" gives two,
// though it begins a valid sequence. Reading resumes at the next byte, so the 'b' after "\xFF"
// survives. That 'b' is a literal of its own because it would otherwise be read as another hex
// digit of the escape.
TEST(Text, InvalidUtf8ReadsAsReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::u32string codePoints;
    } cases[] = {
        {"a\xFF"
         "b",
         {U'a', text::ReplacementCharacter, U'b'}},
        {"\xC3", {text::ReplacementCharacter}},                                  // cut short
        {"\xE2\x82", {text::ReplacementCharacter, text::ReplacementCharacter}},  // cut short
        {"\xC0\xAF", {text::ReplacementCharacter, text::ReplacementCharacter}},  // overlong '/'
        {"\xED\xA0\x80",
         {text::ReplacementCharacter, text::ReplacementCharacter,  // encoded surrogate
          text::ReplacementCharacter}},
        {std::string("x\0y", 3), {U'x', U'\0', U'y'}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::ToCodePoints(c.bytes), c.codePoints);
        // Counting must treat broken bytes just as decoding does, or lengths and indices would
        // drift apart.
        EXPECT_EQ(text::Utf8Length(c.bytes), c.codePoints.size());
    }
    // Stray bytes stand around a valid two-byte 'é', which must come through intact.
    const std::string broken = "\xFF \xC3\xA9t\xE9 \x80";
    EXPECT_EQ(text::ToValidUtf8(broken), "\uFFFD ét\uFFFD \uFFFD");
    EXPECT_EQ(text::ToUpperInvariant(broken), "\uFFFD ÉT\uFFFD \uFFFD");
    // Trimming only cuts the ends, so it hands back the broken bytes unchanged, unlike the
    // functions around it that decode and encode again.
    EXPECT_EQ(text::Trim(broken), broken);
    EXPECT_EQ(text::RemoveDiacritics(broken), "\uFFFD et\uFFFD \uFFFD");
    EXPECT_EQ(text::CompareOrdinalIgnoreCase(broken, "\uFFFD ÉT\uFFFD \uFFFD"), 0);
}

// Only the control character itself is replaced, so the rest of an escape sequence, such as "[2J",
// stays readable. Line breaks are escaped as well, which keeps one text from showing as two lines.
// The explicit length of 7 keeps the characters after the zero byte in the input.
TEST(Text, TerminalEscapingShowsControlAndBidiCharactersAsCodes) {
    struct Case {
        std::string input, shown;
    } cases[] = {
        {"Zoo perso\tÉveil 動物", "Zoo perso\tÉveil 動物"},  // printable text and tabs stay
        {"\x1b[2J\x1b]0;titre\x07", "\\u001B[2J\\u001B]0;titre\\u0007"},
        {"ligne\r\nERROR faux", "ligne\\u000D\\u000AERROR faux"},
        {std::string("nul\0fin", 7), "nul\\u0000fin"},
        {"\x7f\xc2\x9b", "\\u007F\\u009B"},  // DEL and the C1 control sequence introducer
        {"gpj.\u202eexe\u202c", "gpj.\\u202Eexe\\u202C"},
        {"\u200e\u200f\u061c\u2066\u2067\u2068\u2069", "\\u200E\\u200F\\u061C\\u2066\\u2067\\u2068\\u2069"},
        {"\u2028\u2029", "\\u2028\\u2029"},
        {"\xff", "\uFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(text::EscapeForTerminal(c.input), c.shown) << c.shown;
}
