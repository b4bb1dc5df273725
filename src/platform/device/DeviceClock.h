// DeviceClock: the device's clocks as the system gives them — the wall clock (which a person can set),
// the local date and time of day at a moment through the time zone's rules, the boot clock (which nobody
// can set) and the boot's identity; replaceable in tests by a hand-set clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat {

// A moment as the device's calendar and clock show it.
struct LocalTime {
    std::string ymd;           // the local date, "yyyyMMdd"
    int secondsOfDay = 0;      // since local midnight, 0 … 86399
    int utcOffsetSeconds = 0;  // the zone's offset from UTC at that moment, summer time included
};

class DeviceClock {
public:
    static constexpr int SECONDS_PER_DAY = 24 * 3600;

    virtual ~DeviceClock() = default;

    // The wall clock in seconds since 1970-01-01 UTC.
    virtual int64_t UtcSeconds() const = 0;
    // The local date and time of day at `utcSeconds`, by the rules of the device's time zone.
    virtual LocalTime LocalTimeAt(int64_t utcSeconds) const = 0;
    // Seconds since the device started, time asleep included; nobody can set it. Linux's
    // CLOCK_BOOTTIME; on Android the same clock is SystemClock.elapsedRealtime().
    virtual double BootSeconds() const = 0;
    // What tells this boot of the device from every other: Linux's /proc/sys/kernel/random/boot_id;
    // on Android, Settings.Global.BOOT_COUNT. Empty when it cannot be read (every start is then a new boot).
    virtual std::string BootId() const = 0;

    // Now, read once (the date and the time of day always belong together).
    LocalTime LocalNow() const { return LocalTimeAt(UtcSeconds()); }
    // Today's local date as "yyyyMMdd".
    std::string LocalDateYmd() const { return LocalNow().ymd; }

    // The process-wide clock: the system clock unless SetCurrent installed another.
    static DeviceClock& Current();
    // Installs a clock for the whole process; null restores the system clock.
    static void SetCurrent(std::shared_ptr<DeviceClock> clock);
};

// The machine's clocks and time zone.
class SystemDeviceClock : public DeviceClock {
public:
    int64_t UtcSeconds() const override;
    LocalTime LocalTimeAt(int64_t utcSeconds) const override;
    double BootSeconds() const override;
    std::string BootId() const override;
};

// A clock that shows whatever it is told, for tests of day changes, bedtimes, locks and clocks set forward
// or back. Its zone is UTC plus an offset, which may change at given moments (summer time). It starts at
// midnight on 2026-01-01, 1000 s into a boot.
class ManualDeviceClock : public DeviceClock {
public:
    int64_t UtcSeconds() const override { return _utcSeconds; }
    LocalTime LocalTimeAt(int64_t utcSeconds) const override;
    double BootSeconds() const override { return _bootSeconds; }
    std::string BootId() const override { return "boot-" + std::to_string(_boots); }

    // Time goes by: the wall clock and the boot clock move on together.
    void Pass(int64_t seconds) {
        _bootSeconds += double(seconds);
        _utcSeconds += seconds;
    }
    // The device is switched off for `secondsOff` and started again: a new boot, its boot clock from 0.
    void Reboot(int64_t secondsOff = 60);
    // The rest moves the wall clock as a person sets it; the boot clock stays.
    // Moves to that local date, keeping the time of day; a text that is no date changes nothing.
    void SetLocalDateYmd(const std::string& ymd);
    // Moves to that local time of day, keeping the date.
    void SetLocalTime(int hours, int minutes, int seconds = 0);
    // Sets the wall clock forward (or back, with a negative count).
    void MoveWallClock(int64_t seconds) { _utcSeconds += seconds; }
    // Another time zone, a fixed offset from UTC from now on and before: the wall clock stays, the
    // local time moves.
    void SetUtcOffset(int seconds);
    // The zone's rule: from `utcSeconds` on, its offset is `seconds` (summer time beginning or ending).
    void ChangeUtcOffsetAt(int64_t utcSeconds, int seconds);

private:
    int UtcOffsetAt(int64_t utcSeconds) const;
    // The wall clock that shows the local moment `localSeconds` (seconds since 1970 in local time).
    int64_t UtcOfLocal(int64_t localSeconds) const;
    int64_t LocalSeconds() const { return _utcSeconds + UtcOffsetAt(_utcSeconds); }

    int64_t _utcSeconds = 1767225600;  // 2026-01-01 00:00 UTC
    int _utcOffsetSeconds = 0;
    // The zone's changes, in time order: from that moment, that offset.
    std::vector<std::pair<int64_t, int>> _offsetChanges;
    double _bootSeconds = 1000;
    int _boots = 1;
};

}  // namespace plat
