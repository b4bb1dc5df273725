// Crypto: SHA-1 and SHA-256 digests, random bytes, PBKDF2-HMAC-SHA256 and constant-time comparison.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Digests as lower-case hexadecimal (40 and 64 digits).
std::string Sha1Hex(std::span<const std::uint8_t> bytes);
std::string Sha1Hex(std::string_view bytes);
std::string Sha256Hex(std::span<const std::uint8_t> bytes);
std::string Sha256Hex(std::string_view bytes);

std::string ToLowerHex(std::span<const std::uint8_t> bytes);

// `count` bytes from the system's cryptographic generator; nothing when it cannot provide them.
std::optional<std::vector<std::uint8_t>> RandomBytes(size_t count);

// PBKDF2 with HMAC-SHA256 (RFC 8018); nothing for zero iterations or length, or on a library failure.
std::optional<std::vector<std::uint8_t>> Pbkdf2HmacSha256(std::string_view password,
                                                          std::span<const std::uint8_t> salt, int iterations,
                                                          size_t length);

// Equal sizes and contents; the time taken does not depend on where the contents differ.
bool ConstantTimeEquals(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

}  // namespace plat
