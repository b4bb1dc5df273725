// ChildrenFixture: in-memory preferences, a hand-set trusted clock and a headless engine for the
// children's tests.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "platform/device/DeviceClock.h"
#include "platform/device/TrustedClock.h"
#include "platform/prefs/Prefs.h"
#include "support/EngineHarness.h"

// In-memory preferences and a hand-set clock (Monday 2027-01-04, 15:00) for the holder's lifetime.
class ScopedChildrenWorld {
public:
    ScopedChildrenWorld() : _previousPrefs(plat::Prefs::SetInstance(plat::Prefs::InMemory())) {
        plat::DeviceClock::SetCurrent(clock);
        clock->SetLocalDateYmd("20270104");
        clock->SetLocalTime(15, 0);
        plat::TrustedClock::Restart();
    }
    ~ScopedChildrenWorld() {
        plat::DeviceClock::SetCurrent(nullptr);
        plat::TrustedClock::Restart();
        plat::Prefs::SetInstance(std::move(_previousPrefs));
    }
    ScopedChildrenWorld(const ScopedChildrenWorld&) = delete;
    ScopedChildrenWorld& operator=(const ScopedChildrenWorld&) = delete;

    std::shared_ptr<plat::ManualDeviceClock> clock = std::make_shared<plat::ManualDeviceClock>();

private:
    std::unique_ptr<plat::Prefs> _previousPrefs;
};

class ChildrenFixture : public ::testing::Test {
protected:
    ChildrenFixture() { engine.LoadScene("ChildrenTest", [](eng::Scene&) {}); }

    plat::Prefs& prefs() { return plat::Prefs::Instance(); }
    plat::ManualDeviceClock& clock() { return *world.clock; }

    // Declared first so that it outlives the engine's teardown, which still writes preferences.
    ScopedChildrenWorld world;
    // Quarter-second frames keep the one-second waits exact.
    testing_support::EngineHarness engine{0.25};
};
