// DeviceFixture: installing and restoring the date, the Android system and the quit request.
#include "DeviceFixture.h"

#include "engine/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/device/TrustedClock.h"

ScopedDeviceWorld::ScopedDeviceWorld() {
    plat::DeviceClock::SetCurrent(clock);
    plat::TrustedClock::Restart();
    plat::Device::ClearQuitRequest();
}

ScopedDeviceWorld::~ScopedDeviceWorld() {
    plat::AndroidSystem::SetCurrent(nullptr);
    plat::DeviceClock::SetCurrent(nullptr);
    plat::TrustedClock::Restart();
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
    return eng::Engine::IsQuitRequested() && plat::Device::IsQuitRequested();
}
