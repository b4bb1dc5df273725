// PinHash: creation and checking of the stored PIN form.
#include "parent/PinHash.h"

#include <charconv>
#include <optional>
#include <vector>

#include "platform/crypto/Base64.h"
#include "platform/crypto/Crypto.h"

namespace {

constexpr const char* kScheme = "pbkdf2-sha256";
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
constexpr int kMaxIterations = 10'000'000;

// The iteration count and salt travel with the hash, so a stored PIN can still be checked if
// Create is later called with another count.
struct HashedPin {
    int iterations = 0;
    int digits = 0;
    std::vector<uint8_t> salt;
    std::vector<uint8_t> hash;
};

// Empty parts are kept: "a$$b" gives "a", "" and "b". The number of parts is thus always one more
// than the number of separators, which ParseHashed relies on.
std::vector<std::string> SplitOnDollar(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('$', start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

std::optional<int> ParsePositive(const std::string& text, int max) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refuses text with anything after the number, such as "12x", as well as overflow, zero and
    // values above max.
    if (error != std::errc() || end != text.data() + text.size() || value <= 0 || value > max)
        return std::nullopt;
    return value;
}

// Expects scheme, iterations, digit count, salt and hash, in the order Create writes them; one bad
// part rejects the whole value.
std::optional<HashedPin> ParseHashed(const std::string& stored) {
    auto parts = SplitOnDollar(stored);
    if (parts.size() != 5 || parts[0] != kScheme) return std::nullopt;
    // The upper bound keeps a damaged count from making a check run for a very long time.
    auto iterations = ParsePositive(parts[1], kMaxIterations);
    auto digits = ParsePositive(parts[2], 64);
    auto salt = plat::Base64Decode(parts[3]);
    auto hash = plat::Base64Decode(parts[4]);
    if (!iterations || !digits || !salt || !hash || salt->empty() || hash->size() != kHashBytes)
        return std::nullopt;
    return HashedPin{*iterations, *digits, std::move(*salt), std::move(*hash)};
}

bool AllDigits(const std::string& text) {
    // An empty text is not a PIN: it fits neither form, so Matches refuses even an empty entry
    // against it.
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::string PinHash::Create(const std::string& pin, int iterations) {
    auto salt = plat::RandomBytes(kSaltBytes);
    if (!salt) return {};
    auto hash = plat::Pbkdf2HmacSha256(pin, *salt, iterations, kHashBytes);
    if (!hash) return {};
    // The digit count stays readable, so DigitCount can tell the door how many digits to expect.
    // Base64 never contains the separator, so the parts split cleanly.
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + std::to_string(pin.size()) + "$" +
           plat::Base64Encode(*salt) + "$" + plat::Base64Encode(*hash);
}

bool PinHash::Matches(const std::string& stored, const std::string& typed) {
    if (IsPlainForm(stored)) {
        return plat::ConstantTimeEquals({reinterpret_cast<const uint8_t*>(stored.data()), stored.size()},
                                        {reinterpret_cast<const uint8_t*>(typed.data()), typed.size()});
    }
    auto hashed = ParseHashed(stored);
    // An entry of the wrong length is refused here, before the slow derivation.
    if (!hashed || static_cast<int>(typed.size()) != hashed->digits) return false;
    // Must use the stored salt and iteration count; with others, the right PIN would give a
    // different hash.
    auto computed = plat::Pbkdf2HmacSha256(typed, hashed->salt, hashed->iterations, kHashBytes);
    return computed && plat::ConstantTimeEquals(*computed, hashed->hash);
}

bool PinHash::IsPlainForm(const std::string& stored) { return AllDigits(stored); }

bool PinHash::IsHashedForm(const std::string& stored) { return ParseHashed(stored).has_value(); }

int PinHash::DigitCount(const std::string& stored) {
    if (IsPlainForm(stored)) return static_cast<int>(stored.size());
    auto hashed = ParseHashed(stored);
    // -1 marks a value in neither form, which LoadStoredPin treats as unreadable; plain "1234"
    // gives 4.
    return hashed ? hashed->digits : -1;
}
