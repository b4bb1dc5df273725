// Base64 against RFC 4648 examples, binary round trips and refusal of malformed text.
#include <gtest/gtest.h>

#include "platform/crypto/Base64.h"

// Checks Base64 in both directions: known pairs fix the exact text, round trips cover the full
// byte range, and malformed input must give an empty result instead of partial bytes.
TEST(Base64, Rfc4648ExamplesEncodeAndDecode) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (auto [plain, encoded] : cases) {
        EXPECT_EQ(plat::Base64Encode(plain), encoded);
        auto decoded = plat::Base64Decode(encoded);
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
    }
}

TEST(Base64, EveryByteValueRoundTrips) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<std::uint8_t>(255 - i));
    // The lengths cover the padding cases: 1 and 256 leave one byte over and end in two equals
    // signs, 2 ends in one, while 3 and 255 need none.
    for (size_t length : {size_t{1}, size_t{2}, size_t{3}, size_t{255}, size_t{256}}) {
        std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(length));
        EXPECT_EQ(plat::Base64Decode(plat::Base64Encode(part)), part) << length;
    }
}

TEST(Base64, MalformedTextIsRefused) {
    // Includes missing, excess and misplaced padding, whitespace, a foreign character, and two
    // encoded texts joined together.
    for (std::string_view bad : {"Zg", "Zg=", "Z===", "=Zg=", "Zm9v\n", "Zm 9", "Zm9*", "Zg==Zg==", "Zm=v"}) {
        EXPECT_FALSE(plat::Base64Decode(bad)) << bad;
    }
}
