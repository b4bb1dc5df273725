// NotifyFixture: a headless engine on 50 ms frames with an empty scene, a 1280 x 720 screen, and
// helpers that make toast templates and configured managers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "notify/NotificationManager.h"
#include "support/EngineHarness.h"

class NotifyFixture : public ::testing::Test {
protected:
    NotifyFixture();
    ~NotifyFixture() override;

    // An inactive toast template named `name` with labels "Title" and "MessageText".
    eng::SceneObject* MakeTemplate(const std::string& name, float height = 80);
    // A manager configured before it wakes; templates serve the keys given, each from its own template.
    NotificationManager* MakeManager(const std::vector<std::string>& keys,
                                     const std::function<void(NotificationManager&)>& configure = {});
    static std::string LabelText(const eng::SceneObject* toast, const std::string& labelName);
    // A UI rectangle under a root canvas covering the screen.
    static eng::RectTransform* MakeCanvasRect(const std::string& name);

    testing_support::EngineHarness engine{0.05};
};
