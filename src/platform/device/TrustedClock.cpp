// TrustedClock: the stamp's text, the start from a stored stamp or the wall clock, and the log of a
// wall clock moved.
#include "platform/device/TrustedClock.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace plat {

namespace {

// Far beyond any real clock (the year 36812, a boot of three centuries), so that no sum overflows.
constexpr int64_t MAX_UTC_SECONDS = int64_t{1} << 40;
constexpr double MAX_BOOT_SECONDS = 1e10;

// Succeeds only when the number fills the whole of [begin, end): "12x", an empty range or a
// leading space fails. On trailing text `value` may already be written, so callers drop the stamp
// on false.
template <class T>
bool ReadNumber(const std::string& text, size_t begin, size_t end, T& value) {
    if (begin >= end) return false;
    auto [stop, error] = std::from_chars(text.data() + begin, text.data() + end, value);
    return error == std::errc() && stop == text.data() + end;
}

// std::to_string brings its own minus sign; only the plus is added, so 5 gives "+5" and 0 stays
// "0".
std::string Signed(int64_t seconds) { return (seconds > 0 ? "+" : "") + std::to_string(seconds); }

}  // namespace

std::string ClockStamp::ToText() const {
    char boot[32];
    std::snprintf(boot, sizeof boot, "%.3f", bootSeconds);
    return std::to_string(utcSeconds) + " " + boot + " " + bootId;
}

std::optional<ClockStamp> ClockStamp::FromText(const std::string& text) {
    const size_t first = text.find(' ');
    // With no first space, `second` becomes npos too, so the one check below covers both.
    const size_t second = first == std::string::npos ? first : text.find(' ', first + 1);
    if (second == std::string::npos) return std::nullopt;
    ClockStamp stamp;
    if (!ReadNumber(text, 0, first, stamp.utcSeconds) ||
        !ReadNumber(text, first + 1, second, stamp.bootSeconds))
        return std::nullopt;
    // Written as !(x >= 0) so that a NaN, which from_chars can read, is refused as well; an
    // infinity fails the upper bound.
    if (stamp.utcSeconds < 0 || stamp.utcSeconds > MAX_UTC_SECONDS || !(stamp.bootSeconds >= 0) ||
        stamp.bootSeconds > MAX_BOOT_SECONDS)
        return std::nullopt;
    // Everything after the second space belongs to the boot identity, further spaces included; it
    // may be empty.
    stamp.bootId = text.substr(second + 1);
    return stamp;
}

TrustedClock& TrustedClock::Instance() {
    static TrustedClock clock;
    return clock;
}

// Clearing the flag is enough: StartIfNeeded sets _offset and _wallDrift anew on either of its
// paths.
void TrustedClock::Restart() { Instance()._started = false; }

int64_t TrustedClock::UtcSeconds() {
    StartIfNeeded();
    const int64_t trusted = static_cast<int64_t>(std::floor(_offset + DeviceClock::Current().BootSeconds()));
    LogWallClockMoves(trusted);
    return trusted;
}

LocalTime TrustedClock::LocalNow() { return LocalTimeAt(UtcSeconds()); }

void TrustedClock::Stamp() {
    const DeviceClock& clock = DeviceClock::Current();
    // Braced members are evaluated in order, so UtcSeconds() starts the clock, if need be, before
    // the boot clock is read.
    const ClockStamp stamp{UtcSeconds(), clock.BootSeconds(), clock.BootId()};
    Prefs::Instance().SetString(PP_STAMP, stamp.ToText());
}

void TrustedClock::TrustWallClock() {
    const DeviceClock& clock = DeviceClock::Current();
    _offset = double(clock.UtcSeconds()) - clock.BootSeconds();
    _wallDrift = 0;
    // Must be set before Stamp(), which calls UtcSeconds() and so StartIfNeeded(); with the flag
    // still false and no usable stamp stored, that would come back here without end.
    _started = true;
    Stamp();
}

void TrustedClock::StartIfNeeded() {
    if (_started) return;
    const DeviceClock& clock = DeviceClock::Current();
    const std::optional<ClockStamp> stored = ClockStamp::FromText(Prefs::Instance().GetString(PP_STAMP));
    const double boot = clock.BootSeconds();
    const std::string bootId = clock.BootId();
    // An empty identity is tested by itself, since it would equal an empty one in the stamp. A
    // boot clock behind the stamp's means a new boot even when the identities match.
    if (!stored || bootId.empty() || stored->bootId != bootId || boot < stored->bootSeconds) {
        if (stored) eng::Log::Info("[TrustedClock] A new boot: the wall clock is taken as it reads");
        TrustWallClock();
        return;
    }
    // For a stamp of 1767225600 at boot second 1000, the offset is 1767224600; at boot second 1500
    // the time is 1767226100, and a wall clock reading 1767229700 is logged as +3600.
    _offset = double(stored->utcSeconds) - stored->bootSeconds;
    _started = true;
    const int64_t trusted = static_cast<int64_t>(std::floor(_offset + boot));
    const int64_t drift = clock.UtcSeconds() - trusted;
    // Kept even when within the slack, so that LogWallClockMoves, which UtcSeconds calls next,
    // does not report the same difference again.
    _wallDrift = drift;
    if (std::llabs(drift) > SLACK_SECONDS)
        eng::Log::Warning("[TrustedClock] At start the wall clock is off by " + Signed(drift) +
                          " s from the time kept in this boot; the kept time holds");
}

void TrustedClock::LogWallClockMoves(int64_t trusted) {
    const int64_t drift = DeviceClock::Current().UtcSeconds() - trusted;
    // Returning without updating _wallDrift lets small steps add up: two moves of 2 s are logged
    // together as 4 once the second is seen.
    if (std::llabs(drift - _wallDrift) <= SLACK_SECONDS) return;
    eng::Log::Warning("[TrustedClock] The wall clock was moved by " + Signed(drift - _wallDrift) +
                      " s; the time kept in this boot holds");
    _wallDrift = drift;
}

}  // namespace plat
