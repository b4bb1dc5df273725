// PinHash: the stored form of the parent PIN — PBKDF2-HMAC-SHA256 with a random salt, written as
// "pbkdf2-sha256$<iterations>$<digits>$<salt base64>$<hash base64>". A value made only of decimal
// digits is the earlier plain form and is still accepted.
#pragma once

#include <string>

class PinHash {
public:
    // About 5 ms here, well under 50 ms on a small tablet.
    static constexpr int kDefaultIterations = 20000;

    // The stored form of `pin`, or empty when no random salt could be had.
    static std::string Create(const std::string& pin, int iterations = kDefaultIterations);
    // True when `typed` is the PIN that `stored` records (hashed or plain form).
    static bool Matches(const std::string& stored, const std::string& typed);
    static bool IsPlainForm(const std::string& stored);
    static bool IsHashedForm(const std::string& stored);
    // Digits of the recorded PIN, or -1 when `stored` is neither form.
    static int DigitCount(const std::string& stored);
};
