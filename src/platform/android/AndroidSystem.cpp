// AndroidSystem: the process-wide current Android system.
#include "platform/android/AndroidSystem.h"

#include <mutex>

#include "platform/android/OffAndroidSystem.h"

namespace plat {
namespace {

// Holds the one AndroidSystem the process uses behind a mutex. It starts as the off-Android
// system, and installing null puts a new one of those in place, so Current can dereference the
// pointer without a check.
struct CurrentSystem {
    std::mutex mutex;
    std::shared_ptr<AndroidSystem> system = std::make_shared<OffAndroidSystem>();
};

CurrentSystem& State() {
    static CurrentSystem state;
    return state;
}

}  // namespace

AndroidSystem& AndroidSystem::Current() {
    std::lock_guard lock(State().mutex);
    return *State().system;
}

void AndroidSystem::SetCurrent(std::shared_ptr<AndroidSystem> system) {
    std::lock_guard lock(State().mutex);
    State().system = system ? std::move(system) : std::make_shared<OffAndroidSystem>();
}

}  // namespace plat
