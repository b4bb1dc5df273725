// DeviceFixture: installing and restoring the date, the Android system and the quit request.
#include "DeviceFixture.h"

#include "engine/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/device/TrustedClock.h"

// Swaps in-memory preferences and the hand-set clock in first, then restarts the trusted clock and
// clears the quit request. The destructor repeats those last two steps, so neither carries over
// into the next test.
ScopedDeviceWorld::ScopedDeviceWorld(testing_support::ScopedSingletons& singletons) {
    singletons.UseMemoryPrefs();
    singletons.UseClock(clock);
    plat::TrustedClock::Restart();
    plat::Device::ClearQuitRequest();
}

ScopedDeviceWorld::~ScopedDeviceWorld() {
    plat::TrustedClock::Restart();
    plat::Device::ClearQuitRequest();
}

DeviceFixture::DeviceFixture() {
    engine.LoadScene("DeviceTest", [](eng::Scene&) {});
}

plat::SimulatedAndroidSystem& DeviceFixture::UseAndroid() {
    android = std::make_shared<plat::SimulatedAndroidSystem>();
    singletons.UseAndroid(android);
    return *android;
}

// Both the engine and the device layer must hold the request; one of them alone gives false.
bool DeviceFixture::QuitRequested() const {
    return eng::Engine::IsQuitRequested() && plat::Device::IsQuitRequested();
}
