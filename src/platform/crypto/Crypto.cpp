// Crypto: the digests, random bytes and key derivation, on OpenSSL's libcrypto.
#include "platform/crypto/Crypto.h"

#include <limits>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace plat {
namespace {

// Wraps libcrypto's digest, random and key derivation calls so that callers deal in spans, strings
// and optionals. The text overloads view their input as bytes without copying and join the span
// versions. A library failure comes back as an empty string from the digests and as nothing from
// the other two, so callers must test for it.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string DigestHex(const EVP_MD* algorithm, std::span<const std::uint8_t> bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, algorithm, nullptr) != 1) return {};
    // The library sets size to the digest's real length, so only that part of the buffer is turned
    // into text: 20 bytes for SHA-1 give 40 digits. Even empty input has a digest, so an empty
    // string here means failure.
    return ToLowerHex({digest, size});
}

}  // namespace

std::string Sha1Hex(std::span<const std::uint8_t> bytes) { return DigestHex(EVP_sha1(), bytes); }
std::string Sha1Hex(std::string_view bytes) { return Sha1Hex(AsBytes(bytes)); }
std::string Sha256Hex(std::span<const std::uint8_t> bytes) { return DigestHex(EVP_sha256(), bytes); }
std::string Sha256Hex(std::string_view bytes) { return Sha256Hex(AsBytes(bytes)); }

std::string ToLowerHex(std::span<const std::uint8_t> bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (auto byte : bytes) {
        // High half first: 0xAF gives index 10, "a", then index 15, "f".
        hex.push_back(DIGITS[byte >> 4]);
        hex.push_back(DIGITS[byte & 0x0F]);
    }
    return hex;
}

std::optional<std::vector<std::uint8_t>> RandomBytes(size_t count) {
    std::vector<std::uint8_t> bytes(count);
    if (count > static_cast<size_t>(std::numeric_limits<int>::max())) return std::nullopt;
    // Zero bytes is a valid request and yields an empty vector, not a failure, without asking the
    // generator.
    if (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) return std::nullopt;
    return bytes;
}

std::optional<std::vector<std::uint8_t>> Pbkdf2HmacSha256(std::string_view password,
                                                          std::span<const std::uint8_t> salt, int iterations,
                                                          size_t length) {
    constexpr size_t INT_MAX_SIZE = static_cast<size_t>(std::numeric_limits<int>::max());
    // The library takes these lengths as int, so larger sizes are turned away before the casts
    // below could change them. An empty password or salt passes this test.
    if (iterations <= 0 || length == 0 || length > INT_MAX_SIZE || password.size() > INT_MAX_SIZE ||
        salt.size() > INT_MAX_SIZE) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> key(length);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(length),
                          key.data()) != 1) {
        return std::nullopt;
    }
    return key;
}

bool ConstantTimeEquals(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    // The sizes must match first, because CRYPTO_memcmp reads a.size() bytes from both sides.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace plat
