// DeviceClock: the local calendar date read by the screen-time limiter; replaceable in tests. (Its seconds
// come from the engine's real-time clock, which tests drive by hand.)
#pragma once

#include <memory>
#include <string>

class DeviceClock {
public:
    virtual ~DeviceClock() = default;

    // Today's local date as "yyyyMMdd".
    virtual std::string LocalDateYmd() const = 0;

    // The process-wide clock: the system clock unless SetCurrent installed another.
    static DeviceClock& Current();
    // Installs a clock for the whole process; null restores the system clock.
    static void SetCurrent(std::shared_ptr<DeviceClock> clock);
};

// The machine's clock and time zone.
class SystemDeviceClock : public DeviceClock {
public:
    std::string LocalDateYmd() const override;
};

// A clock that shows whatever date it is told, for tests of day changes and dates set backwards.
class ManualDeviceClock : public DeviceClock {
public:
    std::string LocalDateYmd() const override { return _localDateYmd; }
    void SetLocalDateYmd(std::string ymd) { _localDateYmd = std::move(ymd); }

private:
    std::string _localDateYmd = "20260101";
};
