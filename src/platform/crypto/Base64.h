// Base64: the standard alphabet with padding (RFC 4648), for storing bytes as text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

std::string Base64Encode(std::span<const std::uint8_t> bytes);
std::string Base64Encode(std::string_view bytes);
// Nothing for text that is not canonical padded base64 (wrong length, a foreign character, misplaced "=").
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

}  // namespace plat
