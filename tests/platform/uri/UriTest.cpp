// Uri: absolute URIs split into their parts, failures for anything else, escaping and query strings.
#include <gtest/gtest.h>

#include "platform/uri/Uri.h"

using plat::QueryParameter;
using plat::Uri;

namespace {

// Checks how text is taken apart into a Uri and how single values and query strings are escaped
// and read back. Valid texts sit in a table with the parts expected of each, and one loop compares
// them; rejected texts must give both no value and a reason. The helpers for escaping and queries
// are static and need no parsed Uri.
struct ParseCase {
    const char* text;
    const char* scheme;
    const char* host;
    int port;
    const char* path;
    const char* query;
    const char* fragment;
};

// Scheme and host come out in lower case, while path and query keep their case and their escapes.
// A port that is not given is -1, an empty path after a host becomes "/", and the query and
// fragment come without their "?" and "#". User and password are not part of the host, and an IPv6
// host keeps its brackets.
const ParseCase VALID_URIS[] = {
    {"http://example.com", "http", "example.com", -1, "/", "", ""},
    {"https://www.YouTube.com:8443/watch?v=abc&t=10#start", "https", "www.youtube.com", 8443, "/watch",
     "v=abc&t=10", "start"},
    {"HTTP://Example.COM/A/B", "http", "example.com", -1, "/A/B", "", ""},
    {"http://[::1]:8080/x", "http", "[::1]", 8080, "/x", "", ""},
    {"https://vimeo.com/caf%C3%A9%20show/a%2Fb?q=%3D1", "https", "vimeo.com", -1, "/caf%C3%A9%20show/a%2Fb",
     "q=%3D1", ""},
    {"ftp://user:pw@files.example.org:2121/TavolinContent/BaseContent.json", "ftp", "files.example.org", 2121,
     "/TavolinContent/BaseContent.json", "", ""},
    {"local://Images/cat.png", "local", "images", -1, "/cat.png", "", ""},
    {"file:///home/kid/video.html", "file", "", -1, "/home/kid/video.html", "", ""},
    {"https://example.com/?#", "https", "example.com", -1, "/", "", ""},
};

}  // namespace

TEST(Uri, ParsesAbsoluteUrisIntoTheirParts) {
    for (const auto& c : VALID_URIS) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto uri = Uri::Parse(c.text, &error);
        ASSERT_TRUE(uri.has_value()) << error;
        // The original text is kept as it was given, even where the parts are changed to lower
        // case.
        EXPECT_EQ(uri->Original(), c.text);
        EXPECT_EQ(uri->Scheme(), c.scheme);
        EXPECT_EQ(uri->Host(), c.host);
        EXPECT_EQ(uri->Port(), c.port);
        EXPECT_EQ(uri->Path(), c.path);
        EXPECT_EQ(uri->Query(), c.query);
        EXPECT_EQ(uri->Fragment(), c.fragment);
    }
}

TEST(Uri, RejectsRelativeAndMalformedTextWithAReason) {
    using namespace std::literals;
    // The sv suffix keeps the full length. Passed as a plain C string, the last text would end at
    // its zero byte and look like a valid URI.
    for (std::string_view text : {"foo/bar"sv, "/watch?v=1"sv, ""sv, "http://"sv, "::::"sv,
                                  "https://exa mple.com/"sv, "http://example.com:99999/"sv, "http://[::1/"sv,
                                  "youtube.com/watch?v=1"sv, "https://example.com/\0.evil.org"sv}) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(Uri::Parse(text, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
}

TEST(Uri, EscapesEverythingButUnreservedCharacters) {
    EXPECT_EQ(Uri::EscapeDataString("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(Uri::EscapeDataString(":/?#[]@!$&'()*+,;= %"),
              "%3A%2F%3F%23%5B%5D%40%21%24%26%27%28%29%2A%2B%2C%3B%3D%20%25");
    // Escaping works on UTF-8 bytes: É is two of them, the sun sign three.
    EXPECT_EQ(Uri::EscapeDataString("Éveil ☀"), "%C3%89veil%20%E2%98%80");
}

TEST(Uri, UnescapeReversesEscapeAndKeepsInvalidSequences) {
    // The explicit length keeps the zero byte, and 0xff is not valid UTF-8, so the round trip must
    // hold for raw bytes too.
    const std::vector<std::string> texts{"Éveil ☀ & co", "a+b=c?d#e/f%g", std::string("\x00\xff", 2), ""};
    for (const std::string& text : texts) {
        EXPECT_EQ(Uri::UnescapeDataString(Uri::EscapeDataString(text)), text);
    }
    EXPECT_EQ(Uri::UnescapeDataString("%e2%98%80"), "☀");
    // A percent sign without two hex digits stays as it is, and a plus stays a plus, unlike in
    // ParseQuery.
    EXPECT_EQ(Uri::UnescapeDataString("100% %zz %4 a+b %"), "100% %zz %4 a+b %");
}

TEST(Uri, ParsesQueryStringsInOrderAndUnescaped) {
    std::vector<QueryParameter> expected{{"v", "abc"},    {"list", "x y"},  {"empty", ""}, {"flag", ""},
                                         {"v", "second"}, {"a=b", "c=d&e"}, {"", "anon"}};
    // Pieces are split before they are unescaped, so %3D and %26 end up inside a name or value.
    // The split is at the first "=", which leaves "c=d&e" whole. The empty piece in "&&" is
    // dropped, but an empty name with a value is kept, and so is a repeated name.
    EXPECT_EQ(Uri::ParseQuery("?v=abc&list=x+y&&empty=&flag&v=second&a%3Db=c=d%26e&=anon"), expected);
    EXPECT_TRUE(Uri::ParseQuery("").empty());
    EXPECT_TRUE(Uri::ParseQuery("?&&").empty());
}
