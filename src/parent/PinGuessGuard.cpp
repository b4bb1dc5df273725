// PinGuessGuard: the count of wrong PINs, the growing lock, and their storage.
#include "parent/PinGuessGuard.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "engine/core/Time.h"
#include "platform/device/TrustedClock.h"
#include "platform/prefs/Prefs.h"

namespace {

// Counting further changes nothing: the lock has long reached its longest.
constexpr int MAX_COUNTED_TRIES = PinGuessGuard::FREE_TRIES + 100;

// The stored number, or nothing when the text is not one.
std::optional<std::int64_t> ParseSeconds(const std::string& text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// 30 s for the FREE_TRIES-th wrong PIN, twice as long for each one after it, at most MAX_LOCK_SECONDS.
int LockSecondsAfter(int failedTries) {
    // The 5th wrong PIN gives 30 s, the 6th 60 s, the 9th 480 s; the 10th would give 960 s and is
    // cut to 900. Stopping at 10 doublings keeps the shift from overflowing. Callers must pass at
    // least FREE_TRIES, as a negative shift is undefined.
    int doublings = std::min(failedTries - PinGuessGuard::FREE_TRIES, 10);
    return std::min(PinGuessGuard::FIRST_LOCK_SECONDS << doublings, PinGuessGuard::MAX_LOCK_SECONDS);
}

plat::Prefs& Store() { return plat::Prefs::Instance(); }
plat::TrustedClock& Clock() { return plat::TrustedClock::Instance(); }

}  // namespace

void PinGuessGuard::Load() {
    _failedTries = std::clamp(Store().GetInt(_keys.failedTries, 0), 0, MAX_COUNTED_TRIES);
    const int lockSeconds = std::clamp(Store().GetInt(_keys.lockSeconds, 0), 0, MAX_LOCK_SECONDS);
    const std::optional<std::int64_t> end = ParseSeconds(Store().GetString(_keys.lockEndUtc));
    const std::int64_t now = Clock().UtcSeconds();
    // Clamped before the difference, so that no stored value overflows it.
    const std::int64_t left = end ? std::clamp(*end, now, now + lockSeconds) - now : 0;
    _lockEnd = eng::Time::RealtimeSinceStartup() + static_cast<double>(left);
}

double PinGuessGuard::SecondsLeft() const {
    return std::max(0.0, _lockEnd - eng::Time::RealtimeSinceStartup());
}

void PinGuessGuard::RecordWrongPin() {
    _failedTries = std::min(_failedTries + 1, MAX_COUNTED_TRIES);
    Store().SetInt(_keys.failedTries, _failedTries);
    if (_failedTries >= FREE_TRIES) LockFor(LockSecondsAfter(_failedTries));
}

void PinGuessGuard::LockFor(int seconds) {
    _lockEnd = eng::Time::RealtimeSinceStartup() + seconds;
    Store().SetInt(_keys.lockSeconds, seconds);
    Store().SetString(_keys.lockEndUtc, std::to_string(Clock().UtcSeconds() + seconds));
    Clock().Stamp();
}

void PinGuessGuard::RecordRightPin() {
    _failedTries = 0;
    _lockEnd = 0;
    Store().DeleteKey(_keys.failedTries);
    Store().DeleteKey(_keys.lockSeconds);
    Store().DeleteKey(_keys.lockEndUtc);
}
