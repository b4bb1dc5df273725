// DeviceClock: the process-wide clock, the system's clocks in the machine's time zone and the hand-set
// clock of tests.
#include "platform/device/DeviceClock.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>

#include "platform/device/CivilDate.h"

namespace plat {

namespace {

std::shared_ptr<DeviceClock>& Installed() {
    static std::shared_ptr<DeviceClock> clock = std::make_shared<SystemDeviceClock>();
    return clock;
}

// Floor division, so that moments before 1970 fall on the right day.
int64_t DaysOf(int64_t seconds) {
    return seconds >= 0 ? seconds / DeviceClock::SECONDS_PER_DAY
                        : -((-seconds + DeviceClock::SECONDS_PER_DAY - 1) / DeviceClock::SECONDS_PER_DAY);
}

std::string ReadBootId() {
    std::ifstream file("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(file, id);
    return id;
}

}  // namespace

DeviceClock& DeviceClock::Current() { return *Installed(); }

void DeviceClock::SetCurrent(std::shared_ptr<DeviceClock> clock) {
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
    const CivilDate date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    // A leap second (tm_sec 60) counts as the last second of its minute.
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    return {date.Ymd(), local.tm_hour * 3600 + local.tm_min * 60 + second, static_cast<int>(local.tm_gmtoff)};
}

double SystemDeviceClock::BootSeconds() const {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The boot's identity cannot change while the process lives.
std::string SystemDeviceClock::BootId() const {
    static const std::string id = ReadBootId();
    return id;
}

LocalTime ManualDeviceClock::LocalTimeAt(int64_t utcSeconds) const {
    const int offset = UtcOffsetAt(utcSeconds);
    const int64_t local = utcSeconds + offset;
    const int64_t days = DaysOf(local);
    return {CivilDate::FromDaysSinceEpoch(static_cast<long>(days)).Ymd(),
            static_cast<int>(local - days * SECONDS_PER_DAY), offset};
}

void ManualDeviceClock::Reboot(int64_t secondsOff) {
    _utcSeconds += secondsOff;
    _bootSeconds = 0;
    ++_boots;
}

int ManualDeviceClock::UtcOffsetAt(int64_t utcSeconds) const {
    int offset = _utcOffsetSeconds;
    for (const auto& [from, changed] : _offsetChanges)
        if (from <= utcSeconds) offset = changed;
    return offset;
}

// Around a change of the offset a local time may be shown twice or never; the later offset wins.
int64_t ManualDeviceClock::UtcOfLocal(int64_t localSeconds) const {
    const int64_t guess = localSeconds - UtcOffsetAt(_utcSeconds);
    return localSeconds - UtcOffsetAt(guess);
}

void ManualDeviceClock::SetUtcOffset(int seconds) {
    _utcOffsetSeconds = seconds;
    _offsetChanges.clear();
}

void ManualDeviceClock::ChangeUtcOffsetAt(int64_t utcSeconds, int seconds) {
    _offsetChanges.emplace_back(utcSeconds, seconds);
    std::sort(_offsetChanges.begin(), _offsetChanges.end());
}

void ManualDeviceClock::SetLocalDateYmd(const std::string& ymd) {
    const std::optional<CivilDate> date = CivilDate::FromYmd(ymd);
    if (!date) return;
    const int64_t timeOfDay = LocalSeconds() - DaysOf(LocalSeconds()) * SECONDS_PER_DAY;
    _utcSeconds = UtcOfLocal(date->DaysSinceEpoch() * int64_t{SECONDS_PER_DAY} + timeOfDay);
}

void ManualDeviceClock::SetLocalTime(int hours, int minutes, int seconds) {
    const int64_t midnight = DaysOf(LocalSeconds()) * SECONDS_PER_DAY;
    _utcSeconds = UtcOfLocal(midnight + hours * 3600 + minutes * 60 + seconds);
}

}  // namespace plat
