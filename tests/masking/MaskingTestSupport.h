// MaskingTestSupport: a headless engine with an in-memory preferences store (the previous store is put
// back afterwards), and a helper that creates the global masking switch.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "masking/GlobalMaskingSettings.h"
#include "platform/prefs/Prefs.h"
#include "support/EngineHarness.h"
#include "support/ScopedSingletons.h"

class MaskingTest : public ::testing::Test {
protected:
    MaskingTest() { singletons.UseMemoryPrefs(); }

    static plat::Prefs& prefs() { return plat::Prefs::Instance(); }

    // A switch on its own object, with `defaultEnabled` set before it wakes up.
    static GlobalMaskingSettings* CreateSwitch(bool defaultEnabled = true,
                                               const char* name = "GlobalMasking") {
        auto* object = eng::SceneObject::Create(name);
        object->SetActive(false);
        auto* settings = object->AddComponent<GlobalMaskingSettings>();
        settings->defaultEnabled = defaultEnabled;
        object->SetActive(true);
        return settings;
    }

    testing_support::ScopedSingletons singletons;
    testing_support::EngineHarness engine;
};
