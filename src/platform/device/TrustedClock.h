// TrustedClock: the time every rule a child might want to bend goes by (the allowance's days, the PIN
// lock, bedtime, the watch history's days). Setting the device's clock does not move it: within one boot
// of the device it runs on the boot clock alone, across restarts of the app included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/device/DeviceClock.h"

namespace plat {

// A moment as a rule stores it with its state: the trusted time, the boot clock and the boot it was in.
struct ClockStamp {
    int64_t utcSeconds = 0;
    double bootSeconds = 0;
    std::string bootId;

    // "1767225600 1000.000 <boot id>".
    std::string ToText() const;
    // Nothing when the text is no stamp or its numbers are out of any real clock's range.
    static std::optional<ClockStamp> FromText(const std::string& text);
};

// How it works: the stamp of the latest state write is stored with it. At the first reading in a process,
// a stored stamp of the same boot (same boot identity, boot clock not behind it) gives the time: the
// stamp's time plus the boot clock's progress since, whatever the wall clock says; a wall clock moved
// meanwhile is logged and ignored. In a new boot (or with no stamp) the wall clock is taken as it reads,
// and each rule caps what it finds stored (a lock or a night at most its length, a refill only for a
// later day than any before). From then on the time moves with the boot clock only, so setting the wall
// clock while the app runs moves nothing either (it is logged). On Android the boot clock is
// SystemClock.elapsedRealtime() and the boot identity Settings.Global.BOOT_COUNT; the model is the same.
// The local date and time are read from the trusted time through the device's time zone and its rules
// (summer time included): a change of time zone moves them.
// Main thread only.
class TrustedClock {
public:
    static constexpr const char* PP_STAMP = "TrustedClock.Stamp";
    // Differences between the wall clock and the trusted time up to this are rounding, not a moved clock.
    static constexpr int64_t SLACK_SECONDS = 2;

    // The process-wide trusted clock, on DeviceClock::Current() and the preferences store.
    static TrustedClock& Instance();
    // Reads the stored stamp again at the next reading, as a new start of the app does (tests).
    static void Restart();

    // Seconds since 1970 UTC.
    int64_t UtcSeconds();
    LocalTime LocalNow();
    std::string LocalDateYmd() { return LocalNow().ymd; }
    // Any moment through the device's time zone and its rules.
    static LocalTime LocalTimeAt(int64_t utcSeconds) {
        return DeviceClock::Current().LocalTimeAt(utcSeconds);
    }
    // Stores the stamp of now; every rule calls it with each write of its state.
    void Stamp();
    // A parent set the clock (they see the device's time): the wall clock is taken as it reads now.
    void TrustWallClock();

private:
    void StartIfNeeded();
    void LogWallClockMoves(int64_t trusted);

    bool _started = false;
    // Trusted time minus boot clock: constant within a boot.
    double _offset = 0;
    // The wall clock's difference from the trusted time last logged.
    int64_t _wallDrift = 0;
};

}  // namespace plat
