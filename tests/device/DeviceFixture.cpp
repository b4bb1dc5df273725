// DeviceFixture: installing and restoring the date, the Android system and the quit request.
#include "DeviceFixture.h"

#include "engine/core/Engine.h"
#include "platform/device/Device.h"

// Puts the process-wide clock, Android system and quit request into a known state for one test and
// resets them afterwards, so that nothing leaks into the next.
ScopedDeviceWorld::ScopedDeviceWorld() {
    DeviceClock::SetCurrent(clock);
    plat::Device::ClearQuitRequest();
}

ScopedDeviceWorld::~ScopedDeviceWorld() {
    plat::AndroidSystem::SetCurrent(nullptr);
    DeviceClock::SetCurrent(nullptr);
    plat::Device::ClearQuitRequest();
}

DeviceFixture::DeviceFixture() {
    engine.LoadScene("DeviceTest", [](eng::Scene&) {});
}

plat::SimulatedAndroidSystem& DeviceFixture::UseAndroid() {
    android = std::make_shared<plat::SimulatedAndroidSystem>();
    plat::AndroidSystem::SetCurrent(android);
    return *android;
}

bool DeviceFixture::QuitRequested() const {
    // Both layers must report the request; one alone does not count.
    return eng::Engine::IsQuitRequested() && plat::Device::IsQuitRequested();
}
