// PinGuessGuard: the count of wrong PINs, the growing lock, and their storage.
#include "parent/PinGuessGuard.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <string>

#include "engine/core/Time.h"
#include "platform/prefs/Prefs.h"

namespace {

// Returns a reference so that SetWallClock can assign through it. The function starts out empty,
// which WallNow takes as a request for the system clock.
std::function<std::int64_t()>& WallClock() {
    static std::function<std::int64_t()> clock;
    return clock;
}

std::int64_t WallNow() {
    if (WallClock()) return WallClock()();
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t ParseSeconds(const std::string& text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: empty, trailing or overflowing input gives 0, which Load
    // sees as a lock long over.
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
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

}  // namespace

void PinGuessGuard::SetWallClock(std::function<std::int64_t()> clock) { WallClock() = std::move(clock); }

void PinGuessGuard::Load() {
    _failedTries = std::max(0, Store().GetInt(PP_FAILED_TRIES, 0));
    const int lockSeconds = std::clamp(Store().GetInt(PP_LOCK_SECONDS, 0), 0, MAX_LOCK_SECONDS);
    const std::int64_t left = ParseSeconds(Store().GetString(PP_LOCK_END_UTC)) - WallNow();
    // With a stored length of 30 s and 10 s left, 10 s remain; if the clock was set back and 500 s
    // seem left, 30 s apply. An end already past gives 0.
    _lockEnd = eng::Time::RealtimeSinceStartup() +
               static_cast<double>(std::clamp<std::int64_t>(left, 0, lockSeconds));
}

double PinGuessGuard::SecondsLeft() const {
    return std::max(0.0, _lockEnd - eng::Time::RealtimeSinceStartup());
}

void PinGuessGuard::RecordWrongPin() {
    ++_failedTries;
    Store().SetInt(PP_FAILED_TRIES, _failedTries);
    if (_failedTries >= FREE_TRIES) LockFor(LockSecondsAfter(_failedTries));
}

void PinGuessGuard::LockFor(int seconds) {
    _lockEnd = eng::Time::RealtimeSinceStartup() + seconds;
    Store().SetInt(PP_LOCK_SECONDS, seconds);
    // The wall-clock end is what the next start can use, since _lockEnd counts on a clock of this
    // run.
    Store().SetString(PP_LOCK_END_UTC, std::to_string(WallNow() + seconds));
}

void PinGuessGuard::RecordRightPin() {
    _failedTries = 0;
    _lockEnd = 0;
    Store().DeleteKey(PP_FAILED_TRIES);
    Store().DeleteKey(PP_LOCK_SECONDS);
    Store().DeleteKey(PP_LOCK_END_UTC);
}
