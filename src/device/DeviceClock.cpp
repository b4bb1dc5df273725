// DeviceClock: the process-wide clock and the system clock's local date.
#include "device/DeviceClock.h"

#include <chrono>
#include <ctime>

#include "engine/core/Format.h"

namespace {

std::shared_ptr<DeviceClock>& Installed() {
    static std::shared_ptr<DeviceClock> clock = std::make_shared<SystemDeviceClock>();
    return clock;
}

}  // namespace

DeviceClock& DeviceClock::Current() { return *Installed(); }

void DeviceClock::SetCurrent(std::shared_ptr<DeviceClock> clock) {
    Installed() = clock ? std::move(clock) : std::make_shared<SystemDeviceClock>();
}

std::string SystemDeviceClock::LocalDateYmd() const {
    std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&seconds, &local);
    return eng::Format("{0:0000}{1:00}{2:00}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}
