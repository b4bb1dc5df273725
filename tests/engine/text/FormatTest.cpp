// Composite formatting, number formats, even rounding and invariant number texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/core/Format.h"

using eng::Format;
using eng::FormatArg;

// Compares exact output strings for the formatting helpers of the engine. Format fills a pattern
// from its arguments and hands a pattern it can't fill back unchanged, while TryFormat does the
// same work and also reports success. RoundHalfToEven and ToStringInvariant are called directly on
// numbers. The tests share no state, and most of them loop over a table of input and expected
// text, so a new rule is usually one more row.
TEST(Format, FillsItemsWithEveryKindOfArgument) {
    EXPECT_EQ(Format("[Channels] Composed DB: base={0}, user={1}, total={2}", 3, 1, 4),
              "[Channels] Composed DB: base=3, user=1, total=4");
    EXPECT_EQ(Format("{1}{0}{1}", "a", std::string("b")), "bab");
    EXPECT_EQ(Format("{0} {1}", true, false), "True False");
    EXPECT_EQ(Format("{0}|{1}|{2}", 0.5, -2.25f, 1.0), "0.5|-2.25|1");
    // The int64_t value doesn't fit in 32 bits. The uint8_t must print as the number 200 although
    // it is a character type, while a plain char prints as its character.
    EXPECT_EQ(Format("{0} {1} {2}", std::int64_t{-9000000000}, std::uint8_t{200}, 'x'), "-9000000000 200 x");
    // The smallest long long has no positive counterpart, so printing it by negating first would
    // overflow.
    EXPECT_EQ(Format("{0}", std::numeric_limits<long long>::min()), "-9223372036854775808");
    EXPECT_EQ(Format("{0}", static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(Format("no items"), "no items");
    EXPECT_EQ(Format("{0}", "été"), "été");
}

// The row for 1.005 shows why 15 digits matter: the nearest double lies just below 1.005, so
// rounding its exact value would give 1.00. Taken to 15 significant digits it reads 1.005 again,
// and the half then rounds up to 1.01.
TEST(Format, NumberFormats) {
    struct Case {
        const char* pattern;
        FormatArg value;
        const char* expected;
    } cases[] = {
        {"{0:00}", 5, "05"},
        {"{0:00}", 123, "123"},
        {"{0:00}", 0, "00"},
        {"{0:00}", -7, "-07"},
        {"{0:0}", 1499.5, "1500"},  // halves away from zero, as .NET formats
        {"{0:0}", 2.5, "3"},
        {"{0:0}", -0.4, "0"},  // no sign on a zero
        {"{0:0}", 0.0, "0"},
        {"{0:0.0}", 3, "3.0"},
        {"{0:0.0}", 2.25, "2.3"},
        {"{0:0.00}", 1.005, "1.01"},  // from 15 significant digits
        {"{0:0.00}", 0.1f, "0.10"},
        {"{0:0.00}", 9.999, "10.00"},
        {"{0:0.##}", 1.5, "1.5"},
        {"{0:#.##}", 0.25, ".25"},
        {"{0:#,##0}", 1234567, "1,234,567"},
        {"{0:D3}", 7, "007"},
        {"{0:F2}", 1.0 / 3, "0.33"},
        {"{0:F0}", 99.5, "100"},
        {"{0:N1}", -12345.67, "-12,345.7"},
        {"{0:0}", std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {"{0:00}", "text", "text"},  // strings ignore the format
        {"{0:00}", true, "True"},
    };
    for (const auto& c : cases) {
        // The value goes in as a one-element array, the same form of argument list that TryFormat
        // gets further down.
        const FormatArg args[] = {c.value};
        EXPECT_EQ(Format(c.pattern, args), c.expected) << c.pattern << " -> " << c.expected;
    }
}

TEST(Format, AlignmentPadsInCodePoints) {
    EXPECT_EQ(Format("[{0,5}]", 42), "[   42]");
    EXPECT_EQ(Format("[{0,-5}]", 42), "[42   ]");
    // "été" is three code points but five UTF-8 bytes. Counting bytes would find the text already
    // wider than 4 and add no space.
    EXPECT_EQ(Format("[{0,4}]", "été"), "[ été]");
    // The width is a minimum, so longer text is never cut.
    EXPECT_EQ(Format("[{0,2}]", "long"), "[long]");
    // The number format runs before the padding: 1.25 becomes "1.3", and three spaces then fill it
    // up to 6.
    EXPECT_EQ(Format("[{0,6:0.0}]", 1.25), "[   1.3]");
    EXPECT_EQ(Format("[{0 , -3 }]", 1), "[1  ]");
}

// The limit applies to the whole field and not to the padding alone, so a one-digit number gets
// 999 spaces.
TEST(Format, AlignmentBeyondAThousandPadsToAThousand) {
    EXPECT_EQ(Format("{0,1000}", 7), std::string(999, ' ') + "7");
    EXPECT_EQ(Format("{0,1000000}|{0,-1000000}", 7), std::string(999, ' ') + "7|7" + std::string(999, ' '));
    std::string manyItems;
    // Without the limit these 5000 items would ask for five billion characters; with it the result
    // is five million.
    for (int i = 0; i < 5000; ++i) manyItems += "{0,1000000}";
    EXPECT_EQ(Format(manyItems, 'x').size(), 5000u * 1000u);
}

TEST(Format, BracesEscape) {
    EXPECT_EQ(Format("{{0}} = {0}", 1), "{0} = 1");
    // The outer pairs are escaped braces and the innermost pair is the item, so the run of three
    // has to be read from left to right.
    EXPECT_EQ(Format("{{{0}}}", "x"), "{x}");
    EXPECT_EQ(Format("}}{{"), "}{");
}

TEST(Format, TryFormatRefusesBadPatternsAndKeepsTheTextUnfilled) {
    const FormatArg two[] = {1, "b"};
    const char* bad[] = {"{2}",   "{0} {1} {2}", "{",       "x}",     "{0",      "{a}",
                         "{-1}",  "{ 0}",        "{0,}",    "{0:00",  "{0:abc}", "{0:0.0.0}",
                         "{0,x}", "{0{1}}",      "{0:N-5}", "{0:D-1}"};
    for (const char* pattern : bad) {
        // The old content shows that a failed call overwrites the result with the pattern and
        // doesn't leave it alone.
        std::string result = "stale";
        EXPECT_FALSE(eng::TryFormat(pattern, two, result)) << pattern;
        EXPECT_EQ(result, pattern);
        EXPECT_EQ(Format(pattern, two), pattern);
    }
    const FormatArg number[] = {2.5};
    std::string result;
    // The pattern is well formed here; it is refused because of the type of the argument, 2.5.
    EXPECT_FALSE(eng::TryFormat("{0:D2}", number, result));  // D is for integers only
    EXPECT_TRUE(eng::TryFormat("{0}/{1}", two, result));
    EXPECT_EQ(result, "1/b");
}

// 1e15 + 0.5 is still exact in a double, so it is a true tie and goes to the even 1e15. The row
// for -0.5 accepts either sign of zero, since -0.0 == 0.
TEST(Format, RoundHalfToEven) {
    struct Case {
        double value, rounded;
    } cases[] = {
        {0.5, 0},  {1.5, 2},  {2.5, 2},    {3.5, 4},    {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
        {0.49, 0}, {0.51, 1}, {-0.51, -1}, {2.4999, 2}, {7, 7},    {-7, -7},   {1e15 + 0.5, 1e15},
    };
    for (const auto& c : cases) EXPECT_EQ(eng::RoundHalfToEven(c.value), c.rounded) << c.value;
}

// The rows fix where the notation changes for doubles: 15 digits and 0.0001 stay plain, while 1e15
// and 1e-5 take an exponent of at least two digits.
TEST(Format, ToStringInvariantGivesTheShortestRoundTrip) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.5"},
        {1, "1"},
        {-2.25, "-2.25"},
        {0.1, "0.1"},
        {100000, "100000"},
        {1.0 / 3, "0.3333333333333333"},
        {123456789012345, "123456789012345"},
        {1e15, "1E+15"},
        {0.0001, "0.0001"},
        {0.00012, "0.00012"},
        {1e-5, "1E-05"},
        {-1.5e-7, "-1.5E-07"},
        {0, "0"},
        {-0.0, "-0"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(eng::ToStringInvariant(c.value), c.text);
    // A float needs its own shortest text: widened to double first, 0.1f would read
    // 0.10000000149011612.
    EXPECT_EQ(eng::ToStringInvariant(0.1f), "0.1");
    // Floats change to an exponent far earlier than doubles: seven digits stay plain, and 1e7
    // doesn't.
    EXPECT_EQ(eng::ToStringInvariant(1e7f), "1E+07");
    EXPECT_EQ(eng::ToStringInvariant(1234567.0f), "1234567");
}
