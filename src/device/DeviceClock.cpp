// DeviceClock: the process-wide clock, the system clock's reading in the machine's time zone and the
// hand-set clock of tests.
#include "device/DeviceClock.h"

#include <time.h>
#include <chrono>
#include <ctime>

#include "device/CivilDate.h"

namespace {

// Supplies wall time, local date and uptime through one process-wide clock that can be swapped.
// The holder is built on first use and is refilled with a system clock when null is installed.
// Both clocks turn UTC seconds into a date plus seconds since midnight: one through the platform's
// time zone, the other by adding a fixed offset and splitting at whole days.
std::shared_ptr<DeviceClock>& Installed() {
    static std::shared_ptr<DeviceClock> clock = std::make_shared<SystemDeviceClock>();
    return clock;
}

// Floor division, so that moments before 1970 fall on the right day.
int64_t DaysOf(int64_t seconds) {
    // Plain division truncates toward zero, so -1 / 86400 would give day 0; -((1 + 86399) / 86400)
    // gives -1, the day before 1970-01-01.
    return seconds >= 0 ? seconds / DeviceClock::SECONDS_PER_DAY
                        : -((-seconds + DeviceClock::SECONDS_PER_DAY - 1) / DeviceClock::SECONDS_PER_DAY);
}

}  // namespace

DeviceClock& DeviceClock::Current() { return *Installed(); }

void DeviceClock::SetCurrent(std::shared_ptr<DeviceClock> clock) {
    // This drops the holder's share of the old clock, so a reference taken earlier from Current
    // must not be used afterwards unless something else owns that clock.
    Installed() = clock ? std::move(clock) : std::make_shared<SystemDeviceClock>();
}

int64_t SystemDeviceClock::UtcSeconds() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

LocalTime SystemDeviceClock::LocalTimeAt(int64_t utcSeconds) const {
    const std::time_t seconds = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    const CivilDate date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    // A leap second (tm_sec 60) counts as the last second of its minute.
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    return {date.Ymd(), local.tm_hour * 3600 + local.tm_min * 60 + second};
}

double SystemDeviceClock::UptimeSeconds() const {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

LocalTime ManualDeviceClock::LocalTimeAt(int64_t utcSeconds) const {
    const int64_t local = utcSeconds + _utcOffsetSeconds;
    const int64_t days = DaysOf(local);
    return {CivilDate::FromDaysSinceEpoch(static_cast<long>(days)).Ymd(),
            static_cast<int>(local - days * SECONDS_PER_DAY)};
}

void ManualDeviceClock::SetLocalDateYmd(const std::string& ymd) {
    const std::optional<CivilDate> date = CivilDate::FromYmd(ymd);
    if (!date) return;
    const int64_t timeOfDay = LocalSeconds() - DaysOf(LocalSeconds()) * SECONDS_PER_DAY;
    _utcSeconds = date->DaysSinceEpoch() * int64_t{SECONDS_PER_DAY} + timeOfDay - _utcOffsetSeconds;
}

void ManualDeviceClock::SetLocalTime(int hours, int minutes, int seconds) {
    const int64_t midnight = DaysOf(LocalSeconds()) * SECONDS_PER_DAY;
    // The stored value is UTC, so the offset comes off again: with an offset of 3600, setting
    // 20:00 local stores 19:00 UTC.
    _utcSeconds = midnight + hours * 3600 + minutes * 60 + seconds - _utcOffsetSeconds;
}
