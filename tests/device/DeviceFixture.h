// DeviceFixture: a headless engine with in-memory preferences, a hand-set local date and, on request, a
// simulated Android device; components are added to an empty scene and set up before they wake.
#pragma once

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "platform/android/SimulatedAndroidSystem.h"
#include "platform/device/DeviceClock.h"
#include "platform/prefs/Prefs.h"
#include "support/EngineHarness.h"
#include "support/ScopedSingletons.h"

// Installs in-memory preferences, a hand-set date and no Android device through `singletons`, which
// put the system ones back; clears the quit request before and after.
class ScopedDeviceWorld {
public:
    explicit ScopedDeviceWorld(testing_support::ScopedSingletons& singletons);
    ~ScopedDeviceWorld();
    std::shared_ptr<plat::ManualDeviceClock> clock = std::make_shared<plat::ManualDeviceClock>();
};

class DeviceFixture : public ::testing::Test {
protected:
    // Installs a simulated Android device for the rest of the test.
    plat::SimulatedAndroidSystem& UseAndroid();

    // A new object carrying T, configured before its Awake.
    template <class T>
    T* Spawn(const std::function<void(T&)>& configure = {}) {
        eng::SceneObject* object = eng::SceneObject::Create(typeid(T).name());
        object->SetActive(false);
        T* component = object->AddComponent<T>();
        if (configure) configure(*component);
        object->SetActive(true);
        return component;
    }
    static eng::SceneObject* NewObject(const char* name) { return eng::SceneObject::Create(name); }

    plat::Prefs& prefs() { return plat::Prefs::Instance(); }
    bool QuitRequested() const;

    // Declared first so that they outlive the engine's teardown, which still writes preferences.
    testing_support::ScopedSingletons singletons;
    ScopedDeviceWorld world{singletons};
    // Quarter-second frames keep the one-second waits exact.
    testing_support::EngineHarness engine{0.25};
    std::shared_ptr<plat::SimulatedAndroidSystem> android;

    DeviceFixture();
};
