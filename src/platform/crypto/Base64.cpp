// Base64: OpenSSL's block coder with strict checks of the text before decoding.
#include "platform/crypto/Base64.h"

#include <algorithm>
#include <cctype>

#include <openssl/evp.h>

namespace plat {
namespace {

bool IsAlphabet(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/'; }

// Number of "=" at the end of well-formed text, or nothing when the text is not base64.
std::optional<size_t> PaddingOf(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    auto body = text.substr(0, text.size() - padding);
    if (!std::all_of(body.begin(), body.end(), IsAlphabet)) return std::nullopt;
    return padding;
}

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    // Four characters per started group of three bytes, and EVP_EncodeBlock's terminating NUL.
    std::vector<unsigned char> buffer(4 * ((bytes.size() + 2) / 3) + 1);
    int written = EVP_EncodeBlock(buffer.data(), bytes.data(), static_cast<int>(bytes.size()));
    return {reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(std::max(written, 0))};
}

std::string Base64Encode(std::string_view bytes) {
    return Base64Encode(std::span{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
    auto padding = PaddingOf(text);
    if (!padding) return std::nullopt;
    std::vector<std::uint8_t> bytes(text.size() / 4 * 3);
    int decoded = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (decoded < 0) return std::nullopt;
    bytes.resize(static_cast<size_t>(decoded) - *padding);
    return bytes;
}

}  // namespace plat
