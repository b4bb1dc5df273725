// Digests and key derivation against published vectors; random bytes and constant-time comparison.
#include <gtest/gtest.h>

#include "platform/crypto/Crypto.h"

namespace {

// Compares digests and derived keys with fixed hexadecimal results, then checks the properties of
// random bytes and byte comparison that no fixed vector can show. The helper turns text into a
// byte vector, which lets the same input go through both the text and the byte overloads.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// One input with its expected digests in lower-case hexadecimal; the comparison is by text, so
// upper-case output would fail.
struct DigestCase {
    std::string_view input;
    const char* sha1;
    const char* sha256;
};

// FIPS 180 examples.
const DigestCase DIGESTS[] = {
    {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d",
     "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
};

}  // namespace

TEST(Digests, KnownVectorsAsLowerHexFromTextAndBytes) {
    for (const auto& c : DIGESTS) {
        EXPECT_EQ(plat::Sha1Hex(c.input), c.sha1) << c.input;
        EXPECT_EQ(plat::Sha256Hex(c.input), c.sha256) << c.input;
        EXPECT_EQ(plat::Sha256Hex(Bytes(c.input)), c.sha256) << c.input;
        EXPECT_EQ(plat::Sha1Hex(Bytes(c.input)), c.sha1) << c.input;
    }
}

TEST(Digests, TextWithNulAndNonAsciiIsHashedByteForByte) {
    using namespace std::string_view_literals;
    // The sv literal keeps all three bytes. Code that treated the text as a C string would stop at
    // the NUL and hash both inputs as "a".
    EXPECT_NE(plat::Sha256Hex("a\0b"sv), plat::Sha256Hex("a"sv));
    // The accented letter is two bytes in UTF-8, C3 A9. Both lie above 0x7F, so this also catches
    // a wrong conversion from signed char.
    EXPECT_EQ(plat::Sha1Hex("é"sv), plat::Sha1Hex(std::vector<std::uint8_t>{0xC3, 0xA9}));
}

TEST(Pbkdf2, Rfc7914Vectors) {
    auto salt = Bytes("salt");
    // 64 bytes are two SHA-256 output blocks of 32, so the vector also covers joining the blocks.
    auto first = plat::Pbkdf2HmacSha256("passwd", salt, 1, 64);
    ASSERT_TRUE(first);
    EXPECT_EQ(plat::ToLowerHex(*first),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    // Many iterations exercise the repeated mixing that the single-iteration vector above skips.
    auto second = plat::Pbkdf2HmacSha256("Password", Bytes("NaCl"), 80000, 64);
    ASSERT_TRUE(second);
    EXPECT_EQ(plat::ToLowerHex(*second),
              "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
              "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
}

// The 16 bytes equal the start of the 64-byte key from the same inputs, so the requested length
// only cuts the output. Zero iterations or zero length give no key.
TEST(Pbkdf2, ShorterKeyIsPrefixAndInvalidArgumentsGiveNothing) {
    auto salt = Bytes("salt");
    auto key = plat::Pbkdf2HmacSha256("passwd", salt, 1, 16);
    ASSERT_TRUE(key);
    EXPECT_EQ(plat::ToLowerHex(*key), "55ac046e56e3089fec1691c22544b605");
    EXPECT_FALSE(plat::Pbkdf2HmacSha256("passwd", salt, 0, 32));
    EXPECT_FALSE(plat::Pbkdf2HmacSha256("passwd", salt, 1, 0));
}

TEST(RandomBytes, GivesRequestedCountAndDiffersBetweenCalls) {
    auto a = plat::RandomBytes(32);
    auto b = plat::RandomBytes(32);
    // Both results are optional, so they must be present before they are dereferenced below.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), 32u);
    EXPECT_NE(*a, *b);  // equal 256-bit draws would mean a broken generator
    // Zero bytes is a valid request: the result is present and empty, unlike a failure.
    EXPECT_EQ(plat::RandomBytes(0), std::vector<std::uint8_t>{});
}

// The unequal inputs differ in the last byte, in the first byte, or in length, so a loop that
// skips either end is caught. Only the answers are checked, not the timing.
TEST(ConstantTimeEquals, ComparesSizeAndEveryByte) {
    auto base = Bytes("0123456789");
    EXPECT_TRUE(plat::ConstantTimeEquals(base, Bytes("0123456789")));
    EXPECT_FALSE(plat::ConstantTimeEquals(base, Bytes("0123456788")));
    EXPECT_FALSE(plat::ConstantTimeEquals(base, Bytes("1123456789")));
    EXPECT_FALSE(plat::ConstantTimeEquals(base, Bytes("012345678")));
    EXPECT_TRUE(plat::ConstantTimeEquals({}, {}));
}
