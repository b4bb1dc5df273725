// Tests of the translation manager's pure rules: the sanity test, which table is newer, the server URL.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "i18n/TranslationManager.h"
#include "i18n/UtcTimestamp.h"

using Velmora::I18n::ParseUtcTimestamp;
using Velmora::I18n::TranslationManager;
using Velmora::I18n::TranslationsData;

namespace {

// The rules are called directly, without a scene, files or a server, mostly through tables of
// cases. The sanity test judges raw bytes before any parsing, and IsNewer ranks two optional
// tables by version and then by parsed time stamp. ParseUtcTimestamp gives no value for text
// outside its accepted forms or range, and IsNewer then answers false when the versions are equal.
// The last test sets a manager's URL fields and reads the address built from them.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// `size` bytes: "{" then spaces.
std::vector<std::uint8_t> ObjectOfSize(std::size_t size) {
    // The size must be at least 1, because the first byte is overwritten below. The result is not
    // complete JSON, but the sanity test looks only at the size and at the first meaningful
    // character.
    std::vector<std::uint8_t> bytes(size, ' ');
    bytes[0] = '{';
    return bytes;
}

// Returns the optional type that IsNewer takes, in which std::nullopt stands for a missing table.
TranslationManager::Table TableOf(int version, std::string stamp) {
    TranslationsData data;
    data.version = version;
    data.lastUpdatedUtc = std::move(stamp);
    return data;
}

}  // namespace

TEST(TranslationRules, SanityTestLimitsSizeAndWantsAnObject) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool sane;
    };
    // The limit is inclusive: MaxJsonBytes bytes pass and one more fails. A leading byte-order
    // mark and white space are skipped, and the next character must be "{", so an array fails
    // although it is valid JSON.
    const std::vector<Case> cases = {
        {"empty", {}, false},
        {"exactly the limit", ObjectOfSize(TranslationManager::MaxJsonBytes), true},
        {"one byte over", ObjectOfSize(TranslationManager::MaxJsonBytes + 1), false},
        {"byte-order mark and white space", Bytes("\xEF\xBB\xBF \r\n\t{\"a\":1}"), true},
        {"array", Bytes("[1, 2]"), false},
        {"html error page", Bytes("<html>503</html>"), false},
        {"lone byte-order mark", Bytes("\xEF\xBB\xBF"), false},
    };
    for (const auto& c : cases) {
        std::string preview;
        EXPECT_EQ(TranslationManager::LooksSaneJson(&c.bytes, preview), c.sane) << c.name;
    }
    // Starts with old text to show that the preview is cleared even when there are no bytes to
    // look at.
    std::string preview = "stale";
    EXPECT_FALSE(TranslationManager::LooksSaneJson(nullptr, preview));
    EXPECT_EQ(preview, "");
}

TEST(TranslationRules, PreviewShowsPrintableBytesOfTheFirst120) {
    std::string preview;
    // Each byte that is not printable becomes one dot: three for the byte-order mark, one for the
    // tab and one for the final newline.
    auto bytes = Bytes("\xEF\xBB\xBF<h1>\tOops</h1>\n");
    EXPECT_FALSE(TranslationManager::LooksSaneJson(&bytes, preview));
    EXPECT_EQ(preview, "...<h1>.Oops</h1>.");

    // Of these 200 bytes the preview keeps the first 120.
    auto big = Bytes(std::string(200, 'x'));
    TranslationManager::LooksSaneJson(&big, preview);
    EXPECT_EQ(preview, std::string(120, 'x'));

    auto tooBig = ObjectOfSize(TranslationManager::MaxJsonBytes + 1);
    TranslationManager::LooksSaneJson(&tooBig, preview);
    EXPECT_EQ(preview, "") << "no preview when the size fails";
}

TEST(TranslationRules, NewerByVersionThenByTimeStamp) {
    struct Case {
        const char* name;
        TranslationManager::Table a, b;
        bool aIsNewer;
    };
    // A higher version wins whatever the stamps say, and any table beats a missing one, even at
    // version 0. With equal versions both stamps must parse and a's must be strictly later. For
    // example, 12:30+02:00 is 10:30Z and so earlier than 11:00Z, while .250 is 250 ms against the
    // 100 ms of .1.
    const std::vector<Case> cases = {
        {"both missing", std::nullopt, std::nullopt, false},
        {"only a", TableOf(0, ""), std::nullopt, true},
        {"only b", std::nullopt, TableOf(9, ""), false},
        {"higher version, older stamp", TableOf(3, "2020-01-01T00:00:00Z"),
         TableOf(2, "2025-01-01T00:00:00Z"), true},
        {"lower version", TableOf(1, "2025-01-01T00:00:00Z"), TableOf(2, ""), false},
        {"same version, later stamp", TableOf(2, "2024-05-02T00:00:00Z"), TableOf(2, "2024-05-01T23:59:59Z"),
         true},
        {"same version, same stamp", TableOf(2, "2024-05-01T10:00:00Z"), TableOf(2, "2024-05-01T10:00:00Z"),
         false},
        {"same version, earlier stamp", TableOf(2, "2024-05-01T00:00:00Z"),
         TableOf(2, "2024-05-02T00:00:00Z"), false},
        {"same version, b without stamp", TableOf(2, "2024-05-01T00:00:00Z"), TableOf(2, ""), false},
        {"same version, a unparsable", TableOf(2, "yesterday"), TableOf(2, "2024-05-01T00:00:00Z"), false},
        {"offsets are applied", TableOf(2, "2024-05-01T12:30:00+02:00"), TableOf(2, "2024-05-01T11:00:00Z"),
         false},
        {"fractions count", TableOf(2, "2024-05-01T11:00:00.250Z"), TableOf(2, "2024-05-01T11:00:00.1Z"),
         true},
    };
    for (const auto& c : cases) EXPECT_EQ(TranslationManager::IsNewer(c.a, c.b), c.aIsNewer) << c.name;
}

TEST(TranslationRules, TimeStampsInUtcFormsAndRejects) {
    auto reference = ParseUtcTimestamp("2024-03-10T08:15:30Z");
    ASSERT_TRUE(reference);
    // All of these name 08:15:30 UTC: 09:15:30+01:00 loses an hour and 03:15:30-0500 gains five.
    // An offset may have a colon, no colon or hours alone, and a stamp without any zone is read as
    // UTC.
    for (const char* same :
         {"2024-03-10T08:15:30.000Z", "2024-03-10T09:15:30+01:00", "2024-03-10T03:15:30-0500",
          "2024-03-10 08:15:30", "2024-03-10T08:15:30.0000000Z", "2024-03-10T10:15:30+02"})
        EXPECT_EQ(ParseUtcTimestamp(same), reference) << same;
    // The range is checked after the offset is applied: 1678-01-01T00:30:00+01:00 is
    // 1677-12-31T23:30:00Z and falls just before it. The other rejects include a day that does not
    // exist, a date without a time, a point without digits and trailing text.
    for (const char* bad : {"", "2024-02-30T00:00:00Z", "2024-03-10", "2024-03-10T25:00:00Z",
                            "2024-03-10T08:15:30.Z", "2024-03-10T08:15:30Zjunk", "10/03/2024 08:15",
                            "2024-03-10T08:15:30+25:00", "2262-01-01T00:00:00Z", "9999-12-31T23:59:59Z",
                            "1677-12-31T23:59:59Z", "0000-01-01T00:00:00Z", "1678-01-01T00:30:00+01:00"})
        EXPECT_FALSE(ParseUtcTimestamp(bad)) << bad;
}

TEST(TranslationRules, TimeStampsAtTheEdgesOfTheRangeKeepTheirOrder) {
    auto first = ParseUtcTimestamp("1678-01-01T00:00:00Z");
    // Adding 29 minutes gives 23:59:00Z, inside the last minute of the range, so an offset that
    // moves the time forward is still accepted there.
    auto fromOffset = ParseUtcTimestamp("2261-12-31T23:30:00-00:29");
    auto last = ParseUtcTimestamp("2261-12-31T23:59:59.999999999Z");
    auto today = ParseUtcTimestamp("2024-03-10T08:15:30Z");
    ASSERT_TRUE(first && fromOffset && last && today);
    // A value that overflowed near either edge would land on the wrong side of today's and break
    // this order.
    EXPECT_LT(*first, *today);
    EXPECT_LT(*today, *fromOffset);
    EXPECT_LT(*fromOffset, *last);
}

TEST(TranslationRules, EffectiveServerUrl) {
    struct Case {
        const char* remoteUrl;
        const char* base;
        const char* file;
        const char* expected;
    };
    // Each part is trimmed first. A direct URL wins if anything is left of it; otherwise base and
    // file are joined with exactly one separator, and a base that ends in a backslash keeps it. A
    // blank base or file name gives an empty URL, which the manager treats as nothing to fetch.
    const std::vector<Case> cases = {
        {"  https://a.example/x.json ", "https://b.example", "y.json", "https://a.example/x.json"},
        {" ", "https://b.example/dir", "y.json", "https://b.example/dir/y.json"},
        {"", "https://b.example/dir/", "y.json", "https://b.example/dir/y.json"},
        {"", "https://b.example/dir", "/y.json", "https://b.example/dir/y.json"},
        {"", " https://b.example/dir/ ", " /y.json ", "https://b.example/dir/y.json"},
        {"", "C:\\content\\", "y.json", "C:\\content\\y.json"},
        {"", "https://b.example/dir", " ", ""},
        {"", "", "y.json", ""},
    };
    for (const auto& c : cases) {
        // A new manager for each case, so no field set by an earlier one remains.
        TranslationManager manager;
        manager.remoteUrl = c.remoteUrl;
        manager.remoteBaseUrl = c.base;
        manager.remoteFileName = c.file;
        EXPECT_EQ(manager.EffectiveRemoteUrl(), c.expected)
            << c.remoteUrl << " | " << c.base << " | " << c.file;
    }
}
