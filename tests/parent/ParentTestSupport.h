// ParentTestSupport: a headless engine on a manual clock with an in-memory preferences store and the
// default screen, each put back afterwards, for the parent-access tests.
#pragma once

#include <gtest/gtest.h>

#include "engine/input/Screen.h"
#include "platform/prefs/Prefs.h"
#include "support/EngineHarness.h"
#include "support/ScopedSingletons.h"

class ParentTest : public ::testing::Test {
protected:
    explicit ParentTest(double frameSeconds = 1.0 / 60.0) : engine(frameSeconds) {
        singletons.UseMemoryPrefs();
        eng::Screen::Reset();
    }
    ~ParentTest() override { eng::Screen::Reset(); }

    static plat::Prefs& prefs() { return plat::Prefs::Instance(); }

    testing_support::ScopedSingletons singletons;
    testing_support::EngineHarness engine;
};
