// DeviceClock: the device's wall clock (the time a person can set), its local date and time of day, and
// its uptime (which nobody can set), read by the screen-time limiter and the bedtime hours; replaceable
// in tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// A moment as the device's calendar and clock show it.
struct LocalTime {
    std::string ymd;       // the local date, "yyyyMMdd"
    int secondsOfDay = 0;  // since local midnight, 0 … 86399
};

class DeviceClock {
public:
    static constexpr int SECONDS_PER_DAY = 24 * 3600;

    virtual ~DeviceClock() = default;

    // The wall clock in seconds since 1970-01-01 UTC.
    virtual int64_t UtcSeconds() const = 0;
    // The local date and time of day at `utcSeconds`, in the device's time zone.
    virtual LocalTime LocalTimeAt(int64_t utcSeconds) const = 0;
    // Seconds since the device started, time asleep included; nobody can set it.
    virtual double UptimeSeconds() const = 0;

    // Now, read once (the date and the time of day always belong together).
    LocalTime LocalNow() const { return LocalTimeAt(UtcSeconds()); }
    // Today's local date as "yyyyMMdd".
    std::string LocalDateYmd() const { return LocalNow().ymd; }

    // The process-wide clock: the system clock unless SetCurrent installed another.
    static DeviceClock& Current();
    // Installs a clock for the whole process; null restores the system clock.
    static void SetCurrent(std::shared_ptr<DeviceClock> clock);
};

// The machine's clock and time zone.
class SystemDeviceClock : public DeviceClock {
public:
    int64_t UtcSeconds() const override;
    LocalTime LocalTimeAt(int64_t utcSeconds) const override;
    double UptimeSeconds() const override;
};

// A clock that shows whatever it is told, in a time zone a fixed offset from UTC (UTC itself unless
// told otherwise), for tests of day changes, bedtimes and clocks set forward or back. It starts at
// midnight on 2026-01-01.
class ManualDeviceClock : public DeviceClock {
public:
    int64_t UtcSeconds() const override { return _utcSeconds; }
    LocalTime LocalTimeAt(int64_t utcSeconds) const override;
    double UptimeSeconds() const override { return _uptimeSeconds; }

    // Time goes by: the wall clock and the uptime move on together.
    void Pass(int64_t seconds) {
        _uptimeSeconds += double(seconds);
        _utcSeconds += seconds;
    }
    // The rest moves the wall clock as a person sets it; the uptime stays.
    // Moves to that local date, keeping the time of day; a text that is no date changes nothing.
    void SetLocalDateYmd(const std::string& ymd);
    // Moves to that local time of day, keeping the date.
    void SetLocalTime(int hours, int minutes, int seconds = 0);
    // Sets the wall clock forward (or back, with a negative count).
    void MoveWallClock(int64_t seconds) { _utcSeconds += seconds; }
    // Another time zone: the wall clock stays, the local time moves (a change to or from summer time).
    void SetUtcOffset(int seconds) { _utcOffsetSeconds = seconds; }

private:
    int64_t LocalSeconds() const { return _utcSeconds + _utcOffsetSeconds; }

    int64_t _utcSeconds = 1767225600;  // 2026-01-01 00:00 UTC
    int _utcOffsetSeconds = 0;
    double _uptimeSeconds = 1000;
};
