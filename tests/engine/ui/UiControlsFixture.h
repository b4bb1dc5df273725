// UiControlsFixture: the scene shared by the input field, dropdown, slider and scroll view tests —
// a headless engine, input injection, a screen canvas and an event system.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestScene.h"
#include "support/EngineHarness.h"
#include "support/UiInput.h"

class UiControlsFixture : public ::testing::Test {
protected:
    UiControlsFixture() : input(engine) {
        canvas = ui_test::MakeCanvas();
        ui_test::MakeEventSystem();
    }
    eng::Transform* root() const { return canvas->GetTransform(); }

    // What the controls' events reported; declared first so it outlives the scene, whose teardown
    // may still raise events (an input field ends its editing when disabled).
    std::vector<std::string> journal;
    testing_support::EngineHarness engine;
    testing_support::UiInput input;
    eng::Canvas* canvas = nullptr;
};
